/*
 * Looks up a player on the target, notes it in the caller's cache and starts the named state or
 * clip from there.
 */
#include "game/track/ObstacleAnimation.h"

namespace brisko {

void PlayOnObstacle(engine::GameObject* target, ObstacleAnimationTarget& cache, const std::string& stateName,
                    float speed, bool keepSpeed) {
  if (!target) return;
  if (auto* a = target->GetComponent<engine::Animator>())
    cache.animator = a;
  else if (auto* clips = target->GetComponent<engine::Animation>())
    cache.animation = clips;
  // Reads the cache, not the lookup result, so a reference set beforehand still plays when the
  // target has neither component.
  if (engine::Animator* a = cache.animator.get()) {
    if (!keepSpeed) a->speed = speed;
    a->Play(stateName);
  } else if (engine::Animation* clips = cache.animation.get()) {
    if (!keepSpeed) (*clips)[stateName].speed = speed;
    clips->Play(stateName);
  }
}

}  // namespace brisko
