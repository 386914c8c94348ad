/*
 * Checks two screen inputs: a press on an object that calls a named operation on another component
 * after a delay, and a key that queues numbered screenshots. The tap tests share one scene with a
 * camera, a sign to press and a target that counts its calls. The screenshot tests each build
 * their own world on a store in memory. They empty the global request queue first, press the key,
 * run a frame and then take the requests out.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/PrefStore.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/screens/CaptureScreen.h"
#include "game/screens/MyButtonScript.h"

using namespace brisko;

namespace {

class Target : public engine::Component {
  ENGINE_COMPONENT(Target)
 public:
  int calls = 0;
  void Ring() { ++calls; }
};
// Lists Ring as an operation of Target, so that the button can find it by the text in
// `methodToInvoke`.
ENGINE_DEFINE_METHODS(Target, engine::Component, ENGINE_OP(Target, Ring))

struct TapScene : ::testing::Test {
  // The sign stands 10 units in front of the camera. `scriptToCall` is left unset here, so each
  // test decides whether there is a target. The log is cleared last, so messages from building the
  // scene do not count.
  TapScene() {
    engine::GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sign = world.CreateObject("Sign");
    sign->transform().SetPosition({0, 0, 10});
    sign->AddComponent<engine::Collider>()->size = {2, 2, 2};
    button = sign->AddComponent<MyButtonScript>();
    target = world.CreateObject("Bell")->AddComponent<Target>();
    button->methodToInvoke = "Ring";
    engine::GlobalLog().Clear();
  }
  // The second BeginFrame ends the press. Frames() never calls it, so without it the following
  // frames could see the same press again.
  void Press(float x, float y) {
    world.input().BeginFrame();
    world.input().pointerWentDown = true;
    world.input().pointerPosition = {x, y};
    world.Frame(1.0f / 60);
    world.input().BeginFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60);
  }
  engine::World world;
  MyButtonScript* button;
  Target* target;
};

}  // namespace

// The call is due more than 10 and at most 15 frames after the frame of the press.
TEST_F(TapScene, APressOnTheObjectCallsItsOperationAfterADelay) {
  button->scriptToCall = target;
  Frames(1);
  Press(270, 480);  // the middle of the screen looks straight at the sign
  Frames(10);
  EXPECT_EQ(target->calls, 0);
  Frames(5);
  EXPECT_EQ(target->calls, 1);
  Press(20, 20);  // beside it: nothing
  Frames(20);
  EXPECT_EQ(target->calls, 1);
}

// The second press neither cancels nor replaces the call that is already waiting.
TEST_F(TapScene, TwoPressesWithinTheDelayScheduleTwoCalls) {
  button->scriptToCall = target;
  Frames(1);
  Press(270, 480);
  Press(270, 480);
  Frames(20);
  EXPECT_EQ(target->calls, 2);
}

// The operation name is set but the target is not. The press must then be ignored quietly: no
// sound, no call and no logged error.
TEST_F(TapScene, WithoutATargetNothingPlaysOrRuns) {
  auto* sound = world.CreateObject("Click")->AddComponent<engine::AudioSource>();
  button->soundOnClick = sound;
  Frames(1);
  Press(270, 480);
  Frames(20);
  EXPECT_EQ(sound->timesPlayed(), 0);
  EXPECT_EQ(target->calls, 0);
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
}

TEST(CaptureScreenTest, ThreePressesOnAFreshStoreNumberOneToThree) {
  engine::MemoryPrefStore store;
  engine::World world{{0, &store}};
  // The request queue belongs to no world, so requests left by an earlier test would otherwise be
  // read here.
  engine::ClearScreenshotRequests();
  world.CreateObject("Capture")->AddComponent<CaptureScreen>();
  world.Frame(1.0f / 60);
  for (int i = 0; i < 3; ++i) {
    world.input().BeginFrame();
    world.input().PressKey(engine::Key::K);
    world.Frame(1.0f / 60);
  }
  std::vector<std::string> names;
  engine::ScreenshotRequest r;
  while (engine::TakeScreenshotRequest(r)) {
    names.push_back(r.fileName);
    EXPECT_EQ(r.superSize, 4);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Screenshot1.png", "Screenshot2.png", "Screenshot3.png"}));
  // The store keeps the number for the next picture: after files 1 to 3 it holds 4.
  EXPECT_EQ(store.GetInt("Screenshot", 0), 4);
}

// The stored number is used as it stands and raised afterwards, so 12 names the next file.
TEST(CaptureScreenTest, NumberingGoesOnFromTheStore) {
  engine::MemoryPrefStore store;
  store.SetInt("Screenshot", 12);
  engine::World world{{0, &store}};
  engine::ClearScreenshotRequests();
  world.CreateObject("Capture")->AddComponent<CaptureScreen>();
  world.Frame(1.0f / 60);
  world.input().PressKey(engine::Key::K);
  world.Frame(1.0f / 60);
  engine::ScreenshotRequest r;
  ASSERT_TRUE(engine::TakeScreenshotRequest(r));
  EXPECT_EQ(r.fileName, "Screenshot12.png");
}

// One more than the largest int32_t would overflow. The picture is still taken under that number,
// and the stored value stays where it is.
TEST(CaptureScreenTest, NumberStopsAtTheLimitInsteadOfWrapping) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  engine::MemoryPrefStore store;
  store.SetInt("Screenshot", kMax);
  engine::World world{{0, &store}};
  engine::ClearScreenshotRequests();
  world.CreateObject("Capture")->AddComponent<CaptureScreen>();
  world.Frame(1.0f / 60);
  world.input().PressKey(engine::Key::K);
  world.Frame(1.0f / 60);
  EXPECT_EQ(store.GetInt("Screenshot", 0), kMax);
  engine::ScreenshotRequest r;
  ASSERT_TRUE(engine::TakeScreenshotRequest(r));
  EXPECT_EQ(r.fileName, "Screenshot" + std::to_string(kMax) + ".png");
}
