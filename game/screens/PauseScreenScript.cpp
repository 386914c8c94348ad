/*
 * Moves the pause panel with 0.8-second tweens and passes button presses on. Each button starts a
 * slide and schedules this object's destruction; restart and main menu are also queued on the
 * run's display. The default ease is a shared tween setting, so each slide sets its own just
 * before it starts.
 */
#include "game/screens/PauseScreenScript.h"

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/core/Game.h"
#include "game/screens/GamePlayGUI.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PauseScreenScript, engine::Component, ENGINE_OP(PauseScreenScript, BringItForward),
                      ENGINE_OP(PauseScreenScript, SendItBack), ENGINE_OP(PauseScreenScript, ResumeButtonClicked),
                      ENGINE_OP(PauseScreenScript, RestartButtonClicked),
                      ENGINE_OP(PauseScreenScript, MainMenuButtonClicked),
                      ENGINE_OP(PauseScreenScript, DestroyPauseScreen))

void PauseScreenScript::Start() {
  instance = this;
  transform().SetPosition({-20, 0, 3});
}

void PauseScreenScript::BringItForward() {
  engine::Tween::SetDefaultEase(engine::Ease::EaseOutBack);
  // Placed first so that the slide has a fixed start wherever the panel was left.
  transform().SetLocalPosition({6, 0, 2});
  engine::Tween::MoveTo(gameObject(), {-20, 20, 2}, kMoveSeconds);
}

void PauseScreenScript::SendItBack() {
  engine::Tween::SetDefaultEase(engine::Ease::EaseInBack);
  engine::Tween::MoveTo(gameObject(), {-14, 20, 2}, kMoveSeconds);
}

void PauseScreenScript::ResumeButtonClicked() {
  SendItBack();
  // Resume goes back to a run in play, never to one that has ended.
  if (Game::gameState != GameState::GameOver) Game::gameState = GameState::Playing;
  DestroyPauseScreen();
}

void PauseScreenScript::RestartButtonClicked() {
  engine::Tween::SetDefaultEase(engine::Ease::EaseInBack);
  engine::Tween::MoveTo(gameObject(), {-26, 20, 2}, kMoveSeconds);
  GamePlayGUI::instance->Invoke(&GamePlayGUI::RestartButtonClicked, 0);
  DestroyPauseScreen();
}

void PauseScreenScript::MainMenuButtonClicked() {
  engine::Tween::SetDefaultEase(engine::Ease::EaseInBack);
  engine::Tween::MoveTo(gameObject(), {-26, 20, 2}, kMoveSeconds);
  // Waits one second, so the 0.8-second slide is over before the menu is asked for.
  GamePlayGUI::instance->Invoke(&GamePlayGUI::MainMenuButtonClicked, 1);
  DestroyPauseScreen();
}

// One second outlasts the 0.8-second slide by 0.2, so the panel is not removed mid-move.
void PauseScreenScript::DestroyPauseScreen() { engine::Object::Destroy(gameObject(), 1); }

}  // namespace brisko
