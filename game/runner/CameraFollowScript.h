// Keeps the run camera behind the runner: fixed distance along the track, easing
// sideways, following the ground and flight height but not jumps. On narrow screens it
// widens the camera's view so the lanes stay in sight. A shake of the camera's effects is
// added on top of where it puts the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Camera;
}

namespace brisko {

class CameraEffects;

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
  // The least tangent of half the horizontal view; 0 keeps the camera's own field of view.
  // A tall screen gets a wider vertical view so the sideways view does not shrink with it.
  float minHalfWidthTan = 0;

  // The vertical field of view (degrees) for a screen of `aspect` (width / height):
  // `baseFov`, or wider when its sideways view would be narrower than `minHalfWidthTan`.
  static float FieldOfViewFor(float baseFov, float minHalfWidthTan, float aspect);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void SetTarget();

 private:
  bool ready_ = false;
  engine::Camera* camera_ = nullptr;
  engine::Ref<CameraEffects> effects_;
  float baseFov_ = 0;
};

}  // namespace brisko
