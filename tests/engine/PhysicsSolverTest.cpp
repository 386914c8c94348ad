/*
 * Checks character movement, shape queries, trigger contacts and ray casts against small
 * hand-built worlds whose results can be worked out on paper. Character tests fill a BroadPhase,
 * describe a CharacterBody and either call MoveCharacter once with a chosen delta or drive a
 * Runner over many frames. Position, grounded state and vertical speed then pass from one step to
 * the next, so frames must run in order. Expected positions are built from the half extents and
 * the skin gap that a resting character keeps from a surface. Trigger tests feed the swept bounds
 * of a move to FindTriggerContacts, and NewContacts compares contact lists between frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;
using namespace engine::physics;
using engine::CollidedAbove;
using engine::CollidedBelow;
using engine::CollidedSides;

// Half extents, so the character is 0.8 wide and deep and 1.8 tall. Positions are box centres: a
// face at z = 5 stops the centre at 4.6 minus the skin.
constexpr Vec3 kHalf{0.4f, 0.9f, 0.4f};
// Read from the default settings, so the expected resting positions follow if the default skin
// width changes.
constexpr float kSkin = MoveSettings{}.skinWidth;

ColliderDesc Box(uint32_t id, Vec3 min, Vec3 max, bool trigger = false) {
  return {id, {min, max}, ShapeKind::Box, trigger, 0};
}

// `low` is the height of the near edge above min.y, not a world height: with min.y = 1 and low = 1
// the slope starts at y = 2. It then rises along +z to max.y at max.z.
ColliderDesc Ramp(uint32_t id, Vec3 min, Vec3 max, float low) { return {id, {min, max}, ShapeKind::Ramp, false, low}; }

// Centre of the character resting at skin distance on a floor of height `top`.
Vec3 StandingOn(float top, float x = 0, float z = 0) { return {x, top + kHalf.y + kSkin, z}; }

float Bottom(const MoveResult& r) { return r.position.y - kHalf.y; }

// The long floor most scenes stand on: top at y = 0.
constexpr uint32_t kGround = 1;
void AddGround(BroadPhase& world) { world.Add(Box(kGround, {-10, -1, -20}, {10, 0, 400})); }

// Drives a character the way the game does: gravity accumulates while airborne and is
// reset to a gentle press while grounded.
struct Runner {
  // Holds the state that must survive between steps. Setting body.grounded before the first step
  // decides whether that step counts as starting from the floor.
  CharacterBody body;
  float vy = 0;
  MoveSettings settings;

  MoveResult Step(const BroadPhase& world, float dt, float forward, float lateral = 0) {
    // Gravity is applied before the move, so even a standing character presses down. After a
    // grounded step at 1/60 s, vy goes from -1 to -1.5 and the move gets dy = -0.025.
    vy -= 30 * dt;
    const MoveResult r = MoveCharacter(world, body, {lateral * dt, vy * dt, forward * dt}, settings);
    body.position = r.position;
    body.grounded = r.grounded;
    // Without this reset the downward speed would keep growing while standing, and walking off an
    // edge would start at that stored speed. The vy < 0 test leaves an upward speed alone.
    if (r.grounded && vy < 0) vy = -1;
    // Drops the remaining upward speed on a head hit; otherwise the character would keep pushing
    // against the ceiling until gravity had used that speed up.
    if ((r.flags & CollidedAbove) && vy > 0) vy = 0;
    return r;
  }
};

// Leaves `grounded`, the ignored collider id and the settings at their defaults, so tests that
// begin on a floor set `grounded` themselves.
Runner RunnerAt(Vec3 position) {
  Runner runner;
  runner.body.position = position;
  runner.body.halfExtents = kHalf;
  return runner;
}

// --- landing and standing ---------------------------------------------------------------

TEST(PhysicsCharacter, FallsLandsOnTheGroundAndStaysPut) {
  BroadPhase world;
  AddGround(world);
  Runner runner = RunnerAt({0, 4, 0});

  int frame = 0;
  MoveResult r;
  for (; frame < 200; ++frame) {
    r = runner.Step(world, 1.0f / 60, 0);
    if (r.grounded) break;
    // No contact of any kind may be reported before the landing frame.
    EXPECT_EQ(r.flags, 0) << frame;
  }
  ASSERT_TRUE(r.grounded);
  EXPECT_EQ(r.flags, CollidedBelow);
  EXPECT_EQ(r.groundId, kGround);
  EXPECT_NEAR(Bottom(r), kSkin, 1e-5f);

  const Vec3 rest = r.position;
  for (int i = 0; i < 300; ++i) {
    r = runner.Step(world, 1.0f / 60, 0);
    ASSERT_TRUE(r.grounded) << i;
    // Exact equality on purpose: a tolerance would hide a tiny drift per frame that adds up while
    // the character stands still.
    ASSERT_EQ(r.position, rest) << i;
  }
}

TEST(PhysicsCharacter, AnyDownwardPressKeepsAStandingCharacterGrounded) {
  BroadPhase world;
  AddGround(world);
  struct Case {
    float gap;  // between the character's bottom and the floor
    float dy;
  };
  // The gaps run from touching the floor to a full skin width, and the presses from almost nothing
  // to far more than the gap. Both the tiny press across a full skin gap and the deep press from
  // contact must find the floor.
  const Case cases[] = {{0, -1e-7f},     {0, -0.005f},           {0, -3},
                        {kSkin, -1e-7f}, {kSkin, -0.004f},       {kSkin, -kSkin},
                        {kSkin, -0.5f},  {kSkin * 0.5f, -0.02f}, {kSkin * 0.99f, -1e-3f}};
  // Whatever the previous move reported: the press alone must find the floor.
  for (const Case& c : cases) {
    CharacterBody body{{0, kHalf.y + c.gap, 3}, kHalf, false, kNoCollider};
    for (int frame = 0; frame < 30; ++frame) {
      const MoveResult r = MoveCharacter(world, body, {0, c.dy, 0});
      ASSERT_TRUE(r.grounded) << "gap " << c.gap << " dy " << c.dy << " frame " << frame;
      // Alternates the reported state, so the result cannot depend on ground snapping, which needs
      // a character that was grounded before the move.
      body.grounded = frame % 2 == 0;
      ASSERT_GE(Bottom(r), -1e-6f);
      ASSERT_LE(Bottom(r), kSkin + 1e-5f);
      // The first move may settle the character from its starting gap. From then on the position
      // must be a fixed point, compared exactly.
      if (frame > 0) {
        ASSERT_EQ(r.position, body.position) << "gap " << c.gap << " dy " << c.dy;
      }
      body.position = r.position;
    }
  }
}

// With no downward motion the sweep has nothing to hit, so the grounded result comes from the snap
// alone and repeats the earlier state. The position stays the same either way.
TEST(PhysicsCharacter, ZeroDeltaIsGroundedOnlyThroughTheSnap) {
  BroadPhase world;
  AddGround(world);
  for (bool wasGrounded : {false, true}) {
    const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, wasGrounded, kNoCollider}, {});
    EXPECT_EQ(r.grounded, wasGrounded);
    EXPECT_EQ(r.position, StandingOn(0));
  }
}

TEST(PhysicsCharacter, RunsAcrossFloorTilesWithoutCatchingOnSeams) {
  BroadPhase world;
  // The tiles cover z from 0 to 400. The run ends at 380 and the longest step is 10, so the front
  // face stays below 390.4 and never runs out of floor.
  for (uint32_t i = 0; i < 40; ++i)  // seams every 10 units, tops exactly level
    world.Add(Box(100 + i, {-2, -1, float(i) * 10}, {2, 0, float(i + 1) * 10}));
  struct Case {
    float speed, dt;
    // Settings vary per case because a step or snap could lift the character over a seam it had
    // caught on and so hide the catch.
    MoveSettings settings;
  };
  // Without stepping and snapping too: the seams must not be caught in the first place.
  const MoveSettings bare{kSkin, 0, 0, MoveSettings{}.maxIterations};
  // The step lengths are about 0.17, 1.5 and 10 units. The last one spans a whole tile, so one
  // move crosses a seam wherever it starts.
  for (const Case& c : {Case{10, 1.0f / 60, {}}, Case{45, 1.0f / 30, {}}, Case{100, 0.1f, {}},
                        Case{45, 1.0f / 30, bare}, Case{100, 0.1f, bare}}) {
    Runner runner = RunnerAt(StandingOn(0, 0, 1));
    runner.body.grounded = true;
    runner.settings = c.settings;
    const float startY = runner.body.position.y;
    while (runner.body.position.z < 380) {
      const float z = runner.body.position.z;
      const MoveResult r = runner.Step(world, c.dt, c.speed);
      ASSERT_TRUE(r.grounded) << "speed " << c.speed << " z " << z;
      ASSERT_EQ(r.flags, CollidedBelow) << "speed " << c.speed << " z " << z;
      // Full forward progress is required each frame; a seam that only shortened the move would
      // still leave the character grounded.
      ASSERT_NEAR(r.position.z - z, c.speed * c.dt, 1e-3f) << "speed " << c.speed;
      ASSERT_NEAR(r.position.y, startY, 1e-5f) << "speed " << c.speed << " z " << z;
    }
  }
}

// --- walls ------------------------------------------------------------------------------

TEST(PhysicsCharacter, WallStopsTheMoveAndTheRestSlidesAlongIt) {
  struct Case {
    const char* name;
    ColliderDesc wall;
    Vec3 delta;
    Vec3 expected;  // centre after the move, from StandingOn(0)
  };
  const float y = StandingOn(0).y;
  // Only the blocked axis is cut short. In the lane-crossing diagonal z stops at 5 - 0.4 - skin
  // while x keeps its full 1.5; along the track x stops at 1 - 0.4 - skin while z keeps its full
  // 7. The small downward press keeps the floor contact in the flags.
  const Case cases[] = {
      {"head-on", Box(2, {-3, 0, 5}, {3, 4, 6}), {0, -0.01f, 8}, {0, y, 5 - kHalf.z - kSkin}},
      {"diagonal into a wall across the lane",
       Box(2, {-3, 0, 5}, {3, 4, 6}),
       {1.5f, -0.01f, 8},
       {1.5f, y, 5 - kHalf.z - kSkin}},
      {"diagonal into a wall along the track",
       Box(2, {1, 0, -5}, {2, 4, 50}),
       {2, -0.01f, 7},
       {1 - kHalf.x - kSkin, y, 7}},
      {"backwards into a wall", Box(2, {-3, 0, -6}, {3, 4, -5}), {0, -0.01f, -9}, {0, y, -5 + kHalf.z + kSkin}},
  };
  for (const Case& c : cases) {
    BroadPhase world;
    AddGround(world);
    world.Add(c.wall);
    const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, true, kNoCollider}, c.delta);
    EXPECT_NEAR(r.position.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(r.position.y, c.expected.y, 1e-4f) << c.name;
    EXPECT_NEAR(r.position.z, c.expected.z, 1e-4f) << c.name;
    EXPECT_EQ(r.flags, CollidedBelow | CollidedSides) << c.name;
    EXPECT_TRUE(r.grounded) << c.name;
  }
}

TEST(PhysicsCharacter, FastMovesNeverTunnelThroughThinWalls) {
  struct Case {
    float thickness;
    float stepZ;
    float lateral;
  };
  // Each step is far longer than the wall is thick, so testing only the end position would miss
  // the wall. From 33.3 a step of 10 ends at 43.3, with the whole box behind a wall at 40 to 41.
  const Case cases[] = {{1, 10, 0}, {1, 10, 0.7f}, {0.05f, 10, 0}, {0.05f, 10, -1}, {1, 37, 0}, {0.001f, 10, 0}};
  const float wallZ = 40;
  for (const Case& c : cases) {
    // Different starts vary the gap left before the crossing step. From 29.58 the first step of 10
    // would put the front at 39.98, just short of the wall, so the next one begins almost in
    // contact.
    for (float start : {0.0f, 3.3f, 7.71f, 9.59f, 29.58f}) {
      BroadPhase world;
      AddGround(world);
      // Wider and deeper than the ground, so walking off the ground's side is no way round.
      world.Add(Box(2, {-30, -50, wallZ}, {30, 5, wallZ + c.thickness}));
      CharacterBody body{StandingOn(0, 0, start), kHalf, true, kNoCollider};
      // Twelve frames are more than the approach needs, so the later ones keep pushing a character
      // that already rests against the wall.
      for (int frame = 0; frame < 12; ++frame) {
        const MoveResult r = MoveCharacter(world, body, {c.lateral, -0.3f, c.stepZ});
        // Checked against the wall face itself on every frame, so one frame past the face fails
        // even if a later move would correct it.
        ASSERT_LE(r.position.z + kHalf.z, wallZ) << "thickness " << c.thickness << " start " << start;
        body.position = r.position;
        body.grounded = r.grounded;
      }
      EXPECT_NEAR(body.position.z, wallZ - kHalf.z - kSkin, 1e-4f) << "thickness " << c.thickness << " start " << start;
    }
  }
}

TEST(PhysicsCharacter, ThinFloorIsNotFallenThrough) {
  BroadPhase world;
  // The floor is 0.01 thick and the move is 50 long: the bottom goes from 29.1 towards -20.9, so
  // only a sweep of the path can find it.
  world.Add(Box(2, {-5, 9.99f, -5}, {5, 10, 5}));
  CharacterBody body{{0, 30, 0}, kHalf, false, kNoCollider};
  const MoveResult r = MoveCharacter(world, body, {0, -50, 0});
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(Bottom(r), 10 + kSkin, 1e-4f);
}

// --- roofs, steps, ramps ----------------------------------------------------------------

TEST(PhysicsCharacter, JumpLandsOnATrainRoofOrCrashesIntoItsFront) {
  constexpr uint32_t kTrain = 7;
  constexpr float kRoof = 3.5f;
  struct Case {
    float startY;  // bottom height at the top of the jump, 3 units before the train
    bool lands;
  };
  // From 3.8 the roof edge is caught below the roof by less than the step offset.
  for (const Case c : {Case{6, true}, Case{4.2f, true}, Case{3.8f, true}, Case{1, false}}) {
    BroadPhase world;
    AddGround(world);
    world.Add(Box(kTrain, {-1.25f, 0, 20}, {1.25f, kRoof, 200}));
    Runner runner = RunnerAt({0, c.startY + kHalf.y, 17});
    MoveResult r;
    bool crashed = false;
    for (int frame = 0; frame < 120; ++frame) {
      r = runner.Step(world, 1.0f / 30, 15);
      // Gathered over all frames, because a side hit during the approach would no longer show in
      // the last result once the character is on the roof.
      crashed = crashed || (r.flags & CollidedSides);
    }
    if (c.lands) {
      EXPECT_FALSE(crashed) << c.startY;
      EXPECT_TRUE(r.grounded) << c.startY;
      EXPECT_EQ(r.groundId, kTrain) << c.startY;
      // Resting within the skin band: caught over the edge while still descending, the
      // character can settle closer than the skin width, never below the roof.
      EXPECT_GE(Bottom(r), kRoof) << c.startY;
      EXPECT_LE(Bottom(r), kRoof + kSkin + 1e-5f) << c.startY;
      EXPECT_GT(r.position.z, 40) << c.startY;
    } else {
      EXPECT_TRUE(crashed) << c.startY;
      EXPECT_NEAR(r.position.z, 20 - kHalf.z - kSkin, 1e-4f) << c.startY;
      EXPECT_EQ(r.groundId, kGround) << c.startY;
    }
  }
}

TEST(PhysicsCharacter, StepsOntoLowEdgesButNotHighOnes) {
  struct Case {
    float height;
    bool climbed;
  };
  // The cases are placed just under and just over the configured step offset, so they keep testing
  // the limit if the default changes.
  const float step = MoveSettings{}.stepOffset;
  for (const Case c :
       {Case{0.05f, true}, Case{0.2f, true}, Case{step - 0.01f, true}, Case{step + 0.02f, false}, Case{1, false}}) {
    BroadPhase world;
    AddGround(world);
    world.Add(Box(2, {-3, 0, 5}, {3, c.height, 30}));
    Runner runner = RunnerAt(StandingOn(0));
    runner.body.grounded = true;
    MoveResult r;
    // Sixty frames of 0.2 give 12 units. The climbed cases expect z = 12, so stepping up must not
    // cost any forward distance.
    for (int frame = 0; frame < 60; ++frame) r = runner.Step(world, 1.0f / 60, 12);
    EXPECT_TRUE(r.grounded) << c.height;
    if (c.climbed) {
      EXPECT_EQ(r.groundId, 2u) << c.height;
      EXPECT_NEAR(Bottom(r), c.height + kSkin, 1e-4f) << c.height;
      EXPECT_NEAR(r.position.z, 12, 1e-3f) << c.height;
    } else {
      EXPECT_NEAR(r.position.z, 5 - kHalf.z - kSkin, 1e-4f) << c.height;
      EXPECT_TRUE(r.flags & CollidedSides) << c.height;
    }
  }
}

// A kerb of 0.2 is climbed when the space above is free. Here the ceiling is at 1.9 and the
// standing head at 1.8 plus the skin, so a lift of 0.2 does not fit and the kerb must act as a
// wall.
TEST(PhysicsCharacter, StepIsRefusedWhenThereIsNoHeadroom) {
  BroadPhase world;
  AddGround(world);
  world.Add(Box(2, {-3, 0, 5}, {3, 0.2f, 30}));
  // Ceiling just above the character's head, so the lift onto the kerb has no room.
  world.Add(Box(3, {-3, 2 * kHalf.y + 0.1f, -5}, {3, 5, 30}));
  const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, true, kNoCollider}, {0, -0.01f, 6});
  EXPECT_NEAR(r.position.z, 5 - kHalf.z - kSkin, 1e-4f);
  EXPECT_TRUE(r.flags & CollidedSides);
}

// A train ramp on the ground, level with the roof of the train behind it.
struct RampScene {
  static constexpr uint32_t kRamp = 20, kRoof = 21;
  static constexpr float kTop = 3, kNear = 10, kFar = 20;
  BroadPhase world;
  // Kept beside the world so tests can ask SurfaceTopAt for the expected height of the same ramp
  // that the character runs on.
  ColliderDesc ramp;

  explicit RampScene(float low = 0) {
    AddGround(world);
    ramp = Ramp(kRamp, {-1.25f, 0, kNear}, {1.25f, kTop, kFar}, low);
    world.Add(ramp);
    world.Add(Box(kRoof, {-1.25f, 0, kFar}, {1.25f, kTop, 80}));
  }
};

TEST(PhysicsCharacter, RunsUpARampOntoTheRoofBehindIt) {
  struct Case {
    float speed, dt;
  };
  // The fastest case moves 10 units per step, the full length of the ramp, so it has only one
  // frame on the slope.
  for (const Case c : {Case{10, 1.0f / 60}, Case{40, 1.0f / 30}, Case{100, 0.1f}}) {
    RampScene scene;
    Runner runner = RunnerAt(StandingOn(0));
    runner.body.grounded = true;
    bool rodeTheSlope = false;
    while (runner.body.position.z < 60) {
      const float z = runner.body.position.z;
      const MoveResult r = runner.Step(scene.world, c.dt, c.speed);
      ASSERT_TRUE(r.grounded) << "speed " << c.speed << " z " << z;
      ASSERT_EQ(r.flags, CollidedBelow) << "speed " << c.speed << " z " << z;
      // Forward speed is measured along z, not along the slope: climbing must not slow the run.
      ASSERT_NEAR(r.position.z - z, c.speed * c.dt, 1e-3f) << "speed " << c.speed << " z " << z;
      // The slope rises with z, so the highest ground under the box is at its front face. The
      // surface is therefore sampled there and not at the centre.
      const float front = r.position.z + kHalf.z;
      if (front > RampScene::kNear && front < RampScene::kFar) {
        // Proves that the height checks ran at least once; a step that jumped across the ramp
        // would otherwise pass without testing them.
        rodeTheSlope = true;
        const float surface = SurfaceTopAt(scene.ramp, front);
        ASSERT_GE(Bottom(r), surface) << "speed " << c.speed << " z " << z;
        ASSERT_LE(Bottom(r), surface + 2 * kSkin) << "speed " << c.speed << " z " << z;
      }
    }
    EXPECT_TRUE(rodeTheSlope) << c.speed;
    EXPECT_EQ(runner.body.grounded, true);
    EXPECT_NEAR(runner.body.position.y - kHalf.y, RampScene::kTop + kSkin, 1e-3f) << c.speed;
  }
}

// The requested dy is -0.1, yet the character must end 3 units higher. One call has to pass from
// ground to slope to roof and use up the whole 25 units, from z = 4 to 29.
TEST(PhysicsCharacter, OneLongMoveRunsFromTheGroundUpTheRampAndOntoTheRoof) {
  RampScene scene;
  const CharacterBody body{StandingOn(0, 0, 4), kHalf, true, kNoCollider};
  const MoveResult r = MoveCharacter(scene.world, body, {0, -0.1f, 25});
  EXPECT_NEAR(r.position.z, 29, 1e-4f);
  EXPECT_TRUE(r.grounded);
  EXPECT_EQ(r.flags, CollidedBelow);
  EXPECT_NEAR(Bottom(r), RampScene::kTop + kSkin, 1e-3f);
  // The whole climb is inside the swept bounds, so triggers on the slope are reachable.
  EXPECT_LE(r.swept.min.y, kSkin);
  // On the roof the head is at 3 + 1.8 = 4.8, well above both end heights of a straight line drawn
  // from the requested delta.
  EXPECT_GE(r.swept.max.y, RampScene::kTop + 2 * kHalf.y);
}

TEST(PhysicsCharacter, RampNearEdgeIsClimbedOnlyWithinTheStepOffset) {
  struct Case {
    float low;
    bool climbed;
  };
  // A near edge of 0.25 is taken like a kerb before the slope begins, while 0.8 is a wall. Sixty
  // frames of 0.5 bring an unblocked runner to z = 30, well onto the roof.
  for (const Case c : {Case{0, true}, Case{0.25f, true}, Case{0.8f, false}}) {
    RampScene scene(c.low);
    Runner runner = RunnerAt(StandingOn(0));
    runner.body.grounded = true;
    MoveResult r;
    for (int frame = 0; frame < 60; ++frame) r = runner.Step(scene.world, 1.0f / 30, 15);
    if (c.climbed) {
      EXPECT_EQ(r.groundId, RampScene::kRoof) << c.low;
      EXPECT_NEAR(Bottom(r), RampScene::kTop + kSkin, 1e-3f) << c.low;
    } else {
      EXPECT_TRUE(r.flags & CollidedSides) << c.low;
      EXPECT_NEAR(r.position.z, RampScene::kNear - kHalf.z - kSkin, 1e-4f) << c.low;
    }
  }
}

TEST(PhysicsCharacter, StandingOnARampDoesNotSlideDown) {
  RampScene scene;
  const float z = 15;
  // The front face is at 15.4, where the slope is 0.3 * 5.4 = 1.62 high, so the body rests on that
  // height and not on the height under its centre.
  CharacterBody body{{0, SurfaceTopAt(scene.ramp, z + kHalf.z) + kHalf.y + kSkin, z}, kHalf, true, kNoCollider};
  for (int frame = 0; frame < 60; ++frame) {
    const MoveResult r = MoveCharacter(scene.world, body, {0, -0.02f, 0});
    ASSERT_TRUE(r.grounded);
    ASSERT_EQ(r.groundId, RampScene::kRamp);
    // Compared with the starting z and not with the previous frame, so slow creeping downhill adds
    // up and is caught.
    ASSERT_NEAR(r.position.z, z, 1e-6f);
    ASSERT_NEAR(r.position.y, body.position.y, 1e-4f);
    body.position = r.position;
  }
}

TEST(PhysicsCharacter, RampSideIsAWallAsHighAsTheSlopeThere) {
  RampScene scene;
  struct Case {
    float z;  // where the character changes lanes into the ramp's side
    bool climbed;
  };
  // The slope height at the front face decides. At z = 10.1 the front is at 10.5 and the side is
  // only 0.15 high, so it is stepped onto; at z = 16 the front is at 16.4 and the side is 1.92
  // high.
  for (const Case c : {Case{RampScene::kNear + 0.1f, true}, Case{16, false}}) {
    const CharacterBody body{StandingOn(0, -2.5f, c.z), kHalf, true, kNoCollider};
    const MoveResult r = MoveCharacter(scene.world, body, {2.5f, -0.05f, 0});
    if (c.climbed) {
      EXPECT_NEAR(r.position.x, 0, 1e-4f) << c.z;
      EXPECT_GT(Bottom(r), SurfaceTopAt(scene.ramp, c.z + kHalf.z)) << c.z;
    } else {
      EXPECT_NEAR(r.position.x, -1.25f - kHalf.x - kSkin, 1e-4f) << c.z;
      EXPECT_TRUE(r.flags & CollidedSides) << c.z;
    }
  }
}

TEST(PhysicsCharacter, LeavingTheRampSidewaysEndsTheClimb) {
  RampScene scene;
  const float z = 12;
  const CharacterBody body{{0, SurfaceTopAt(scene.ramp, z + kHalf.z) + kHalf.y + kSkin, z}, kHalf, true, kNoCollider};
  // Off the ramp's side after 1.65 of x; the forward motion after that must not keep
  // lifting the character above the slope's height at the point it left.
  const MoveResult r = MoveCharacter(scene.world, body, {3, 0, 6});
  // The box clears the side after 1.65 of the 3 units in x, which is 0.55 of the move, so z = 12 +
  // 6 * 0.55 = 15.3. The slope under the front is then 1.71 high; climbing on to the end of the
  // move would give 2.52.
  const float leftAtZ = z + 6 * (1.25f + kHalf.x) / 3;
  EXPECT_LE(Bottom(r), SurfaceTopAt(scene.ramp, leftAtZ + kHalf.z) + 2 * kSkin);
  EXPECT_NEAR(r.position.z, z + 6, 1e-4f);
}

// The head starts at about 1.8 and passes under the bridge's front at z = 14, where the slope is
// 1.2 high. It meets the underside at 3.5 once the slope reaches about 1.7, with the front near z
// = 15.7. Forward motion ends there, but the full 1 unit of x must still be made.
TEST(PhysicsCharacter, LowBridgeOverARampStopsTheClimbButNotTheLaneChange) {
  RampScene scene;
  constexpr float kUnderside = 3.5f;
  scene.world.Add(Box(40, {-5, kUnderside, 14}, {5, 4.5f, 16}));
  const float z = 9;
  const CharacterBody body{StandingOn(0, 0, z), kHalf, true, kNoCollider};
  const MoveResult r = MoveCharacter(scene.world, body, {1, -0.01f, 9});
  EXPECT_TRUE(r.flags & CollidedAbove);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.y + kHalf.y, kUnderside - kSkin, 1e-4f);
  EXPECT_LT(r.position.z, z + 9);
  EXPECT_NEAR(r.position.x, 1, 1e-4f);
}

TEST(PhysicsCharacter, CeilingStopsAJump) {
  BroadPhase world;
  AddGround(world);
  world.Add(Box(3, {-3, 2.5f, -3}, {3, 3, 3}));
  const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, true, kNoCollider}, {0, 4, 1});
  // Only the ceiling may be reported. The floor under the starting point does not count, because
  // the move leads away from it.
  EXPECT_EQ(r.flags, CollidedAbove);
  EXPECT_FALSE(r.grounded);
  EXPECT_NEAR(r.position.y + kHalf.y, 2.5f - kSkin, 1e-4f);
  // The blocked rise must not shorten the forward part of the move.
  EXPECT_NEAR(r.position.z, 1, 1e-5f);
}

TEST(PhysicsCharacter, GroundSnapFollowsSmallDropsOnly) {
  struct Case {
    const char* name;
    float drop;
    float gap;  // above the upper floor at the start
    bool wasGrounded;
    float dy;
    bool snapped;
  };
  // A snap needs three things: a drop within reach, a move that does not go up, and ground contact
  // either before the move or during it. The landing case starts ungrounded but touches the upper
  // floor on the way; the airborne case starts 0.5 up and never does.
  const Case cases[] = {
      {"kerb, no press", 0.2f, kSkin, true, 0, true},
      {"kerb, pressing", 0.2f, kSkin, true, -0.01f, true},
      {"kerb, landing this move", 0.2f, kSkin, false, -0.01f, true},
      {"kerb, airborne", 0.2f, 0.5f, false, -0.01f, false},
      {"kerb, jumping", 0.2f, kSkin, true, 0.01f, false},
      {"roof edge", 1.0f, kSkin, true, -0.01f, false},
  };
  for (const Case& c : cases) {
    BroadPhase world;
    world.Add(Box(1, {-3, -1, -5}, {3, 0, 5}));
    // The upper floor ends at z = 5. The character moves from z = 4 to 6, so its back face at 5.6
    // has left it.
    world.Add(Box(2, {-3, -2, 5}, {3, -c.drop, 40}));
    // The move ends entirely over the lower floor.
    const CharacterBody body{{0, c.gap + kHalf.y, 4}, kHalf, c.wasGrounded, kNoCollider};
    const MoveResult r = MoveCharacter(world, body, {0, c.dy, 2});
    if (c.snapped) {
      EXPECT_TRUE(r.grounded) << c.name;
      EXPECT_EQ(r.groundId, 2u) << c.name;
      EXPECT_NEAR(Bottom(r), -c.drop + kSkin, 1e-4f) << c.name;
    } else {
      EXPECT_GT(Bottom(r), -c.drop + 0.1f) << c.name;
    }
  }
}

// Both boxes would stop the move if they counted as solid: the trigger lies across the path at z =
// 3, and the own box encloses the character from the start.
TEST(PhysicsCharacter, TriggersAndItsOwnColliderDoNotBlock) {
  BroadPhase world;
  AddGround(world);
  world.Add(Box(5, {-3, 0, 3}, {3, 3, 4}, /*trigger=*/true));
  world.Add(Box(6, StandingOn(0) - kHalf, StandingOn(0) + kHalf));  // the character's own box
  const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, true, /*selfId=*/6}, {0, -0.01f, 8});
  EXPECT_NEAR(r.position.z, 8, 1e-5f);
  EXPECT_EQ(r.flags, CollidedBelow);
}

