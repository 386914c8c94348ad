#include "game/runner/PlayerAnimationController.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerAnimationController, engine::Component,
                      ENGINE_OP(PlayerAnimationController, PlayRunAnimation),
                      ENGINE_OP(PlayerAnimationController, OnMagnetDisable))

namespace {
engine::Animation& OwnClips(const engine::Component& c) {
  auto* a = c.GetComponent<engine::Animation>();
  if (!a) throw engine::MissingReference("the runner animation controller's object has no clip player");
  return *a;
}
}  // namespace

void PlayerAnimationController::PlayRunAnimation() {
  // The run clip also ends a roll, in every run state.
  PlayerScript::instance->EndRoll();
  if (Game::gameState != GameState::Playing) return;
  OwnClips(*this).Play(PlayerPowerManager::instance->isMagnetEnabled ? "RunMagnet" : "Run");
}

void PlayerAnimationController::OnMagnetDisable() {
  if (Game::gameState != GameState::Playing) return;
  engine::Animation& clips = OwnClips(*this);
  if (!clips.IsPlaying("Flying")) clips.Play("Run");
}

}  // namespace brisko
