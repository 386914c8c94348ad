// A rectangle relative to the parent's: anchors in 0..1 of the parent, a pivot in 0..1 of
// itself, a position of the pivot from the anchors and a size beyond the anchors' span.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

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
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  };
  // The rectangle on the screen, through every parent rectangle up to the canvas.
  Rect ScreenRect() const;
  // Corners bottom-left, top-left, top-right, bottom-right in world space: for an
  // overlay canvas these are screen pixels with z = 0.
  std::array<Vec3, 4> GetWorldCorners() const;
  Vec2 rectSize() const;  // width and height in canvas units

  // This rectangle inside `parent` (screen pixels) on a canvas of `scaleFactor` pixels per
  // canvas unit: the one step ScreenRect repeats from the canvas down.
  Rect RectIn(const Rect& parent, float scaleFactor) const;
  // Sets anchors and pivot to one point of the parent (0..1) with a fixed size.
  void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);
  // Anchors at the parent's corners: the rectangle follows the parent, inset by `inset`
  // canvas units on every side.
  void Stretch(float inset = 0);
};

}  // namespace engine
