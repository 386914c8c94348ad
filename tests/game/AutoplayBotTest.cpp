// The autoplay bot's choices on small tracks made by hand, played against its own picture
// of the runner: it must find the one press that saves the run, and the lane that is not
// a dead end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/bot/AutoplayBot.h"
#include "game/bot/RunnerModel.h"
#include "game/bot/TrackShape.h"

using namespace brisko::bot;
using engine::physics::Aabb;

namespace {

constexpr float kLane = 7;

// A train unit as the track lays it: a body to stand on, a front that ends the run and
// flanks that send a runner changing lane back.
void Train(TrackShape& t, int lane, float z) {
  const float x = static_cast<float>(lane - 1) * kLane;
  t.AddSolid({{x - 2.5f, 0, z}, {x + 2.5f, 9, z + 20}}, false, 0);
  t.AddZone(ZoneKind::TrainFront, {{x - 2.5f, 0, z - 0.5f}, {x + 2.5f, 8.5f, z + 1}});
  t.AddZone(ZoneKind::Side, {{x - 3.5f, 0, z + 1}, {x - 2.5f, 8.1f, z + 20}});
  t.AddZone(ZoneKind::Side, {{x + 2.5f, 0, z + 1}, {x + 3.5f, 8.1f, z + 20}});
}

void Barigade(TrackShape& t, int lane, float z, bool large) {
  const float x = static_cast<float>(lane - 1) * kLane;
  t.AddZone(large ? ZoneKind::LargeBarigade : ZoneKind::SmallBarigade,
            {{x - 2.5f, 0, z}, {x + 2.5f, large ? 8.0f : 1.8f, z + 1}});
}

struct Played {
  bool alive = true;
  int lane = 1;
  std::multiset<BotCommand> presses;
};

// The bot at the controls of its own picture of the runner until it is past `untilZ`.
Played Play(TrackShape& track, float untilZ) {
  track.AddSolid({{-15, -1, -50}, {15, 0, untilZ + 200}}, false, 0);
  track.Finish();
  RunnerModel runner;
  runner.grounded = true;
  AutoplayBot bot;
  constexpr float kDt = 1.0f / 60;
  Played out;
  for (int frame = 0; frame < 3600 && runner.position.z < untilZ && !runner.dead; ++frame) {
    const BotCommand c = bot.Decide(runner, track, kDt);
    if (c != BotCommand::None) out.presses.insert(c);
    if (!runner.Step(c, kDt, track)) runner.Step(kDt, track);
  }
  out.alive = !runner.dead && runner.position.z >= untilZ;
  out.lane = runner.lane;
  return out;
}

}  // namespace

TEST(AutoplayBot, FindsThePressThatSavesTheRun) {
  struct Case {
    const char* what;
    void (*lay)(TrackShape&);
    std::set<int> lanes;   // where the runner may end
    BotCommand needed;     // pressed at least once
    BotCommand forbidden;  // never pressed
  };
  const Case cases[] = {
      {"a small barricade in its lane is jumped",
       [](TrackShape& t) { Barigade(t, 1, 40, false); },
       {1},
       BotCommand::Jump,
       BotCommand::Left},
      {"a large barricade is rolled under, taller than a jump",
       [](TrackShape& t) { Barigade(t, 1, 40, true); },
       {1},
       BotCommand::Roll,
       BotCommand::Left},
      {"a train in its lane is passed in a side lane",
       [](TrackShape& t) { Train(t, 1, 50); },
       {0, 2},
       BotCommand::None,
       BotCommand::Roll},
      {"trains in the centre and right leave the left lane",
       [](TrackShape& t) {
         Train(t, 1, 50);
         Train(t, 2, 45);
       },
       {0},
       BotCommand::Left,
       BotCommand::Right},
      {"barricades of both sizes across every lane",
       [](TrackShape& t) {
         Barigade(t, 0, 40, false);
         Barigade(t, 1, 40, true);
         Barigade(t, 2, 40, false);
       },
       {0, 1, 2},
       BotCommand::None,
       BotCommand::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackShape track;
    c.lay(track);
    const Played p = Play(track, 120);
    EXPECT_TRUE(p.alive);
    EXPECT_TRUE(c.lanes.count(p.lane)) << "ended in lane " << p.lane;
    if (c.needed != BotCommand::None) {
      EXPECT_TRUE(p.presses.count(c.needed));
    }
    if (c.forbidden != BotCommand::None) {
      EXPECT_FALSE(p.presses.count(c.forbidden));
    }
  }
}

TEST(AutoplayBot, TakesTheSideThatIsNotADeadEnd) {
  // Both side lanes open after their first train; the left closes again where the centre
  // is still blocked, the right stays open. Only the right lane lives.
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as laid");
    const int left = mirrored ? 2 : 0, right = mirrored ? 0 : 2;
    TrackShape track;
    Train(track, left, 0);
    Train(track, right, 0);
    Train(track, 1, 60);
    Train(track, 1, 80);
    Train(track, left, 80);
    Train(track, left, 100);
    const Played p = Play(track, 150);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.lane, right);
  }
}

TEST(AutoplayBot, RidesARampOverTrainsWhenEveryLaneIsBlocked) {
  TrackShape track;
  // Walls in the side lanes; the centre has a ramp up onto a long train.
  Train(track, 0, 40);
  Train(track, 0, 60);
  Train(track, 2, 40);
  Train(track, 2, 60);
  track.AddSolid({{-2.5f, 0, 40}, {2.5f, 9, 60}}, true, 0);
  track.AddZone(ZoneKind::Side, {{-3.5f, 0, 41}, {-2.5f, 8.1f, 60}});
  track.AddZone(ZoneKind::Side, {{2.5f, 0, 41}, {3.5f, 8.1f, 60}});
  Train(track, 1, 60);
  Train(track, 1, 80);
  const Played p = Play(track, 130);
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(p.lane, 1);
}
