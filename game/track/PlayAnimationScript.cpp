/*
 * Each activation plays stateName on this object and keeps the player that was found.
 */
#include "game/track/PlayAnimationScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(PlayAnimationScript, engine::Component)

void PlayAnimationScript::OnEnable() {
  ObstacleAnimationTarget cache{animator, animation};
  // With keepSpeed true the 1 is ignored.
  PlayOnObstacle(gameObject(), cache, stateName, 1, true);
  animator = cache.animator;
  animation = cache.animation;
}

}  // namespace brisko
