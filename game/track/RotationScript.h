// Scenery that turns about its own z axis, a few degrees per physics step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"

namespace brisko {

class RotationScript : public engine::Behaviour {
  ENGINE_COMPONENT(RotationScript)
 public:
  bool rotate = false;
  float speed = 1;

  void FixedUpdate() override;
};

}  // namespace brisko