TEST(PhysicsCharacter, CharacterCaughtInsideAColliderCanLeaveIt) {
  BroadPhase world;
  AddGround(world);
  // The box spans x and z from -1 to 1 and y from 0 to 3, so the character starts fully inside. A
  // collider overlapped at the start must not hold it, while the ground must still support it.
  world.Add(Box(2, {-1, 0, -1}, {1, 3, 1}));  // a train that arrived on top of the character
  const MoveResult r = MoveCharacter(world, {StandingOn(0), kHalf, true, kNoCollider}, {0, -0.01f, 5});
  EXPECT_NEAR(r.position.z, 5, 1e-5f);
  EXPECT_TRUE(r.grounded);
}

TEST(PhysicsCharacter, SameInputsGiveBitIdenticalRuns) {
  // Each call builds a new scene and runner, so nothing carries over from one run to the next.
  auto run = [] {
    RampScene scene;
    scene.world.Add(Box(30, {-3.5f, 0, 30}, {-1.5f, 1, 31}));
    Runner runner = RunnerAt(StandingOn(0, -2.5f, 0));
    std::vector<Vec3> path;
    for (int frame = 0; frame < 240; ++frame) {
      // The direction flips every 40 frames and the step length cycles through three values, which
      // mixes ramp, roof, box and open ground in one path.
      const float lateral = (frame / 40) % 2 == 0 ? 9.0f : -9.0f;
      path.push_back(runner.Step(scene.world, 1.0f / 60 + float(frame % 3) * 0.01f, 20, lateral).position);
    }
    return path;
  };
  // Positions are compared without tolerance, so a result that depended on leftover state or on an
  // unstable collider order would show up.
  EXPECT_EQ(run(), run());
}

