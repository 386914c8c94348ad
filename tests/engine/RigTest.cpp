#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Rig.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 50;

// The angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

RigKey K(float t, float armX, float legX, Vec3 root = {}) {
  RigKey k;
  k.time = t;
  k.euler = {{armX, 0, 0}, {legX, 0, 0}};
  k.rootOffset = root;
  return k;
}

// Two joints, "Arm" and "Leg" (under "Body", the root joint is the arm here).
std::shared_ptr<RigDefinition> TwoJointRig() {
  auto rig = std::make_shared<RigDefinition>();
  rig->joints = {"Arm", "Leg"};
  rig->rootJoint = 0;
  rig->blendTime = 0.12f;
  rig->clips.push_back({"Swing", 1.0f, true, false, {K(0, 0, 0), K(0.5f, 60, -30, {0, 1, 0})}});
  rig->clips.push_back({"Once", 0.8f, false, true, {K(0, 10, 0), K(0.4f, 50, 20), K(0.8f, 90, 40, {0, 0, 2})}});
  rig->clips.push_back({"Spin", 1.0f, false, false, {K(0, 0, 0), K(1, 360, 0)}});
  return rig;
}

std::shared_ptr<const ClipSet> Clips() {
  return std::make_shared<const ClipSet>(
      ClipSet{{{"Swing", 1.0f, true}, {"Once", 0.8f, false}, {"Spin", 1.0f, false}}});
}

TEST(RigSample, TimeZeroAndTheEndAreTheKeysThere) {
  auto rig = TwoJointRig();
  RigPose p = rig->RestPose();
  ASSERT_TRUE(rig->Sample("Once", 0, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Euler({10, 0, 0})), 0, 0.05f);
  ASSERT_TRUE(rig->Sample("Once", 0.8f, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Euler({90, 0, 0})), 0, 0.05f);
  EXPECT_NEAR(p.rootOffset.z, 2, 1e-5f);
  // Past either end a one-shot clip holds its end key.
  ASSERT_TRUE(rig->Sample("Once", 5, p));
  EXPECT_NEAR(AngleBetween(p.rotations[1], Quat::Euler({40, 0, 0})), 0, 0.05f);
  ASSERT_TRUE(rig->Sample("Once", -1, p));
  EXPECT_NEAR(AngleBetween(p.rotations[1], Quat::Identity()), 0, 0.05f);
  // A loop at its length is back at its start.
  ASSERT_TRUE(rig->Sample("Swing", 1.0f, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Identity()), 0, 0.05f);
  EXPECT_NEAR(p.rootOffset.y, 0, 1e-5f);
  EXPECT_FALSE(rig->Sample("Nope", 0, p));
}

TEST(RigSample, LoopsEaseFromTheirLastKeyBackToTheFirst) {
  auto rig = TwoJointRig();
  RigPose p = rig->RestPose();
  // Linear keys: halfway between the 0.5 s key (60) and the wrap to 0 at 1.0 s.
  ASSERT_TRUE(rig->Sample("Swing", 0.75f, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Euler({30, 0, 0})), 0, 0.05f);
  EXPECT_NEAR(p.rootOffset.y, 0.5f, 1e-5f);
  ASSERT_TRUE(rig->Sample("Swing", 1.75f, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Euler({30, 0, 0})), 0, 0.05f);
}

TEST(RigSample, SmoothCurvesPassThroughTheirKeysWithoutCorners) {
  auto rig = TwoJointRig();
  RigPose p = rig->RestPose();
  ASSERT_TRUE(rig->Sample("Once", 0.4f, p));
  EXPECT_NEAR(AngleBetween(p.rotations[0], Quat::Euler({50, 0, 0})), 0, 0.05f);
  // Just before and after the middle key the angle moves at about the same rate.
  auto angleAt = [&](float t) {
    rig->Sample("Once", t, p);
    return AngleBetween(p.rotations[0], Quat::Identity());
  };
  const float before = angleAt(0.4f) - angleAt(0.39f), after = angleAt(0.41f) - angleAt(0.4f);
  EXPECT_GT(before, 0);
  EXPECT_NEAR(before, after, 0.1f * before);
}

TEST(RigBlend, MidwayLiesBetweenTheTwoPoses) {
  auto rig = TwoJointRig();
  RigPose a = rig->RestPose(), b = rig->RestPose(), mid = rig->RestPose();
  rig->Sample("Once", 0, a);
  rig->Sample("Once", 0.8f, b);
  RigDefinition::Blend(a, b, 0.5f, mid);
  for (size_t j = 0; j < 2; ++j) {
    const float whole = AngleBetween(a.rotations[j], b.rotations[j]);
    const float first = AngleBetween(a.rotations[j], mid.rotations[j]);
    const float second = AngleBetween(mid.rotations[j], b.rotations[j]);
    EXPECT_GT(whole, 10);
    EXPECT_NEAR(first + second, whole, 0.1f);  // on the arc between them
    EXPECT_NEAR(first, second, 0.1f);
  }
  EXPECT_NEAR(mid.rootOffset.z, 1, 1e-5f);
  RigDefinition::Blend(a, b, 0, mid);
  EXPECT_NEAR(AngleBetween(mid.rotations[0], a.rotations[0]), 0, 0.05f);
  RigDefinition::Blend(a, b, 1, mid);
  EXPECT_NEAR(AngleBetween(mid.rotations[0], b.rotations[0]), 0, 0.05f);
}

