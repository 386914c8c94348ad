// The root of an interface: a canvas scales its children's layout from a reference
// resolution to the screen. The header also brings in RectTransform and Image.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

enum class ScreenMatchMode : uint8_t {
  // Blends the width and height ratios by matchWidthOrHeight (in log space, so that a
  // screen twice as wide and half as tall as the reference keeps scale 1 at 0.5).
  MatchWidthOrHeight,
  // The smaller ratio: the whole reference area is always on screen.
  Expand,
  // The larger ratio: the reference area always covers the screen.
  Shrink,
};

// The root of an interface: its children's rectangles are laid out in a reference
// resolution scaled to the screen (match by width or height, as the canvas says).
// A canvas always covers the whole screen, wherever it sits in the hierarchy.
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
  int sortingOrder = 0;
  // Screen pixels per canvas unit on the world's screen (its input's screenSize).
  float ScaleFactor() const;

  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFactorFor(Vec2 screen) const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode);

  // Joins and leaves the world's list of canvases to draw and route the pointer to.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
