#include "game/runner/CameraEffects.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/runner/CameraFollowScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(CameraEffects, engine::Component, ENGINE_OP(CameraEffects, ShakeOnHit))

void CameraEffects::Awake() {
  instance = this;
  shake = 0;  // a shake left over from the last scene is not this one's
}

void CameraEffects::Start() { followed_ = GetComponent<CameraFollowScript>() != nullptr; }

void CameraEffects::ShakeOnHit() { shake = std::max(shake, hitShake); }

void CameraEffects::Update() {
  originalPos = transform().position();
  shaking_ = shake > 0;
  if (shaking_) {
    offset_ = random_.InsideUnitSphere() * shakeAmount;
    // Across the view only: the track's markers retire what is behind the camera's z.
    if (followed_) offset_.z = 0;
    shake -= engine::Time::deltaTime() * decreaseFactor;
  } else {
    shake = 0;
    offset_ = {};
  }
  if (!followed_) transform().SetLocalPosition(originalPos + offset_);
}

}  // namespace brisko
