// Turns the bytes of a PNG, JPEG or WebP file into pixels. The size the file claims is read
// from its header and checked against the caller's cap before any pixel is allocated, so a
// hostile header cannot make the decoder ask for gigabytes. Safe to call on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/net/DecodedImage.h"

namespace engine {

enum class ImageFormat : uint8_t { Unknown, Png, Jpeg, Webp };

class ImageDecoder {
 public:
  struct Limits {
    int maxWidth = 4096;
    int maxHeight = 4096;
  };

  // The format the first bytes announce (the file's name is not trusted).
  static ImageFormat Sniff(std::span<const unsigned char> bytes);
  static const char* FormatName(ImageFormat format);

  enum class Status : uint8_t {
    Ok,
    TooLarge,  // the header claims more pixels than the limits allow; nothing was allocated
    Bad,       // not a picture, truncated, or broken
  };
  // Fills `out`, or leaves it empty and says why in `error`.
  static Status Decode(std::span<const unsigned char> bytes, const Limits& limits, DecodedImage& out,
                       std::string& error);
};

}  // namespace engine
