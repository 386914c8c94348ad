#include "content/RunnerAnimation.h"

namespace brisko::content {

std::shared_ptr<const engine::ClipSet> RunnerClips() {
  static const auto kClips = std::make_shared<const engine::ClipSet>(engine::ClipSet{{
      {"Run", 0.6f, true},
      {"RunMagnet", 0.6f, true},
      {"StepLeft", 0.25f, false},
      {"StepRight", 0.25f, false},
      {"Jump", 0.7f, false},
      {"Roll", 0.7f, false},
      {"Flying", 1.0f, true},
      {"DeathOne", 1.0f, false},
      {"DeathTwo", 1.2f, false},
  }});
  return kClips;
}

std::shared_ptr<const engine::AnimatorController> RunnerStateMachine() {
  using engine::AnimatorCondition;
  static const auto kMachine = std::make_shared<const engine::AnimatorController>(engine::AnimatorController{
      "Runner",
      {"StepLeft", "StepRight", "Jump", "Slide", "Flying", "Dead"},
      {"Speed"},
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
