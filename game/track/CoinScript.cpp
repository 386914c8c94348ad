#include "game/track/CoinScript.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/Tags.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(CoinScript, engine::Component)

void CoinScript::Start() {
  // Once per coin object: a reused coin keeps its look and its spin.
  if (!meshes.empty()) {
    int k = engine::Random::Range(0, static_cast<int>(meshes.size()));
    if (engine::GameObject* look = meshes[static_cast<size_t>(k)].get()) {
      look->SetActive(true);
      coinRenderer = look;
    }
  }
  rotationSpeed = engine::Random::Range(90, 130);
  moveCoinTowardsPlayer = false;
}

void CoinScript::Update() {
  const float dt = engine::Time::deltaTime();
  transform().Rotate({0, static_cast<float>(rotationSpeed) * dt, 0});
  if (moveCoinTowardsPlayer) {
    engine::Vec3 target = PlayerScript::instance->transform().position();
    transform().SetPosition(engine::Vec3::MoveTowards(transform().position(), target, speed * dt));
  }
}

void CoinScript::OnTriggerEnter(engine::Collider& other) {
  // Only the moment of entry counts: a coin already inside when the magnet starts stays.
  if (other.gameObject()->CompareTag(tags::kCoinCollector) && PlayerPowerManager::instance->isMagnetEnabled)
    moveCoinTowardsPlayer = true;
}

void CoinScript::OnDisable() { moveCoinTowardsPlayer = false; }

}  // namespace brisko
