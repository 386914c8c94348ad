/*
 * Builds a scene of three objects in which a spawner is handed a ball pool and a beacon to work
 * with.
 */
#include "content/DemoScene.h"

#include "engine/core/World.h"
#include "game/core/ObjectPooling.h"
#include "game/demo/DemoSpawner.h"

namespace brisko::content {

namespace {
// The static is built once and lives until the program ends, so the pointer stored in the pool
// stays valid after BuildDemoScene returns.
const engine::Template& BallTemplate() {
  static const engine::Template kBall{"Ball", false, [](engine::GameObject& root) {
                                        root.SetTag("Ball");
                                        root.AddComponent<DemoBall>();
                                      }};
  return kBall;
}
}  // namespace

void BuildDemoScene(engine::World& world) {
  engine::GameObject* poolObject = world.CreateObject("Ball Pool");
  auto* pool = poolObject->AddComponent<ObjectPooling>();
  pool->objectToPool = &BallTemplate();

  engine::GameObject* beacon = world.CreateObject("Beacon");
  beacon->transform().SetPosition({0, 3, 10});

  engine::GameObject* spawner = world.CreateObject("Spawner");
  auto* s = spawner->AddComponent<DemoSpawner>();
  s->pool = pool;
  s->beacon = beacon;
}

}  // namespace brisko::content
