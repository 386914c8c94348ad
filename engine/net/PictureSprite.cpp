#include "engine/net/PictureSprite.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Each pixel of the result is the mean of the (up to) 2x2 pixels it covers; colours are
// weighted by their alpha, so transparent pixels do not darken the edges they border.
DecodedImage Halve(const DecodedImage& in) {
  DecodedImage out;
  out.width = (in.width + 1) / 2;
  out.height = (in.height + 1) / 2;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * y + dy;
          if (sx >= in.width || sy >= in.height) continue;
          const uint32_t p = in.rgba[static_cast<size_t>(sy) * in.width + sx];
          const uint64_t pa = p & 0xFF;
          r += (p >> 24) * pa;
          g += ((p >> 16) & 0xFF) * pa;
          b += ((p >> 8) & 0xFF) * pa;
          a += pa;
          ++n;
        }
      const uint32_t mean = a == 0 ? 0 : static_cast<uint32_t>((a + n / 2) / n);
      auto channel = [&](uint64_t sum) { return a == 0 ? 0u : static_cast<uint32_t>((sum + a / 2) / a); };
      out.rgba[static_cast<size_t>(y) * out.width + x] =
          (channel(r) << 24) | (channel(g) << 16) | (channel(b) << 8) | mean;
    }
  return out;
}

}  // namespace

Sprite MakePictureSprite(std::string name, DecodedImage picture, int maxSide) {
  maxSide = std::max(1, maxSide);
  float pixelsPerUnit = 1;
  while (picture.width > maxSide || picture.height > maxSide) {
    picture = Halve(picture);
    pixelsPerUnit *= 0.5f;
  }
  Sprite s;
  s.name = std::move(name);
  s.width = picture.width;
  s.height = picture.height;
  s.rgba = std::move(picture.rgba);
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine
