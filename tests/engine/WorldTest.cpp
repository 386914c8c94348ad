/*
 * Drives a World frame by frame with hand-picked time steps and checks hook order, timed calls,
 * sequences, messages, deferred destruction, transforms and scene loading. Recorder turns its
 * hooks and several of its methods into text lines, which go through Trace into whatever vector
 * gTrace points at, and tests compare that list with the expected one. The fixture aims gTrace at
 * its own vector and empties the global log before each test, so traces and error counts belong to
 * one test. Effects that a World defers, such as posted messages, destruction and scene changes,
 * show up after a further call to Frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Not owned. While it is null Trace drops its lines, so hooks that run outside a test's observed
// span leave no mark.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// Records its hooks as "<label>.<Hook>".
class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
 public:
  // The label may also be set after AddComponent, because hooks read it when they run and not when
  // the component is built.
  explicit Recorder(std::string l = {}) : label(std::move(l)) {}
  std::string label;
  int pings = 0;
  std::string lastText;
  bool throwInUpdate = false;

  void Awake() override { Trace(label + ".Awake"); }
  void OnEnable() override { Trace(label + ".OnEnable"); }
  void Start() override { Trace(label + ".Start"); }
  void Update() override {
    Trace(label + ".Update");
    // The trace line comes before the throw, so a failing Update still shows in the trace.
    if (throwInUpdate) throw std::runtime_error("boom");
  }
  void LateUpdate() override { Trace(label + ".LateUpdate"); }
  void FixedUpdate() override { Trace(label + ".FixedUpdate"); }
  void OnDisable() override { Trace(label + ".OnDisable"); }
  void OnDestroy() override { Trace(label + ".OnDestroy"); }

  void Ping() {
    ++pings;
    Trace(label + ".Ping");
  }
  // Schedules a zero-delay call from inside a timed call, which shows whether a running pass picks
  // up calls added to it.
  void Chain() {
    Trace(label + ".Chain");
    Invoke("Ping", 0);
  }
  // Lets one timed call remove another that is due in the same pass.
  void CancelPings() { CancelInvoke("Ping"); }
  // Absent from the method table below, so scheduling it by pointer must fail. It raises the same
  // counter as Ping, so a run by mistake would show in pings.
  void NotListed() { ++pings; }
  void Say(std::string_view text) {
    lastText = text;
    Trace(label + ".Say:" + std::string(text));
  }
};
// The table makes these four methods reachable by name and by typed timed calls.
ENGINE_DEFINE_METHODS(Recorder, Component, ENGINE_OP(Recorder, Ping), ENGINE_OP(Recorder, Chain),
                      ENGINE_OP(Recorder, CancelPings), ENGINE_OP(Recorder, Say))

// A holder of a static instance, as the game's managers are.
class Holder : public Component {
  ENGINE_COMPONENT(Holder)
 public:
  // Static, so it outlives every World. It is a Ref and not a raw pointer, so it can be tested
  // after its object is destroyed.
  static inline Ref<Holder> instance;
  void Awake() override { instance = this; }
};
ENGINE_DEFINE_NO_METHODS(Holder, Component)

class SequenceUser : public Component {
  ENGINE_COMPONENT(SequenceUser)
 public:
  std::vector<double> stepTimes;
  // Records the time before each wait and once after the last, so n waits leave n + 1 entries:
  // three steps give four.
  Sequence GameWaits(int steps, double wait) {
    for (int i = 0; i < steps; ++i) {
      stepTimes.push_back(Time::time());
      co_await WaitForSeconds(wait);
    }
    stepTimes.push_back(Time::time());
  }
  // Records after the wait alone, so an entry means that the wait has ended. Unscaled time keeps
  // counting at time scale 0.
  Sequence RealWait(double wait) {
    co_await WaitForSecondsRealtime(wait);
    stepTimes.push_back(Time::unscaledTime());
  }
  // Each entry comes before its wait, so n rounds leave n entries, and one more resume is needed
  // to finish the sequence.
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      stepTimes.push_back(static_cast<double>(Time::frameCount()));
      co_await NextFrame();
    }
  }
  // Waits first, so the exception comes out of a later resume inside the frame loop and not out of
  // StartCoroutine.
  Sequence Throws() {
    co_await NextFrame();
    throw std::runtime_error("sequence failed");
  }
};
ENGINE_DEFINE_NO_METHODS(SequenceUser, Component)

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTrace = &trace;
    GlobalLog().Clear();
  }
  // The World member is destroyed after this runs, so hooks called during its destruction are not
  // traced.
  void TearDown() override { gTrace = nullptr; }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  // Without an object of its own, the recorder gets a new one named after its label, which lets
  // messages find it by that name.
  Recorder* MakeRecorder(const std::string& label, GameObject* on = nullptr) {
    GameObject* o = on ? on : world.CreateObject(label);
    return o->AddComponent<Recorder>(label);
  }
  std::vector<std::string> trace;
  World world;
};

}  // namespace

// The labels are set after AddComponent, yet the Awake lines carry them. This holds because waking
// waits until the build function has returned; an earlier Awake would be traced with an empty
// label.
TEST_F(WorldTest, InstantiateWakesAfterBuildAndStartsInAddOrder) {
  Template t{"Thing", true, [](GameObject& root) {
               auto* a = root.AddComponent<Recorder>();
               a->label = "a";
               auto* b = root.AddComponent<Recorder>();
               b->label = "b";
               GameObject* child = root.CreateChild("Child");
               child->AddComponent<Recorder>()->label = "c";
             }};
  world.Instantiate(t);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
  trace.clear();
  // No FixedUpdate is expected, since 0.01 s is shorter than the fixed step of 0.02 s.
  world.Frame(0.01f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                             "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(WorldTest, InactiveObjectWakesOnFirstActivation) {
  Template t{"Sleeper", false, [](GameObject& root) { root.AddComponent<Recorder>()->label = "s"; }};
  GameObject* o = world.Instantiate(t);
  Frames(2);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(o->activeInHierarchy());
  o->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  o->SetActive(false);
  o->SetActive(true);
  // Two frames of 1/60 s have brought game time to about 0.033 s. This one takes it to 0.043 s,
  // past the fixed step at 0.04 s, so exactly one FixedUpdate appears.
  world.Frame(0.01f);
  // Awake and Start once; OnEnable on each activation.
  EXPECT_EQ(trace, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnEnable", "s.Start",
                                             "s.FixedUpdate", "s.Update", "s.LateUpdate"}));
}

// A child keeps its own flag when its parent is switched off, but counts as inactive in the
// hierarchy and is skipped by Find. The trace begins with Awake because adding a component to an
// active object wakes it at once.
TEST_F(WorldTest, ParentActivityGovernsChildren) {
  GameObject* parent = world.CreateObject("P");
  GameObject* child = parent->CreateChild("C");
  MakeRecorder("c", child);
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(world.Find("C"), nullptr);
  parent->SetActive(true);
  EXPECT_EQ(world.Find("C"), child);
  EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

// The step names come from the World's hook and the trace from the component, so the two lists can
// be matched: Ping runs in "timers", between Update and LateUpdate. A frame of 0.02 s is just long
// enough for one fixed step.
TEST_F(WorldTest, FrameRunsItsStepsInOrder) {
  std::vector<std::string> steps;
  world.onFrameStep = [&](const char* s) { steps.push_back(s); };
  Recorder* r = MakeRecorder("r");
  r->Invoke("Ping", 0);
  world.Frame(0.02f);
  EXPECT_EQ(steps, (std::vector<std::string>{"events", "time", "start", "fixed", "update", "contacts", "timers", "late",
                                             "render", "end"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.Ping",
                                             "r.LateUpdate"}));
}

TEST_F(WorldTest, FixedStepsFollowGameTime) {
  Recorder* r = MakeRecorder("r");
  (void)r;
  // Puts the clock half a fixed step ahead. The 100 frames then run from 0.01 s to 1.01 s and
  // cross the steps at 0.02 to 1.00 s, which makes 50, and rounding at the end cannot add or lose
  // one.
  world.Frame(0.01f);
  trace.clear();
  auto fixedCount = [&] { return std::count(trace.begin(), trace.end(), "r.FixedUpdate"); };
  Frames(100, 0.01f);  // one simulated second
  EXPECT_EQ(fixedCount(), 50);
  trace.clear();
  world.time().timeScale = 0;
  // The frames carry 0.5 s, worth 25 fixed steps at scale 1, but scaled by 0 they add no game
  // time.
  Frames(10, 0.05f);
  EXPECT_EQ(fixedCount(), 0);
}

struct TimedCase {
  const char* name;
  float delay, rate;  // rate < 0: a single call
  float scale;
  int frames;
  int expectedPings;
};

TEST_F(WorldTest, TimedCallsFollowGameTime) {
  const TimedCase cases[] = {
      {"due after its delay", 0.5f, -1, 1.0f, 31, 1},
      {"not before its delay", 0.5f, -1, 1.0f, 29, 0},
      {"held at time scale 0", 0.1f, -1, 0.0f, 600, 0},
      {"twice as slow at half speed", 0.5f, -1, 0.5f, 59, 0},
      {"repeating", 0.1f, 0.1f, 1.0f, 59, 9},
      {"zero delay runs in the same frame's pass", 0.0f, -1, 1.0f, 1, 1},
  };
  for (const TimedCase& c : cases) {
    // A World for each case keeps a scale of 0 or a pending repeat from reaching the next one.
    World w;
    auto* r = w.CreateObject("o")->AddComponent<Recorder>();
    w.Frame(1.0f / 60);
    w.time().timeScale = c.scale;
    if (c.rate < 0)
      r->Invoke("Ping", c.delay);
    else
      r->InvokeRepeating("Ping", c.delay, c.rate);
    for (int i = 0; i < c.frames; ++i) w.Frame(1.0f / 60);
    EXPECT_EQ(r->pings, c.expectedPings) << c.name;
  }
}

// One second of frames passes all the due times, so a Ping left behind by the cancel would raise
// the count above 1. Chain is due at 0.2 s and adds its Ping after the cancel, which therefore
// does not touch it.
TEST_F(WorldTest, CancelByNameRemovesEveryPendingCallOfThatName) {
  Recorder* r = MakeRecorder("r");
  r->Invoke("Ping", 0.1f);
  r->Invoke("Ping", 0.2f);
  r->InvokeRepeating("Ping", 0.3f, 0.1f);
  r->Invoke("Chain", 0.2f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  EXPECT_TRUE(r->IsInvoking("Chain"));
  EXPECT_TRUE(r->IsInvoking());
  Frames(60);
  // Only the Chain's own zero-delay Ping ran.
  EXPECT_EQ(r->pings, 1);
}

TEST_F(WorldTest, TypedAndByNameCallsAreTheSamePendingCall) {
  // Each way of scheduling paired with each way of cancelling and asking.
  for (bool scheduleTyped : {false, true}) {
    for (bool cancelTyped : {false, true}) {
      World w;
      auto* r = w.CreateObject("o")->AddComponent<Recorder>();
      if (scheduleTyped)
        r->InvokeRepeating(&Recorder::Ping, 0.1f, 0.1f);
      else
        r->InvokeRepeating("Ping", 0.1f, 0.1f);
      // Due far in the future and never run here. It shows that cancelling Ping leaves calls of
      // other names alone.
      r->Invoke("Chain", 5.0f);
      const char* how =
          scheduleTyped ? (cancelTyped ? "typed/typed" : "typed/name") : (cancelTyped ? "name/typed" : "name/name");
      EXPECT_TRUE(r->IsInvoking("Ping")) << how;
      EXPECT_TRUE(r->IsInvoking(&Recorder::Ping)) << how;
      if (cancelTyped)
        r->CancelInvoke(&Recorder::Ping);
      else
        r->CancelInvoke("Ping");
      EXPECT_FALSE(r->IsInvoking(&Recorder::Ping)) << how;
      EXPECT_FALSE(r->IsInvoking("Ping")) << how;
      EXPECT_TRUE(r->IsInvoking(&Recorder::Chain)) << how;  // other names stay
    }
  }
}

// Both runs must give the same list. At 0.1 s the second Ping of a, the Ping of b and Chain all
// fall due together, so the order of calls within a frame is compared too.
TEST_F(WorldTest, TypedCallsKeepTheTimingOfCallsByName) {
  // Interleaved with calls by name, in both orders: the frames the calls run in must not
  // depend on how they were named.
  auto run = [](bool typed) {
    std::vector<std::string> calls;
    gTrace = &calls;
    World w;
    auto* a = w.CreateObject("a")->AddComponent<Recorder>("a");
    auto* b = w.CreateObject("b")->AddComponent<Recorder>("b");
    // Drops the Awake and OnEnable lines, so the list holds just timed calls, other hooks of the
    // frames and the frame marks.
    calls.clear();
    if (typed) {
      a->InvokeRepeating(&Recorder::Ping, 0.05f, 0.05f);
      b->Invoke(&Recorder::Ping, 0.1f);
    } else {
      a->InvokeRepeating("Ping", 0.05f, 0.05f);
      b->Invoke("Ping", 0.1f);
    }
    b->Invoke("Chain", 0.1f);
    for (int i = 0; i < 30; ++i) {
      w.Frame(1.0f / 60);
      // Marks the end of each frame, so a call that slips to a neighbouring frame makes the lists
      // differ.
      calls.push_back("frame");
    }
    // The World is still alive when the list is returned, so the hooks of its destruction must no
    // longer reach that list.
    gTrace = nullptr;
    return calls;
  };
  std::vector<std::string> byName = run(false);
  EXPECT_EQ(run(true), byName);
  // Each run leaves gTrace null, so the fixture's own vector has to be put back.
  gTrace = &trace;
}

TEST_F(WorldTest, TypedCallOfAMethodOutsideTheTableLogsAndDoesNothing) {
  Recorder* r = MakeRecorder("r");
  r->Invoke(&Recorder::NotListed, 0);
  r->InvokeRepeating(&Recorder::NotListed, 0, 0.1f);
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_FALSE(r->IsInvoking(&Recorder::NotListed));
  Frames(10);
  EXPECT_EQ(r->pings, 0);
  // Both scheduling attempts and the typed IsInvoking log one error each. IsInvoking without an
  // argument needs no lookup and logs none.
  EXPECT_EQ(GlobalLog().ErrorCount(), 3u);
  const std::string& line = GlobalLog().Back().text;
  EXPECT_NE(line.find("Recorder"), std::string::npos) << line;
  EXPECT_NE(line.find("ENGINE_DEFINE_METHODS"), std::string::npos) << line;
}

// The running pass leaves out calls added to it. Otherwise a zero-delay call that schedules itself
// again would keep the pass from ending.
TEST_F(WorldTest, CallScheduledDuringThePassRunsNextFrame) {
  Recorder* r = MakeRecorder("r");
  world.Frame(0.01f);
  r->Invoke("Chain", 0);
  world.Frame(0.01f);
  EXPECT_EQ(r->pings, 0);
  world.Frame(0.01f);
  EXPECT_EQ(r->pings, 1);
}

// Both calls fall due in the same pass and CancelPings was added first, so whether a call is still
// pending has to be checked just before it runs, not when the pass begins.
TEST_F(WorldTest, CallCancelledByAnEarlierCallInTheSamePassDoesNotRun) {
  Recorder* r = MakeRecorder("r");
  r->Invoke("CancelPings", 0.1f);
  r->Invoke("Ping", 0.1f);
  Frames(20);
  EXPECT_EQ(r->pings, 0);
}

// Pending calls are dropped on deactivation and do not come back with reactivation.
TEST_F(WorldTest, TimedCallsEndWithDeactivationAndDestruction) {
  Recorder* r = MakeRecorder("r");
  r->InvokeRepeating("Ping", 0.1f, 0.1f);
  r->gameObject()->SetActive(false);
  EXPECT_FALSE(r->IsInvoking());
  r->gameObject()->SetActive(true);
  Frames(30);
  EXPECT_EQ(r->pings, 0);

  Recorder* other = MakeRecorder("other");
  other->Invoke("Ping", 0.1f);
  world.Destroy(other->gameObject());
  // At 0.01 s the call is not yet due at 0.1 s, so an empty queue means that destruction removed
  // it.
  world.Frame(0.01f);
  EXPECT_EQ(world.PendingCalls(), 0u);
  Frames(30);  // nothing runs on the freed component
}

TEST_F(WorldTest, UnknownOperationNamesLogAnErrorAndDoNothing) {
  Recorder* r = MakeRecorder("r");
  r->Invoke("NoSuchThing", 0.1f);
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_FALSE(r->CallByName("Nope"));
  EXPECT_FALSE(r->CallByName("Ping", "unexpected text"));
  EXPECT_FALSE(r->CallByName("Say"));
  r->gameObject()->SendMessage("Missing");
  // One error for each failed attempt: the unknown Invoke, the unknown CallByName, text given to
  // Ping, text missing for Say, and the unmatched SendMessage.
  EXPECT_EQ(GlobalLog().ErrorCount(), 5u);
  EXPECT_EQ(r->pings, 0);
  EXPECT_TRUE(r->CallByName("Say", "hello"));
  EXPECT_EQ(r->lastText, "hello");
}

// A plain target is an object's name and one that starts with "@" is a class. The message to
// "Nobody" accounts for the single error, logged on delivery or posting without stopping the
// others.
TEST_F(WorldTest, MessagesReachObjectsByNameAndClass) {
  Recorder* r = MakeRecorder("Target");
  world.PostMessage("Target", "Say", std::string("hi there"));
  world.PostMessage("@Recorder", "Ping");
  world.PostMessage("Nobody", "Ping");
  EXPECT_EQ(r->pings, 0);  // delivered at the start of the next frame
  world.Frame(0.01f);
  EXPECT_EQ(r->lastText, "hi there");
  EXPECT_EQ(r->pings, 1);
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
}

// The throwing component is created first, so the traced hooks of the second one show that the
// rest of the update step and the later steps still ran.
TEST_F(WorldTest, ThrowingComponentIsLoggedAndTheFrameGoesOn) {
  Recorder* bad = MakeRecorder("bad");
  bad->throwInUpdate = true;
  MakeRecorder("good");
  world.Frame(0.01f);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "good.Update"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "good.LateUpdate"), trace.end());
  ASSERT_EQ(GlobalLog().ErrorCount(), 1u);
  EXPECT_NE(GlobalLog().Lines().back().text.find("Recorder on 'bad'"), std::string::npos);
}

TEST_F(WorldTest, SequencesWaitInGameTimeRealTimeAndFrames) {
  auto* s = world.CreateObject("s")->AddComponent<SequenceUser>();
  s->StartCoroutine(s->GameWaits(3, 0.1));
  ASSERT_EQ(s->stepTimes.size(), 1u);  // runs to its first wait at once
  // Each wait may end up to one frame late, so three waits of 0.1 s need at most about 0.33 s of
  // the 0.35 s run here. The tolerance of 0.011 is that one frame plus rounding.
  Frames(35, 0.01f);
  ASSERT_EQ(s->stepTimes.size(), 4u);
  for (size_t i = 1; i < s->stepTimes.size(); ++i) EXPECT_NEAR(s->stepTimes[i] - s->stepTimes[i - 1], 0.1, 0.011);
  EXPECT_EQ(s->RunningSequences(), 0);

  s->stepTimes.clear();
  world.time().timeScale = 0;
  s->StartCoroutine(s->GameWaits(1, 0.05));
  s->StartCoroutine(s->RealWait(0.2));
  // GameWaits made its entry when it started and then holds. The 30 frames count as 0.3 s of real
  // time even at scale 0, enough for RealWait's 0.2 s, so two entries are there and one sequence
  // is left.
  Frames(30, 0.01f);
  EXPECT_EQ(s->stepTimes.size(), 2u);  // the game-time one holds; the real-time one ran
  EXPECT_EQ(s->RunningSequences(), 1);
}

// The first entry is made inside StartCoroutine and the next two by resumes. Two resumes in one
// frame would record the same frame number and make a difference 0.
TEST_F(WorldTest, NextFrameResumesOncePerFrame) {
  auto* s = world.CreateObject("s")->AddComponent<SequenceUser>();
  world.Frame(0.01f);
  s->StartCoroutine(s->Frames(3));
  Frames(5);
  ASSERT_EQ(s->stepTimes.size(), 3u);
  EXPECT_EQ(s->stepTimes[1] - s->stepTimes[0], 1);
  EXPECT_EQ(s->stepTimes[2] - s->stepTimes[1], 1);
}

// Ending a sequence by deactivation logs nothing: the first error comes from the refused start and
// the second from the exception. A sequence that throws is also removed from the running ones.
TEST_F(WorldTest, SequencesEndWithDeactivationAndErrorsAreLogged) {
  auto* s = world.CreateObject("s")->AddComponent<SequenceUser>();
  s->StartCoroutine(s->GameWaits(10, 0.1));
  s->gameObject()->SetActive(false);
  EXPECT_EQ(world.RunningSequences(), 0u);
  s->StartCoroutine(s->GameWaits(1, 0.1));  // refused while inactive
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
  s->gameObject()->SetActive(true);
  s->StartCoroutine(s->Throws());
  Frames(3);
  EXPECT_EQ(world.RunningSequences(), 0u);
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
}

TEST_F(WorldTest, DestroyTakesEffectAtEndOfFrameAndHandlesNotice) {
  GameObject* o = world.CreateObject("Doomed");
  GameObject* child = o->CreateChild("Kid");
  MakeRecorder("r", child);
  Ref<GameObject> ref = o;
  Ref<Recorder> childRef = child->GetComponent<Recorder>();
  world.Destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  world.Frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // Using a handle whose target is gone throws instead of reading freed memory, and this holds for
  // a child destroyed along with its parent.
  EXPECT_THROW((void)childRef->label, MissingReference);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "r.OnDestroy"), trace.end());

  GameObject* later = world.CreateObject("Later");
  Ref<GameObject> laterRef = later;
  world.Destroy(later, 0.5f);
  // This gives 0.4 s of the 0.5 s delay. The frames at scale 0 add nothing, and the last six bring
  // it to 0.52 s.
  Frames(20, 0.02f);
  EXPECT_TRUE(laterRef);
  world.time().timeScale = 0;
  Frames(20, 0.02f);  // the delay counts game time
  EXPECT_TRUE(laterRef);
  world.time().timeScale = 1;
  Frames(6, 0.02f);
  EXPECT_FALSE(laterRef);
}

TEST_F(WorldTest, TransformKeepsOrDropsWorldPositionOnReparent) {
  GameObject* a = world.CreateObject("A");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetLocalRotation(Quat::Euler({0, 90, 0}));
  GameObject* b = world.CreateObject("B");
  b->transform().SetPosition({0, 0, 5});
  b->transform().SetParent(&a->transform(), true);
  Vec3 p = b->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // While attached, b has the local position (-5,0,-10), which keeps it at (0,0,5) in the world.
  // Detaching with the world position kept makes (0,0,5) its local position again, the value the
  // next call carries over.
  b->transform().SetParent(nullptr, true);
  b->transform().SetParent(&a->transform(), false);
  p = b->transform().position();  // local (0,0,5) turned 90 degrees about y from (10,0,0)
  EXPECT_NEAR(p.x, 15, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  b->transform().Translate({0, 0, 1});  // own forward is world +x now
  EXPECT_NEAR(b->transform().position().x, 16, 1e-4);
  b->transform().Translate({0, 0, 1}, Space::World);
  EXPECT_NEAR(b->transform().position().z, 1, 1e-4);
}

// Adds a list of two scenes, each a name and a function that fills the World. The position in the
// list is the build index, so "Main Menu" is 0 and "Run" is 1.
class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world.SetSceneList({
        {"Main Menu",
         [](World& w) {
           w.CreateObject("MenuThing")->AddComponent<Holder>();
           GameObject* keeper = w.CreateObject("Keeper");
           w.DontDestroyOnLoad(keeper);
         }},
        {"Run", [](World& w) { w.CreateObject("RunThing"); }},
    });
  }
};

TEST_F(SceneTest, LoadingKeepsSurvivorsClearsInstancesAndKnowsItsIndex) {
  ASSERT_TRUE(world.LoadSceneImmediately(0));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_TRUE(Holder::instance);
  // Held as a Ref, so the later check tells whether this very object survived the load.
  Ref<GameObject> keeper = world.Find("Keeper");

  SceneManager::LoadScene("Run");
  EXPECT_NE(world.Find("MenuThing"), nullptr);  // takes effect at the end of the frame
  world.Frame(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.activeSceneName(), "Run");
  EXPECT_EQ(world.Find("MenuThing"), nullptr);
  EXPECT_FALSE(Holder::instance);
  EXPECT_TRUE(keeper);
  EXPECT_NE(world.Find("RunThing"), nullptr);

  SceneManager::LoadScene(0);
  world.Frame(0.01f);
  EXPECT_TRUE(Holder::instance);
  // A name that is not in the list and an index past its end are both refused at once, with one
  // error each.
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  EXPECT_FALSE(world.LoadScene(7));
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
}
