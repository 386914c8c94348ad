/*
 * Drives a whole run scene through swipes, keys and direct power calls, then checks the runner,
 * its clip, the time scale and the camera. Each test starts the run first, gives its input or
 * power, and lets frames pass before it reads the result, since the effects unfold over game time.
 * Durations are probed from both sides, just before and just after the expected moment. Slow time
 * changes how much game time a frame brings, so its tests count real and game seconds separately.
 */
#include <cmath>

#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using engine::Vec2;

namespace {
// The angle is measured from the leftward direction and y grows upwards. With length 100, 60
// degrees upwards gives about (-50, 87), while 120 degrees downwards passes the vertical and gives
// about (50, -87).
Vec2 AtAngleFromLeft(float degrees, float length, bool upwards) {
  float r = degrees * engine::kDeg2Rad;
  return {-std::cos(r) * length, (upwards ? 1 : -1) * std::sin(r) * length};
}
}  // namespace

TEST_F(RunScene, SwipeSectors) {
  struct Case {
    const char* name;
    Vec2 delta;
    const char* logged;  // nullptr: no command
  };
  // The cases sit close to the limits: 20 pixels against 19.9, and 134 degrees against 136. The
  // sectors are not symmetric: 60 degrees up-left is a command, but 60 degrees down-left is not.
  const Case cases[] = {
      {"level left", {-100, 0}, "Left"},
      {"level right", {100, 0}, "Right"},
      {"straight up", {0, 100}, "Up"},
      {"straight down", {0, -100}, "Down"},
      {"exactly 20 pixels counts", {-20, 0}, "Left"},
      {"19.9 pixels is a tap", {-19.9f, 0}, nullptr},
      {"44 degrees up-left is still left", AtAngleFromLeft(44, 100, true), "Left"},
      {"60 degrees up-left is up", AtAngleFromLeft(60, 100, true), "Up"},
      {"60 degrees down-left is the dead sector", AtAngleFromLeft(60, 100, false), nullptr},
      {"70 degrees down-left is down", AtAngleFromLeft(70, 100, false), "Down"},
      {"60 degrees down-right is down", AtAngleFromLeft(120, 100, false), "Down"},
      {"134 degrees down-right is down", AtAngleFromLeft(134, 100, false), "Down"},
      {"136 degrees is right", AtAngleFromLeft(136, 100, false), "Right"},
  };
  StartRun();
  auto* swipes = world.FindObjectOfType<SwipeControl>();
  for (const Case& c : cases) {
    // Each case must see only its own lines, because the checks below search the whole log.
    engine::GlobalLog().Clear();
    Vec2 from{270, 480};
    Swipe(from, from + c.delta);
    const auto& lines = engine::GlobalLog().Lines();
    bool commanded = false;
    for (const auto& l : lines)
      if (l.level == engine::LogLevel::Info &&
          (l.text == "Left" || l.text == "Right" || l.text == "Up" || l.text == "Down")) {
        commanded = true;
        if (c.logged) {
          EXPECT_EQ(l.text, c.logged) << c.name;
        }
      }
    // Catches both a missing command and an unwanted one; the text comparison above runs only when
    // something was logged.
    EXPECT_EQ(commanded, c.logged != nullptr) << c.name;
    if (std::string(c.name).find("dead") != std::string::npos) {
      ASSERT_EQ(engine::GlobalLog().ErrorCount(), 1u) << c.name;
      EXPECT_EQ(lines.back().text.substr(0, 2), "60");  // the angle goes to the error log
    }
    // Let the runner settle between cases (back on the ground, in a middle lane).
    Frames(60);
    // Left and right must not be swapped for the next case, whatever happened during the frames in
    // between.
    swipes->invertDirection = false;
  }
}

// Both events arrive before a single Frame. The move of 200 pixels to the right would be long
// enough for a swipe, yet no command comes because the release is not handled in that frame.
TEST_F(RunScene, PressAndReleaseInOneFrameHandleOnlyThePress) {
  StartRun();
  engine::GlobalLog().Clear();
  Down(100, 100);
  Up(300, 100);
  Frame();
  EXPECT_FALSE(engine::GlobalLog().Contains("Right"));
}

