// Playing a state or clip on an obstacle: its state machine if it has one, else its clip
// player; forwards, backwards, or at the speed it has.
#pragma once

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace brisko {

struct ObstacleAnimationTarget {
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> animation;
};

// `speed` 1 or -1 sets the playback direction; `keepSpeed` leaves it as it is.
void PlayOnObstacle(engine::GameObject* target, ObstacleAnimationTarget& cache, const std::string& stateName,
                    float speed, bool keepSpeed);

}  // namespace brisko
