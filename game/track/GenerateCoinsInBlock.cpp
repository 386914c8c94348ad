#include "game/track/GenerateCoinsInBlock.h"

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/track/BlockScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(GenerateCoinsInBlock, engine::Component)

void GenerateCoinsInBlock::Start() {
  myBlockScript = GetComponent<BlockScript>();
  // Lay the coins from the layout as it will be laid: after the mirror step.
  myBlockScript->LayOut();
  leftLaneItem = myBlockScript->leftLaneItem;
  centerLaneItem = myBlockScript->centerLaneItem;
  rightLaneItem = myBlockScript->rightLaneItem;
  GenerateCoins();
}

void GenerateCoinsInBlock::GenerateCoins() {
  const std::vector<ItemType>* lanes[3] = {&leftLaneItem, &centerLaneItem, &rightLaneItem};
  for (size_t i = 0; i < leftLaneItem.size(); ++i)
    for (int lane = 0; lane < 3; ++lane) {
      ItemType item = (*lanes[lane])[i];
      if (SlotTakesCoins(item)) GenerateCoins(lane, static_cast<int>(i));
    }
}

void GenerateCoinsInBlock::GenerateCoins(int laneIndex, int positionIndex) {
  if (engine::Random::value() < 0.5f) return;
  const GameManager& gm = *GameManager::instance;
  ObjectPooling& pool = *ObjectPoolingManager::instance->coinPool;
  const float blockZ = transform().position().z;
  for (int k = 0; k < noOfCoinInOneRow; ++k) {
    engine::GameObject* coin = pool.GetObject();
    if (!coin) return;
    // Coins stand at the lane's x and at ground level whatever the block's x and y.
    float z = blockZ + BlockScript::trainLength * static_cast<float>(positionIndex) + BlockScript::initialTrainGap + 3 +
              gm.gapBetweenCoins * static_cast<float>(k);
    coin->transform().SetPosition({gm.lanePositions[static_cast<size_t>(laneIndex)], 0, z});
    coin->SetActive(true);
  }
}

}  // namespace brisko
