// A coin: spins, flies to the runner when it enters the coin collector while the magnet is
// on, and forgets that pull when it goes back to its pool.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace brisko {

class CoinScript : public engine::Behaviour {
  ENGINE_COMPONENT(CoinScript)
 public:
  int rotationSpeed = 0;
  engine::Ref<engine::GameObject> coinRenderer;
  float speed = 50;
  bool moveCoinTowardsPlayer = false;
  std::vector<engine::Ref<engine::GameObject>> meshes;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDisable() override;
};

}  // namespace brisko
