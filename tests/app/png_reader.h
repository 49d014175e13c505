/*
 * Loads a PNG into memory so that tests can compare its size, palette and pixels. read_png opens
 * the file and owns the vectors, read_png_into does the libpng work and fills them, and the file
 * is closed after success and failure alike. A file that is missing or damaged gives ok false, and
 * fields read before the failure may already be set, so callers check ok first.
 */
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "services/picture.h"

namespace tp::testing {

// A PNG as libpng reads it back: its header, palette and one byte per pixel.
struct ReadPng {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int colour_type = -1;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;
};

namespace detail {
// libpng reports failures by longjmp: only plain data lives in this frame.
inline bool read_png_into(std::FILE* file, ReadPng& result, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null png also leaves info null, so the test ends before setjmp needs png. A later libpng
  // error jumps back here, and the vectors survive because the caller owns them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  // Taken before unpacking is set up, so this is the depth in the file: a 4-bit image reports 4
  // although its pixels arrive as whole bytes.
  result.bit_depth = png_get_bit_depth(png, info);
  result.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int colours = 0;
  if (png_get_PLTE(png, info, &palette, &colours) != 0) {
    for (int i = 0; i < colours; ++i) result.palette.push_back(Rgb{palette[i].red, palette[i].green, palette[i].blue});
  }
  png_set_packing(png);
  png_read_update_info(png, info);
  result.pixels.assign(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height), 0);
  rows.resize(static_cast<std::size_t>(result.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = result.pixels.data() + y * static_cast<std::size_t>(result.width);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace detail

inline ReadPng read_png(const std::string& path) {
  ReadPng result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return result;
  std::vector<png_bytep> rows;
  result.ok = detail::read_png_into(file, result, rows);
  std::fclose(file);
  return result;
}

}  // namespace tp::testing
