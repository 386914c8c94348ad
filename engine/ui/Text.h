// Texts the player reads: on-screen interface text and 3D text in the scene. The
// renderer draws them; the game only sets their string.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// Interface text on a canvas.
class Text : public Component {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 32;
  Color color;
  std::string font;  // font name; empty for the default
};

// Text drawn in the 3D scene (the run's score and coin count).
class TextMesh : public Component {
  ENGINE_COMPONENT(TextMesh)
 public:
  std::string text;
  float characterSize = 1;
  Color color;
};

}  // namespace engine