TEST_F(RunScene, ReleaseAfterTheGameOverGivesNoCommand) {
  StartRun();
  manager().GameIsOver();
  engine::GlobalLog().Clear();
  Swipe({300, 300}, {100, 300});
  EXPECT_FALSE(engine::GlobalLog().Contains("Left"));
}

// From the centre lane 1, a left swipe leads to lane 2, and the Left key then leads back to 1. The
// magnet object is shown although the magnet itself stays off, so the object's visibility alone
// does not tell that coins are pulled.
TEST_F(RunScene, BadBoneSwapsSwipesButNotKeysOrUpAndDown) {
  StartRun();
  powers().EnableBadBone();
  EXPECT_TRUE(powers().sc->invertDirection);
  EXPECT_TRUE(runner().magnetObject->activeSelf());
  EXPECT_FALSE(powers().isMagnetEnabled);
  Swipe({300, 300}, {100, 300});  // left swipe
  EXPECT_EQ(runner().currentLane, 2);
  Frames(30);
  engine::GlobalLog().Clear();
  Swipe({300, 300}, {300, 500});
  EXPECT_TRUE(engine::GlobalLog().Contains("Up"));
  EXPECT_TRUE(runner().hasJumpedFromGround);
  Frames(60);
  Key(engine::Key::Left);
  Frame();
  EXPECT_EQ(runner().currentLane, 1);  // keys go to the runner directly
  Seconds(7.1f);
  EXPECT_FALSE(powers().sc->invertDirection);
  EXPECT_FALSE(runner().magnetObject->activeSelf());
}

// The second pickup comes at 5 s and must replace the first one's end. At 11.9 s the magnet is
// still on, long after 7 s, and at 12.1 s it is off.
TEST_F(RunScene, MagnetLastsSevenSecondsFromItsLastPickup) {
  StartRun();
  powers().EnableMagnet();
  EXPECT_TRUE(powers().isMagnetEnabled);
  EXPECT_TRUE(runner().magnetObject->activeSelf());
  EXPECT_EQ(clip(), "RunMagnet");
  Seconds(5);
  powers().EnableMagnet();
  Seconds(6.9f);
  EXPECT_TRUE(powers().isMagnetEnabled);
  Seconds(0.2f);
  EXPECT_FALSE(powers().isMagnetEnabled);
  EXPECT_FALSE(runner().magnetObject->activeSelf());
  EXPECT_EQ(clip(), "Run");
}

// The magnet's end still comes after the game over and clears its flag, but it must not replace
// the death clip with the run clip.
TEST_F(RunScene, MagnetEndPlaysTheRunClipOnlyWhilePlaying) {
  StartRun();
  powers().EnableMagnet();
  manager().GameIsOver();
  clips().Play("DeathTwo");
  Seconds(7.2f);
  EXPECT_FALSE(powers().isMagnetEnabled);
  EXPECT_EQ(clip(), "DeathTwo");
}

