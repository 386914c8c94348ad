// Scenery that drifts at a constant world velocity.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"

namespace brisko {

class SimpleTranslation : public engine::Behaviour {
  ENGINE_COMPONENT(SimpleTranslation)
 public:
  engine::Vec3 direction{};
  float speed = 1;

  void Update() override;
};

}  // namespace brisko
