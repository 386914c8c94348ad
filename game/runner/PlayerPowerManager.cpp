/*
 * Runs the timed effects as pairs of calls: an enable method applies the effect at once and
 * schedules its disable method, and taking the same effect again restarts its full time. The state
 * is spread out, with flags and end times here, attachments and flight boost on the runner, the
 * time scale in the game speed object and the swapped swipes in the swipe input. Start has to find
 * all of these before the enable and disable methods do anything. The ends of magnet, slow time
 * and jetpack also release the power-up generator; the end of the bad bone does not.
 */
#include "game/runner/PlayerPowerManager.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/AnimationNames.h"
#include "game/core/GameManager.h"
#include "game/core/GameSpeed.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/runner/PlayerAnimationController.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/track/PowerUpGenerator.h"
#include "game/track/UpperCoinsScript.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerPowerManager, engine::Component, ENGINE_OP(PlayerPowerManager, EnableMagnet),
                      ENGINE_OP(PlayerPowerManager, DisableMagnet), ENGINE_OP(PlayerPowerManager, EnableSlowTime),
                      ENGINE_OP(PlayerPowerManager, DisableSlowTime1), ENGINE_OP(PlayerPowerManager, DisableSlowTime2),
                      ENGINE_OP(PlayerPowerManager, EnableJetPack), ENGINE_OP(PlayerPowerManager, DisableJetPack),
                      ENGINE_OP(PlayerPowerManager, EnableBadBone), ENGINE_OP(PlayerPowerManager, DisableBadBone),
                      ENGINE_OP(PlayerPowerManager, resetRunAnim))

namespace {
// Read afresh on each call. It needs the run manager to exist, which callers ensure through
// `ready_` or their own null check.
float Duration() { return static_cast<float>(GameManager::instance->powerDuration); }
}  // namespace

void PlayerPowerManager::EnableMagnet() {
  if (!ready_) return;
  if (dogAudio) dogAudio->Play();
  runnerClips_->Play(clips::kRunMagnet);
  PlayerScript::instance->ShowMagnet(true);
  isMagnetEnabled = true;
  // Without this the end call of an earlier magnet would cut the new one short. With a duration of
  // 10, magnets taken at 0 and 6 end at 16, not at 10.
  CancelInvoke(&PlayerPowerManager::DisableMagnet);
  Invoke(&PlayerPowerManager::DisableMagnet, Duration());
  ends_[static_cast<int>(Power::Magnet)] = engine::Time::time() + Duration();
}

void PlayerPowerManager::DisableMagnet() {
  if (!ready_) return;
  PowerUpGenerator::instance->ReleasePowerUp();
  PlayerScript::instance->ShowMagnet(false);
  // This plays the plain run clip directly, so the flag may still be set here. PlayRunAnimation in
  // its place would pick the magnet clip until the flag is cleared.
  PlayerAnimationController::instance->OnMagnetDisable();
  isMagnetEnabled = false;
}

void PlayerPowerManager::Start() {
  speed_ = GameSpeed::instance;
  model_ = FindOnObject<engine::Animator>(*this, names::kModel);
  // The runner's own start may come after this one; its model is there already.
  PlayerScript* runner = PlayerScript::instance.get();
  if (runner && runner->playerFBX) runnerClips_ = runner->playerFBX->GetComponent<engine::Animation>();
  ready_ = Require(*this, speed_, "game speed") && Require(*this, GameManager::instance, "run manager") &&
           Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, PlayerAnimationController::instance, "run clip controller") &&
           Require(*this, PowerUpGenerator::instance, "power-up generator") &&
           Require(*this, UpperCoinsScript::instance, "jetpack coin trail") &&
           Require(*this, model_, "state machine on \"Model\"") && Require(*this, runnerClips_, "runner clip player") &&
           Require(*this, sc, "swipe input");
}

void PlayerPowerManager::EnableSlowTime() {
  if (!ready_) return;
  speed_->BeginSlowTime();
  CancelInvoke(&PlayerPowerManager::DisableSlowTime1);
  // The second stage begins after three quarters of the duration: with 8 game seconds, at 6, and
  // the end follows at 8. Both pending calls are replaced on a new pickup, or an old one would end
  // the new effect early.
  Invoke(&PlayerPowerManager::DisableSlowTime1, 0.75f * Duration());
  CancelInvoke(&PlayerPowerManager::DisableSlowTime2);
  Invoke(&PlayerPowerManager::DisableSlowTime2, Duration());
  ends_[static_cast<int>(Power::SlowTime)] = engine::Time::time() + Duration();
}