// --- shapes -----------------------------------------------------------------------------

TEST(PhysicsShapes, RampSolidIsTheVolumeUnderItsSlope) {
  const ColliderDesc ramp = Ramp(1, {0, 1, 10}, {2, 5, 20}, 1);  // top from 2 at z 10 to 5 at z 20
  struct Case {
    float z;
    float top;
  };
  // The slope gains 0.3 per unit of z, so z = 15 gives 2 + 1.5 = 3.5. Outside the ramp's length
  // the height is held at the nearer end: 2 at z = -3 and 5 at z = 40.
  for (const Case c : {Case{10, 2}, Case{15, 3.5f}, Case{20, 5}, Case{-3, 2}, Case{40, 5}})
    EXPECT_NEAR(SurfaceTopAt(ramp, c.z), c.top, 1e-5f) << c.z;

  struct Overlap {
    Aabb box;
    bool overlaps;
  };
  // A box is tested against the slope height at its far z. With a bottom of 2.7, reaching z = 12
  // meets a height of 2.6 and misses, while reaching 13.4 meets 3.02 and overlaps. Exact contact
  // counts as overlap.
  const Overlap overlaps[] = {
      {{{0.5f, 2.7f, 9}, {1, 3, 12}}, false},    // over the low end, above the slope there
      {{{0.5f, 2.7f, 9}, {1, 3, 13.4f}}, true},  // its far corner dips under the slope
      {{{0.5f, 3.5f, 14}, {1, 4, 15}}, true},    // resting exactly on the slope
      {{{0.5f, 4.5f, 19}, {1, 6, 21}}, true},    // over the high end
      {{{0.5f, 5.01f, 19}, {1, 6, 21}}, false},  // above the top
      {{{0.5f, 0, 12}, {1, 1.5f, 13}}, true},    // inside, near the bottom
  };
  for (const Overlap& o : overlaps)
    EXPECT_EQ(ShapeOverlaps(ramp, o.box), o.overlaps) << o.box.min.y << " " << o.box.max.z;
}

