/*
 * Lays one block's three lanes out of pooled obstacles and records what was laid. LayOut runs once
 * per laying: it draws whether to mirror, then fills the left, centre and right lanes slot by
 * slot. Colours and barricade sizes are drawn along the way, so the order of these steps fixes
 * what a given random stream produces. PrepareForReuse undoes the mirroring and clears the
 * records, after which LayOut may run again.
 */
#include "game/track/BlockScript.h"

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"

namespace brisko {

namespace {
// Does nothing when the pool hands out no object. The position is set before the object is
// switched on, so it never becomes active at its old place.
void Place(ObjectPooling& pool, engine::Vec3 p) {
  if (engine::GameObject* o = pool.GetObject()) {
    o->transform().SetPosition(p);
    o->SetActive(true);
  }
}
}  // namespace

ENGINE_DEFINE_METHODS(BlockScript, engine::Component, ENGINE_OP(BlockScript, PopulateBlocks),
                      ENGINE_OP(BlockScript, SwapLanes))

void BlockScript::Start() { LayOut(); }

// The flag is set before any work, so a second call returns without drawing again or laying a
// second set. Reserving one entry per slot is enough, as a slot lays at most one obstacle.
void BlockScript::LayOut() {
  if (laidOut_) return;
  laidOut_ = true;
  laidObstacles.reserve(leftLaneItem.size() + centerLaneItem.size() + rightLaneItem.size());
  if (engine::Random::value() < 0.5f) SwapLanes();
  PopulateBlocks();
}

// Flips the flag with each swap, so mirrored_ tells whether the lanes now differ from the authored
// order.
void BlockScript::SwapLanes() {
  std::swap(leftLaneItem, rightLaneItem);
  mirrored_ = !mirrored_;
}

void BlockScript::PrepareForReuse() {
  if (mirrored_) SwapLanes();
  laidOut_ = false;
  currentTrainType.clear();
  laidObstacles.clear();
}

// The lane is the one after mirroring, and z is the world position at laying. Callers record even
// when no pooled object could be placed.
void BlockScript::Record(ObstacleKind kind, int lanePos, engine::Vec3 at) {
  laidObstacles.push_back({kind, lanePos, at.z});
}

void BlockScript::PopulateBlocks() {
  PopulateAColumn(leftLaneItem, 0);
  PopulateAColumn(centerLaneItem, 1);
  PopulateAColumn(rightLaneItem, 2);
}

// Clearing first keeps a run from carrying its colour over from the lane before.
// Train,Train,None,Train takes two colour draws: one for the first pair, one for the last unit.
void BlockScript::PopulateAColumn(const std::vector<ItemType>& data, int lanePos) {
  currentTrainType.clear();
  for (size_t i = 0; i < data.size(); ++i) {
    // Any other kind ends a run of trains.
    if (data[i] != ItemType::Train) currentTrainType.clear();
    switch (data[i]) {
      case ItemType::None: break;
      case ItemType::Train: CreateTrain(static_cast<int>(i), lanePos); break;
      case ItemType::SlantTrain: CreateSlantTrain(static_cast<int>(i), lanePos); break;
      case ItemType::Barigade: CreateBarigade(static_cast<int>(i), lanePos); break;
    }
  }
}

// Slot 0 starts 20 units beyond the block's origin and each slot adds 20, so slot 2 lies at 20 +
// 20 * 2 = 60.
engine::Vec3 BlockScript::SlotPosition(int i, int lanePos) const {
  engine::Vec3 origin = transform().position();
  return origin + engine::Vec3{GameManager::instance->lanePositions[static_cast<size_t>(lanePos)], 0,
                               initialTrainGap + trainLength * static_cast<float>(i)};
}

void BlockScript::CreateTrain(int i, int lanePos) {
  engine::Vec3 p = SlotPosition(i, lanePos);
  ObjectPoolingManager& pools = *ObjectPoolingManager::instance;
  ObjectPooling* pool;
  if (currentTrainType.empty()) {
    // A run of trains takes one colour, drawn at its first unit.
    if (engine::Random::Range(0, 2) == 1) {
      pool = pools.greenTrainPool.get();
      currentTrainType = "Green";
    } else {
      pool = pools.redTrainPool.get();
      currentTrainType = "Red";
    }
  } else {
    pool = currentTrainType == "Red" ? pools.redTrainPool.get() : pools.greenTrainPool.get();
  }
  if (pool) Place(*pool, p);
  Record(ObstacleKind::Train, lanePos, p);
}

void BlockScript::CreateSlantTrain(int i, int lanePos) {
  engine::Vec3 p = SlotPosition(i, lanePos);
  if (ObjectPooling* pool = ObjectPoolingManager::instance->slantTrainPool.get()) Place(*pool, p);
  Record(ObstacleKind::SlantTrain, lanePos, p);
}

void BlockScript::CreateBarigade(int i, int lanePos) {
  engine::Vec3 p = SlotPosition(i, lanePos);
  ObjectPoolingManager& pools = *ObjectPoolingManager::instance;
  // Drawn for each barricade, so neighbours may differ in size, unlike the trains of a run.
  const bool small = engine::Random::value() < 0.5f;
  ObjectPooling* pool = small ? pools.smallBarigadePool.get() : pools.largeBarigadePool.get();
  if (pool) Place(*pool, p);
  Record(small ? ObstacleKind::SmallBarigade : ObstacleKind::LargeBarigade, lanePos, p);
}

}  // namespace brisko
