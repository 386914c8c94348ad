// Text drawn in the 3D scene (the run's score and coin count): the renderer draws every
// enabled one from a list it keeps, so it never walks the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

// Where a 3D text, with its icon, sits on its object's position.
enum class TextMeshAlignment : uint8_t { Left, Center, Right };

class TextMesh : public Component {
  ENGINE_COMPONENT(TextMesh)
 public:
  std::string text;
  float characterSize = 1;
  Color color;
  TextMeshAlignment alignment = TextMeshAlignment::Center;
  // A ring around every glyph, outlineWidth ems thick (alpha 0: none): light text stays
  // readable on a pale sky as on a dark one.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0.06f;
  // A sprite drawn before the text (empty: none), iconSize ems tall, iconGap ems from it.
  std::string icon;
  float iconSize = 1;
  float iconGap = 0.2f;

  ~TextMesh() override;
  void OnEnable() override;
  void OnDisable() override;
  // Every 3D text enabled in any world, in the order they were enabled: what the renderer
  // draws instead of walking the world.
  static const std::vector<TextMesh*>& Enabled();
};

}  // namespace engine
