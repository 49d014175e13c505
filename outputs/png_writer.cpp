/*
 * Turns a palette picture into PNG bytes in memory with libpng. encode_png checks the picture and
 * prepares the palette, a pixel copy and the row pointers, then write_png runs the libpng calls.
 * Their output reaches the result vector through the append callback, and a failure comes back as
 * a short reason.
 */
#include "outputs/png_writer.h"

#include <png.h>

#include <csetjmp>

namespace tp {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Passed in place of null, for which libpng would use its own flush, which takes the io pointer
// for a FILE.
void no_flush(png_structp) {}

// Indexed PNGs allow only 1, 2, 4 or 8 bits: 16 colours end at index 15 and fit in 4, while 17
// already need 8.
int bit_depth_for(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

// libpng reports failures by longjmp, so everything between the setjmp and
// the end lives outside this function or is plain data.
bool write_png(const PictureView& picture, const png_color* palette, int colours, png_bytep* rows,
               std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a later libpng error returns here with another value, and both
  // structs are freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               bit_depth_for(static_cast<std::size_t>(colours)), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  // The rows hold one pixel per byte; libpng packs them to the bit depth.
  png_set_packing(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> encode_png(const PictureView& picture) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  if (width == 0 || height == 0 || picture.pixels.size() != width * height) return std::string("no picture to save");
  if (picture.palette.empty() || picture.palette.size() > 256) return std::string("the picture has no usable palette");
  std::vector<png_color> palette;
  for (const Rgb& colour : picture.palette) palette.push_back(png_color{colour.r, colour.g, colour.b});
  // The depth follows the palette's size, so an index beyond it might not fit: with 16 colours,
  // pixel 16 is refused.
  for (std::uint8_t pixel : picture.pixels) {
    if (pixel >= palette.size()) return std::string("a pixel's colour is not in the palette");
  }
  // libpng wants row pointers to non-const bytes, so the rows point into a copy that outlives the
  // write.
  std::vector<std::uint8_t> pixels(picture.pixels.begin(), picture.pixels.end());
  std::vector<png_bytep> rows(height);
  for (std::size_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * width;
  std::vector<std::uint8_t> out;
  if (!write_png(picture, palette.data(), static_cast<int>(palette.size()), rows.data(), out)) {
    return std::string("the PNG could not be made");
  }
  return out;
}

}  // namespace tp