// When the slope has no rise or no length, the height must still be finite and equal to the box
// top. The zero-length ramp is the delicate one, since a plain rise over length would divide by
// zero.
TEST(PhysicsShapes, DegenerateRampsAreBoxes) {
  const ColliderDesc cases[] = {
      Ramp(1, {0, 0, 0}, {1, 3, 10}, 3),  // low edge at the top: flat
      Ramp(2, {0, 0, 0}, {1, 3, 10}, 7),  // low edge above the box: clamped, flat
      Ramp(3, {0, 0, 5}, {1, 3, 5}, 0),   // no length
  };
  for (const ColliderDesc& c : cases) {
    EXPECT_EQ(SurfaceTopAt(c, c.box.min.z), 3) << c.id;
    EXPECT_TRUE(ShapeOverlaps(c, {{0, 2.9f, c.box.min.z}, {1, 4, c.box.min.z}})) << c.id;
  }
  // A negative low edge is clamped to the bottom.
  EXPECT_EQ(SurfaceTopAt(Ramp(4, {0, 0, 0}, {1, 3, 10}, -2), 0), 0);
}

// --- triggers ---------------------------------------------------------------------------

TEST(PhysicsTriggers, FastMoveCollectsCoinsBetweenItsStartAndEnd) {
  BroadPhase world;
  AddGround(world);
  struct Coin {
    uint32_t id;
    float x, z;  // near corner
  };
  // The first move sweeps z from -0.4 to 10.4 and x from -0.4 to 0.4. Coin 12 begins exactly at
  // 10.4 and is collected, so touching counts.
  const Coin coins[] = {
      {10, -0.5f, 4.5f},          // passed over mid-move
      {11, -0.5f, -0.3f},         // overlapping at the start
      {12, -0.5f, 10 + kHalf.z},  // near face touching the end box's far face
      {13, -0.5f, 14.5f},         // ahead of the end
      {14, 2, 4.5f},              // in the next lane
      {15, -0.5f, 29.5f},         // behind the wall
  };
  for (const Coin& c : coins) world.Add(Box(c.id, {c.x, 0.5f, c.z}, {c.x + 1, 1.5f, c.z + 1}, true));
  world.Add(Box(2, {-3, 0, 25}, {3, 4, 26}));

  const CharacterBody body{StandingOn(0), kHalf, true, 99};
  const MoveResult first = MoveCharacter(world, body, {0, -0.01f, 10});
  std::vector<ContactPair> contacts;
  const MoverSweep sweeps[] = {{99, first.swept}};
  FindTriggerContacts(world, sweeps, contacts);
  EXPECT_EQ(contacts, (std::vector<ContactPair>{{99, 10}, {99, 11}, {99, 12}}));

  // A blocked 20-unit move stops at the wall and does not reach the coin behind it.
  const MoveResult second = MoveCharacter(world, {first.position, kHalf, true, 99}, {0, -0.01f, 20});
  const MoverSweep blocked[] = {{99, second.swept}};
  FindTriggerContacts(world, blocked, contacts);
  // The second sweep starts at 9.6, so coin 12 is found again: the search keeps no memory between
  // moves. The earlier pairs are gone from the reused vector, so each call replaces its contents.
  EXPECT_EQ(contacts, (std::vector<ContactPair>{{99, 12}, {99, 13}}));
}

