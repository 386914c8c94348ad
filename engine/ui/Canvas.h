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
