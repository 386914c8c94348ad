#include "game/track/PlayObstacleAnimation.h"

#include "game/track/CameraWatch.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayObstacleAnimation, engine::Component,
                      ENGINE_OP(PlayObstacleAnimation, CheckForCameraPosition),
                      ENGINE_OP(PlayObstacleAnimation, PlayAnim))

void PlayObstacleAnimation::OnEnable() {
  played_ = false;
  CancelInvoke(&PlayObstacleAnimation::CheckForCameraPosition);
  InvokeRepeating(&PlayObstacleAnimation::CheckForCameraPosition, 1, 0.2f);
}

void PlayObstacleAnimation::CheckForCameraPosition() {
  // A platform is moved ahead again without being switched off, so the marker keeps
  // watching: once the camera passes it, it plays once, then waits to be ahead again.
  if (!BehindCamera(*this)) {
    played_ = false;
    return;
  }
  if (played_) return;
  played_ = true;
  PlayAnim();
}

void PlayObstacleAnimation::PlayAnim() {
  ObstacleAnimationTarget cache{animator, animation};
  PlayOnObstacle(obstacleObject.get(), cache, stateName, 1, false);
  animator = cache.animator;
  animation = cache.animation;
}

}  // namespace brisko
