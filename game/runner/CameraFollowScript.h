// Keeps the run camera behind the runner: fixed distance along the track, easing
// sideways, following the ground and flight height but not jumps.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace brisko {

class CameraFollowScript : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFollowScript)
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 0;
  float height = 0;
  float currentHeight = 0;
  float horizontalSpeed = 2;
  float currentXPos = 0;
  float currentBaseHeight = 0;
  float baseHeight = 0;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void SetTarget();

 private:
  bool ready_ = false;
};

}  // namespace brisko
