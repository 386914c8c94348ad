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

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerCollisionDetector, engine::Component,
                      ENGINE_OP(PlayerCollisionDetector, StopCoinPfxEmition))

namespace {
void Die(const char* clip) {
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
  if (tag == "Side Collider") {
    runner.BounceBackToPreviousLane();
  } else if (tag == "SmallBarigade") {
    if (!jetpack) Die("DeathOne");
  } else if (tag == "LargeBarigade") {
    // Rolling protects against the large barricade only.
    if (!jetpack && !runner.isRolling) Die("DeathTwo");
  } else if (tag == "Train") {
    if (!jetpack) Die("DeathTwo");
  } else if (tag == "MagnetPower") {
    PlayerPowerManager::instance->EnableMagnet();
    engine::Object::Destroy(o);
  } else if (tag == "SlowTimePower") {
    PlayerPowerManager::instance->EnableSlowTime();
    engine::Object::Destroy(o);
  } else if (tag == "JatPackPower") {
    PlayerPowerManager::instance->EnableJetPack();
    engine::Object::Destroy(o);
  } else if (tag == "Coin") {
    GamePlayGUI::instance->OnCoinCollected();
    Tolerant("coin sound", [] { SoundFxManager::instance->coinCollectSound->Play(); });
    Invoke(&PlayerCollisionDetector::StopCoinPfxEmition, 0.005f);
    o->SetActive(false);
  }
}

}  // namespace brisko
