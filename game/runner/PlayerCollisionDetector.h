// What the runner's contacts mean, by the tag of what it touched: side colliders send it
// back, obstacles end the run unless it is protected, pickups start their power-up, coins
// count.
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace brisko {

class PlayerCollisionDetector : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerCollisionDetector)
 public:
  std::string coinPfx;  // kept with the field list scenes are written against; nothing reads it

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void StopCoinPfxEmition() {}

 private:
  bool ready_ = false;
  engine::AudioSource* coinSound_ = nullptr;
};

}  // namespace brisko
