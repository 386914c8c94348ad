// Text drawn in the 3D scene (the run's score and coin count): the renderer draws every
// enabled one from a list it keeps, so it never walks the world.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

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
