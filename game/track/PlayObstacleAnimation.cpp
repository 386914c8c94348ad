#include "game/track/PlayObstacleAnimation.h"

#include "game/track/CameraWatch.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayObstacleAnimation, engine::Component,
                      ENGINE_OP(PlayObstacleAnimation, CheckForCameraPosition),
                      ENGINE_OP(PlayObstacleAnimation, PlayAnim))

void PlayObstacleAnimation::OnEnable() { InvokeRepeating(&PlayObstacleAnimation::CheckForCameraPosition, 1, 0.2f); }

void PlayObstacleAnimation::CheckForCameraPosition() {
  if (!BehindCamera(*this)) return;
  PlayAnim();
  CancelInvoke(&PlayObstacleAnimation::CheckForCameraPosition);
}

void PlayObstacleAnimation::PlayAnim() {
  ObstacleAnimationTarget cache{animator, animation};
  PlayOnObstacle(obstacleObject.get(), cache, stateName, 1, false);
  animator = cache.animator;
  animation = cache.animation;
}

}  // namespace brisko
