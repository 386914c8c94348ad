// The scene's directional light (the sun), found from the list of enabled lights.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// The directional light; its object's forward axis is the light's direction.
class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 1.0f;
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  // The first enabled light of `world`; null when it has none.
  static Light* mainOf(const World& world);
};

}  // namespace engine
