// At most one power-up pickup on the track at a time, placed in a random lane at the far
// end of a platform that was moved to the front.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"

namespace brisko {

class PowerUpGenerator : public engine::Behaviour {
  ENGINE_COMPONENT(PowerUpGenerator)
 public:
  static inline engine::Ref<PowerUpGenerator> instance;

  std::vector<const engine::Template*> powerUps;
  bool isPowerOnScreen = false;

  void Awake() override { instance = this; }

  // Places one pickup at `position` unless one is already out.
  void GenerateRandomPower(engine::Vec3 position);
  // The pickup out is gone (taken and run out, or passed): the next platform may get one.
  void ReleasePowerUp() { isPowerOnScreen = false; }
};

}  // namespace brisko
