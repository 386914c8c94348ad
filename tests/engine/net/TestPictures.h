// Small pictures made with the encoders, for the download and decoder tests, and ways to
// break them: cut short, or with a header that claims far more pixels than it holds.
#pragma once

#include <png.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testpictures {

inline constexpr int kWidth = 4, kHeight = 3;

// Bytes R, G, B, A for pixel (x, y), row 0 at the top: every pixel differs.
inline std::vector<unsigned char> Pixels() {
  std::vector<unsigned char> p;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      p.push_back(static_cast<unsigned char>(40 + 50 * x));
      p.push_back(static_cast<unsigned char>(30 + 70 * y));
      p.push_back(static_cast<unsigned char>(200 - 20 * x));
      p.push_back(static_cast<unsigned char>(x == 0 ? 128 : 255));
    }
  return p;
}

inline uint32_t Packed(int x, int y) {
  const std::vector<unsigned char> p = Pixels();
  const unsigned char* q = &p[(static_cast<size_t>(y) * kWidth + x) * 4];
  return (uint32_t{q[0]} << 24) | (uint32_t{q[1]} << 16) | (uint32_t{q[2]} << 8) | q[3];
}

inline std::string Png() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  const std::vector<unsigned char> pixels = Pixels();
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// An opaque JPEG of the same size (JPEG keeps no alpha and only near colours).
inline std::string Jpeg() {
  tjhandle tj = tjInitCompress();
  const std::vector<unsigned char> pixels = Pixels();
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, pixels.data(), kWidth, 0, kHeight, TJPF_RGBA, &buf, &size, TJSAMP_444, 95, 0);
  std::string out(reinterpret_cast<char*>(buf), size);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// Lossless, so the pixels come back exactly.
inline std::string Webp() {
  const std::vector<unsigned char> pixels = Pixels();
  uint8_t* buf = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(pixels.data(), kWidth, kHeight, kWidth * 4, &buf);
  std::string out(reinterpret_cast<char*>(buf), size);
  WebPFree(buf);
  return out;
}

inline std::string Cut(const std::string& file, double keep) {
  return file.substr(0, static_cast<size_t>(static_cast<double>(file.size()) * keep));
}

inline void PutBigEndian32(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v >> 24);
  s[at + 1] = static_cast<char>(v >> 16);
  s[at + 2] = static_cast<char>(v >> 8);
  s[at + 3] = static_cast<char>(v);
}

// The PNG with its header's size changed (and the header's checksum mended to match).
inline std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string s = Png();
  // 8 signature bytes, then the IHDR chunk: length, "IHDR", width, height, ...
  PutBigEndian32(s, 16, width);
  PutBigEndian32(s, 20, height);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17);
  PutBigEndian32(s, 29, static_cast<uint32_t>(crc));
  return s;
}

// The JPEG with its frame header's size changed.
inline std::string JpegClaiming(uint16_t width, uint16_t height) {
  std::string s = Jpeg();
  for (size_t i = 2; i + 9 < s.size(); ++i) {
    const auto marker = static_cast<unsigned char>(s[i + 1]);
    if (static_cast<unsigned char>(s[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
      // FF Cn, length (2), precision (1), height (2), width (2)
      s[i + 5] = static_cast<char>(height >> 8);
      s[i + 6] = static_cast<char>(height);
      s[i + 7] = static_cast<char>(width >> 8);
      s[i + 8] = static_cast<char>(width);
      break;
    }
  }
  return s;
}

// A lossless WebP whose header claims width x height (at most 16384 each).
inline std::string WebpClaiming(uint32_t width, uint32_t height) {
  std::string s = Webp();
  // "RIFF" size "WEBP" "VP8L" size, then the signature byte 0x2f and 14 bits each of
  // width - 1 and height - 1, least significant bit first.
  const uint32_t bits = ((width - 1) & 0x3FFF) | (((height - 1) & 0x3FFF) << 14);
  const uint32_t kept = static_cast<uint32_t>(static_cast<unsigned char>(s[24])) & 0xF0;
  s[21] = static_cast<char>(bits);
  s[22] = static_cast<char>(bits >> 8);
  s[23] = static_cast<char>(bits >> 16);
  s[24] = static_cast<char>(kept | ((bits >> 24) & 0x0F));
  return s;
}

}  // namespace testpictures
