// The removal marker of a pickup: once behind the camera untaken, the pickup goes and the
// generator may place the next one.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class DestroyPowerUp : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyPowerUp)
 public:
  void Start() override;
  void CheckForCameraPosition();
};

}  // namespace brisko
