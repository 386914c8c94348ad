// Retirement marker: once behind the camera, hands its parent back to its pool.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class DestroyObstacle : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyObstacle)
 public:
  void OnEnable() override;
  void CheckForCameraPosition();
};

}  // namespace brisko
