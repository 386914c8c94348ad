/*
 * Plays scripted key presses into the run scene frame by frame and checks how the runner answers
 * in lane, height, speed, clip, sound and delayed calls. A test usually starts the run, queues
 * keys, steps a frame so that they are read, then compares the runner with values worked out from
 * its speeds and gravity. The log and the recorded sounds pile up within a test, so sound counts
 * are compared before and after a press. The last tests add a fixed block or loose colliders to
 * see which side steps are sent back and what becomes of their sound.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "game/track/BlockLayout.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using engine::Key;

TEST_F(RunScene, SetUpWaitsForTheFirstPress) {
  EXPECT_EQ(Game::gameState, GameState::Start);
  EXPECT_EQ(runner().currentLane, 1);
  EXPECT_EQ(runner().previousLane, 1);
  EXPECT_EQ(runner().gravity, 120);
  EXPECT_EQ(runner().speed, 50);
  Frames(30);
  EXPECT_EQ(runnerPos().z, 0);  // nothing moves before the run starts
  StartRun();
  EXPECT_EQ(Game::gameState, GameState::Playing);
  EXPECT_TRUE(engine::GlobalLog().Contains("star========"));
  EXPECT_EQ(model().GetFloat("Speed"), 0.5f);
}

TEST_F(RunScene, RunsForwardAtFiftyUnitsPerSecond) {
  StartRun();
  Frames(5);
  // Measured after five frames, so that the start itself stays out of the distance: 2 s at 50
  // units a second is 100 units.
  float z0 = runnerPos().z;
  Seconds(2);
  EXPECT_NEAR(runnerPos().z - z0, 100, 0.5);
  EXPECT_NEAR(runnerPos().y, 0, 0.02);
  EXPECT_TRUE(runner().controller->isGrounded());
}

TEST_F(RunScene, JumpPeaksAtSixAndTwoThirdsAndLandsAfterTwoThirdsOfASecond) {
  const float dt = 1.0f / 1000;  // fine steps, so the integration error stays small
  StartRun();
  Frames(10, dt);
  Key(Key::Up);
  float peak = 0, airborne = 0;
  bool landed = false;
  // The cap of 2000 steps is 2 s, three times the expected flight, so a jump that never lands
  // fails the test instead of hanging it.
  for (int i = 0; i < 2000 && !landed; ++i) {
    Frame(dt);
    peak = std::max(peak, runnerPos().y);
    airborne += dt;
    landed = engine::GlobalLog().Contains("Has Touched Ground");
  }
  ASSERT_TRUE(landed);
  // Height is v * v / (2 * g): 1600 / 240 = 6.67. The flight is twice the climb, 2 * 40 / 120 =
  // 0.67 s.
  EXPECT_NEAR(peak, 40.0f * 40.0f / (2 * 120.0f), 0.05);
  EXPECT_NEAR(airborne, 2.0f / 3.0f, 0.02);
  EXPECT_EQ(clip(), "Run");  // the landing plays the run clip again
  EXPECT_FALSE(model().GetBool("Jump"));
}

TEST_F(RunScene, AJumpInTheAirDoesNothing) {
  StartRun();
  Key(Key::Up);
  Frame();
  float vy = runner().moveDirection.y;
  int jumps = static_cast<int>(engine::HeadlessAudio().Count("play", "jump"));
  Key(Key::W);  // the frame after take-off
  Frame();
  // A second take-off would push the vertical speed up again; a lower value means that gravity
  // alone acted in this frame.
  EXPECT_LT(runner().moveDirection.y, vy);
  EXPECT_EQ(engine::HeadlessAudio().Count("play", "jump"), static_cast<size_t>(jumps));
}

TEST_F(RunScene, LaneChangeTimingMatchesTheSideSpeed) {
  StartRun();
  const float d = std::abs(lane(2) - lane(1));
  Key(Key::D);
  int frames = 0;
  // The frame that reads the key already counts as movement, hence the test at the end. The exact
  // comparison with the lane position also demands that the step finishes on it without overshoot.
  do {
    Frame();
    ++frames;
  } while (runnerPos().x != lane(2) && frames < 200);
  EXPECT_NEAR(frames * kDt, d / 30.0f, kDt);
}

TEST_F(RunScene, TwoQuickLeftsFromTheRightLane) {
  StartRun();
  Key(Key::Right);
  Frames(20);
  ASSERT_EQ(runner().currentLane, 2);
  Key(Key::Left);
  Frame();
  Key(Key::Left);
  Frame();
  // The second press counts from the lane the first one aimed at, 2 to 1 to 0, although the runner
  // is still near lane 2. So previousLane is 1, a lane it has not yet reached.
  EXPECT_EQ(runner().currentLane, 0);
  EXPECT_EQ(runner().previousLane, 1);
  float x0 = runnerPos().x;
  Frame();
  EXPECT_NEAR(x0 - runnerPos().x, 30 * kDt, 1e-3);
  EXPECT_TRUE(RunUntil([&] { return runnerPos().x == lane(0); }, 1.0f));
}

TEST_F(RunScene, ALeftAtLaneZeroPlaysNothingAndSchedulesNothing) {
  StartRun();
  Key(Key::Left);
  // Gives the first step time to end and its DisableSideStep call to fire; a call still pending
  // from it would make the last check fail.
  Frames(30);
  size_t sounds = engine::HeadlessAudio().Count("play", "jump");
  Key(Key::Left);
  Frame();
  EXPECT_EQ(engine::HeadlessAudio().Count("play", "jump"), sounds);
  EXPECT_FALSE(runner().IsInvoking("DisableSideStep"));
}

TEST_F(RunScene, LeftAndRightInOneFrameGiveOnlyLeft) {
  StartRun();
  Key(Key::Left);
  Key(Key::Right);
  Key(Key::Up);
  Key(Key::Down);
  Frame();
  // Lane 0 shows that right was ignored; had both been taken in turn, the runner would be back in
  // lane 1.
  EXPECT_EQ(runner().currentLane, 0);
  EXPECT_TRUE(runner().hasJumpedFromGround);
  EXPECT_FALSE(runner().isRolling);  // down is tested only when up was not pressed
}

TEST_F(RunScene, CommandsBeforeTheRunChangeTheLaneButNothingMoves) {
  Key(Key::Left);
  Frames(10);
  EXPECT_EQ(runner().currentLane, 0);
  EXPECT_EQ(runnerPos().x, lane(1));
  StartRun();
  EXPECT_TRUE(RunUntil([&] { return runnerPos().x == lane(0); }, 1.0f));
}

TEST_F(RunScene, KeysDoNothingWhilePaused) {
  StartRun();
  Frames(3);
  gui().PauseGame();
  // Both keys of each command are tried, each in a frame of its own, so that no key hides another.
  for (engine::Key k : {Key::Left, Key::A, Key::Right, Key::D, Key::Up, Key::W, Key::Down, Key::S}) {
    Key(k);
    Frame();
  }
  EXPECT_EQ(runner().currentLane, 1);
  EXPECT_FALSE(runner().hasJumpedFromGround);
  EXPECT_FALSE(runner().isRolling);
  // The same call that paused the game now ends the pause, but play resumes after a count, which
  // has to be finished first. The frames that follow would reveal a key press kept back during the
  // pause.
  gui().PauseGame();
  FinishResumeCount();
  Frames(30);
  EXPECT_EQ(runnerPos().x, lane(1));
  EXPECT_LT(runnerPos().y, 0.05f);
  Key(Key::Left);  // and they work again after the resume
  Frame();
  EXPECT_EQ(runner().currentLane, 0);
}

TEST_F(RunScene, RollOnTheGroundKeepsGravityAndEndsWithTheRunClip) {
  StartRun();
  Key(Key::Down);
  Frame();
  EXPECT_TRUE(runner().isRolling);
  EXPECT_EQ(runner().gravity, 120);
  EXPECT_EQ(clip(), "Roll");
  EXPECT_TRUE(model().GetBool("Slide"));
  // A roll ends in two stages, the Slide flag at 0.5 s and isRolling at 0.7 s. The checks fall at
  // about 0.55 s, between them, and 0.75 s, after both.
  Seconds(0.55f);
  EXPECT_FALSE(model().GetBool("Slide"));  // PlayRun after 0.5 s
  EXPECT_TRUE(runner().isRolling);
  Seconds(0.2f);
  EXPECT_FALSE(runner().isRolling);  // the run clip 0.7 s after the roll
  EXPECT_EQ(clip(), "Run");
}

TEST_F(RunScene, LaneChangeDuringARollKeepsTheRollToItsEnd) {
  StartRun();
  Key(Key::Down);
  Frame();
  Seconds(0.1f);
  Key(Key::Left);
  Frame();
  EXPECT_EQ(runner().currentLane, 0);
  Seconds(0.3f);  // past the step's 0.2 s
  EXPECT_TRUE(runner().isRolling);
  EXPECT_EQ(clip(), "Roll");
  // The waits add up to 0.7 s, and the single frames around them carry the total just past the end
  // of the roll.
  Seconds(0.3f);
  EXPECT_FALSE(runner().isRolling);
  EXPECT_EQ(clip(), "Run");
  EXPECT_EQ(runnerPos().x, lane(0));
}

TEST_F(RunScene, RollInAJumpDropsFastAndTheLandingRestoresGravity) {
  StartRun();
  Key(Key::Up);
  // Ten frames leave the runner well inside its flight, where a roll switches to the strong
  // gravity instead of keeping 120.
  Frames(10);
  Key(Key::Down);
  Frame();
  EXPECT_EQ(runner().gravity, 1000);
  ASSERT_TRUE(RunUntil([&] { return engine::GlobalLog().Contains("Has Touched Ground"); }, 1.0f));
  EXPECT_EQ(runner().gravity, 120);
  EXPECT_EQ(clip(), "Roll");  // not the run clip at this landing
  Seconds(0.7f);
  EXPECT_EQ(clip(), "Run");
}

TEST_F(RunScene, RollOffARaisedSurfaceDropsFastAndTheLandingRestoresGravity) {
  // A short roof to run off.
  engine::GameObject* roof = world.CreateObject("Roof");
  auto* box = roof->AddComponent<engine::Collider>();
  // The box spans z 0 to 40 with its top at height 2, so the runner placed at 2.05 starts just
  // above it and later leaves it without a jump.
  box->center = {0, 1, 20};
  box->size = {4, 2, 40};
  runner().transform().SetPosition({0, 2.05f, 1});
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return !runner().controller->isGrounded(); }, 2.0f));
  Key(Key::Down);
  Frame();
  EXPECT_EQ(runner().gravity, 1000);
  ASSERT_TRUE(RunUntil([&] { return runner().controller->isGrounded() && runnerPos().y < 0.05f; }, 1.0f));
  EXPECT_EQ(runner().gravity, 120);  // no jump to land from, still a landing
  const float dt = 1.0f / 1000;
  Seconds(1.0f);  // let the roll end
  Key(Key::Up);
  float peak = 0;
  bool landed = false;
  // The loop below waits for this same message, so one left by an earlier landing would end it at
  // once.
  engine::GlobalLog().Clear();
  for (int i = 0; i < 1000 && !landed; ++i) {
    Frame(dt);
    peak = std::max(peak, runnerPos().y);
    landed = engine::GlobalLog().Contains("Has Touched Ground");
  }
  ASSERT_TRUE(landed);
  // Take-off at 40 under gravity 120 reaches 1600 / 240 = 6.67; with 1000 left in force it would
  // reach only 0.8.
  EXPECT_NEAR(peak, 20.0f / 3, 0.05f);  // a full jump, not one under the fast drop
  EXPECT_EQ(runner().gravity, 120);
}

TEST_F(RunScene, HeightStaysInRangeAndTheFallIsCapped) {
  StartRun();
  float minVy = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 600; ++i) {
    // The two periods drift against each other, so rolls meet jumps at different points. A jump
    // lasts about 20 of these frames: the roll at 77 comes 27 frames after a jump and finds the
    // ground, the one at 154 comes 4 frames after a jump and finds the runner in the air.
    if (i % 50 == 0) Key(Key::Up);
    if (i % 77 == 0) Key(Key::Down);
    Frame(1.0f / 30);
    minVy = std::min(minVy, runner().yPos);
    minY = std::min(minY, runnerPos().y);
    maxY = std::max(maxY, runnerPos().y);
  }
  EXPECT_GE(minVy, -80);
  EXPECT_GE(minY, 0);
  EXPECT_LE(maxY, 30);
}

TEST_F(RunScene, TimeScaleZeroHoldsTheRunnerAndItsCalls) {
  StartRun();
  Key(Key::Left);
  Frame();
  engine::Time::SetTimeScale(0);
  engine::Vec3 p = runnerPos();
  // Far more frames than the step's delayed call needs, so its still being pending shows that
  // delays follow scaled time.
  Frames(120);
  EXPECT_EQ(runnerPos(), p);
  EXPECT_TRUE(runner().IsInvoking("DisableSideStep"));
}

TEST_F(RunScene, StoredCharacterOutsideTheListFallsBackToTheFirst) {
  // A world of its own with a bad stored index.
  engine::MemoryPrefStore other;
  other.SetInt("CurrentCharacter", 9);
  // The store is handed over by pointer; declared first, it outlives this world.
  engine::World w{{1, &other}};
  w.SetSceneList(content::BuildSceneList());
  w.LoadSceneImmediately(1);
  // Cleared after the load, so that the error count covers the first frame alone.
  engine::GlobalLog().Clear();
  w.Frame(kDt);
  EXPECT_EQ(GameManager::instance->currentCharacterNumber, 0);
  EXPECT_EQ(GameManager::instance->player.get(), GameManager::instance->characters[0].get());
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u);
  EXPECT_EQ(Game::gameState, GameState::Start);
}

namespace {

// The run scene on one fixed block, as the track lays it.
class RunnerOnBlock : public RunScene {
 protected:
  // The derived constructor has filled in the layout text by the time this runs. If the text does
  // not parse, the assertion returns before any layouts are handed over.
  void BeforeLoad() override {
    std::vector<BlockLayout> layouts;
    std::string error;
    ASSERT_TRUE(ParseBlockLayouts(layout, layouts, error)) << error;
    content::SetTestBlockLayouts(std::move(layouts));
  }
  // Side steps share the clip name of the jump, so a test that counts them must not jump in
  // between.
  size_t StepSounds() { return engine::HeadlessAudio().Count("play", "jump"); }
  std::string layout;
};

// A ramp up the middle (z 10 to 30) between open lanes, then trains in both outer lanes (z 50
// to 90) beside an open middle; mirroring changes nothing.
class RampThenTrain : public RunnerOnBlock {
 protected:
  // Slots are 20 units long and the first starts at z -10: the ramp in slot 1 stands at 10, the
  // trains in slots 3 and 4 at 50 and 70.
  RampThenTrain() {
    layout =
        "None,None,None,Train,Train,None,None,None,None | None,SlantTrain,None,None,None,None,None,None,None | "
        "None,None,None,Train,Train,None,None,None,None\n";
  }
};

}  // namespace

TEST_F(RampThenTrain, AStepASideZoneSendsBackMakesNoSoundAnAcceptedOneSoundsAtOnce) {
  struct Case {
    const char* where;
    std::function<bool()> ready;
    engine::Key key;
    bool accepted;
  };
  // The cases share one run and so must stay in order of distance. At 50 units a second the 0.4 s
  // wait covers 20 units, so the step tried at z 60 is judged near z 80, with the trains still
  // alongside.
  const Case cases[] = {
      {"riding the ramp", [&] { return runnerPos().y > 2; }, engine::Key::Left, false},
      {"beside the train", [&] { return runnerPos().z > 60; }, engine::Key::Left, false},
      {"in the open", [&] { return runnerPos().z > 100; }, engine::Key::Right, true},
  };
  StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(RunUntil(c.ready, 3.0f));
    const int lane = runner().currentLane;
    const size_t before = StepSounds();
    Key(c.key);
    Frame();
    EXPECT_EQ(StepSounds(), before + (c.accepted ? 1 : 0));  // in the frame of the swipe
    Seconds(0.4f);
    // Counted again after the wait, to catch a sound that comes late for a step that was sent
    // back.
    EXPECT_EQ(StepSounds(), before + (c.accepted ? 1 : 0));
    EXPECT_EQ(runner().currentLane == lane, !c.accepted);
    EXPECT_EQ(Game::gameState, GameState::Playing);
    if (c.accepted) {
      // back to the middle for the next case
      Key(c.key == engine::Key::Right ? engine::Key::Left : engine::Key::Right);
      Seconds(0.3f);
    }
  }
}

namespace {
// A sound back end whose voices play until stopped, so that a stop can be seen.
class HeldVoices final : public engine::AudioBackend {
 public:
  int Play(std::string_view clip, float, bool) override {
    playing.insert_or_assign(next, std::string(clip));
    // Numbers are not reused, so stopping an old voice cannot hit a newer one.
    return next++;
  }
  void Stop(int voice) override {
    // A voice that is unknown or already stopped is passed over, so the list holds one entry for
    // each sound really cut off.
    if (auto it = playing.find(voice); it != playing.end()) {
      stopped.push_back(it->second);
      playing.erase(it);
    }
  }
  void SetVolume(int, float) override {}
  bool IsPlaying(int voice) const override { return playing.count(voice) != 0; }
  void Vibrate() override {}

  std::map<int, std::string> playing;
  std::vector<std::string> stopped;
  int next = 1;
};
}  // namespace

TEST_F(RunScene, AStepSentBackThatTheLookAheadMissedIsSilencedAtTheBounce) {
  HeldVoices sound;
  engine::SetAudioBackend(&sound);
  // Declared after the back end and thus destroyed before it, also when an assertion leaves the
  // test early; the engine is not left with a pointer to a dead object.
  struct Restore {
    ~Restore() { engine::SetAudioBackend(nullptr); }
  } restore;
  // A low wall's side zone, out of sight from the roof the step starts on: the runner
  // drops off the roof's end into it, so its sound starts and is cut at the bounce.
  engine::GameObject* roof = world.CreateObject("Roof");
  auto* box = roof->AddComponent<engine::Collider>();
  box->center = {0, 1, 20};
  box->size = {4, 2, 40};
  engine::GameObject* side = world.CreateObject("Low Wall Side");
  side->SetTag("Side Collider");
  side->SetActive(false);  // a collider takes its kind when it becomes active
  auto* zone = side->AddComponent<engine::Collider>();
  zone->isTrigger = true;
  // The zone begins at z 40, where the roof ends, and reaches up to height 1, below the roof's top
  // at 2.
  zone->center = {lane(1) - 4, 0.5f, 60};
  zone->size = {5, 1, 40};
  side->SetActive(true);
  runner().transform().SetPosition({0, 2.05f, 1});
  StartRun();
  // Four units of roof remain, about 0.08 s of running, so the step is still under way when the
  // roof ends.
  ASSERT_TRUE(RunUntil([&] { return runnerPos().z > 36; }, 2.0f));
  Key(Key::Left);
  Frame();
  EXPECT_EQ(std::count(sound.stopped.begin(), sound.stopped.end(), "jump"), 0);
  bool stepSounds = false;
  for (const auto& [voice, clip] : sound.playing) stepSounds = stepSounds || clip == "jump";
  EXPECT_TRUE(stepSounds);  // the way looked clear
  EXPECT_TRUE(RunUntil([&] { return runner().currentLane == 1; }, 1.0f));
  EXPECT_EQ(std::count(sound.stopped.begin(), sound.stopped.end(), "jump"), 1);
}
