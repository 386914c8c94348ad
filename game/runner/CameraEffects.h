// Shakes its object for `shake` seconds; with no shake it holds the object in place.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace brisko {

class CameraEffects : public engine::Behaviour {
  ENGINE_COMPONENT(CameraEffects)
 public:
  engine::Vec3 originalPos{};
  float shakeAmount = 0.7f;
  static inline float shake = 0;
  float decreaseFactor = 1;

  void Update() override;
};

}  // namespace brisko
