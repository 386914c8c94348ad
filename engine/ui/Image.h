// An interface rectangle filled with a colour or a sprite drawn by code at start-up,
// stretched or nine-sliced; the sprites it names live in a registry by name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

// Pixels drawn by code at start-up, by name.
struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // row 0 at the top; each 0xRRGGBBAA, straight alpha
  // Nine-slice borders in pixels (left, bottom, right, top); 0 = stretch whole.
  std::array<int, 4> border{0, 0, 0, 0};
  // Sprite pixels per canvas unit: art drawn at 2 stays sharp on screens twice the
  // reference size, and its borders keep their size in canvas units.
  float pixelsPerUnit = 1;
};

constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | uint32_t{a};
}

// Registers (or replaces, by name) a sprite and packs it into an interface texture page.
// A sprite without pixels, or too large for a page, is logged and not registered.
void RegisterSprite(Sprite sprite);
const Sprite* FindSprite(std::string_view name);

enum class ImageType : uint8_t {
  Simple,  // the sprite stretched over the rectangle
  Sliced,  // nine-slice when the sprite has borders: corners keep their size
};

class Image : public Component {
  ENGINE_COMPONENT(Image)
 public:
  std::string sprite;  // empty: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  bool preserveAspect = false;
  bool raycastTarget = true;

  ImageType type = ImageType::Sliced;
};

}  // namespace engine
