/*
 * Awake takes the camera's offsets from where the scene placed it, Start gathers the objects it
 * depends on, and LateUpdate rebuilds the position from the target each frame. Until Start has
 * found every required object and a target exists, the camera is left alone.
 */
#include "game/runner/CameraFollowScript.h"
#include "game/core/Require.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/runner/CameraEffects.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(CameraFollowScript, engine::Component, ENGINE_OP(CameraFollowScript, SetTarget))

void CameraFollowScript::Awake() {
  engine::Vec3 p = transform().position();
  height = p.y;
  // A camera at z -6 with its target at z 0 gives -6, which LateUpdate adds to the target's z.
  // With no target yet, the distance is measured from z 0; SetTarget does not measure it again.
  distance = p.z - (target ? target->transform().position().z : 0.0f);
  currentHeight = height;
  Invoke(&CameraFollowScript::SetTarget, 0.3f);
}

void CameraFollowScript::Start() {
  ready_ = Require(*this, GameManager::instance, "run manager") && Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, PlayerPowerManager::instance, "power-up manager");
  camera_ = GetComponent<engine::Camera>();
  effects_ = GetComponent<CameraEffects>();
  // LateUpdate overwrites the camera's field of view, so the original is kept here. Computing from
  // an already widened value would stop the view from narrowing again on a wider screen.
  if (camera_) baseFov_ = camera_->fieldOfView;
}

// For example, 60 degrees at aspect 0.5 gives a half-width tangent of about 0.289; a minimum of
// 0.4 widens the view to about 77.3 degrees.
float CameraFollowScript::FieldOfViewFor(float baseFov, float minHalfWidthTan, float aspect) {
  constexpr float kDegrees = 57.2957795f;
  if (minHalfWidthTan <= 0 || aspect <= 0) return baseFov;
  const float halfHeightTan = std::tan(baseFov * 0.5f / kDegrees);
  if (halfHeightTan * aspect >= minHalfWidthTan) return baseFov;
  return 2 * std::atan(minHalfWidthTan / aspect) * kDegrees;
}

void CameraFollowScript::SetTarget() {
  if (GameManager::instance) target = GameManager::instance->player;
}

void CameraFollowScript::LateUpdate() {
  engine::GameObject* t = target.get();
  if (!ready_ || !t) return;
  const float dt = engine::Time::deltaTime();
  if (camera_) {
    const engine::Vec2 screen = world().input().screenSize;
    if (screen.y > 0) camera_->fieldOfView = FieldOfViewFor(baseFov_, minHalfWidthTan, screen.x / screen.y);
  }
  engine::Vec3 tp = t->transform().position();
  // At speed 2 and a 0.02 s frame this closes 4% of the gap; the clamp keeps a long frame from
  // overshooting.
  currentXPos += (tp.x - currentXPos) * engine::mathf::Clamp01(horizontalSpeed * dt);
  const PlayerScript& runner = *PlayerScript::instance;
  const PlayerPowerManager& powers = *PlayerPowerManager::instance;
  // Jumps keep the take-off height; ground, flight and the fall after it are followed.
  baseHeight = runner.baseHeight;
  if (runner.controller->isGrounded() || powers.isJetpackEnabled) baseHeight = tp.y;
  if (powers.isJetPackJustTurnedOff) baseHeight = tp.y;
  // Limits height changes to 50 units a second, so a sudden step in ground height is spread over
  // frames.
  currentBaseHeight = engine::mathf::MoveTowards(currentBaseHeight, baseHeight, 50 * dt);
  engine::Vec3 at{currentXPos, currentHeight + currentBaseHeight, tp.z + distance};
  // The effects ran in the per-frame step, before this: their shake goes on top. Still,
  // the camera is exactly where the follow puts it.
  if (effects_ && effects_->shaking()) at = at + effects_->offset();
  transform().SetPosition(at);
}

}  // namespace brisko
