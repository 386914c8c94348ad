// A scene's sky, fog and ambient light, found from the list of enabled looks.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// The scene's sky, fog and ambient light (one per scene).
class SceneLook : public Component {
  ENGINE_COMPONENT(SceneLook)
 public:
  Color skyTop{0.3f, 0.6f, 1.0f, 1};
  Color skyHorizon{0.8f, 0.9f, 1.0f, 1};
  Color fogColor{0.8f, 0.9f, 1.0f, 1};
  float fogStart = 120;
  float fogEnd = 330;
  Color ambient{0.45f, 0.48f, 0.55f, 1};
  ~SceneLook() override;
  void OnEnable() override;
  void OnDisable() override;
  static SceneLook* current();
  // The first enabled look of `world`; null when it has none.
  static SceneLook* of(const World& world);
};

}  // namespace engine
