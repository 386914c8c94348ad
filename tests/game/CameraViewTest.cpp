// The run camera keeps the runner and the three lanes in view on phone screens from 9:16
// to 9:21 and in landscape.
#include <gtest/gtest.h>

#include <string>

#include "content/Looks.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "tests/game/RunSceneFixture.h"

namespace brisko::testing {
namespace {

constexpr float kTrainHalfWidth = content::kTrainWidth / 2;

struct Aspect {
  const char* name;
  engine::Vec2 screen;
};

class CameraView : public RunScene, public ::testing::WithParamInterface<Aspect> {
 protected:
  engine::Camera& camera() { return *world.Find("Main Camera")->GetComponent<engine::Camera>(); }
  engine::Vec2 screen() const { return GetParam().screen; }
  bool InView(engine::Vec3 p) {
    const engine::Vec3 s = camera().WorldToScreenPoint(p, screen());
    return s.z > 0 && s.x >= 0 && s.x <= screen().x && s.y >= 0 && s.y <= screen().y;
  }
  // Every corner of the runner's collider on screen this frame.
  void ExpectRunnerInView(const std::string& when) {
    engine::Vec3 lo, hi;
    runner().GetComponent<engine::CharacterController>()->WorldBounds(lo, hi);
    for (int c = 0; c < 8; ++c) {
      const engine::Vec3 p{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
      ASSERT_TRUE(InView(p)) << when << ": corner " << c << " at " << p.x << ", " << p.y << ", " << p.z
                             << " leaves the view";
    }
  }
  // Presses `first` then, a few frames later, `second`; checks the runner every frame
  // until the camera has settled.
  void LaneChanges(engine::Key first, engine::Key second, const std::string& what) {
    Key(first);
    for (int i = 0; i < 150; ++i) {
      if (i == 4) Key(second);
      Frame();
      ASSERT_NO_FATAL_FAILURE(ExpectRunnerInView(what + ", frame " + std::to_string(i)));
    }
  }
};

TEST_P(CameraView, KeepsTheRunnerInViewThroughDoubleLaneChangesAndShowsTheFarLane) {
  world.input().screenSize = screen();
  StartRun();
  Seconds(1);
  LaneChanges(engine::Key::Right, engine::Key::Right, "middle to right");
  ASSERT_EQ(runner().currentLane, 2);
  // From an outer lane the far side of the far lane's train shows well ahead.
  const float ahead = runnerPos().z + 40;
  const float farEdge = lane(0) - kTrainHalfWidth;
  EXPECT_TRUE(InView({farEdge, 0, ahead}));
  LaneChanges(engine::Key::Left, engine::Key::Left, "right to left");
  ASSERT_EQ(runner().currentLane, 0);
  EXPECT_TRUE(InView({lane(2) + kTrainHalfWidth, 0, runnerPos().z + 40}));
  LaneChanges(engine::Key::Right, engine::Key::Right, "left to right");
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraView,
                         ::testing::Values(Aspect{"Portrait9x16", {540, 960}}, Aspect{"Portrait9x19_5", {540, 1170}},
                                           Aspect{"Portrait9x21", {540, 1260}}, Aspect{"Landscape16x9", {960, 540}}),
                         [](const ::testing::TestParamInfo<Aspect>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brisko::testing
