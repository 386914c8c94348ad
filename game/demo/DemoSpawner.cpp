/*
 * Runs the spawner on two clocks, a repeating call for balls and an endless sequence for the
 * beacon. Each ball moves itself and switches itself off when its time is up, which makes it free
 * for the pool again.
 */
#include "game/demo/DemoSpawner.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace brisko {

ENGINE_DEFINE_METHODS(DemoSpawner, engine::Component, ENGINE_OP(DemoSpawner, Spawn),
                      ENGINE_OP(DemoSpawner, StopSpawning))
ENGINE_DEFINE_NO_METHODS(DemoBall, engine::Component)

void DemoSpawner::Start() {
  InvokeRepeating("Spawn", 0.5f, spawnInterval);
  StartCoroutine(Blink());
}

void DemoSpawner::Spawn() {
  engine::GameObject* ball = pool->GetObject();
  if (!ball) return;
  float lane = static_cast<float>(engine::Random::Range(-1, 2)) * 3.0f;
  // Position comes before activation, because activation starts the ball's lifetime through
  // OnEnable. Lane -1 gives x = -3.
  ball->transform().SetPosition({lane, 0.5f, 0});
  ball->SetActive(true);
  ++spawned;
}

void DemoSpawner::StopSpawning() { CancelInvoke("Spawn"); }

engine::Sequence DemoSpawner::Blink() {
  for (;;) {
    co_await engine::WaitForSeconds(0.5);
    if (beacon) beacon->SetActive(!beacon->activeSelf());
  }
}

// Started on each activation, so a reused ball gets a full lifetime again.
void DemoBall::OnEnable() { StartCoroutine(Live()); }

void DemoBall::Update() { transform().Translate({0, 0, speed * engine::Time::deltaTime()}, engine::Space::World); }

engine::Sequence DemoBall::Live() {
  co_await engine::WaitForSeconds(lifetime);
  gameObject()->SetActive(false);
}

}  // namespace brisko
