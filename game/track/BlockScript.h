// One block: its lane layout, laid out of pooled obstacles when it starts, as authored or
// mirrored with equal chance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"
#include "game/track/ItemType.h"
#include "game/track/LaidObstacle.h"

namespace brisko {

class BlockScript : public engine::Behaviour {
  ENGINE_COMPONENT(BlockScript)
 public:
  std::vector<ItemType> leftLaneItem;
  std::vector<ItemType> centerLaneItem;
  std::vector<ItemType> rightLaneItem;
  static constexpr float initialTrainGap = 20;
  static constexpr float trainLength = 20;
  std::string currentTrainType;
  // What the block laid, in the order it laid it: every unit of a train run, and each
  // barricade with the size its draw gave it.
  std::vector<LaidObstacle> laidObstacles;

  void Start() override;
  // The mirror step and the obstacles, once; whoever asks first (the block's own start or
  // its coin rows) runs it, so the coins always see the mirrored layout.
  void LayOut();
  bool laidOut() const { return laidOut_; }

  void PopulateBlocks();
  void PopulateAColumn(const std::vector<ItemType>& data, int lanePos);
  void CreateTrain(int i, int lanePos);
  void CreateSlantTrain(int i, int lanePos);
  void CreateBarigade(int i, int lanePos);
  void SwapLanes();
  // Back to the layout as authored, to be laid out again.
  void PrepareForReuse();

 private:
  engine::Vec3 SlotPosition(int i, int lanePos) const;
  void Record(ObstacleKind kind, int lanePos, engine::Vec3 at);
  bool laidOut_ = false;
  bool mirrored_ = false;
};

}  // namespace brisko
