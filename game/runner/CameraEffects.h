// Shakes its object for `shake` seconds; with no shake it holds the object in place. On the
// run camera, whose follow script places it after the per-frame step, the shake is an
// offset that the follow adds to where it puts the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace brisko {

class CameraEffects : public engine::Behaviour {
  ENGINE_COMPONENT(CameraEffects)
 public:
  static inline engine::Ref<CameraEffects> instance;

  engine::Vec3 originalPos{};
  float shakeAmount = 0.7f;
  static inline float shake = 0;
  float decreaseFactor = 1;
  // Seconds of shake that a fatal hit gives; 0 leaves the camera still. Content sets it.
  float hitShake = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The run has ended on an obstacle: shake for `hitShake` seconds.
  void ShakeOnHit();
  // This frame's shake, for the follow script to add; zero while still.
  engine::Vec3 offset() const { return offset_; }
  bool shaking() const { return shaking_; }

 private:
  bool followed_ = false;
  bool shaking_ = false;
  engine::Vec3 offset_{};
  // The shake draws from a stream of its own, so a death's shake leaves the track's draws,
  // and the runs that replay them, as they were.
  engine::RandomService random_{0x5eedca3e};
};

}  // namespace brisko
