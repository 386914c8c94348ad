/*
 * Each trigger contact is sorted by tag into a lane bounce, a possible death, a power-up or a
 * coin. Start must find the managers, the runner and the run display first; until then contacts
 * are ignored, which lets the handlers use those instances without checking them again. Fatal
 * contacts all go through Die, which separates the effects of the first hit from what repeats on
 * later ones.
 */
#include "game/runner/PlayerCollisionDetector.h"

#include <string_view>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/AnimationNames.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/Require.h"
#include "game/core/SoundFxManager.h"
#include "game/core/Tags.h"
#include "game/runner/CameraEffects.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/screens/GamePlayGUI.h"
#include "game/screens/ScreenFlash.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerCollisionDetector, engine::Component,
                      ENGINE_OP(PlayerCollisionDetector, StopCoinPfxEmition))

namespace {
// The state check keeps further contacts from moving the body, shaking the camera or flashing
// again once the game is over.
void Die(const engine::Collider& obstacle, std::string_view clip) {
  if (Game::gameState != GameState::GameOver) {
    // The hit lands: the body stops against the obstacle (before the run manager reads
    // the distance it keeps), the camera shakes, the screen flashes; the death sounds are
    // the run manager's.
    PlayerScript::instance->StopAtFace(obstacle);
    // Camera effects and the flash are optional: a scene without them still ends the run.
    if (CameraEffects* effects = CameraEffects::instance.get()) effects->ShakeOnHit();
    if (ScreenFlash* flash = ScreenFlash::instance.get()) flash->Flash();
  }
  // Outside the state check, so a contact after the run has ended calls this again.
  GameManager::instance->GameIsOver();
  // Played on every fatal contact, also after the run has ended.
  if (engine::Animation* a = PlayerScript::instance->clips()) a->Play(clip);
}
}  // namespace

void PlayerCollisionDetector::Start() {
  // The chain stops at the first failed requirement, so the ones after it are not checked.
  ready_ = Require(*this, GameManager::instance, "run manager") && Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, PlayerPowerManager::instance, "power-up manager") &&
           Require(*this, GamePlayGUI::instance, "run display");
  // The coin sound is optional and does not affect ready_; without it, coins still count silently.
  coinSound_ = SoundFxManager::instance ? SoundFxManager::instance->coinCollectSound.get() : nullptr;
  if (ready_) Note(*this, coinSound_, "coin sound");
}

void PlayerCollisionDetector::OnTriggerEnter(engine::Collider& other) {
  if (!ready_) return;
  engine::GameObject* o = other.gameObject();
  const std::string_view tag = o->tag();
  if (tag.empty()) return;
  PlayerScript& runner = *PlayerScript::instance;
  const bool jetpack = PlayerPowerManager::instance->isJetpackEnabled;
  if (tag == tags::kSideCollider) {
    // Applies during jetpack flight too. A runner stepping from lane 1 to lane 2 has previousLane
    // 1, so the contact makes lane 1 current again and lane 2 refused for now.
    runner.BounceBackToPreviousLane();
  } else if (tag == tags::kSmallBarigade) {
    if (!jetpack) Die(other, clips::kDeathOne);
  } else if (tag == tags::kLargeBarigade) {
    // Rolling protects against the large barricade only.
    if (!jetpack && !runner.isRolling) Die(other, clips::kDeathTwo);
  } else if (tag == tags::kTrain) {
    if (!jetpack) Die(other, clips::kDeathTwo);
  } else if (tag == tags::kMagnetPower) {
    PlayerPowerManager::instance->EnableMagnet();
    // The pickup is removed once its effect has started, so it cannot be collected again.
    engine::Object::Destroy(o);
  } else if (tag == tags::kSlowTimePower) {
    PlayerPowerManager::instance->EnableSlowTime();
    engine::Object::Destroy(o);
  } else if (tag == tags::kJatPackPower) {
    PlayerPowerManager::instance->EnableJetPack();
    engine::Object::Destroy(o);
  } else if (tag == tags::kCoin) {
    GamePlayGUI::instance->OnCoinCollected();
    if (coinSound_) coinSound_->Play();
    Invoke(&PlayerCollisionDetector::StopCoinPfxEmition, 0.005f);
    // Unlike the power-ups, a coin is only deactivated, so its object still exists after being
    // collected.
    o->SetActive(false);
  }
}

}  // namespace brisko
