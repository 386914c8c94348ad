/*
 * Steps a World by fixed frames and checks two components: Animator, a state machine moved by
 * named parameters, and Animation, which plays clips by name. A test hands the component a
 * controller or clip set, sets parameters or calls Play, runs some frames, then compares the state
 * or clip and its time. Times follow from frames times 1/16 s times the speeds, so the tables can
 * be worked out by hand. Mistakes in names or content are counted through the global log, which
 * outlives a single test and so has to be cleared before counting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// 1/16 s is exact in binary, so times built from it compare without drift.
constexpr float kDt = 1.0f / 16;

// The first state, Idle, is the entry state. Transitions are tried in the order listed, so the
// rows are a priority list: the two from Any beat a state's own, and Dead beats Jump. Moving a row
// changes the results expected below.
std::shared_ptr<const AnimatorController> RunnerLikeController() {
  return std::make_shared<const AnimatorController>(AnimatorController{
      "Test",
      {"Run", "Jump", "Grounded", "Dead"},
      {"Speed"},
      {
          {"Idle", "Idle", 1, true, 1.0f},
          {"Run", "Run", 1, true, 0.5f},
          {"Jump", "Jump", 1, false, 0.75f},
          {"Dead", "Death", 1, false, 1.0f},
      },
      {
          {"Any", "Dead", {{"Dead", true}}},
          {"Any", "Jump", {{"Jump", true}, {"Grounded", true}}},
          {"Idle", "Run", {{"Run", true}}},
          {"Jump", "Run", {{"Jump", false}}},
      },
  });
}

// Has no parameters or transitions, so after the entry state Loop only Play changes the state. A
// state row ends in speed, looping and length: Half runs at 0.5 and is 2 s long, Reverse runs
// backwards.
std::shared_ptr<const AnimatorController> TimingController() {
  return std::make_shared<const AnimatorController>(AnimatorController{
      "Timing",
      {},
      {},
      {
          {"Loop", "Loop", 1, true, 1.0f},
          {"Once", "Once", 1, false, 1.0f},
          {"Half", "Half", 0.5f, true, 2.0f},
          {"Reverse", "Reverse", -1, false, 1.0f},
      },
      {},
  });
}

class AnimTest : public ::testing::Test {
 protected:
  // The log is global, so errors left by an earlier test would otherwise be counted in this one.
  void SetUp() override { GlobalLog().Clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Set after AddComponent, as game code may do: Awake has already run without it.
  Animator* MakeAnimator(std::shared_ptr<const AnimatorController> c) {
    auto* a = world.CreateObject("Model")->AddComponent<Animator>();
    a->controller = std::move(c);
    return a;
  }
  World world;
};

}  // namespace

TEST_F(AnimTest, AnimatorStartsInTheEntryStateWithDefaultParameters) {
  Animator* a = MakeAnimator(RunnerLikeController());
  world.Frame(kDt);
  EXPECT_EQ(a->currentState(), "Idle");
  using Bools = std::vector<std::pair<std::string, bool>>;
  // Parameters come back as name and value pairs in the order the controller declares them, and
  // the comparison relies on that order.
  EXPECT_EQ(a->bools(), (Bools{{"Run", false}, {"Jump", false}, {"Grounded", false}, {"Dead", false}}));
  ASSERT_EQ(a->floats().size(), 1u);
  EXPECT_EQ(a->floats()[0].first, "Speed");
  EXPECT_EQ(a->floats()[0].second, 0.0f);

  // A controller given before the object wakes works the same.
  Template t{"Built", true,
             [](GameObject& root) { root.AddComponent<Animator>()->controller = RunnerLikeController(); }};
  // No frame runs between Instantiate and this check: the entry state is already there once the
  // object has woken.
  EXPECT_EQ(world.Instantiate(t)->GetComponent<Animator>()->currentState(), "Idle");
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

namespace {
// One row is a state entered through Play, the parameters raised on it, and the state expected one
// frame later.
struct TransitionCase {
  const char* name;
  const char* start;
  std::vector<const char*> set;  // bools set true
  const char* expected;
};
}  // namespace

TEST_F(AnimTest, AnimatorTakesTheFirstTransitionThatHolds) {
  const TransitionCase cases[] = {
      {"a state's own transition", "Idle", {"Run"}, "Run"},
      {"a transition from another state does not apply", "Run", {}, "Run"},
      {"Any applies from every state", "Run", {"Jump", "Grounded"}, "Jump"},
      {"every condition must hold", "Run", {"Jump"}, "Run"},
      {"a false condition holds on a false parameter", "Jump", {}, "Run"},
      {"earlier transitions win", "Idle", {"Run", "Dead"}, "Dead"},
      {"an earlier transition into the current state keeps it", "Dead", {"Dead", "Jump", "Grounded"}, "Dead"},
      {"a state is left only through a transition", "Dead", {}, "Dead"},
  };
  // Traced for "earlier transitions win": from Idle with Run and Dead set, the first row (Any to
  // Dead) holds before Idle to Run is reached. With Dead, Jump and Grounded set in Dead, the first
  // row holds again and ends the search although it leads nowhere new. Otherwise the second row
  // would move on to Jump.
  for (const TransitionCase& c : cases) {
    // A new world and animator per row, so parameters set for one case cannot reach the next.
    World w;
    auto* a = w.CreateObject("Model")->AddComponent<Animator>();
    a->controller = RunnerLikeController();
    a->Play(c.start);
    for (const char* b : c.set) a->SetBool(b, true);
    w.Frame(kDt);
    EXPECT_EQ(a->currentState(), c.expected) << c.name;
  }
  // The log is not cleared inside the loop, so this covers the whole table.
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(AnimTest, AnimatorTakesOneTransitionPerFrameAndTheNewStateCountsThatFrame) {
  Animator* a = MakeAnimator(std::make_shared<const AnimatorController>(AnimatorController{
      "Chain",
      {"Go"},
      {},
      {{"A", "A", 1, true, 1}, {"B", "B", 1, true, 1}, {"C", "C", 1, true, 1}},
      {{"A", "B", {{"Go", true}}}, {"B", "C", {{"Go", true}}}},
  }));
  // Go stays true throughout. If transitions were followed until none held, the first frame would
  // already end in C.
  a->SetBool("Go", true);
  world.Frame(kDt);
  EXPECT_EQ(a->currentState(), "B");
  // The transition is taken before time advances, so B gets the full 1/16 s of the frame that
  // entered it. An exact comparison works because kDt is exact.
  EXPECT_EQ(a->stateTime(), kDt);
  world.Frame(kDt);
  EXPECT_EQ(a->currentState(), "C");
}

namespace {
// The normalized time is the state's time divided by its length: 0.75 s into the 2 s state Half
// gives 0.375.
struct TimingCase {
  const char* name;
  const char* state;
  float machineSpeed;
  float timeScale;
  int frames;
  float expectedTime;
  float expectedNormalized;
};
}  // namespace

TEST_F(AnimTest, AnimatorStateTimeFollowsSpeedsAndWrapsOrClamps) {
  const TimingCase cases[] = {
      {"plays forward", "Loop", 1, 1, 12, 0.75f, 0.75f},
      {"a looping state wraps", "Loop", 1, 1, 20, 0.25f, 0.25f},
      {"a non-looping state holds its end", "Once", 1, 1, 40, 1.0f, 1.0f},
      {"state speed times machine speed", "Half", 2, 1, 12, 0.75f, 0.375f},
      {"machine speed alone", "Loop", 0.5f, 1, 8, 0.25f, 0.25f},
      {"backwards starts from the end", "Once", -1, 1, 4, 0.75f, 0.75f},
      {"backwards holds at the start", "Once", -1, 1, 40, 0.0f, 0.0f},
      {"backwards wraps when looping", "Loop", -1, 1, 20, 0.75f, 0.75f},
      {"a backwards state plays from its end", "Reverse", 1, 1, 4, 0.75f, 0.75f},
      {"two negatives play forward", "Reverse", -1, 1, 4, 0.25f, 0.25f},
      {"held at time scale 0", "Loop", 1, 0, 30, 0.0f, 0.0f},
  };
  // Traced: 20 frames are 1.25 s, so the 1 s loop wraps to 0.25 and the one-shot would stop at 1.
  // Backwards, the loop starts at 1, reaches -0.25 and wraps to 0.75. Half runs at 0.5 * 2 = 1, so
  // 12 frames give 0.75 s. Reverse with machine speed -1 has product 1, so it starts at 0 and
  // reaches 0.25 after 4 frames.
  for (const TimingCase& c : cases) {
    World w;
    auto* a = w.CreateObject("Model")->AddComponent<Animator>();
    a->controller = TimingController();
    // Set before Play, so the sign of the combined speed is known when the state starts: a
    // negative product begins at the end of the state, not at 0.
    a->speed = c.machineSpeed;
    a->Play(c.state);
    w.time().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) w.Frame(kDt);
    EXPECT_NEAR(a->stateTime(), c.expectedTime, 1e-5) << c.name;
    EXPECT_NEAR(a->normalizedTime(), c.expectedNormalized, 1e-5) << c.name;
  }
}

TEST_F(AnimTest, AnimatorPlayJumpsAndRestarts) {
  Animator* a = MakeAnimator(TimingController());
  // Moves the entry state's time off zero, so the zero checked after Play comes from the restart.
  Frames(4);
  a->Play("Once");
  // Play takes effect within the call; no frame is needed to see the new state.
  EXPECT_EQ(a->currentState(), "Once");
  EXPECT_EQ(a->stateTime(), 0.0f);
  Frames(4);
  a->Play("Once");  // the same state again starts it over
  EXPECT_EQ(a->stateTime(), 0.0f);
  EXPECT_TRUE(a->CallByName("Play", "Loop"));  // scenes and host messages reach it by name
  EXPECT_EQ(a->currentState(), "Loop");
}

TEST_F(AnimTest, AnimatorParametersReadBackWhatWasSet) {
  Animator* a = MakeAnimator(RunnerLikeController());
  EXPECT_FALSE(a->GetBool("Jump"));  // before the controller has been taken up
  // Set before any frame has run. The controller is taken up on demand, so the parameter is
  // already known and its value sticks.
  a->SetBool("Jump", true);
  a->SetFloat("Speed", 0.5f);
  EXPECT_TRUE(a->GetBool("Jump"));
  EXPECT_EQ(a->GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(a->HasParameter("Jump"));
  EXPECT_TRUE(a->HasParameter("Speed"));
  // Asking whether a parameter exists is not an error, as the error count of 0 at the end
  // confirms.
  EXPECT_FALSE(a->HasParameter("Fly"));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(AnimTest, AnimatorUnknownNamesLogAnErrorAndChangeNothing) {
  // The lambdas capture nothing, so a plain function pointer can hold them.
  struct Case {
    const char* name;
    void (*call)(Animator&);
  };
  const Case cases[] = {
      {"unknown bool", [](Animator& a) { a.SetBool("Fly", true); }},
      {"float set as bool", [](Animator& a) { a.SetBool("Speed", true); }},
      {"unknown float", [](Animator& a) { a.SetFloat("Height", 2); }},
      {"bool set as float", [](Animator& a) { a.SetFloat("Jump", 1); }},
      {"unknown bool read", [](Animator& a) { EXPECT_FALSE(a.GetBool("Fly")); }},
      {"unknown float read", [](Animator& a) { EXPECT_EQ(a.GetFloat("Height"), 0.0f); }},
      {"unknown state", [](Animator& a) { a.Play("Fly"); }},
  };
  for (const Case& c : cases) {
    World w;
    // Cleared per case, so exactly one error can be tied to the call under test.
    GlobalLog().Clear();
    auto* a = w.CreateObject("Model")->AddComponent<Animator>();
    a->controller = RunnerLikeController();
    // Lets the animator enter Idle and gain some time, so "nothing changed" is compared with a
    // running state, not an empty one.
    w.Frame(kDt);
    const auto bools = a->bools();
    const auto floats = a->floats();
    const float time = a->stateTime();
    c.call(*a);
    EXPECT_EQ(GlobalLog().ErrorCount(), 1u) << c.name;
    // The message carries the object's name, the means to find the faulty one in a scene.
    EXPECT_NE(GlobalLog().Lines().back().text.find("'Model'"), std::string::npos) << c.name;
    EXPECT_EQ(a->bools(), bools) << c.name;
    EXPECT_EQ(a->floats(), floats) << c.name;
    EXPECT_EQ(a->currentState(), "Idle") << c.name;
    EXPECT_EQ(a->stateTime(), time) << c.name;
    // One more frame shows that the animator still runs after the bad call.
    w.Frame(kDt);
  }
}

TEST_F(AnimTest, AnimatorWithoutAControllerLogsAndKeepsRunning) {
  auto* a = world.CreateObject("Model")->AddComponent<Animator>();
  Frames(3);
  a->SetBool("Jump", true);
  a->SetFloat("Speed", 1);
  EXPECT_FALSE(a->GetBool("Jump"));
  EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
  a->Play("Run");
  // One error for each of the five calls above: two sets, two gets and Play. The three frames
  // before them add none, so a missing controller is not reported per frame.
  EXPECT_EQ(GlobalLog().ErrorCount(), 5u);
  EXPECT_FALSE(a->HasParameter("Jump"));
  EXPECT_EQ(a->currentState(), "");
  EXPECT_EQ(a->normalizedTime(), 0.0f);
  Frames(3);
}

// Content mistakes cost one line when the controller is taken up, not one per frame.
TEST_F(AnimTest, AnimatorReportsABrokenControllerOnceAndRunsOn) {
  auto* a = world.CreateObject("Model")->AddComponent<Animator>();
  // A copy that is not const, so rows can be added to it before it is handed over.
  auto broken = std::make_shared<AnimatorController>(*RunnerLikeController());
  // Three separate mistakes: a source state that does not exist, a target that does not exist, and
  // a float used as a bool condition. The first has no conditions at all, so it would hold at once
  // if its source were ignored.
  broken->transitions.push_back({"Nowhere", "Run", {}});
  broken->transitions.push_back({"Any", "Flying", {}});
  broken->transitions.push_back({"Any", "Run", {{"Speed", true}}});
  a->controller = broken;
  Frames(5);
  // Three bad rows give three errors after five frames, not fifteen. None of those rows is ever
  // taken, so the state stays Idle.
  EXPECT_EQ(GlobalLog().ErrorCount(), 3u);
  EXPECT_EQ(a->currentState(), "Idle");
  // A controller without states has no entry state. That adds one error, 3 + 1 = 4, and leaves the
  // state name empty.
  a->controller = std::make_shared<const AnimatorController>();
  Frames(5);
  EXPECT_EQ(GlobalLog().ErrorCount(), 4u);
  EXPECT_EQ(a->currentState(), "");
}

TEST_F(AnimTest, AnimatorTakesUpANewControllerFromItsEntryState) {
  Animator* a = MakeAnimator(RunnerLikeController());
  a->SetBool("Run", true);
  Frames(2);
  ASSERT_EQ(a->currentState(), "Run");
  // Swapped while Run is active. The next frame notices the new controller, starts in its entry
  // state and drops the old parameters with their values.
  a->controller = TimingController();
  world.Frame(kDt);
  EXPECT_EQ(a->currentState(), "Loop");
  EXPECT_TRUE(a->bools().empty());
}

// ---------------------------------------------------------------------------------------
// Clip player

namespace {

// A row is the clip's name, its length in seconds and whether it loops.
std::shared_ptr<const ClipSet> TestClips() {
  return std::make_shared<const ClipSet>(ClipSet{{
      {"Run", 0.75f, true},
      {"Jump", 0.5f, false},
      {"Roll", 0.5f, false},
  }});
}

Animation* MakeClipPlayer(World& w) {
  auto* a = w.CreateObject("Figure")->AddComponent<Animation>();
  a->clips = TestClips();
  return a;
}

// Here speed belongs to the clip, set through operator[], and not to the whole player as in the
// Animator.
struct ClipCase {
  const char* name;
  const char* clip;
  float speed;
  int frames;
  bool playing;
  float time;
};

}  // namespace

TEST_F(AnimTest, AnimationPlaysLoopingClipsOnAndOneShotsToTheirEnd) {
  const ClipCase cases[] = {
      {"a looping clip wraps and plays on", "Run", 1, 20, true, 0.5f},
      {"a one-shot plays until its end", "Jump", 1, 7, true, 0.4375f},
      {"a one-shot finishes at its end", "Jump", 1, 8, false, 0.5f},
      {"and holds its last pose", "Jump", 1, 30, false, 0.5f},
      {"speed scales its playback", "Jump", 2, 4, false, 0.5f},
      {"backwards from the end", "Jump", -1, 7, true, 0.0625f},
      {"backwards finishes at the start", "Jump", -1, 8, false, 0.0f},
      {"a looping clip wraps backwards", "Run", -1, 4, true, 0.5f},
  };
  // Traced: 20 frames are 1.25 s, which the 0.75 s loop wraps to 0.5. The 0.5 s one-shot ends on
  // frame 8, or on frame 4 at speed 2. Backwards it starts at 0.5, so 7 frames leave 0.0625 and
  // the eighth ends it at 0.
  for (const ClipCase& c : cases) {
    World w;
    Animation* a = MakeClipPlayer(w);
    (*a)[c.clip].speed = c.speed;
    ASSERT_TRUE(a->Play(c.clip)) << c.name;
    EXPECT_TRUE(a->IsPlaying(c.clip)) << c.name;
    for (int i = 0; i < c.frames; ++i) w.Frame(kDt);
    // Asked by name and in general. With one clip in play both must give the same answer.
    EXPECT_EQ(a->IsPlaying(c.clip), c.playing) << c.name;
    EXPECT_EQ(a->isPlaying(), c.playing) << c.name;
    EXPECT_EQ(a->currentClip(), c.clip) << c.name;  // kept after the end for the final pose
    EXPECT_NEAR(a->time(), c.time, 1e-5) << c.name;
  }
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(AnimTest, AnimationSwitchRemembersThePreviousClip) {
  Animation* a = MakeClipPlayer(world);
  EXPECT_EQ(a->currentClip(), "");
  a->Play("Run");
  EXPECT_EQ(a->previousClip(), "");
  Frames(3);
  a->Play("Jump");
  EXPECT_FALSE(a->IsPlaying("Run"));
  EXPECT_TRUE(a->IsPlaying("Jump"));
  EXPECT_EQ(a->previousClip(), "Run");
  // A switch sets both the clip's time and the time since the switch back to 0 within the call.
  EXPECT_EQ(a->time(), 0.0f);
  EXPECT_EQ(a->sinceSwitch(), 0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(a->sinceSwitch(), 2 * kDt);

  Frames(20);  // Jump is over; it is still the clip the next one blends from
  a->Play("Roll");
  EXPECT_EQ(a->previousClip(), "Jump");
  a->Play("Roll");  // playing the current clip again starts it over
  // A restart counts as a switch, so the clip becomes its own predecessor.
  EXPECT_EQ(a->previousClip(), "Roll");
  EXPECT_TRUE(a->IsPlaying("Roll"));
}

TEST_F(AnimTest, AnimationSpeedChangeTakesEffectMidPlay) {
  Animation* a = MakeClipPlayer(world);
  a->Play("Jump");
  Frames(2);
  (*a)["Jump"].speed = -1;
  Frames(1);
  // The speed is read each frame, not fixed by Play: two frames forward reach 0.125, one back
  // gives 0.0625. The next frame reaches 0, which ends a one-shot running backwards.
  EXPECT_NEAR(a->time(), kDt, 1e-6);
  Frames(1);
  EXPECT_FALSE(a->IsPlaying("Jump"));
  EXPECT_EQ(a->time(), 0.0f);
}

TEST_F(AnimTest, AnimationStopEndsALoopingClipAndKeepsItsPose) {
  Animation* a = MakeClipPlayer(world);
  a->Play("Run");
  Frames(4);
  a->Stop();
  EXPECT_FALSE(a->IsPlaying("Run"));
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->currentClip(), "Run");
  Frames(4);
  // Four frames before Stop make 0.25 s, and the four after it add nothing.
  EXPECT_EQ(a->time(), 0.25f);
}

TEST_F(AnimTest, AnimationPlaysItsAutomaticClipOnStart) {
  Animation* a = MakeClipPlayer(world);
  a->playAutomatically = "Run";
  EXPECT_FALSE(a->isPlaying());
  world.Frame(kDt);
  EXPECT_TRUE(a->IsPlaying("Run"));
  EXPECT_EQ(a->time(), kDt);  // started in Start, played in that frame's Update
}

TEST_F(AnimTest, AnimationUnknownNamesLogAnErrorAndChangeNothing) {
  Animation* a = MakeClipPlayer(world);
  a->Play("Run");
  Frames(2);
  EXPECT_FALSE(a->Play("Fly"));
  EXPECT_FALSE(a->IsPlaying("Fly"));
  (*a)["Fly"].speed = 5;
  // One error each for Play, IsPlaying and operator[]. The speed written through the unknown name
  // reaches no real clip, so Run keeps its speed of 1.
  EXPECT_EQ(GlobalLog().ErrorCount(), 3u);
  EXPECT_TRUE(a->IsPlaying("Run"));
  EXPECT_EQ((*a)["Run"].speed, 1.0f);
  EXPECT_FALSE(a->HasClip("Fly"));
  EXPECT_TRUE(a->HasClip("Jump"));

  auto* bare = world.CreateObject("Bare")->AddComponent<Animation>();
  bare->playAutomatically = "Run";
  Frames(2);  // Start tries it
  EXPECT_FALSE(bare->Play("Run"));
  EXPECT_FALSE(bare->IsPlaying("Run"));
  // Three more for the player without clips: the automatic clip in Start, then Play and IsPlaying.
  // Start runs once, so its second frame adds nothing, and the HasClip calls add nothing either.
  EXPECT_EQ(GlobalLog().ErrorCount(), 6u);
  EXPECT_EQ(bare->currentClip(), "");
}
