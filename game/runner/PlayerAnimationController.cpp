#include "game/runner/PlayerAnimationController.h"
#include "game/core/Require.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "game/core/AnimationNames.h"
#include "game/core/Game.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerAnimationController, engine::Component,
                      ENGINE_OP(PlayerAnimationController, PlayRunAnimation),
                      ENGINE_OP(PlayerAnimationController, OnMagnetDisable))

// Its own clip player is there from creation; the runner and the power-up manager are
// checked once the scene has woken.
void PlayerAnimationController::Awake() {
  instance = this;
  clips_ = GetComponent<engine::Animation>();
}

void PlayerAnimationController::Start() {
  ready_ = Require(*this, clips_, "clip player") && Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, PlayerPowerManager::instance, "power-up manager");
}

void PlayerAnimationController::PlayRunAnimation() {
  if (!ready_) return;
  // The run clip also ends a roll, in every run state.
  PlayerScript::instance->EndRoll();
  if (Game::gameState != GameState::Playing) return;
  clips_->Play(PlayerPowerManager::instance->isMagnetEnabled ? clips::kRunMagnet : clips::kRun);
}

void PlayerAnimationController::OnMagnetDisable() {
  if (!ready_ || Game::gameState != GameState::Playing) return;
  if (!clips_->IsPlaying(clips::kFlying)) clips_->Play(clips::kRun);
}

}  // namespace brisko
