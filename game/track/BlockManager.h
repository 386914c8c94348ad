// Makes one block for every platform laid: the scene's first block, then random ones (by
// difficulty tier once the track has gone far enough), or a fixed test sequence.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"
#include "game/track/BlockScript.h"
#include "game/track/BlockTiers.h"
#include "game/track/ItemType.h"

namespace brisko {

class BlockManager : public engine::Behaviour {
  ENGINE_COMPONENT(BlockManager)
 public:
  static inline engine::Ref<BlockManager> instance;

  const engine::Template* firstBlock = nullptr;
  std::vector<const engine::Template*> blockPrefabs;
  std::vector<const engine::Template*> testBlocks;
  // The tier of each entry of blockPrefabs and the tier table; left empty, every template
  // is equally likely all the way.
  BlockTiers blockTiers;
  engine::Ref<engine::GameObject> blockContainer;
  int count = 0;
  bool isFirstBlock = true;

  void Awake() override;
  void GenerateBlock(engine::Vec3 position);

  // Calls `f(BlockScript&)` for each block laid and not yet retired, in no set order.
  template <typename F>
  void ForEachLaidBlock(F&& f) const {
    for (const LaidBlock& b : laid_)
      if (b.object && b.layout) f(*b.layout);
  }

  // Blocks laid and not yet retired. Each block is laid one platform length beyond the
  // last, and the loop keeps four platforms, so the block laid this many blocks ago lies
  // some four platform lengths behind the camera: its obstacles and coins went back to
  // their pools long before. It is switched off and kept for the next block of its kind.
  static constexpr size_t kBlocksKept = 8;

 private:
  struct LaidBlock {
    engine::Ref<engine::GameObject> object;
    const engine::Template* madeFrom = nullptr;
    engine::Ref<BlockScript> layout;
  };
  // A retired block of that kind made ready to be laid again, or null.
  engine::GameObject* TakeRetired(const engine::Template* kind);

  std::array<LaidBlock, kBlocksKept> laid_{};
  size_t nextLaid_ = 0;
  std::vector<LaidBlock> retired_;
};

}  // namespace brisko
