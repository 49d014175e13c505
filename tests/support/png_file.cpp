/*
 * Reads a PNG through libpng into memory, either with its stored values or turned into 8-bit red,
 * green and blue. Both public readers go through read, which owns the file and the row pointers,
 * while decode does the libpng work and returns false on failure. A failed read can leave the
 * header fields filled in, so ok has to be looked at first.
 */
#include "tests/support/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tp::testing {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

enum class Pixels { as_stored, as_rgb };

// libpng reports failures by longjmp, so everything between the setjmp and
// the end lives outside this function or is plain data.
bool decode(std::FILE* file, Pixels form, ReadPng* result, std::vector<png_bytep>* rows) {
  // With no error handlers given, libpng's own jump back to the setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result->width = static_cast<int>(png_get_image_width(png, info));
  result->height = static_cast<int>(png_get_image_height(png, info));
  result->bit_depth = png_get_bit_depth(png, info);
  result->colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int colours = 0;
  if (png_get_PLTE(png, info, &palette, &colours) != 0) {
    // Copied from the file's header, so the palette is filled in for both forms.
    for (int i = 0; i < colours; ++i) result->palette.push_back(Rgb{palette[i].red, palette[i].green, palette[i].blue});
  }
  std::size_t bytes_per_pixel = 1;
  if (form == Pixels::as_rgb) {
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    bytes_per_pixel = 3;
  }
  // Spreads pixels of 1, 2 or 4 bits to one byte each, without scaling their values.
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const auto width = static_cast<std::size_t>(result->width);
  // Guards the buffer size: a stored picture 10 wide must have rows of 10 bytes, so an 8-bit RGB
  // one, with 30, is refused in the as_stored form.
  if (png_get_rowbytes(png, info) != bytes_per_pixel * width) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  result->pixels.assign(bytes_per_pixel * width * static_cast<std::size_t>(result->height), 0);
  rows->resize(static_cast<std::size_t>(result->height));
  // Each row pointer leads into the one pixel buffer; for RGB 10 wide, row 2 starts at byte 60.
  for (std::size_t y = 0; y < rows->size(); ++y) (*rows)[y] = result->pixels.data() + y * bytes_per_pixel * width;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

ReadPng read(const std::string& path, Pixels form) {
  ReadPng result;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return result;
  std::vector<png_bytep> rows;
  // `rows` lives here because a longjmp inside decode would skip the destructor of a local vector.
  result.ok = decode(file.get(), form, &result, &rows);
  return result;
}

}  // namespace

ReadPng read_png(const std::string& path) { return read(path, Pixels::as_stored); }

std::optional<RgbPicture> read_rgb_png(const std::string& path) {
  ReadPng png = read(path, Pixels::as_rgb);
  if (!png.ok || png.width <= 0 || png.height <= 0) return std::nullopt;
  return RgbPicture{png.width, png.height, std::move(png.pixels)};
}

std::string describe(const Rgb& colour) {
  return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

}  // namespace tp::testing
