/*
 * Turns a PNG, JPEG or WebP body into sprite pixels in three stages: recognise the format by its
 * leading bytes, decode with that format's library, then repack the result. The decoders share one
 * contract: read the header, pass its size through the limit check, allocate, and only then decode
 * straight into the output's pixel storage. They report failure through a bool, an error text and
 * a flag that separates an oversized picture from a broken one. Decode turns these into a status
 * and hands back pixels only on full success.
 */
#include "engine/net/ImageDecoder.h"

#include <png.h>
#ifndef __EMSCRIPTEN__
#include <turbojpeg.h>
#include <webp/decode.h>
#endif

#include <cstring>
#include <new>

namespace engine {

namespace {

// The decoders write bytes R, G, B, A; sprites want each pixel as one 0xRRGGBBAA word.
void PackBytesInPlace(std::vector<uint32_t>& pixels) {
  for (uint32_t& p : pixels) {
    // Going through bytes and shifts gives the same word on either byte order: bytes 11 22 33 44
    // (hex) become 0x11223344, where a little-endian machine had loaded 0x44332211.
    unsigned char b[4];
    std::memcpy(b, &p, 4);
    p = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  }
}

// The long long parameters take libpng's unsigned 32-bit sizes as well as the int sizes of the
// others, so a huge width stays positive and fails the limit. Passing also proves that the size
// fits an int, which DecodePng's casts rely on.
bool CheckSize(long long width, long long height, const ImageDecoder::Limits& limits, std::string& error,
               bool& tooLarge) {
  if (width <= 0 || height <= 0) {
    error = "the picture claims no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    return false;
  }
  if (width > limits.maxWidth || height > limits.maxHeight) {
    tooLarge = true;
    error = "the picture claims " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
            std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " allowed";
    return false;
  }
  return true;
}

// Room for the pixels, or false when even a capped size cannot be had.
bool Allocate(std::vector<uint32_t>& pixels, int width, int height, std::string& error) {
  try {
    // Both sides are widened before multiplying, so the product is not computed in int.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    error = "no memory for " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  return true;
}

bool DecodePng(std::span<const unsigned char> bytes, const ImageDecoder::Limits& limits, DecodedImage& out,
               std::string& error, bool& tooLarge) {
  png_image image;
  // libpng needs the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("bad PNG: ") + image.message;
    return false;
  }
  if (!CheckSize(image.width, image.height, limits, error, tooLarge) ||
      !Allocate(out.rgba, static_cast<int>(image.width), static_cast<int>(image.height), error)) {
    // A successful begin leaves libpng holding read state, which must be freed when stopping
    // early. The finish call releases it itself, whether it succeeds or fails.
    png_image_free(&image);
    return false;
  }
  // Asks for four 8-bit channels whatever the file stores, matching one uint32_t per pixel. The
  // zero stride below means rows without padding.
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = std::string("bad PNG: ") + image.message;
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return true;
}

#ifdef __EMSCRIPTEN__
// The browser build decodes PNG only: the game's own pictures are PNG, and the JPEG and
// WebP decoders would add their libraries to every page load.
bool DecodeJpeg(std::span<const unsigned char>, const ImageDecoder::Limits&, DecodedImage&, std::string& error, bool&) {
  // The flag stays untouched, so Decode reports Bad, not TooLarge.
  error = "JPEG pictures are not decoded in the browser build";
  return false;
}

bool DecodeWebp(std::span<const unsigned char>, const ImageDecoder::Limits&, DecodedImage&, std::string& error, bool&) {
  error = "WebP pictures are not decoded in the browser build";
  return false;
}
#else
bool DecodeJpeg(std::span<const unsigned char> bytes, const ImageDecoder::Limits& limits, DecodedImage& out,
                std::string& error, bool& tooLarge) {
  tjhandle tj = tjInitDecompress();
  if (!tj) {
    error = "the JPEG decoder did not start";
    return false;
  }
  // From here each failure only clears ok, so every path reaches the single tjDestroy.
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  bool ok = tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                &subsampling, &colourspace) == 0;
  if (!ok) error = std::string("bad JPEG: ") + tjGetErrorStr2(tj);
  // The order matters: a failed header or size check short-circuits before any allocation.
  ok = ok && CheckSize(width, height, limits, error, tooLarge) && Allocate(out.rgba, width, height, error);
  // A warning (a truncated file among them) counts as a failure: half a picture is not shown.
  if (ok && tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()),
                          reinterpret_cast<unsigned char*>(out.rgba.data()), width, 0, height, TJPF_RGBA,
                          TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    error = std::string("bad JPEG: ") + tjGetErrorStr2(tj);
    ok = false;
  }
  tjDestroy(tj);
  if (ok) {
    out.width = width;
    out.height = height;
  }
  return ok;
}

bool DecodeWebp(std::span<const unsigned char> bytes, const ImageDecoder::Limits& limits, DecodedImage& out,
                std::string& error, bool& tooLarge) {
  int width = 0, height = 0;
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
    error = "bad WebP: the header cannot be read";
    return false;
  }
  if (!CheckSize(width, height, limits, error, tooLarge) || !Allocate(out.rgba, width, height, error)) return false;
  // Stride and buffer size are in bytes: 100x50 gives a stride of 400 and 20000 bytes, exactly the
  // 5000 words allocated.
  const size_t stride = static_cast<size_t>(width) * 4;
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), reinterpret_cast<uint8_t*>(out.rgba.data()),
                          stride * static_cast<size_t>(height), static_cast<int>(stride))) {
    error = "bad WebP: the picture data cannot be decoded";
    return false;
  }
  out.width = width;
  out.height = height;
  return true;
}

#endif

}  // namespace

ImageFormat ImageDecoder::Sniff(std::span<const unsigned char> b) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= sizeof kPng && std::memcmp(b.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
  // Bytes 4 to 7 hold the RIFF length, which varies, so they are skipped.
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
    return ImageFormat::Webp;
  return ImageFormat::Unknown;
}

const char* ImageDecoder::FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "PNG";
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Webp: return "WebP";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

ImageDecoder::Status ImageDecoder::Decode(std::span<const unsigned char> bytes, const Limits& limits, DecodedImage& out,
                                          std::string& error) {
  out = DecodedImage{};
  bool ok = false;
  bool tooLarge = false;
  switch (Sniff(bytes)) {
    case ImageFormat::Png: ok = DecodePng(bytes, limits, out, error, tooLarge); break;
    case ImageFormat::Jpeg: ok = DecodeJpeg(bytes, limits, out, error, tooLarge); break;
    case ImageFormat::Webp: ok = DecodeWebp(bytes, limits, out, error, tooLarge); break;
    case ImageFormat::Unknown: error = bytes.empty() ? "the body is empty" : "not a PNG, JPEG or WebP picture"; break;
  }
  if (!ok) {
    // A decoder can fail after allocating or partly filling the pixels; this drops them.
    out = DecodedImage{};
    return tooLarge ? Status::TooLarge : Status::Bad;
  }
  // Must run exactly once: on a little-endian machine a second pass would reverse the channels
  // again.
  PackBytesInPlace(out.rgba);
  return Status::Ok;
}

}  // namespace engine
