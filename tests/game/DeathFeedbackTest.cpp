// A death that lands: the body stops against what it hit, the camera shakes and the screen
// flashes, once per run.
#include <string>
#include <vector>

#include "content/BlockData.h"
#include "content/Track.h"
#include "engine/ui/Image.h"
#include "game/core/Tags.h"
#include "game/runner/PlayerCollisionDetector.h"
#include "game/screens/ScreenFlash.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using engine::GameObject;
using engine::Vec3;

namespace {

// A run whose first block holds one obstacle in the centre lane, in slot 2.
class Obstacle : public RunScene {
 protected:
  std::string kind = "Train";
  void BeforeLoad() override {
    std::vector<BlockLayout> out;
    std::string error;
    const std::string lane = "None,None," + kind + ",None,None,None,None,None,None";
    const std::string empty = "None,None,None,None,None,None,None,None,None";
    ASSERT_TRUE(ParseBlockLayouts(empty + " | " + lane + " | " + empty + "\n", out, error)) << error;
    content::SetTestBlockLayouts(out);
  }
  void Load(const std::string& k) {
    kind = k;
    TearDown();
    SetUp();
  }
  // The near face of the fatal zone nearest ahead of the runner in the centre lane.
  float FaceAhead() {
    float best = 1e9f;
    world.ForEachObject([&](GameObject& o) {
      const std::string_view tag = o.tag();
      if (!o.activeInHierarchy() || (tag != tags::kTrain && tag != tags::kSmallBarigade && tag != tags::kLargeBarigade))
        return;
      auto* c = o.GetComponent<engine::Collider>();
      if (c && c->WorldMin().x < 0 && c->WorldMax().x > 0 && c->WorldMax().z > runnerPos().z) {
        best = std::min(best, c->WorldMin().z);
      }
    });
    return best;
  }
  float RunnerFront() { return runner().controller->WorldMax().z; }
  bool Dead() { return Game::gameState == GameState::GameOver; }
  GameObject* Flash() { return world.Find("DeathFlash"); }
};

}  // namespace

TEST_F(Obstacle, TheRunnerStopsAgainstTheFaceOfWhatItHit) {
  struct Case {
    const char* kind;
    float dt;
  };
  // A long frame carries the runner deepest into the zone before the contact is seen.
  for (Case c : {Case{"Train", kDt}, Case{"Train", 0.1f}, Case{"Barigade", kDt}, Case{"Barigade", 0.1f}}) {
    Load(c.kind);
    StartRun();
    Frames(3);
    const float face = FaceAhead();
    ASSERT_LT(face, 1e8f) << c.kind;
    ASSERT_TRUE(RunUntil([&] { return Dead(); }, 5, c.dt)) << c.kind;
    EXPECT_NEAR(RunnerFront(), face, 1e-3) << c.kind << " at " << c.dt;
    // It stays there while the body settles.
    Seconds(0.5f, c.dt);
    EXPECT_NEAR(RunnerFront(), face, 1e-3) << c.kind << " at " << c.dt;
  }
}

TEST_F(Obstacle, TheCameraShakesAcrossTheViewThenComesBackToTheFollow) {
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return Dead(); }, 5));
  const CameraFollowScript& follow = *world.Find("Main Camera")->GetComponent<CameraFollowScript>();
  const uint64_t draws = world.random().Draws();
  int shaken = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    const Vec3 cam = cameraPos();
    const Vec3 followed{follow.currentXPos, follow.currentHeight + follow.currentBaseHeight,
                        runnerPos().z + follow.distance};
    EXPECT_EQ(cam.z, followed.z) << "frame " << i;
    if (cam.x != followed.x || cam.y != followed.y) ++shaken;
    if (i >= 25) {
      EXPECT_EQ(cam.x, followed.x) << "still shaking at frame " << i;
      EXPECT_EQ(cam.y, followed.y) << "still shaking at frame " << i;
    }
  }
  EXPECT_GE(shaken, 15);
  // The shake has a random stream of its own: the run's draws are the track's.
  EXPECT_EQ(world.random().Draws(), draws);
}

TEST_F(Obstacle, TheFlashFadesOnRealTimeAlsoInSlowTime) {
  StartRun();
  powers().EnableSlowTime();
  ASSERT_LT(engine::Time::timeScale(), 1);
  ASSERT_TRUE(RunUntil([&] { return Dead(); }, 8));
  ASSERT_NE(Flash(), nullptr) << "no flash on the hit";
  const engine::Image& picture = *Flash()->GetComponent<engine::Image>();
  const float bright = picture.color.a;
  EXPECT_GT(bright, 0.5f);
  Seconds(0.15f);
  ASSERT_NE(Flash(), nullptr);
  EXPECT_LT(picture.color.a, bright * 0.5f);
  Seconds(0.2f);
  EXPECT_EQ(Flash(), nullptr) << "the flash outlasts 0.3 s of real time";
}

TEST_F(Obstacle, ASecondFatalContactNeitherMovesTheBodyNorFlashesAgain) {
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return Dead(); }, 5));
  Seconds(0.5f);
  ASSERT_EQ(Flash(), nullptr);
  const float z = runnerPos().z;
  // A train zone whose face lies well behind the runner.
  GameObject* other = world.CreateObject("other train");
  other->SetTag(tags::kTrain);
  other->transform().SetPosition({0, 0, z - 5});
  auto* zone = other->AddComponent<engine::Collider>();
  zone->isTrigger = true;
  runner().GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(*zone);
  EXPECT_EQ(runnerPos().z, z);
  EXPECT_EQ(Flash(), nullptr);
  EXPECT_EQ(CameraEffects::shake, 0);
}