TEST(RigBlend, AFullTurnBlendsWithoutTurningBack) {
  auto rig = TwoJointRig();
  RigPose spun = rig->RestPose(), rest = rig->RestPose(), mid = rig->RestPose();
  rig->Sample("Spin", 1, spun);  // 360 degrees: the same place as rest
  RigDefinition::Blend(spun, rest, 0.5f, mid);
  EXPECT_NEAR(AngleBetween(mid.rotations[0], Quat::Identity()), 0, 0.05f);
}

class RigPoserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    figure = world.CreateObject("Figure");
    figure->transform().SetPosition({3, 0, 7});
    body = figure->CreateChild("Body");
    arm = body->CreateChild("Arm");
    arm->transform().SetLocalPosition({0, 2, 0});
    arm->transform().SetLocalRotation(Quat::Euler({0, 0, 10}));  // rest turn, kept under the pose
    leg = body->CreateChild("Leg");
    clips = figure->AddComponent<Animation>();
    clips->clips = Clips();
    clips->playAutomatically = "Swing";
    poser = figure->AddComponent<RigPoser>();
    rig = TwoJointRig();
    poser->rig = rig;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // The arm's turn with its rest turn taken off.
  Quat ArmPose() const { return Quat::Euler({0, 0, 10}).Inverse() * arm->transform().localRotation(); }

  World world;
  GameObject *figure, *body, *arm, *leg;
  Animation* clips;
  RigPoser* poser;
  std::shared_ptr<RigDefinition> rig;
};

TEST_F(RigPoserTest, FollowsTheClipBeingPlayedOnTopOfTheRestTurns) {
  Frames(13);  // 0.25 s into Swing (the first frame starts the clip)
  ASSERT_TRUE(poser->bound());
  RigPose expected = rig->RestPose();
  rig->Sample("Swing", clips->time(), expected);
  EXPECT_NEAR(AngleBetween(ArmPose(), expected.rotations[0]), 0, 0.05f);
  EXPECT_NEAR(AngleBetween(leg->transform().localRotation(), expected.rotations[1]), 0, 0.05f);
  // The root joint is shifted from its rest place; the posed object itself never moves.
  EXPECT_NEAR(arm->transform().localPosition().y, 2 + expected.rootOffset.y, 1e-4f);
  EXPECT_EQ(figure->transform().position(), (Vec3{3, 0, 7}));
  EXPECT_EQ(figure->transform().localRotation(), Quat::Identity());
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(RigPoserTest, EasesFromTheShownPoseAfterASwitch) {
  Frames(13);
  const Quat before = ArmPose();
  ASSERT_TRUE(clips->Play("Once"));
  Frames(3);  // 0.06 s after the switch: about half-way through the ease
  RigPose target = rig->RestPose();
  rig->Sample("Once", clips->time(), target);
  const Quat now = ArmPose();
  const float whole = AngleBetween(before, target.rotations[0]);
  ASSERT_GT(whole, 5);
  EXPECT_GT(AngleBetween(before, now), 0.2f * whole);
  EXPECT_GT(AngleBetween(now, target.rotations[0]), 0.2f * whole);
  EXPECT_NEAR(AngleBetween(before, now) + AngleBetween(now, target.rotations[0]), whole, 1.0f);
  // Once the ease is over the clip's own pose shows.
  Frames(8);
  rig->Sample("Once", clips->time(), target);
  EXPECT_NEAR(AngleBetween(ArmPose(), target.rotations[0]), 0, 0.05f);
}

TEST_F(RigPoserTest, ShowClipPosesAtOnceAndMissingJointsAreSkipped) {
  auto partial = std::make_shared<RigDefinition>(*rig);
  partial->joints = {"Arm", "Tail"};
  poser->rig = partial;
  EXPECT_FALSE(poser->Bind());
  EXPECT_EQ(poser->joint(1), nullptr);
  ASSERT_TRUE(poser->ShowClip("Once", 0.8f));
  EXPECT_NEAR(AngleBetween(ArmPose(), Quat::Euler({90, 0, 0})), 0, 0.05f);
  EXPECT_FALSE(poser->ShowClip("Nope", 0));
  Frames(5);  // keeps running with the joint it has
  EXPECT_NEAR(leg->transform().localRotation().w, 1, 1e-6f);
}

}  // namespace

namespace {

TEST_F(RigPoserTest, AJointDestroyedOnItsOwnIsLeftAlone) {
  Frames(3);
  ASSERT_NE(poser->joint(1), nullptr);
  world.Destroy(leg);
  Frames(3);  // the frame after the destroy frees it; posing goes on with the arm
  EXPECT_EQ(poser->joint(1), nullptr);
  EXPECT_NE(poser->joint(0), nullptr);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

}  // namespace