TEST(PhysicsTriggers, ContactsAreSortedUniqueAndNeverWithSolidsOrSelf) {
  BroadPhase world;
  world.Add(Box(1, {0, 0, 0}, {1, 1, 1}, true));
  world.Add(Box(2, {0, 0, 2}, {1, 1, 3}, true));
  world.Add(Box(3, {0, 0, 4}, {1, 1, 5}));        // solid
  world.Add(Box(9, {0, 0, 0}, {1, 1, 5}, true));  // a moving trigger, e.g. a magnet field
  // Mover 9 is also a trigger in the world and must not be paired with itself. The two sweeps of
  // mover 7 both reach triggers 2 and 9, yet each pair may appear once. The movers are given out
  // of order to show that the output is sorted.
  const MoverSweep movers[] = {
      {9, {{0, 0, 0}, {1, 1, 5}}},
      {7, {{0, 0, 2.5f}, {1, 1, 4.5f}}},
      {7, {{0, 0, 0.5f}, {1, 1, 2.5f}}},  // the same mover twice, overlapping sweeps
  };
  std::vector<ContactPair> contacts;
  FindTriggerContacts(world, movers, contacts);
  EXPECT_EQ(contacts, (std::vector<ContactPair>{{7, 1}, {7, 2}, {7, 9}, {9, 1}, {9, 2}}));
}

