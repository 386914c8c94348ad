// Interface layout: canvases that scale with the screen, rectangles anchored to their
// parent's rectangle, images with generated sprites, and the world corners of a rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace engine {

// The root of an interface: its children's rectangles are laid out in a reference
// resolution scaled to the screen (match by width or height, as the canvas says).
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
  int sortingOrder = 0;
  // The screen in pixels the interface is laid out for (set by the platform each frame;
  // headless: the default window size).
  static Vec2 screenSize;
  float ScaleFactor() const;
};

// A rectangle relative to the parent's: anchors in 0..1 of the parent, a pivot in 0..1 of
// itself, a position of the pivot from the anchors and a size beyond the anchors' span.
class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // screen pixels, origin bottom left
  };
  // The rectangle on the screen, through every parent rectangle up to the canvas.
  Rect ScreenRect() const;
  // Corners bottom-left, top-left, top-right, bottom-right in world space: for an
  // overlay canvas these are screen pixels with z = 0.
  std::array<Vec3, 4> GetWorldCorners() const;
  Vec2 rectSize() const;  // width and height in canvas units
};

// Pixels drawn by code at start-up, by name.
struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // row 0 at the top
  // Nine-slice borders in pixels (left, bottom, right, top); 0 = stretch whole.
  std::array<int, 4> border{0, 0, 0, 0};
};

void RegisterSprite(Sprite sprite);
const Sprite* FindSprite(std::string_view name);

class Image : public Component {
  ENGINE_COMPONENT(Image)
 public:
  std::string sprite;  // empty: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  bool preserveAspect = false;
  bool raycastTarget = true;
};

}  // namespace engine
