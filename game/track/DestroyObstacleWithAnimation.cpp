/*
 * A check one second after activation, then once a second, waits for the marker to fall behind the
 * camera. It then starts the obstacle's animation at speed -1, stops the check and has the parent
 * switched off a second later.
 */
#include "game/track/DestroyObstacleWithAnimation.h"

#include "game/track/CameraWatch.h"

namespace brisko {

ENGINE_DEFINE_METHODS(DestroyObstacleWithAnimation, engine::Component,
                      ENGINE_OP(DestroyObstacleWithAnimation, CheckForCameraPosition),
                      ENGINE_OP(DestroyObstacleWithAnimation, PlayReverseAnimtion),
                      ENGINE_OP(DestroyObstacleWithAnimation, DeactivateObject))

void DestroyObstacleWithAnimation::OnEnable() {
  InvokeRepeating(&DestroyObstacleWithAnimation::CheckForCameraPosition, 1, 1);
}

void DestroyObstacleWithAnimation::CheckForCameraPosition() {
  if (!BehindCamera(*this)) return;
  PlayReverseAnimtion();
  // Without this the next tick, a second later, would start the animation again and queue another
  // switch-off.
  CancelInvoke(&DestroyObstacleWithAnimation::CheckForCameraPosition);
  Invoke(&DestroyObstacleWithAnimation::DeactivateObject, 1);
}

void DestroyObstacleWithAnimation::PlayReverseAnimtion() {
  ObstacleAnimationTarget cache{animator, animation};
  PlayOnObstacle(obstacleObject.get(), cache, stateName, -1, false);
  animator = cache.animator;
  animation = cache.animation;
}

void DestroyObstacleWithAnimation::DeactivateObject() {
  if (engine::GameObject* p = gameObject()->parent()) p->SetActive(false);
}

}  // namespace brisko
