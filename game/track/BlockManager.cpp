#include "game/track/BlockManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(BlockManager, engine::Component)

void BlockManager::Awake() {
  instance = this;
  blockContainer = world().CreateObject("All Blocks");
}

void BlockManager::GenerateBlock(engine::Vec3 position) {
  const engine::Template* chosen = nullptr;
  if (!testBlocks.empty()) {
    chosen = testBlocks[static_cast<size_t>(count)];
    count = (count + 1) % static_cast<int>(testBlocks.size());
  } else if (isFirstBlock) {
    chosen = firstBlock;
    isFirstBlock = false;
  } else {
    int k = engine::Random::Range(0, static_cast<int>(blockPrefabs.size()));
    chosen = blockPrefabs.empty() ? nullptr : blockPrefabs[static_cast<size_t>(k)];
  }
  if (!chosen) {
    engine::Debug::LogError("BlockManager has no block template to lay");
    return;
  }
  world().Instantiate(*chosen, position, engine::Quat::Identity(), blockContainer.get());
}

}  // namespace brisko
