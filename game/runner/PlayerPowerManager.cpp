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
  CancelInvoke("DisableMagnet");
  Invoke("DisableMagnet", Duration());
}

void PlayerPowerManager::DisableMagnet() {
  PowerUpGenerator::instance->isPowerOnScreen = false;
  PlayerScript::instance->magnetObject->SetActive(false);
  PlayerAnimationController::instance->OnMagnetDisable();
  isMagnetEnabled = false;
}

void PlayerPowerManager::Start() { speed_ = GameSpeed::instance; }

void PlayerPowerManager::EnableSlowTime() {
  speed_->BeginSlowTime();
  CancelInvoke("DisableSlowTime1");
  Invoke("DisableSlowTime1", 0.75f * Duration());
  CancelInvoke("DisableSlowTime2");
  Invoke("DisableSlowTime2", Duration());
}

void PlayerPowerManager::DisableSlowTime1() { speed_->SlowTimeSecondStage(); }

void PlayerPowerManager::DisableSlowTime2() { speed_->EndSlowTime(); }

void PlayerPowerManager::ShowSlowTime(bool on, float returnsTo) {
  UsingSlowTimePowerup = on;
  currentTimeScale = returnsTo;
}

void PlayerPowerManager::EnableJetPack() {
  if (dogAudio) dogAudio->Play();
  PlayerAnimationController::instance->CancelInvoke("PlayRunAnimation");
  PlayerScript& runner = *PlayerScript::instance;
  runner.hasJumpedFromGround = true;
  RunnerClips().Play("Flying");
  runner.speedBoostDueToJetPack = GameManager::instance->speedBoostDueToJetPack;
  runner.jetPackObject->SetActive(true);
  runner.isJetPackActive = 1;
  isJetpackEnabled = true;
  CancelInvoke("DisableJetPack");
  Invoke("DisableJetPack", Duration());
  StartCoroutine(UpperCoinsScript::instance->CreateJetpackCoins());
  Model().SetBool("Flying", true);
}

void PlayerPowerManager::DisableJetPack() {
  RunnerClips().Play("Jump");
  PlayerScript& runner = *PlayerScript::instance;
  runner.speedBoostDueToJetPack = 1;
  PowerUpGenerator::instance->isPowerOnScreen = false;
  isJetpackEnabled = false;
  isJetPackJustTurnedOff = true;
  runner.isJetPackActive = 0;
  runner.jetPackObject->SetActive(false);
  Model().SetBool("Flying", false);
}

void PlayerPowerManager::EnableBadBone() {
  PlayerScript::instance->magnetObject->SetActive(true);
  sc->invertDirection = true;
  CancelInvoke("DisableBadBone");
  Invoke("DisableBadBone", Duration());
}

void PlayerPowerManager::DisableBadBone() {
  sc->invertDirection = false;
  PlayerScript::instance->magnetObject->SetActive(false);
}

void PlayerPowerManager::resetRunAnim() { PlayerAnimationController::instance->PlayRunAnimation(); }

}  // namespace brisko
