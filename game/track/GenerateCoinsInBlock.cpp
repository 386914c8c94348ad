#include "game/track/GenerateCoinsInBlock.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/runner/PlayerScript.h"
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

namespace {
// Along its lane, this near to the waiting runner a coin would touch it: the runner's box
// and the coin's reach 1.4 units, with room to spare.
constexpr float kClearOfTheWaitingRunner = 3;

// Before the first press the runner stands still: a coin laid on it would be counted
// before the run has begun.
bool UnderTheWaitingRunner(int lane, float z) {
  if (Game::gameState != GameState::Start && Game::gameState != GameState::None) return false;
  const PlayerScript* runner = PlayerScript::instance.get();
  if (!runner || runner->currentLane != lane) return false;
  return std::fabs(z - runner->transform().position().z) < kClearOfTheWaitingRunner;
}
}  // namespace

void GenerateCoinsInBlock::GenerateCoins(int laneIndex, int positionIndex) {
  if (engine::Random::value() < 0.5f) return;
  const GameManager& gm = *GameManager::instance;
  ObjectPooling& pool = *ObjectPoolingManager::instance->coinPool;
  const float blockZ = transform().position().z;
  for (int k = 0; k < noOfCoinInOneRow; ++k) {
    float z = blockZ + BlockScript::trainLength * static_cast<float>(positionIndex) + BlockScript::initialTrainGap + 3 +
              gm.gapBetweenCoins * static_cast<float>(k);
    if (UnderTheWaitingRunner(laneIndex, z)) continue;
    engine::GameObject* coin = pool.GetObject();
    if (!coin) return;
    // Coins stand at the lane's x and at ground level whatever the block's x and y.
    coin->transform().SetPosition({gm.lanePositions[static_cast<size_t>(laneIndex)], 0, z});
    coin->SetActive(true);
  }
}

}  // namespace brisko
