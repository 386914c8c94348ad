// The runner's animation vocabulary: the clips of its model and the state machine on
// "Model".
#pragma once

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace brisko::content {

std::shared_ptr<const engine::ClipSet> RunnerClips();
std::shared_ptr<const engine::AnimatorController> RunnerStateMachine();

}  // namespace brisko::content
