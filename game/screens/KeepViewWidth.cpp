/*
 * Recomputes the camera's vertical view from the screen's proportions after each frame's updates.
 */
#include "game/screens/KeepViewWidth.h"

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/runner/CameraFollowScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(KeepViewWidth, engine::Component)

void KeepViewWidth::Start() {
  camera_ = GetComponent<engine::Camera>();
  // LateUpdate overwrites the camera's value, so the authored one is kept here; widening the
  // widened value would build up frame by frame.
  if (camera_) baseFov_ = camera_->fieldOfView;
}

void KeepViewWidth::LateUpdate() {
  const engine::Vec2 screen = world().input().screenSize;
  if (!camera_ || screen.y <= 0) return;
  camera_->fieldOfView = CameraFollowScript::FieldOfViewFor(baseFov_, minHalfWidthTan, screen.x / screen.y);
}

}  // namespace brisko
