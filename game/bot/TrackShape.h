// The track ahead as the autoplay bot sees it: the solid bodies the runner stands on or
// runs into, and the zones that end a run or send the runner back. Plain data, filled
// from the scene by TrackView and read by the bot's runner model.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/BroadPhase.h"

namespace brisko::bot {

enum class ZoneKind : uint8_t {
  TrainFront,     // ends the run unless the jetpack is on
  SmallBarigade,  // likewise: only a jump clears it
  LargeBarigade,  // ends the run unless rolling or on the jetpack
  Side,           // sends the runner back to its previous lane
};

class TrackShape {
 public:
  TrackShape();

  // Empties both lists; their storage is kept, so a scene of steady size never allocates.
  void Clear();
  void AddSolid(const engine::physics::Aabb& box, bool ramp, float rampLow);
  void AddZone(ZoneKind kind, const engine::physics::Aabb& box);
  // Sorts the zones along the track; call once the lists are complete.
  void Finish();

  const engine::physics::BroadPhase& solids() const { return solids_; }
  // Whether `box` (the runner's swept volume) touches a zone it is not protected against.
  bool Hurts(const engine::physics::Aabb& box, bool rolling, bool jetpack) const;
  size_t zoneCount() const { return zones_.size(); }

 private:
  struct Zone {
    engine::physics::Aabb box;
    ZoneKind kind;
  };
  engine::physics::BroadPhase solids_;
  std::vector<Zone> zones_;  // by box.min.z once finished
  float longestZone_ = 0;
  uint32_t nextId_ = 0;
};

}  // namespace brisko::bot
