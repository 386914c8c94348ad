/*
 * Turns an RGBA8 buffer into a PNG file with libpng and reports failure as text. WritePng checks
 * the size, opens the file and hands it to WriteRows, which owns the libpng structs for their
 * whole life while the file stays with WritePng. A libpng error jumps from OnPngError back into
 * WriteRows, and its text travels up in the PngError that both share.
 */
#include "engine/render/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

struct PngError {
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", message ? message : "libpng error");
  // libpng does not allow its error handler to return, so control goes to the setjmp in WriteRows
  // with the value 1.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors: libpng leaves it by longjmp.
bool WriteRows(std::FILE* file, int width, int height, const uint8_t* rgba, PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(err.message, sizeof err.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(err.message, sizeof err.message, "out of memory");
    return false;
  }
  // Control comes back here with 1 after a libpng error. png and info are set before this point
  // and not changed after it, so they still hold their values after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Big screenshots: a fast setting keeps a 4x capture well under a second.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0) return fail("empty picture");
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return fail("pixel buffer does not match " + std::to_string(width) + "x" + std::to_string(height));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail("cannot open '" + path + "': " + std::strerror(errno));
  PngError err;
  bool ok = WriteRows(file, width, height, rgba.data(), err);
  // Buffered bytes may meet a full disk only now. The ok test keeps an earlier libpng message from
  // being overwritten.
  if (std::fflush(file) != 0 && ok) {
    ok = false;
    std::snprintf(err.message, sizeof err.message, "%s", std::strerror(errno));
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    std::snprintf(err.message, sizeof err.message, "%s", std::strerror(errno));
  }
  if (!ok) {
    std::remove(path.c_str());
    return fail("cannot write '" + path + "': " + err.message);
  }
  return true;
}

}  // namespace engine
