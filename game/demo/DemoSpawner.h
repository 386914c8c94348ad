// The engine showcase scene's spawner: takes balls from a pool on a repeating call and
// blinks a beacon from a sequence. Stands in until the run scenes exist.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/ObjectPooling.h"

namespace brisko {

class DemoSpawner : public engine::Behaviour {
  ENGINE_COMPONENT(DemoSpawner)
 public:
  engine::Ref<ObjectPooling> pool;
  engine::Ref<engine::GameObject> beacon;
  float spawnInterval = 0.25f;
  int spawned = 0;

  void Start() override;
  void Spawn();
  void StopSpawning();

 private:
  engine::Sequence Blink();
};

// A ball that rolls forward and goes back to its pool after two seconds.
class DemoBall : public engine::Behaviour {
  ENGINE_COMPONENT(DemoBall)
 public:
  float speed = 10;
  float lifetime = 2;

  void OnEnable() override;
  void Update() override;

 private:
  engine::Sequence Live();
};

}  // namespace brisko