TEST(PhysicsTriggers, EntriesAreReportedOnceUntilTheContactEnds) {
  using Pairs = std::vector<ContactPair>;
  struct Step {
    Pairs touching;
    Pairs entered;
    Pairs exited;
  };
  // The touching lists are written in sorted order, as the contact search delivers them. A pair
  // that ended, such as {1, 10} in the fifth row, must be reported as entered again when it comes
  // back.
  const Step steps[] = {
      {{}, {}, {}},
      {{{1, 10}}, {{1, 10}}, {}},
      {{{1, 10}, {1, 11}}, {{1, 11}}, {}},
      {{{1, 10}, {1, 11}, {2, 10}}, {{2, 10}}, {}},
      {{{1, 11}}, {}, {{1, 10}, {2, 10}}},
      {{{1, 10}, {1, 11}}, {{1, 10}}, {}},
      {{}, {}, {{1, 10}, {1, 11}}},
  };
  Pairs previous, entered, exited;
  entered.reserve(8);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    NewContacts(steps[i].touching, previous, entered);
    // Swapping the first two arguments turns the same difference into exits: pairs that were
    // touching before and are not now. Both output vectors are reused, so pairs left from an
    // earlier step would fail the comparison.
    NewContacts(previous, steps[i].touching, exited);
    EXPECT_EQ(entered, steps[i].entered) << "step " << i;
    EXPECT_EQ(exited, steps[i].exited) << "step " << i;
    previous = steps[i].touching;
  }
}

