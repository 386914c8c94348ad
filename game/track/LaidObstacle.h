// One obstacle a block laid: what the draws made of its slot (the train's kind, the
// barricade's size), in which lane and where along the track. Screens that react to what
// lies ahead read these instead of guessing from the layout.
#pragma once

#include <cstdint>

namespace brisko {

enum class ObstacleKind : uint8_t { Train, SlantTrain, SmallBarigade, LargeBarigade };

struct LaidObstacle {
  ObstacleKind kind = ObstacleKind::Train;
  int lane = 0;
  float z = 0;  // world z of the slot: the obstacle's near end
};

}  // namespace brisko
