/*
 * Supplies the runner's animation data as two tables: clips with their lengths and loop flags, and
 * a state machine driven by flags and a speed. Each table is built on the first call and then
 * shared as a pointer to const, so callers see one unchanging copy. The state table repeats the
 * clips' lengths, so a change to one belongs in the other too.
 */
#include "content/RunnerAnimation.h"

#include "game/core/AnimationNames.h"

namespace brisko::content {

std::shared_ptr<const engine::ClipSet> RunnerClips() {
  static const auto kClips = std::make_shared<const engine::ClipSet>(engine::ClipSet{{
      {clips::kRun, 0.6f, true},
      {clips::kRunMagnet, 0.6f, true},
      {clips::kStepLeft, 0.25f, false},
      {clips::kStepRight, 0.25f, false},
      {clips::kJump, 0.7f, false},
      {clips::kRoll, 0.7f, false},
      {clips::kFlying, 1.0f, true},
      {clips::kDeathOne, 1.0f, false},
      {clips::kDeathTwo, 1.2f, false},
  }});
  return kClips;
}

// The conditions settle clashes: flying needs Dead false, a slide needs Flying false and a jump
// needs Slide false, so with Jump and Slide both set the jump's rule does not match. Flying,
// slides, jumps and steps return to Run once their own flag clears; Dead has no such way back.
std::shared_ptr<const engine::AnimatorController> RunnerStateMachine() {
  using engine::AnimatorCondition;
  static const auto kMachine = std::make_shared<const engine::AnimatorController>(engine::AnimatorController{
      "Runner",
      {params::kStepLeft, params::kStepRight, params::kJump, params::kSlide, params::kFlying, params::kDead},
      {params::kSpeed},
      {
          {"Idle", "Idle", 1, true, 1.0f},
          {"Run", "Run", 1, true, 0.6f},
          {"StepLeft", "StepLeft", 1, false, 0.25f},
          {"StepRight", "StepRight", 1, false, 0.25f},
          {"Jump", "Jump", 1, false, 0.7f},
          {"Slide", "Roll", 1, false, 0.7f},
          {"Flying", "Flying", 1, true, 1.0f},
          {"Dead", "DeathTwo", 1, false, 1.2f},
      },
      {
          {"Any", "Dead", {AnimatorCondition{"Dead", true}}},
          {"Any", "Flying", {AnimatorCondition{"Flying", true}, AnimatorCondition{"Dead", false}}},
          {"Flying", "Run", {AnimatorCondition{"Flying", false}}},
          {"Any", "Slide", {AnimatorCondition{"Slide", true}, AnimatorCondition{"Flying", false}}},
          {"Any", "Jump", {AnimatorCondition{"Jump", true}, AnimatorCondition{"Slide", false}}},
          {"Any", "StepLeft", {AnimatorCondition{"StepLeft", true}}},
          {"Any", "StepRight", {AnimatorCondition{"StepRight", true}}},
          {"Slide", "Run", {AnimatorCondition{"Slide", false}}},
          {"Jump", "Run", {AnimatorCondition{"Jump", false}}},
          {"StepLeft", "Run", {AnimatorCondition{"StepLeft", false}}},
          {"StepRight", "Run", {AnimatorCondition{"StepRight", false}}},
      },
  });
  return kMachine;
}

}  // namespace brisko::content
