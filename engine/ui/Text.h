// Interface text on a canvas: the renderer draws it, the game only sets its string. The
// header also brings in TextMesh, the scene's 3D text.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Color.h"
#include "engine/ui/TextMesh.h"

namespace engine {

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
  // A ring around every glyph, outlineWidth canvas units thick (alpha 0: none): drawn
  // after the shadow, under the text, so light text reads on a pale backdrop.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 2;
};

}  // namespace engine