TEST_F(RunScene, SlowTimeHalvesThenThreeQuartersThenBack) {
  StartRun();
  powers().EnableSlowTime();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_TRUE(powers().UsingSlowTimePowerup);
  Seconds(10.4f);  // 5.25 s of game time at half speed take 10.5 s
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // Now 10.6 s of real time have passed, just over the 10.5 s of the first stage.
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
  Seconds(2.4f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(powers().UsingSlowTimePowerup);
}

TEST_F(RunScene, SpeedUpDuringSlowTimeWaitsForItsEnd) {
  StartRun();
  powers().EnableSlowTime();
  // Put the runner just before the first speed-up.
  runner().transform().SetPosition({0, 0, 2200 + 2 - 1});
  Seconds(0.2f);
  // `currentTimeScale` holds the normal speed to return to, and it takes the speed-up at once. The
  // engine's scale stays at the slow stage's value until that stage ends.
  EXPECT_FLOAT_EQ(powers().currentTimeScale, 1.1f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  Seconds(10.5f);
  // The second stage is three quarters of the new normal speed: 0.75 × 1.1 = 0.825.
  EXPECT_NEAR(engine::Time::timeScale(), 0.825f, 1e-5);
  Seconds(2.5f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.1f);
}

TEST_F(RunScene, SecondSlowTimeRestartsTheStagesFromTheNormalSpeed) {
  StartRun();
  powers().EnableSlowTime();
  Seconds(3);
  powers().EnableSlowTime();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // The normal speed must not be taken from the slowed scale. Otherwise the second pickup would
  // halve 0.5 again and the run would end up slower for good.
  EXPECT_FLOAT_EQ(powers().currentTimeScale, 1.0f);
  Seconds(14);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RunScene, JetpackRisesToTheCeilingAtTwiceTheSpeedThenFallsAndLands) {
  StartRun();
  Frames(3);
  powers().EnableJetPack();
  EXPECT_EQ(clip(), "Flying");
  EXPECT_TRUE(runner().jetPackObject->activeSelf());
  EXPECT_TRUE(model().GetBool("Flying"));
  Frame();  // the first grounded step with the jetpack on
  float y0 = runnerPos().y, z0 = runnerPos().z;
  // Half a second at 40 units per second climbs 20 units, which stays below the ceiling at 30, so
  // the whole measurement lies in the steady climb.
  Frames(30);
  EXPECT_NEAR((runnerPos().y - y0) / (30 * kDt), 40, 0.5);
  EXPECT_NEAR((runnerPos().z - z0) / (30 * kDt), 100, 0.5);
  Seconds(1);
  EXPECT_FLOAT_EQ(runnerPos().y, 30);
  // A roll is refused while flying.
  engine::Key down = engine::Key::Down;
  Key(down);
  Frame();
  EXPECT_FALSE(runner().isRolling);
  Seconds(5.5f);
  EXPECT_FALSE(powers().isJetpackEnabled);
  EXPECT_TRUE(powers().isJetPackJustTurnedOff);
  // The doubled forward speed ends with the jetpack, while the fall that follows is tracked by
  // `isJetPackJustTurnedOff` until the landing.
  EXPECT_EQ(runner().speedBoostDueToJetPack, 1);
  Key(down);
  Frame();
  EXPECT_FALSE(runner().isRolling);  // also refused while falling after the jetpack
  ASSERT_TRUE(RunUntil([&] { return !powers().isJetPackJustTurnedOff; }, 5));
  EXPECT_NEAR(runnerPos().y, 0, 0.05);
  EXPECT_EQ(clip(), "Run");
}

// The pickup has to undo what the air left behind: the roll, the slide animation and the raised
// gravity. The loop runs both cases in one scene, so the first must have landed before the second
// starts.
TEST_F(RunScene, AJetpackTakenInMidAirFliesAtOnceUprightAndRefusesRolls) {
  struct Case {
    const char* when;
    bool rollFirst;  // a roll in the air before the pickup: rolling and the fast drop
  };
  for (Case c : {Case{"rising in a jump", false}, Case{"after a roll in the air", true}}) {
    SCOPED_TRACE(c.when);
    StartRun();
    Frames(3);
    Key(engine::Key::Up);
    Frames(12);
    if (c.rollFirst) {
      Key(engine::Key::Down);
      Frames(2);
      ASSERT_TRUE(runner().isRolling);
      // The roll in the air raises gravity to 1000 for the fast drop. This proves that the second
      // case really starts from that state; after the flight the value must be back at 120.
      ASSERT_EQ(runner().gravity, 1000);
    }
    ASSERT_FALSE(runner().controller->isGrounded());
    powers().EnableJetPack();
    EXPECT_EQ(clip(), "Flying");
    EXPECT_TRUE(model().GetBool("Flying"));
    EXPECT_FALSE(model().GetBool("Slide"));
    EXPECT_FALSE(runner().isRolling);
    const engine::Vec3 at = runnerPos();
    Frames(15);
    // The flight's own speeds from the first frame: no slow rise, no drop to the ground first.
    EXPECT_NEAR((runnerPos().y - at.y) / (15 * kDt), 40, 0.5);
    EXPECT_NEAR((runnerPos().z - at.z) / (15 * kDt), 100, 0.5);
    // The count is taken before the key so that a refused roll is also shown to play no jump
    // sound.
    const size_t sounds = engine::HeadlessAudio().Count("play", "jump");
    Key(engine::Key::Down);
    Frame();
    EXPECT_FALSE(runner().isRolling);
    EXPECT_EQ(clip(), "Flying");
    EXPECT_EQ(engine::HeadlessAudio().Count("play", "jump"), sounds);
    // The fall after the flight is an ordinary one and lands on the run clip.
    ASSERT_TRUE(RunUntil([&] { return powers().isJetPackJustTurnedOff; }, 8));
    EXPECT_EQ(runner().gravity, 120);
    ASSERT_TRUE(RunUntil([&] { return !powers().isJetPackJustTurnedOff; }, 5));
    EXPECT_EQ(clip(), "Run");
    EXPECT_FALSE(runner().isRolling);
  }
}

// All active coins in the pool must belong to the trail, since each one is checked for height 30
// and their number is compared with `numberOfUpperCoins`.
TEST_F(RunScene, JetpackTrailStartsAheadOfTheRunner) {
  StartRun();
  float z = runnerPos().z;
  powers().EnableJetPack();
  Seconds(1);
  auto* pool = world.Find("Coin Pooling");
  ASSERT_NE(pool, nullptr);
  int laid = 0;
  float firstZ = 1e9f;
  for (engine::GameObject* c : pool->children())
    if (c->activeSelf()) {
      ++laid;
      firstZ = std::min(firstZ, c->transform().position().z);
      EXPECT_FLOAT_EQ(c->transform().position().y, 30);
    }
  EXPECT_EQ(laid, manager().numberOfUpperCoins);
  // The distance is measured from where the runner stood at the pickup, not from where it is a
  // second later.
  EXPECT_FLOAT_EQ(firstZ, z + 100 + manager().gapBetweenCoins);
}

TEST_F(RunScene, CameraEasesSidewaysAndIgnoresJumps) {
  StartRun();
  Seconds(2);  // let the camera settle on the runner
  float x0 = cameraPos().x;
  // Move the runner across at once, so only the camera's easing is measured.
  runner().currentLane = 2;
  engine::Vec3 p = runnerPos();
  runner().transform().SetPosition({lane(2), p.y, p.z});
  Seconds(1);
  float covered = (cameraPos().x - x0) / (lane(2) - lane(1));
  // Each frame closes the fraction horizontalSpeed × frame time of the gap.
  const float rate = world.FindObjectOfType<CameraFollowScript>()->horizontalSpeed;
  // After n frames the part of the gap still open is (1 - rate × kDt)^n, so the part covered in 60
  // frames is one minus that power.
  EXPECT_NEAR(covered, 1 - std::pow(1 - rate * kDt, 60), 0.005);
  Seconds(2);
  float h = cameraPos().y;
  Key(engine::Key::Up);
  float maxDiff = 0;
  // The jump is watched frame by frame, as a comparison at its end alone would miss a camera that
  // rose and came back.
  for (int i = 0; i < 40; ++i) {
    Frame();
    maxDiff = std::max(maxDiff, std::abs(cameraPos().y - h));
  }
  EXPECT_LT(maxDiff, 1e-4);
  EXPECT_NEAR(cameraPos().z - runnerPos().z, world.FindObjectOfType<CameraFollowScript>()->distance, 1e-3);
}

TEST_F(RunScene, CameraRisesWithTheJetpackAtMostFiftyPerSecondAndFollowsTheFall) {
  StartRun();
  Seconds(1);
  const float h0 = cameraPos().y;
  powers().EnableJetPack();
  float maxRise = 0, prev = cameraPos().y;
  // Two seconds are long enough for the whole climb. The rise is taken per frame, so a single jump
  // of the camera beyond 50 units per second shows up; the extra 0.01 allows for rounding.
  for (int i = 0; i < 120; ++i) {
    Frame();
    maxRise = std::max(maxRise, (cameraPos().y - prev) / kDt);
    prev = cameraPos().y;
  }
  EXPECT_LE(maxRise, 50.01f);
  EXPECT_NEAR(cameraPos().y - h0, 30, 0.1);  // up with the runner to the ceiling
  ASSERT_TRUE(RunUntil([&] { return powers().isJetPackJustTurnedOff; }, 7));
  ASSERT_TRUE(RunUntil([&] { return !powers().isJetPackJustTurnedOff; }, 5));
  Seconds(1);
  EXPECT_NEAR(cameraPos().y, h0, 0.1);  // and back down after the fall
}
