/*
 * Builds the smaller levels of an RGBA image, each averaged from the one before, down to 1x1. The
 * full-size image is not among them, so a 1x1 input yields no levels.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine::render {

void BuildMipChain(int width, int height, const std::vector<uint8_t>& rgba, std::vector<MipLevel>& levels) {
  levels.clear();
  // A size that does not match the pixel buffer leaves the list empty, which keeps the reads below
  // in bounds.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
  int count = 0;
  // Counts the levels to come: 8x2 gives 4x1, 2x1 and 1x1, so three.
  for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++count;
  levels.reserve(static_cast<size_t>(count));  // `src` points into the previous level
  const std::vector<uint8_t>* src = &rgba;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    MipLevel next;
    // Halving rounds down, so an odd side's last row or column is not sampled: width 5 becomes 2,
    // read from columns 0 to 3.
    next.width = std::max(1, w / 2);
    next.height = std::max(1, h / 2);
    next.rgba.resize(static_cast<size_t>(next.width) * static_cast<size_t>(next.height) * 4);
    // A side already at 1 texel is not halved: its single row or column is reused.
    const int sx = w > 1 ? 2 : 1, sy = h > 1 ? 2 : 1;
    for (int y = 0; y < next.height; ++y)
      for (int x = 0; x < next.width; ++x)
        for (int ch = 0; ch < 4; ++ch) {
          unsigned sum = 0;
          for (int dy = 0; dy < sy; ++dy)
            for (int dx = 0; dx < sx; ++dx) {
              const size_t at =
                  (static_cast<size_t>(y * sy + dy) * static_cast<size_t>(w) + static_cast<size_t>(x * sx + dx)) * 4 +
                  static_cast<size_t>(ch);
              sum += (*src)[at];
            }
          // Adding half the divisor rounds to nearest: a sum of 10 over 4 texels gives 3, not 2.
          const unsigned n = static_cast<unsigned>(sx * sy);
          next.rgba[(static_cast<size_t>(y) * static_cast<size_t>(next.width) + static_cast<size_t>(x)) * 4 +
                    static_cast<size_t>(ch)] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    levels.push_back(std::move(next));
    src = &levels.back().rgba;
    w = levels.back().width;
    h = levels.back().height;
  }
}

}  // namespace engine::render
