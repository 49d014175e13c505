/*
 * Reads a PNG file into 8-bit RGB triples and words a colour for messages. read_png owns the open
 * file and passes it to decode, which has libpng convert palette, grey, 16-bit and alpha images
 * while reading; a failure at any of these steps gives an empty result.
 */
#include "rgb_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tp::e2e {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports failures by longjmp, so everything between the setjmp and
// the end lives outside this function or is plain data.
bool decode(std::FILE* file, RgbPicture* picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call jumps back here, where both structs are freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_packing(png);
  // Applies the conversions to info, so the row size checked next is that of the converted rows: 3
  // bytes a pixel, 12 for a row 4 wide.
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != 3 * static_cast<std::size_t>(width)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->rgb.assign(3 * static_cast<std::size_t>(width) * height, 0);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, picture->rgb.data() + 3 * static_cast<std::size_t>(width) * y, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<RgbPicture> read_png(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  RgbPicture picture;
  // A failed decode may have filled part of picture, which is dropped here.
  if (!decode(file.get(), &picture) || picture.width <= 0 || picture.height <= 0) return std::nullopt;
  return picture;
}

std::string describe(const Rgb& colour) {
  return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

}  // namespace tp::e2e
