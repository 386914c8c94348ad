// What the autoplay bot sees at the start of a frame, as a player sees the screen: the
// runner (where it is, how it moves, whether it rolls or flies) and the obstacles standing
// on the track ahead of it with their shapes. The obstacles are read from the scene's
// objects (the pools' trains and barricades that are out), never from the random stream
// or the block table, so the bot knows no more of the track than is laid in view.
#pragma once

#include <array>
#include <vector>

#include "engine/physics/Aabb.h"
#include "game/bot/RunnerModel.h"
#include "game/bot/TrackShape.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace brisko {
class ObjectPooling;
}

namespace brisko::bot {

class TrackView {
 public:
  // Zones are seen this much larger on each side than they are, so that a line of
  // presses the bot trusts has room for what its picture of the runner misses. Little in
  // height: a ramp lifts the runner only a quarter of a unit over the next train's front.
  static constexpr engine::Vec3 kZoneMargin{0.25f, 0.05f, 0.25f};

  TrackView();

  // Reads the run: false, with nothing read, when there is no runner playing a run.
  // `behind` and `ahead` bound the stretch of track read, in world units from the runner.
  bool Look(engine::World& world, float behind, float ahead);

  const RunnerModel& runner() const { return runner_; }
  const TrackShape& track() const { return track_; }

 private:
  // The colliders of one kind of obstacle, relative to its object's position; read once
  // from the first of its kind seen out on the track.
  struct Part {
    engine::physics::Aabb box;
    bool solid = false;
    bool ramp = false;
    float rampLow = 0;
    ZoneKind zone = ZoneKind::TrainFront;
  };
  struct Kind {
    const ObjectPooling* pool = nullptr;
    bool read = false;
    std::vector<Part> parts;
  };

  void ReadKind(Kind& kind, const engine::GameObject& sample);

  RunnerModel runner_;
  TrackShape track_;
  std::array<Kind, 5> kinds_;
};

}  // namespace brisko::bot