// --- ray casts --------------------------------------------------------------------------

TEST(PhysicsRaycast, ReturnsTheNearestHitPassingTheFilter) {
  BroadPhase world;
  world.Add(Box(1, {-1, -1, 10}, {1, 1, 12}));
  world.Add(Box(2, {-1, -1, 5}, {1, 1, 6}, /*trigger=*/true));
  world.Add(Box(3, {-1, -1, 20}, {1, 1, 21}));
  world.Add(Box(4, {5, -1, 1}, {6, 1, 2}));  // off the ray
  struct Case {
    QueryFilter filter;
    float maxDistance;
    uint32_t ignore;
    uint32_t expected;  // kNoCollider for no hit
    float distance;
  };
  // The trigger is at 5 and the solids at 10 and 20. A limit of 4.9 misses and a limit of exactly
  // 5 hits, so the maximum distance is inclusive. Ignoring collider 1 lets the ray go on to
  // collider 3.
  const Case cases[] = {
      {QueryFilter::All, 100, kNoCollider, 2, 5},      {QueryFilter::Solids, 100, kNoCollider, 1, 10},
      {QueryFilter::Triggers, 100, kNoCollider, 2, 5}, {QueryFilter::All, 4.9f, kNoCollider, kNoCollider, 0},
      {QueryFilter::All, 5, kNoCollider, 2, 5},        {QueryFilter::Solids, 100, 1, 3, 20},
  };
  for (const Case& c : cases) {
    // Unnormalised direction: distances are still along the unit direction.
    const auto hit = Raycast(world, {0, 0, 0}, {0, 0, 3}, c.maxDistance, c.filter, c.ignore);
    if (c.expected == kNoCollider) {
      EXPECT_FALSE(hit) << int(c.filter) << " " << c.maxDistance;
      continue;
    }
    ASSERT_TRUE(hit) << int(c.filter) << " " << c.maxDistance;
    EXPECT_EQ(hit->id, c.expected);
    EXPECT_FLOAT_EQ(hit->distance, c.distance);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-5f);
    EXPECT_EQ(hit->point.x, 0);
    EXPECT_EQ(hit->normal, Vec3(0, 0, -1));
  }
}

