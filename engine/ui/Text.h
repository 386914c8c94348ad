// Texts the player reads: on-screen interface text and 3D text in the scene. The
// renderer draws them; the game only sets their string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// Where a text sits in its rectangle: the vertical part, then the horizontal.
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Interface text on a canvas.
class Text : public Component {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 32;
  Color color;
  std::string font;  // font name; empty for the default

  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;  // times the font's line height
  // Shrinks the size (down to minFontSize) until the text fits its rectangle, so a long
  // translation stays inside its button.
  bool bestFit = false;
  int minFontSize = 12;
  // A copy drawn first, offset in canvas units: legible text on bright, busy art.
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, -2};
};

// Text drawn in the 3D scene (the run's score and coin count).
class TextMesh : public Component {
  ENGINE_COMPONENT(TextMesh)
 public:
  std::string text;
  float characterSize = 1;
  Color color;

  ~TextMesh() override;
  void OnEnable() override;
  void OnDisable() override;
  // Every 3D text enabled in any world, in the order they were enabled: what the renderer
  // draws instead of walking the world.
  static const std::vector<TextMesh*>& Enabled();
};

}  // namespace engine
