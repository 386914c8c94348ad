/*
 * Drives the small track components through a real world, frame by frame, and checks what they do
 * to their objects. The fixture supplies the scene list, a camera and a one-second clip; a test
 * places objects, sets a component's fields, moves the camera past a marker or loads a scene, then
 * lets time run in 0.02 second frames. Waits are chosen to fall inside or just beyond a clip, a
 * polling interval or a lifetime, so changing one can change what a check proves.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/core/GameManager.h"
#include "game/track/DestroyObstacle.h"
#include "game/track/DestroyObstacleWithAnimation.h"
#include "game/track/DestroyOnStart.h"
#include "game/track/DestroySnowBall.h"
#include "game/track/DoNotDistroy.h"
#include "game/track/PlayObstacleAnimation.h"
#include "game/track/RotationScript.h"
#include "game/track/SetShaderOffsets.h"
#include "game/track/TranslationScript.h"

using namespace brisko;
using engine::GameObject;

namespace {

// A camera at z 0 and an obstacle with a marker; the camera is moved by the tests.
struct Behaviours : ::testing::Test {
  Behaviours() {
    // Scenes are loaded by index, so the order matters: City Run is 1 and Snow Run is 2 in the
    // shader offset test.
    world.SetSceneList({{"Main Menu", nullptr}, {"City Run", nullptr}, {"Snow Run", nullptr}});
    camera = world.CreateObject("Main Camera");
    clips = std::make_shared<engine::ClipSet>(engine::ClipSet{{{"Open", 1.0f, false}}});
  }
  GameObject* Obstacle(float z) {
    GameObject* o = world.CreateObject("Gate");
    o->transform().SetPosition({0, 0, z});
    auto* a = o->AddComponent<engine::Animation>();
    a->clips = clips;
    return o;
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame, so a float product just under a whole number does
    // not lose one. 0.25 seconds gives 13 frames.
    for (int i = 0; i < static_cast<int>(s * 50 + 0.5f); ++i) world.Frame(0.02f);
  }
  engine::World world;
  // A scene load can free objects of the old scene, so the tests that load scenes do not touch
  // this pointer.
  GameObject* camera;
  std::shared_ptr<engine::ClipSet> clips;
};

}  // namespace

TEST_F(Behaviours, AnimatedRetirementPlaysBackwardsForASecondThenFrees) {
  GameObject* gate = Obstacle(10);
  GameObject* marker = gate->CreateChild("Marker");
  auto* retire = marker->AddComponent<DestroyObstacleWithAnimation>();
  retire->obstacleObject = gate;
  retire->stateName = "Open";
  Seconds(1.5f);
  EXPECT_TRUE(gate->activeSelf());
  camera->transform().SetPosition({0, 0, 11});
  Seconds(1.0f);  // the next check sees it behind
  auto* a = gate->GetComponent<engine::Animation>();
  EXPECT_TRUE(a->IsPlaying("Open"));
  EXPECT_EQ((*a)["Open"].speed, -1);
  EXPECT_TRUE(gate->activeSelf());
  // The camera check stops once the retirement has begun.
  EXPECT_FALSE(retire->IsInvoking("CheckForCameraPosition"));
  Seconds(1.05f);
  EXPECT_FALSE(gate->activeSelf());
  // Reused, it watches again.
  gate->transform().SetPosition({0, 0, 50});
  gate->SetActive(true);
  // No frame runs between switching the gate on and this check, so the watch must restart as part
  // of the activation itself.
  EXPECT_TRUE(retire->IsInvoking("CheckForCameraPosition"));
}

TEST_F(Behaviours, AnimationTriggerFiresOnEachPass) {
  GameObject* gate = Obstacle(100);
  GameObject* marker = world.CreateObject("Trigger");
  marker->transform().SetPosition({0, 0, 20});
  auto* trigger = marker->AddComponent<PlayObstacleAnimation>();
  trigger->obstacleObject = gate;
  trigger->stateName = "Open";
  auto* a = gate->GetComponent<engine::Animation>();
  camera->transform().SetPosition({0, 0, 20});  // level: nothing
  Seconds(1.5f);
  EXPECT_FALSE(a->IsPlaying("Open"));
  // The camera is past the marker at 20 but still far short of the gate at 100, so it is the
  // marker's position that fires the animation.
  camera->transform().SetPosition({0, 0, 21});
  Seconds(0.25f);
  EXPECT_TRUE(a->IsPlaying("Open"));
  EXPECT_EQ((*a)["Open"].speed, 1);
  // The camera stays beyond the marker while the clip runs out, and the animation must not start
  // again by itself.
  Seconds(2);
  EXPECT_FALSE(a->IsPlaying("Open"));
  marker->SetActive(false);  // reused further on
  marker->SetActive(true);
  // The camera is still past the marker, so reuse alone fires it. The one-second clip is still
  // playing after 1.25 seconds, which means that it did not start at once but after a delay.
  Seconds(1.25f);
  EXPECT_TRUE(a->IsPlaying("Open"));
  Seconds(2);
  EXPECT_FALSE(a->IsPlaying("Open"));
  // Moved ahead with its platform, never switched off: the next pass plays it again, once.
  marker->transform().SetPosition({0, 0, 40});
  // Time for the trigger to run with the marker ahead of the camera again, before the camera
  // passes it at 41.
  Seconds(0.5f);
  EXPECT_FALSE(a->IsPlaying("Open"));
  camera->transform().SetPosition({0, 0, 41});
  Seconds(0.25f);
  EXPECT_TRUE(a->IsPlaying("Open"));
  Seconds(2);
  EXPECT_FALSE(a->IsPlaying("Open"));
}

TEST_F(Behaviours, OscillatorSwingsAndBlinksOneSwingInSix) {
  GameObject* sign = world.CreateObject("Sign");
  auto* r = sign->AddComponent<engine::MeshRenderer>();
  auto* swing = sign->AddComponent<TranslationScript>();
  swing->randomDirection = false;
  swing->startFromBeginning = true;
  // With a distance of 1, a swing from one end to the other takes about 20 steps.
  swing->speed = 30;  // 0.1 per physics step
  swing->distance = 1;
  world.Frame(0.02f);
  EXPECT_EQ(sign->transform().localPosition(), engine::Vec3(0, 0, 0));  // off: nothing moves
  swing->translate = true;
  std::vector<bool> shownAtTurns;
  int lastCounter = 0;
  // The frame limit only ends the loop if the turns stop coming. With the radius within 1.1 either
  // way, a swing takes at most about 22 steps, so 13 turns need fewer than 300 frames.
  for (int i = 0; i < 400 && swing->counter < 13; ++i) {
    world.Frame(0.02f);
    if (swing->counter != lastCounter) {
      // Visibility is sampled on the frame when the counter changes, so entry 0 belongs to turn 1
      // and entry 5 to turn 6.
      shownAtTurns.push_back(r->enabled);
      lastCounter = swing->counter;
    }
    // The extra 0.1 allows for one step of overshoot before the swing turns.
    EXPECT_LE(std::fabs(swing->radius), 1.1f);
  }
  ASSERT_GE(shownAtTurns.size(), 12u);
  // Hidden at turn 1, shown again at 6, hidden at 7, shown at 12.
  EXPECT_FALSE(shownAtTurns[0]);
  EXPECT_TRUE(shownAtTurns[5]);
  EXPECT_FALSE(shownAtTurns[6]);
  EXPECT_TRUE(shownAtTurns[11]);
}

TEST_F(Behaviours, RotatorTurnsPerPhysicsStep) {
  GameObject* fan = world.CreateObject("Fan");
  auto* turn = fan->AddComponent<RotationScript>();
  turn->rotate = true;
  turn->speed = 2;
  // Each 0.02 second frame makes one physics step, so 10 steps of 2 degrees give 20. Speed taken
  // as degrees per second would give only 0.4.
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_NEAR(fan->transform().localEulerAngles().z, 20, 0.01);
}

TEST_F(Behaviours, ShaderOffsetsOnlyInTheFirstMapsScene) {
  auto gm = world.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->platformCurveAmount = {0.1f, -0.2f, 0, 0};
  for (int scene : {1, 2}) {
    world.LoadSceneImmediately(scene);
    // A new material for each scene, so that an offset set in scene 1 cannot still be there when
    // scene 2 is checked.
    engine::MaterialRef m = engine::MakeMaterial({1, 1, 1, 1});
    GameObject* bed = world.CreateObject("Bed");
    bed->AddComponent<engine::MeshRenderer>()->sharedMaterial = m;
    bed->AddComponent<SetShaderOffsets>();
    world.CreateObject("GameManager")->AddComponent<GameManager>()->platformCurveAmount = {0.1f, -0.2f, 0, 0};
    world.Frame(0.02f);
    EXPECT_EQ(m->HasVector("_QOffset"), scene == 1) << scene;
  }
}

TEST_F(Behaviours, LifetimeComponents) {
  world.SetSceneList({{"A", nullptr}, {"B", nullptr}});
  world.LoadSceneImmediately(0);
  // A Ref tests false once its object is destroyed, so it can be checked afterwards where a raw
  // pointer would dangle.
  engine::Ref<GameObject> gone = world.CreateObject("Gone");
  gone->AddComponent<DestroyOnStart>();
  engine::Ref<GameObject> kept = world.CreateObject("Kept");
  kept->AddComponent<DoNotDistroy>();
  engine::Ref<GameObject> ball = world.CreateObject("Snowball");
  ball->AddComponent<DestroySnowBall>();
  world.Frame(0.02f);
  EXPECT_FALSE(gone);
  world.LoadScene(1);
  world.Frame(0.02f);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(ball);  // it belonged to the old scene
  // The first ball was only a few frames old when the scene change took it, so a second one is
  // needed to see the ball's own lifetime, which must end between 2.9 and 3.1 seconds.
  engine::Ref<GameObject> ball2 = world.CreateObject("Snowball");
  ball2->AddComponent<DestroySnowBall>();
  Seconds(2.9f);
  EXPECT_TRUE(ball2);
  Seconds(0.2f);
  EXPECT_FALSE(ball2);
}