// The slope rises 4 over 10 units, so it is 2 high at z = 15. The level ray enters the bounding
// box at z = 10 but must report 15, which a test of the box alone would get wrong.
TEST(PhysicsRaycast, HitsARampOnItsSlope) {
  BroadPhase world;
  const ColliderDesc ramp = Ramp(1, {-1, 0, 10}, {1, 4, 20}, 0);
  world.Add(ramp);
  // Straight down from above the middle of the slope.
  auto down = Raycast(world, {0, 10, 15}, {0, -1, 0}, 20);
  ASSERT_TRUE(down);
  EXPECT_NEAR(down->point.y, SurfaceTopAt(ramp, 15), 1e-5f);
  // The slope normal points up and back towards the low end, so its signs tell the slope from a
  // flat top or a vertical face.
  EXPECT_GT(down->normal.y, 0);
  EXPECT_LT(down->normal.z, 0);
  // Level at height 2: passes over the low end of the bounding box and meets the slope
  // where it reaches that height.
  auto level = Raycast(world, {0, 2, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(level);
  EXPECT_NEAR(level->point.z, 15, 1e-4f);
  // Over the top of the ramp: nothing.
  EXPECT_FALSE(Raycast(world, {0, 4.5f, 0}, {0, 0, 1}, 50));
}

TEST(PhysicsRaycast, EdgeCases) {
  BroadPhase world;
  world.Add(Box(8, {-1, -1, 4}, {1, 1, 5}));
  // Added second but with the lower id, so the tie must be settled by id and not by insertion
  // order.
  world.Add(Box(3, {-2, -2, 4}, {2, 2, 6}));  // same entry distance as 8
  auto tie = Raycast(world, {0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(tie);
  EXPECT_EQ(tie->id, 3u);

  // The origin is past collider 8 and inside collider 3. The hit is reported at distance 0, with a
  // normal that points against the ray since no face was crossed.
  auto inside = Raycast(world, {0, 0, 5.5f}, {0, 0, 1}, 10);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->id, 3u);
  EXPECT_EQ(inside->distance, 0);
  EXPECT_EQ(inside->normal, Vec3(0, 0, -1));

  // Infinity times a zero direction component is NaN in floating point, so the axis-aligned ray is
  // the delicate case for an unlimited distance. The slanted ray has no zero component.
  for (const Vec3 dir : {Vec3{0, 0, 1}, Vec3{0.01f, 0.02f, 1}}) {
    auto unlimited = Raycast(world, {0, 0, 0}, dir, INFINITY);
    ASSERT_TRUE(unlimited);
    EXPECT_EQ(unlimited->id, 3u);
    EXPECT_NEAR(unlimited->point.z, 4, 1e-4f);
  }

  // A direction of zero length cannot be normalised and must give no hit. The next two rays point
  // away from the boxes and search an empty world.
  EXPECT_FALSE(Raycast(world, {0, 0, 0}, {0, 0, 0}, 10));
  EXPECT_FALSE(Raycast(world, {0, 0, 0}, {0, 0, -1}, 10));
  EXPECT_FALSE(Raycast(BroadPhase{}, {0, 0, 0}, {0, 0, 1}, 10));
}

}  // namespace