void PlayerPowerManager::DisableSlowTime1() {
  if (!ready_) return;
  speed_->SlowTimeSecondStage();
}

void PlayerPowerManager::DisableSlowTime2() {
  if (!ready_) return;
  speed_->EndSlowTime();
  // Like the magnet and the jetpack, the end of slow time lets the next power-up appear.
  PowerUpGenerator::instance->ReleasePowerUp();
}

// Only stores what it is told. EnableSlowTime does not set the flag itself, so TimeLeft counts
// slow time only once this has been called with `on` true.
void PlayerPowerManager::ShowSlowTime(bool on, float returnsTo) {
  UsingSlowTimePowerup = on;
  currentTimeScale = returnsTo;
}

void PlayerPowerManager::EnableJetPack() {
  if (!ready_) return;
  if (dogAudio) dogAudio->Play();
  // A side step or a roll may have left a run clip pending, 0.2 or 0.7 seconds ahead; it would
  // replace the flying clip in mid-air.
  PlayerAnimationController::instance->CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  runnerClips_->Play(clips::kFlying);
  // Besides the lift, this marks the runner as having left the ground, so the touchdown after the
  // flight goes through its landing step.
  PlayerScript::instance->StartJetPack(GameManager::instance->speedBoostDueToJetPack);
  isJetpackEnabled = true;
  CancelInvoke(&PlayerPowerManager::DisableJetPack);
  Invoke(&PlayerPowerManager::DisableJetPack, Duration());
  ends_[static_cast<int>(Power::JetPack)] = engine::Time::time() + Duration();
  StartCoroutine(UpperCoinsScript::instance->CreateJetpackCoins());
  model_->SetBool(params::kFlying, true);
}

void PlayerPowerManager::DisableJetPack() {
  if (!ready_) return;
  runnerClips_->Play(clips::kJump);
  PowerUpGenerator::instance->ReleasePowerUp();
  isJetpackEnabled = false;
  // While this is set the runner refuses a down swipe, so the fall after the flight cannot turn
  // into a roll. OnRunnerLanded clears it.
  isJetPackJustTurnedOff = true;
  PlayerScript::instance->EndJetPack();
  model_->SetBool(params::kFlying, false);
}

float PlayerPowerManager::TimeLeft(Power power) const {
  bool on = power == Power::Magnet    ? isMagnetEnabled
            : power == Power::JetPack ? isJetpackEnabled
                                      : UsingSlowTimePowerup;
  if (!on) return 0;
  // The enum's values index `ends_`, so their order and the array size belong together. The clamp
  // covers a read between the due time and the end call: due at 30, read at 30.02, gives 0 and not
  // -0.02.
  return std::max(0.0f, ends_[static_cast<int>(power)] - engine::Time::time());
}

// Can be asked before the run manager exists, and then gives 0.
float PlayerPowerManager::FullDuration() const { return GameManager::instance ? Duration() : 0; }

// Called after ordinary jumps too, where the flag is already false.
void PlayerPowerManager::OnRunnerLanded() { isJetPackJustTurnedOff = false; }

void PlayerPowerManager::EnableBadBone() {
  if (!ready_) return;
  // Only the attachment is borrowed: `isMagnetEnabled` is left alone, so the choice of run clip
  // does not change. No end time is recorded either, as Power has no entry for this effect.
  PlayerScript::instance->ShowMagnet(true);
  sc->InvertDirection(true);
  CancelInvoke(&PlayerPowerManager::DisableBadBone);
  Invoke(&PlayerPowerManager::DisableBadBone, Duration());
}

void PlayerPowerManager::DisableBadBone() {
  if (!ready_) return;
  sc->InvertDirection(false);
  PlayerScript::instance->ShowMagnet(false);
}

void PlayerPowerManager::resetRunAnim() {
  if (!ready_) return;
  PlayerAnimationController::instance->PlayRunAnimation();
}

}  // namespace brisko
