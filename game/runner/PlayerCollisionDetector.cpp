#include "game/runner/PlayerCollisionDetector.h"

#include <string_view>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/GameManager.h"
#include "game/core/SceneObjects.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/screens/GamePlayGUI.h"
#include "game/core/Tags.h"
#include "game/core/AnimationNames.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerCollisionDetector, engine::Component,
                      ENGINE_OP(PlayerCollisionDetector, StopCoinPfxEmition))

namespace {
void Die(std::string_view clip) {
  GameManager::instance->GameIsOver();
  // Played on every fatal contact, also after the run has ended.
  if (auto* a = PlayerScript::instance->playerFBX->GetComponent<engine::Animation>()) a->Play(clip);
}
}  // namespace

void PlayerCollisionDetector::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* o = other.gameObject();
  const std::string_view tag = o->tag();
  if (tag.empty()) return;
  PlayerScript& runner = *PlayerScript::instance;
  const bool jetpack = PlayerPowerManager::instance->isJetpackEnabled;
  if (tag == tags::kSideCollider) {
    runner.BounceBackToPreviousLane();
  } else if (tag == tags::kSmallBarigade) {
    if (!jetpack) Die(clips::kDeathOne);
  } else if (tag == tags::kLargeBarigade) {
    // Rolling protects against the large barricade only.
    if (!jetpack && !runner.isRolling) Die(clips::kDeathTwo);
  } else if (tag == tags::kTrain) {
    if (!jetpack) Die(clips::kDeathTwo);
  } else if (tag == tags::kMagnetPower) {
    PlayerPowerManager::instance->EnableMagnet();
    engine::Object::Destroy(o);
  } else if (tag == tags::kSlowTimePower) {
    PlayerPowerManager::instance->EnableSlowTime();
    engine::Object::Destroy(o);
  } else if (tag == tags::kJatPackPower) {
    PlayerPowerManager::instance->EnableJetPack();
    engine::Object::Destroy(o);
  } else if (tag == tags::kCoin) {
    GamePlayGUI::instance->OnCoinCollected();
    Tolerant("coin sound", [] { SoundFxManager::instance->coinCollectSound->Play(); });
    Invoke(&PlayerCollisionDetector::StopCoinPfxEmition, 0.005f);
    o->SetActive(false);
  }
}

}  // namespace brisko
