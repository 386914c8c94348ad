// The coin rows of a block: in every free or barricade slot, with an even chance, a row
// of three coins.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/track/BlockManager.h"
#include "game/track/BlockScript.h"

namespace brisko {

class GenerateCoinsInBlock : public engine::Behaviour {
  ENGINE_COMPONENT(GenerateCoinsInBlock)
 public:
  engine::Ref<BlockScript> myBlockScript;
  std::vector<ItemType> leftLaneItem, centerLaneItem, rightLaneItem;
  static constexpr int noOfCoinInOneRow = 3;
  // A free slot or one with a barricade may carry a row of coins; trains never do.
  static constexpr bool SlotTakesCoins(ItemType item) { return item == ItemType::None || item == ItemType::Barigade; }

  // Room for the layout copies taken at start, so a block's first frame does not allocate.
  GenerateCoinsInBlock() {
    leftLaneItem.reserve(16);
    centerLaneItem.reserve(16);
    rightLaneItem.reserve(16);
  }

  void Start() override;
  void GenerateCoins();
  void GenerateCoins(int laneIndex, int positionIndex);
};

}  // namespace brisko
