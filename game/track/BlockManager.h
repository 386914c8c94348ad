// Makes one block for every platform laid: the scene's first block, then random ones,
// or a fixed test sequence.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"
#include "game/track/ItemType.h"

namespace brisko {

class BlockManager : public engine::Behaviour {
  ENGINE_COMPONENT(BlockManager)
 public:
  static inline engine::Ref<BlockManager> instance;

  const engine::Template* firstBlock = nullptr;
  std::vector<const engine::Template*> blockPrefabs;
  std::vector<const engine::Template*> testBlocks;
  engine::Ref<engine::GameObject> blockContainer;
  int count = 0;
  bool isFirstBlock = true;

  void Awake() override;
  void GenerateBlock(engine::Vec3 position);
};

}  // namespace brisko
