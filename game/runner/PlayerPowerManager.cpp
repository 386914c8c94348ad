#include "game/runner/PlayerPowerManager.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/GameSpeed.h"
#include "game/core/SceneObjects.h"
#include "game/runner/PlayerAnimationController.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/track/PowerUpGenerator.h"
#include "game/track/UpperCoinsScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerPowerManager, engine::Component, ENGINE_OP(PlayerPowerManager, EnableMagnet),
                      ENGINE_OP(PlayerPowerManager, DisableMagnet), ENGINE_OP(PlayerPowerManager, EnableSlowTime),
                      ENGINE_OP(PlayerPowerManager, DisableSlowTime1),
                      ENGINE_OP(PlayerPowerManager, DisableSlowTime2), ENGINE_OP(PlayerPowerManager, EnableJetPack),
                      ENGINE_OP(PlayerPowerManager, DisableJetPack), ENGINE_OP(PlayerPowerManager, EnableBadBone),
                      ENGINE_OP(PlayerPowerManager, DisableBadBone), ENGINE_OP(PlayerPowerManager, resetRunAnim))

namespace {
engine::Animation& RunnerClips() {
  auto* a = PlayerScript::instance->playerFBX->GetComponent<engine::Animation>();
  if (!a) throw engine::MissingReference("the runner model has no clip player");
  return *a;
}
engine::Animator& Model() {
  static NamedObject model("Model");
  return model.Get<engine::Animator>();
}
float Duration() { return static_cast<float>(GameManager::instance->powerDuration); }
}  // namespace

void PlayerPowerManager::EnableMagnet() {
  if (dogAudio) dogAudio->Play();
  RunnerClips().Play("RunMagnet");
  PlayerScript::instance->magnetObject->SetActive(true);
  isMagnetEnabled = true;
  CancelInvoke(&PlayerPowerManager::DisableMagnet);
  Invoke(&PlayerPowerManager::DisableMagnet, Duration());
}

void PlayerPowerManager::DisableMagnet() {
  PowerUpGenerator::instance->ReleasePowerUp();
  PlayerScript::instance->magnetObject->SetActive(false);
  PlayerAnimationController::instance->OnMagnetDisable();
  isMagnetEnabled = false;
}

void PlayerPowerManager::Start() { speed_ = GameSpeed::instance; }

void PlayerPowerManager::EnableSlowTime() {
  speed_->BeginSlowTime();
  CancelInvoke(&PlayerPowerManager::DisableSlowTime1);
  Invoke(&PlayerPowerManager::DisableSlowTime1, 0.75f * Duration());
  CancelInvoke(&PlayerPowerManager::DisableSlowTime2);
  Invoke(&PlayerPowerManager::DisableSlowTime2, Duration());
}

void PlayerPowerManager::DisableSlowTime1() { speed_->SlowTimeSecondStage(); }

void PlayerPowerManager::DisableSlowTime2() { speed_->EndSlowTime(); }

void PlayerPowerManager::ShowSlowTime(bool on, float returnsTo) {
  UsingSlowTimePowerup = on;
  currentTimeScale = returnsTo;
}

void PlayerPowerManager::EnableJetPack() {
  if (dogAudio) dogAudio->Play();
  PlayerAnimationController::instance->CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  RunnerClips().Play("Flying");
  PlayerScript::instance->StartJetPack(GameManager::instance->speedBoostDueToJetPack);
  isJetpackEnabled = true;
  CancelInvoke(&PlayerPowerManager::DisableJetPack);
  Invoke(&PlayerPowerManager::DisableJetPack, Duration());
  StartCoroutine(UpperCoinsScript::instance->CreateJetpackCoins());
  Model().SetBool("Flying", true);
}

void PlayerPowerManager::DisableJetPack() {
  RunnerClips().Play("Jump");
  PowerUpGenerator::instance->ReleasePowerUp();
  isJetpackEnabled = false;
  isJetPackJustTurnedOff = true;
  PlayerScript::instance->EndJetPack();
  Model().SetBool("Flying", false);
}

void PlayerPowerManager::OnRunnerLanded() { isJetPackJustTurnedOff = false; }

void PlayerPowerManager::EnableBadBone() {
  PlayerScript::instance->magnetObject->SetActive(true);
  sc->InvertDirection(true);
  CancelInvoke(&PlayerPowerManager::DisableBadBone);
  Invoke(&PlayerPowerManager::DisableBadBone, Duration());
}

void PlayerPowerManager::DisableBadBone() {
  sc->InvertDirection(false);
  PlayerScript::instance->magnetObject->SetActive(false);
}

void PlayerPowerManager::resetRunAnim() { PlayerAnimationController::instance->PlayRunAnimation(); }

}  // namespace brisko
