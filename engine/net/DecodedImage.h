// Pixels of a downloaded picture, in the layout the interface's sprites use, so that a
// widget can hand them to RegisterSprite without a copy.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // row 0 at the top; each 0xRRGGBBAA, straight alpha
};

}  // namespace engine
