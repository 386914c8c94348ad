/*
 * Checks the easing curves by themselves, then moves that apply them to objects as a World is
 * stepped. Evaluate maps a fraction of the time to a fraction of the way; MoveTo starts a move,
 * and each World::Frame carries it on by the scaled game time until it lands on its target. Frames
 * are a fixed 1/16 s, so expected positions follow from counting them. The default ease and the
 * log are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// 1/16 s is exact in binary, so a move of 0.5 s ends on its 8th frame without drift.
constexpr float kDt = 1.0f / 16;

// The loops over all eases cover what is listed here, so a new ease has to be added to be tested.
constexpr Ease kAllEases[] = {Ease::Linear,     Ease::EaseInQuad,  Ease::EaseOutQuad,  Ease::EaseInOutQuad,
                              Ease::EaseInBack, Ease::EaseOutBack, Ease::EaseInOutBack};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalLog().Clear(); }
  // The default ease outlives a test's world. Left changed, it would alter later moves that name
  // no ease.
  void TearDown() override { Tween::SetDefaultEase(Ease::Linear); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  GameObject* MakeObject(Vec3 at = {}) {
    GameObject* o = world.CreateObject("Mover");
    o->transform().SetPosition(at);
    return o;
  }
  World world;
};

}  // namespace

TEST_F(TweenTest, EveryEaseRunsFromZeroToOneAndHoldsOutsideThatRange) {
  for (Ease e : kAllEases) {
    const int id = static_cast<int>(e);
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << id;
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << id;
    // Outside the range the results are compared exactly, since they must be the end values
    // themselves and not the curve carried on.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << id;
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << id;
  }
}

TEST_F(TweenTest, EasesHaveTheirShape) {
  struct Case {
    Ease ease;
    float atHalf;
    float atQuarter;
  };
  // With t = 0.25, ease-in gives t² = 0.0625, ease-out 1 - 0.75² = 0.4375, and the first half of
  // in-out 2t² = 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.25f},
      {Ease::EaseInQuad, 0.25f, 0.0625f},
      {Ease::EaseOutQuad, 0.75f, 0.4375f},
      {Ease::EaseInOutQuad, 0.5f, 0.125f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-6) << static_cast<int>(c.ease);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.atQuarter, 1e-6) << static_cast<int>(c.ease);
  }
  // The in-out eases are symmetric about their middle.
  for (Ease e : {Ease::EaseInOutQuad, Ease::EaseInOutBack})
    for (float t : {0.1f, 0.3f, 0.45f})
      EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1 - t), 1, 1e-5) << static_cast<int>(e);
}

TEST_F(TweenTest, BackEasesOvershootByAboutATenth) {
  struct Case {
    Ease ease;
    float lowest, highest;
  };
  const Case cases[] = {
      {Ease::EaseInBack, -0.1f, 1.0f},
      {Ease::EaseOutBack, 0.0f, 1.1f},
      {Ease::EaseInOutBack, -0.1f, 1.1f},
  };
  for (const Case& c : cases) {
    // The range starts at the two end values, so a curve that never leaves 0 to 1 reports exactly
    // those.
    float lo = 0, hi = 1;
    for (int i = 0; i <= 10000; ++i) {
      const float v = Evaluate(c.ease, static_cast<float>(i) / 10000);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, c.lowest, 2e-3) << static_cast<int>(c.ease);
    EXPECT_NEAR(hi, c.highest, 2e-3) << static_cast<int>(c.ease);
  }
}

TEST_F(TweenTest, MoveReachesItsTargetExactlyAfterItsTime) {
  for (Ease e : kAllEases) {
    World w;
    GameObject* o = w.CreateObject("Mover");
    o->transform().SetPosition({1, 2, 3});
    const Vec3 target{-4.3f, 0.7f, 12.9f};
    Tween::MoveTo(o, target, 0.5f, e);
    // Seven frames make 0.4375 s, just short of the end; the eighth reaches 0.5 s.
    for (int i = 0; i < 7; ++i) w.Frame(kDt);
    EXPECT_TRUE(Tween::IsTweening(o)) << static_cast<int>(e);
    EXPECT_NE(o->transform().position(), target) << static_cast<int>(e);
    w.Frame(kDt);
    EXPECT_FALSE(Tween::IsTweening(o)) << static_cast<int>(e);
    // Exact equality is meant: the last frame has to set the target itself, as start plus
    // difference could be off by a rounding error.
    EXPECT_EQ(o->transform().position(), target) << static_cast<int>(e);
    w.Frame(kDt);
    EXPECT_EQ(o->transform().position(), target) << static_cast<int>(e);
  }
}

TEST_F(TweenTest, MoveFollowsTheEaseOnTheWay) {
  GameObject* o = MakeObject();
  Tween::MoveTo(o, {10, 0, 0}, 1, Ease::EaseOutBack);
  float highest = 0;
  for (int i = 0; i < 16; ++i) {
    world.Frame(kDt);
    highest = std::max(highest, o->transform().position().x);
  }
  // A tenth of overshoot on a way of 10 peaks near 11. The limit is lower because only 16 points
  // of the curve are seen.
  EXPECT_GT(highest, 10.5f);  // went past the target before settling on it
  EXPECT_EQ(o->transform().position().x, 10.0f);

  GameObject* linear = MakeObject();
  Tween::MoveTo(linear, {0, 8, 0}, 0.5f, Ease::Linear);
  Frames(4);
  EXPECT_NEAR(linear->transform().position().y, 4, 1e-5);
}

TEST_F(TweenTest, MoveCountsGameTimeAndHoldsAtTimeScaleZero) {
  GameObject* o = MakeObject();
  Tween::MoveTo(o, {0, 0, 8}, 0.5f, Ease::Linear);
  // Two of eight frames bring z to 2. Four frames at half speed count as two more, giving 4, and
  // the last four at full speed finish the move.
  Frames(2);
  const Vec3 held = o->transform().position();
  world.time().timeScale = 0;
  Frames(50);
  EXPECT_EQ(o->transform().position(), held);
  EXPECT_TRUE(Tween::IsTweening(o));
  world.time().timeScale = 0.5f;
  Frames(4);  // one quarter more of the move
  EXPECT_NEAR(o->transform().position().z, 4, 1e-5);
  world.time().timeScale = 1;
  Frames(4);
  EXPECT_EQ(o->transform().position(), (Vec3{0, 0, 8}));
}

TEST_F(TweenTest, NewMoveReplacesTheRunningOneFromWhereTheObjectIs) {
  GameObject* o = MakeObject();
  Tween::MoveTo(o, {8, 0, 0}, 0.5f, Ease::Linear);
  Frames(4);
  ASSERT_NEAR(o->transform().position().x, 4, 1e-5);
  // The new move keeps x at 4, where the object is now. If the old one still ran, x would go on
  // towards 8.
  Tween::MoveTo(o, {4, 0, 10}, 0.5f, Ease::Linear);
  Frames(4);
  const Vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-5);
  EXPECT_NEAR(p.z, 5, 1e-5);
  Frames(4);
  EXPECT_EQ(o->transform().position(), (Vec3{4, 0, 10}));
  EXPECT_EQ(o->components().size(), 1u);  // the object carries one mover for all its moves

  Tween::MoveTo(o, {8, 0, 0}, 0.5f, Ease::Linear);
  Frames(2);
  Tween::MoveTo(o, {-1, -1, -1}, 0);  // a move of no time lands at once and ends the other
  EXPECT_EQ(o->transform().position(), (Vec3{-1, -1, -1}));
  EXPECT_FALSE(Tween::IsTweening(o));
  // Long enough for the replaced move to have finished, so it would show if it were still running.
  Frames(8);
  EXPECT_EQ(o->transform().position(), (Vec3{-1, -1, -1}));
}

TEST_F(TweenTest, MoveUsesTheDefaultEaseOfTheTimeOfTheCall) {
  EXPECT_EQ(Tween::DefaultEase(), Ease::Linear);
  GameObject* a = MakeObject();
  Tween::MoveTo(a, {16, 0, 0}, 1);
  Tween::SetDefaultEase(Ease::EaseInQuad);
  EXPECT_EQ(Tween::DefaultEase(), Ease::EaseInQuad);
  GameObject* b = MakeObject();
  Tween::MoveTo(b, {16, 0, 0}, 1);
  Tween::SetDefaultEase(Ease::EaseOutQuad);  // later changes leave both moves as they are
  Frames(8);
  // Half-way through, linear gives 16 · 0.5 = 8 and ease-in 16 · 0.25 = 4. Had b picked up the
  // later ease-out, it would be at 12.
  EXPECT_NEAR(a->transform().position().x, 8, 1e-4);
  EXPECT_NEAR(b->transform().position().x, 4, 1e-4);
}

TEST_F(TweenTest, MoveIsInWorldSpace) {
  GameObject* parent = MakeObject({100, 0, 0});
  GameObject* child = parent->CreateChild("Child");
  // Taken as a local position, this target would leave the child at x = 100.
  Tween::MoveTo(child, {0, 5, 0}, 0.25f);
  Frames(4);
  const Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, 5, 1e-4);
}

TEST_F(TweenTest, DestroyedOrMissingObjectsBreakNothing) {
  GameObject* o = MakeObject();
  Tween::MoveTo(o, {5, 5, 5}, 1);
  Frames(3);
  world.Destroy(o);
  // Runs past the time at which the move would have ended, so a mover that outlived its object
  // would be noticed.
  Frames(20);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
  // A null object is refused with one logged error. The count was 0 just before, so the error
  // comes from this call.
  Tween::MoveTo(nullptr, {1, 1, 1}, 1);
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
  EXPECT_FALSE(Tween::IsTweening(nullptr));
  EXPECT_FALSE(Tween::IsTweening(MakeObject()));
}
