// The endless track: a few platforms laid end to end at the start, each moved to the
// front once the camera has passed it, with a new block and perhaps a power-up.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"

namespace brisko {

class PlatformManager : public engine::Behaviour {
  ENGINE_COMPONENT(PlatformManager)
 public:
  static inline engine::Ref<PlatformManager> instance;

  engine::Vec3 startPos{};
  std::vector<const engine::Template*> platform;
  engine::Vec3 spawnPoint{};
  int minNoOfPlatform = 4;

  void Awake() override { instance = this; }
  void Start() override;
  void RePosition(engine::GameObject* platformObject);
  engine::Sequence GenerateInitialPlatforms();

 private:
  // Moves `spawnPoint` to the far end of `p`; a platform without one stops the loop.
  bool FindFarEnd(engine::GameObject& p);
  bool ready_ = true;
};

}  // namespace brisko
