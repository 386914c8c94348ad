#include "game/track/BlockManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/track/BlockScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(BlockManager, engine::Component)

namespace {
// Room for the retired blocks of every kind, so that retiring does not allocate once the
// kinds in play have each been laid a few times.
constexpr size_t kRetiredRoom = 64;
}  // namespace

void BlockManager::Awake() {
  instance = this;
  blockContainer = world().CreateObject("All Blocks");
  retired_.reserve(kRetiredRoom);
}

void BlockManager::GenerateBlock(engine::Vec3 position) {
  const engine::Template* chosen = nullptr;
  if (!testBlocks.empty()) {
    chosen = testBlocks[static_cast<size_t>(count)];
    count = (count + 1) % static_cast<int>(testBlocks.size());
  } else if (isFirstBlock) {
    chosen = firstBlock;
    isFirstBlock = false;
  } else if (blockTiers.empty()) {
    int k = engine::Random::Range(0, static_cast<int>(blockPrefabs.size()));
    chosen = blockPrefabs.empty() ? nullptr : blockPrefabs[static_cast<size_t>(k)];
  } else {
    // The block's distance along the track is where its platform starts.
    const int k = blockTiers.Draw(position.z);
    chosen = k >= 0 && static_cast<size_t>(k) < blockPrefabs.size() ? blockPrefabs[static_cast<size_t>(k)] : nullptr;
  }
  if (!chosen) {
    engine::Debug::LogError("BlockManager has no block template to lay");
    return;
  }
  LaidBlock& slot = laid_[nextLaid_];
  nextLaid_ = (nextLaid_ + 1) % kBlocksKept;
  if (slot.object) {
    slot.object->SetActive(false);
    retired_.push_back(slot);
  }
  engine::GameObject* block = TakeRetired(chosen);
  if (block) {
    block->transform().SetPosition(position);
    block->transform().SetRotation(engine::Quat::Identity());
    block->SetActive(true);
  } else {
    block = world().Instantiate(*chosen, position, engine::Quat::Identity(), blockContainer.get());
  }
  slot = {block, chosen, block->GetComponent<BlockScript>()};
}

engine::GameObject* BlockManager::TakeRetired(const engine::Template* kind) {
  for (size_t i = 0; i < retired_.size(); ++i) {
    if (retired_[i].madeFrom != kind) continue;
    engine::GameObject* block = retired_[i].object.get();
    retired_[i] = retired_.back();
    retired_.pop_back();
    if (!block) continue;  // destroyed by someone else meanwhile
    // Laid again as a fresh copy would be: its layout as authored, and its components
    // start again in the next start step, drawing their chances in the same order.
    if (auto* layout = block->GetComponent<BlockScript>()) layout->PrepareForReuse();
    for (const auto& c : block->components()) c->StartAgainWhenEnabled();
    return block;
  }
  return nullptr;
}

}  // namespace brisko
