/*
 * Checks the visible shapes built by content/Looks by measuring them, with no image drawn. Each
 * renderer is reduced to a world-space box, and the boxes are merged to give heights, widths and
 * gaps that are compared with the sizes the game uses. Runner poses are mostly set directly at a
 * clip time and then measured, while one test runs world frames to watch the blend between clips.
 * Further tests check that looks leave the host object as it was, that scenery is repeatable, and
 * that materials and draw batches stay few.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/Looks.h"
#include "content/RunnerAnimation.h"
#include "content/Track.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Rig.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshGen.h"
#include "engine/render/RenderComponents.h"

using namespace brisko::content;
using engine::GameObject;
using engine::MeshKind;
using engine::MeshRenderer;
using engine::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A box that starts inside out, min at +infinity and max at -infinity, so the first point added
// becomes both ends. An untouched box stays inverted, which is how an empty one is recognised.
struct Bounds {
  Vec3 min{kInf, kInf, kInf}, max{-kInf, -kInf, -kInf};
  void Add(Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  void Add(const Bounds& b) {
    // An empty box is skipped: adding its infinite corners as points would stretch this one to
    // infinity. Testing x alone is enough, since a point sets the three axes together.
    if (b.min.x <= b.max.x) Add(b.min), Add(b.max);
  }
  Vec3 Centre() const { return (min + max) * 0.5f; }
};

// World-space bounds of one drawn part: the ends of its three axes, and its corners (pulled
// in onto the surface for round meshes).
Bounds BoundsOf(const MeshRenderer& r) {
  const engine::Transform& t = r.gameObject()->transform();
  const bool square = r.mesh == MeshKind::Box || r.mesh == MeshKind::Ramp || r.mesh == MeshKind::Quad;
  // A corner at 0.29 on each axis is 0.29 * sqrt(3) = 0.502 from the centre, so it sits on a
  // sphere of radius 0.5. Corners at 0.5 would make round parts look far too big once rotated. A
  // ramp is measured by its whole box, whatever its rampLow.
  const float k = square ? 0.5f : 0.29f;
  Bounds b;
  // The order matters: the unit point is scaled to the part's size, turned, moved by the part's
  // offset, and last taken through the object's transform into the world.
  auto add = [&](Vec3 unit) { b.Add(t.TransformPoint(r.offset + r.rotation * Vec3::Scale(r.size, unit))); };
  // The six axis ends give round meshes their full extent, which the pulled-in corners alone would
  // miss.
  for (float s : {-0.5f, 0.5f}) {
    add({s, 0, 0});
    add({0, s, 0});
    add({0, 0, s});
  }
  for (float x : {-k, k})
    for (float y : {-k, k})
      for (float z : {-k, k}) add({x, y, z});
  return b;
}

// Inactive children count by default. The coin looks are handed out inactive, so they would
// otherwise measure as empty.
std::vector<MeshRenderer*> Renderers(const GameObject& root, bool includeInactive = true) {
  std::vector<MeshRenderer*> out;
  root.GetComponentsInChildren<MeshRenderer>(out, includeInactive);
  return out;
}

// Merges the boxes of everything drawn under root; with no renderers the result is the inverted
// empty box.
Bounds BoundsOf(const GameObject& root, bool includeInactive = true) {
  Bounds b;
  for (MeshRenderer* r : Renderers(root, includeInactive)) b.Add(BoundsOf(*r));
  return b;
}

bool Glows(const engine::Material& m) {
  // Any one of the three is enough. The emission channels are summed, so 0.2 + 0.1 + 0.1 = 0.4
  // glows while 0.1 in a single channel does not.
  return m.unlit || m.emission.r + m.emission.g + m.emission.b > 0.3f || m.texture == engine::ProceduralTexture::Glow;
}

// gtest builds a new fixture for each test, so the world starts empty each time. The log is global
// and has to be cleared by hand, or an error count would include earlier tests.
class LooksTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::GlobalLog().Clear(); }

  // A runner as the run scene makes one: the clip player on "Model", the figure under it.
  GameObject* Runner(const CharacterLook& look) {
    GameObject* runner = world.CreateObject(look.name);
    GameObject* model = runner->CreateChild("Model");
    model->AddComponent<engine::Animation>()->clips = RunnerClips();
    AttachRunnerLook(*model, look);
    // Returns the model, not the runner above it, because the clip player and the poser are both
    // found there.
    return model;
  }

  engine::World world;
};

// ---------------------------------------------------------------------------------------
// The runner and its poses

TEST_F(LooksTest, EveryRunnerClipHasAPoseThatFitsTheClip) {
  // Clip names, lengths and looping are held in two places, the rig and the clip list. They must
  // agree, as a clip is looked up in the rig by the name it has in the list.
  auto rig = RunnerRig();
  ASSERT_TRUE(rig);
  for (const engine::ClipInfo& info : RunnerClips()->clips) {
    const engine::RigClip* clip = rig->FindClip(info.name);
    ASSERT_NE(clip, nullptr) << info.name;
    EXPECT_FLOAT_EQ(clip->length, info.length) << info.name;
    EXPECT_EQ(clip->loop, info.loop) << info.name;
    ASSERT_FALSE(clip->keys.empty()) << info.name;
    // Starting below zero lets a first key at time 0 pass the strict comparison; after that, two
    // keys at the same time fail.
    float last = -1;
    for (const engine::RigKey& k : clip->keys) {
      EXPECT_GT(k.time, last) << info.name;
      EXPECT_LE(k.time, info.length + 1e-5f) << info.name;
      // A key holds one rotation per joint, so adding a joint to the rig means extending every
      // key.
      EXPECT_EQ(k.euler.size(), rig->joints.size()) << info.name;
      last = k.time;
    }
  }
}

TEST_F(LooksTest, EveryCharacterBindsEveryJointAndDiffersFromTheOthers) {
  // An outfit is the ordered list of material pointers on a figure. Equal lists collapse in the
  // set, so its size at the end equals the character count only if no two figures share an outfit.
  std::set<std::vector<const engine::Material*>> outfits;
  for (int i = 0; i < kCharacterCount; ++i) {
    GameObject* model = Runner(Character(i));
    auto* poser = model->GetComponent<engine::RigPoser>();
    ASSERT_NE(poser, nullptr);
    // Bind has to succeed for each character, as the same clips pose them all and a joint missing
    // from one figure would be left out of its movement.
    EXPECT_TRUE(poser->Bind()) << Character(i).name;
    std::vector<const engine::Material*> outfit;
    for (MeshRenderer* r : Renderers(*model)) outfit.push_back(r->sharedMaterial.get());
    outfits.insert(outfit);
    // Origin at the feet, about the runner's height, facing along the track.
    Bounds b = BoundsOf(*model);
    EXPECT_NEAR(b.min.y, 0, 0.12f);
    EXPECT_NEAR(b.max.y, kRunnerSize.y, 0.25f);
    EXPECT_LT(b.max.x - b.min.x, kRunnerSize.x + 0.3f);
  }
  EXPECT_EQ(outfits.size(), static_cast<size_t>(kCharacterCount));
}

// Every pose of every clip, sampled through the clip: nothing sinks into the ground and
// the figure stays about its own size.
TEST_F(LooksTest, NoPoseSinksIntoTheGround) {
  GameObject* model = Runner(Character(0));
  auto* poser = model->GetComponent<engine::RigPoser>();
  // Samples each clip every 0.025 s, 25 poses for one of 0.6 s. The small slack keeps the last
  // pose in when the summed float steps land slightly past the clip's length.
  for (const engine::RigClip& clip : RunnerRig()->clips)
    for (float t = 0; t <= clip.length + 1e-4f; t += 0.025f) {
      ASSERT_TRUE(poser->ShowClip(clip.name, t));
      Bounds b = BoundsOf(*model);
      EXPECT_GT(b.min.y, -0.2f) << clip.name << " at " << t;
      EXPECT_LT(b.max.y, kRunnerSize.y + 0.9f) << clip.name << " at " << t;
      // Jump is the one clip allowed to lift the whole figure by 1 or more.
      if (clip.name != "Jump") {
        EXPECT_LT(b.min.y, 1.0f) << clip.name << " at " << t;  // no pose floats off the ground
      }
    }
}

// Poses the first character at an exact clip time without running frames. At sets the pose and
// Where reads it, so Where reports whatever the latest At left behind.
class LooksRunnerPoses : public LooksTest {
 protected:
  void SetUp() override {
    LooksTest::SetUp();
    model = Runner(Character(0));
    poser = model->GetComponent<engine::RigPoser>();
  }
  Bounds At(const char* clip, float t) {
    // Expects rather than asserts, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(poser->ShowClip(clip, t));
    return BoundsOf(*model);
  }
  Vec3 Where(const char* joint) {
    GameObject* o = nullptr;
    // A std::function, so that the lambda can call itself. The search covers everything below the
    // model and does not stop at a hit: if a name occurred twice, the last one visited would win.
    std::function<void(GameObject&)> find = [&](GameObject& g) {
      for (GameObject* c : g.children()) {
        if (c->name() == joint) o = c;
        find(*c);
      }
    };
    find(*model);
    EXPECT_NE(o, nullptr) << joint;
    // A missing joint has already failed the expectation; the zero vector just keeps the test from
    // dereferencing null.
    return o ? o->transform().position() : Vec3{};
  }
  GameObject* model = nullptr;
  engine::RigPoser* poser = nullptr;
};

TEST_F(LooksRunnerPoses, TheRunCycleSwingsArmsAndLegsInTurn) {
  At("Run", 0);
  // Forward is +z, so a positive difference means that the left leg leads.
  const float leftFootAhead = Where("ShinL").z - Where("ShinR").z;
  const float rightHandAhead = Where("ForearmR").z - Where("ForearmL").z;
  // At 0.3 s the legs must have swapped, which the change of sign from above 0.4 to below -0.4
  // shows.
  At("Run", 0.3f);
  const float leftFootAheadLater = Where("ShinL").z - Where("ShinR").z;
  EXPECT_GT(leftFootAhead, 0.4f);
  EXPECT_LT(leftFootAheadLater, -0.4f);
  EXPECT_GT(rightHandAhead, 0.3f);  // the arm opposite the leading leg swings forward
  // The body bobs: higher mid-stride than at the footfall.
  EXPECT_GT(At("Run", 0.15f).max.y, At("Run", 0).max.y + 0.05f);
}

TEST_F(LooksRunnerPoses, StepsLeanIntoTheChangeOfLane) {
  At("StepLeft", 0.09f);
  // Left is -x: the head has to be shifted to the side of the new lane relative to the hips, so
  // moving the whole body sideways would not pass.
  EXPECT_LT(Where("Head").x - Where("Hips").x, -0.15f);
  At("StepRight", 0.09f);
  EXPECT_GT(Where("Head").x - Where("Hips").x, 0.15f);
}

TEST_F(LooksRunnerPoses, TheJumpTucksTheFeetUp) {
  // The mid-stride running pose serves as the standing height that the tucked figure is compared
  // with.
  const float standing = At("Run", 0.15f).max.y - At("Run", 0.15f).min.y;
  Bounds tuck = At("Jump", 0.32f);
  // Two separate conditions: the figure is at least 0.5 shorter than when running, and its lowest
  // point is clear of the ground. Lifting a stretched body would meet only the second.
  EXPECT_LT(tuck.max.y - tuck.min.y, standing - 0.5f);
  EXPECT_GT(tuck.min.y, 0.4f);
}

TEST_F(LooksRunnerPoses, TheMagnetRunHoldsTheRightHandUp) {
  At("RunMagnet", 0.2f);
  EXPECT_GT(Where("ForearmR").y, Where("Head").y);
  // The plain run at the same time is the control: there the hand stays below the head, so the
  // raised arm comes from the magnet clip.
  At("Run", 0.2f);
  EXPECT_LT(Where("ForearmR").y, Where("Head").y);
}

TEST_F(LooksRunnerPoses, FlyingTrailsTheLegsAndReachesForward) {
  At("Flying", 0.25f);
  const Vec3 hips = Where("Hips");
  // Both legs lie behind the hips and the left arm ahead of them, measured against the hips so
  // that the figure's own place does not matter.
  EXPECT_LT(Where("ShinL").z, hips.z);
  EXPECT_LT(Where("ShinR").z, hips.z);
  EXPECT_GT(Where("ForearmL").z, hips.z + 0.3f);
}

TEST_F(LooksRunnerPoses, TheTwoDeathsEndLyingOnTheBackAndFaceDown) {
  Bounds back = At("DeathOne", 1.0f);
  // Low overall height shows that the body is lying down; the head's place along z relative to the
  // hips then tells the two falls apart.
  EXPECT_LT(back.max.y, 1.3f);
  EXPECT_LT(Where("Head").z, Where("Hips").z - 0.6f);  // fell back, head towards the camera
  Bounds front = At("DeathTwo", 1.2f);
  EXPECT_LT(front.max.y, 1.3f);
  EXPECT_GT(Where("Head").z, Where("Hips").z + 0.6f);  // crumpled forward
}

// The high bar is rolled under: the rolled-up runner fits below the lowest thing hanging
// over the middle of the lane, the running one does not.
TEST_F(LooksRunnerPoses, TheRollFitsUnderTheHighBarWhileRunningDoesNot) {
  // The bar stands at the world origin like the runner, so their heights can be compared directly.
  GameObject* bar = world.CreateObject("Large");
  AttachLargeBarigadeLook(*bar, MapStyleFor(0));
  float lowestOverhead = kInf;
  for (MeshRenderer* r : Renderers(*bar)) {
    Bounds b = BoundsOf(*r);
    // Keeps parts that start above 0.5 and reach into the middle 1.6 of the lane, which drops the
    // feet and any posts at the sides. The lowest underside among them is the clearance.
    if (b.min.y > 0.5f && b.min.x < 0.8f && b.max.x > -0.8f) lowestOverhead = std::min(lowestOverhead, b.min.y);
  }
  // If nothing hung over the lane, the limit would still be infinite and every roll pose would
  // pass under it.
  ASSERT_LT(lowestOverhead, kInf);
  // Covers the rolled-up stretch from 0.15 to about 0.5 s; the moments of going down and getting
  // up are not held to the limit.
  for (float t = 0.15f; t <= 0.5f; t += 0.05f) EXPECT_LT(At("Roll", t).max.y, lowestOverhead) << t;
  for (float t = 0; t < 0.6f; t += 0.05f) EXPECT_GT(At("Run", t).max.y, lowestOverhead) << t;
}

TEST_F(LooksRunnerPoses, ThePoserEasesBetweenClipsInTheRunningWorld) {
  auto* clips = model->GetComponent<engine::Animation>();
  clips->Play("Run");
  // A third of a second of running settles the pose before the switch, so what follows shows the
  // blend from Run to Roll.
  for (int i = 0; i < 20; ++i) world.Frame(1.0f / 60);
  const engine::Quat before = poser->pose().rotations[0];
  clips->Play("Roll");
  // Two frames, about 0.03 s, are meant to land inside the blend; many more and the pose could
  // already have reached the roll.
  world.Frame(1.0f / 60);
  world.Frame(1.0f / 60);
  // The target is sampled from the rig at the player's current time, giving what joint 0 would be
  // with no easing at all.
  engine::RigPose roll = RunnerRig()->RestPose();
  RunnerRig()->Sample("Roll", clips->time(), roll);
  const engine::Quat now = poser->pose().rotations[0];
  auto angle = [](engine::Quat a, engine::Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The clamp
    // matters because rounding can push the product just over 1, where acos gives NaN. A product
    // of 0.5 means 2 * 60 = 120 degrees.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(d, 1.0f)) * engine::kRad2Deg;
  };
  EXPECT_GT(angle(now, roll.rotations[0]), 1.0f);  // still on its way
  // The joint has turned less from its old pose than the full way to the roll would take, so it is
  // between the two and has not overshot.
  EXPECT_LT(angle(before, now), angle(before, roll.rotations[0]));
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Looks only add what is drawn

struct Before {
  Vec3 position, scale;
  engine::Quat rotation;
  std::string tag;
  // The number of components is also the index of the first one added later, which
  // ExpectOnlyDrawnParts relies on.
  size_t components;
};

// Has to be called after the test has finished setting up the object and before the look is
// attached; anything added in between would count as the look's doing.
Before Take(GameObject& o) {
  return {o.transform().localPosition(), o.transform().localScale(), o.transform().localRotation(), o.tag(),
          o.components().size()};
}

// Nothing but renderers was added (the runner's model also gets its poser), and the
// object keeps its place, size, tag and what it had.
void ExpectOnlyDrawnParts(GameObject& o, const Before& before, const std::string& what, bool poser = false) {
  EXPECT_EQ(o.transform().localPosition(), before.position) << what;
  EXPECT_EQ(o.transform().localScale(), before.scale) << what;
  EXPECT_EQ(o.transform().localRotation(), before.rotation) << what;
  EXPECT_EQ(o.tag(), before.tag) << what;
  // This assertion ends the helper alone, not the test that called it.
  ASSERT_GE(o.components().size(), before.components) << what;
  // Looks at components from the old count onward, which supposes that new ones are appended at
  // the end.
  for (size_t i = before.components; i < o.components().size(); ++i) {
    const engine::Component* c = o.components()[i].get();
    const bool ok = dynamic_cast<const MeshRenderer*>(c) || (poser && dynamic_cast<const engine::RigPoser*>(c));
    EXPECT_TRUE(ok) << what << " added " << c->TypeName();
  }
  // Children are held to a stricter rule than the object itself: renderers and nothing else, with
  // no exception for a poser, and no tag at any depth.
  std::function<void(const GameObject&)> visit = [&](const GameObject& g) {
    for (const GameObject* child : g.children()) {
      EXPECT_TRUE(child->tag().empty()) << what << ": " << child->name() << " is tagged " << child->tag();
      for (const auto& c : child->components())
        EXPECT_NE(dynamic_cast<const MeshRenderer*>(c.get()), nullptr)
            << what << ": " << child->name() << " has " << c->TypeName();
      visit(*child);
    }
  };
  visit(o);
  // A look that did nothing would pass all the checks above, so it must also draw something.
  EXPECT_FALSE(Renderers(o).empty()) << what << " draws nothing";
}

TEST_F(LooksTest, LooksAddNoCollidersTagsOrBehaviourAndLeaveTheObjectAlone) {
  using Attach = std::function<void(GameObject&)>;
  const MapStyle& city = MapStyleFor(0);
  const MapStyle& snow = MapStyleFor(1);
  // A new look belongs in this table; the loop below then applies the same rules to it.
  const std::vector<std::pair<std::string, Attach>> looks = {
      {"red train", [&](GameObject& o) { AttachTrainLook(o, city, false); }},
      {"green train", [&](GameObject& o) { AttachTrainLook(o, snow, true); }},
      {"slant train", [&](GameObject& o) { AttachSlantTrainLook(o, city); }},
      {"small barricade", [&](GameObject& o) { AttachSmallBarigadeLook(o, city); }},
      {"large barricade", [&](GameObject& o) { AttachLargeBarigadeLook(o, snow); }},
      {"coin", [&](GameObject& o) { AttachCoinLooks(o, Character(1)); }},
      {"magnet pickup", [&](GameObject& o) { AttachPickupLook(o, 0); }},
      {"slow-time pickup", [&](GameObject& o) { AttachPickupLook(o, 1); }},
      {"jetpack pickup", [&](GameObject& o) { AttachPickupLook(o, 2); }},
      {"platform", [&](GameObject& o) { AttachPlatformLook(o, snow, 200); }},
      {"city scenery", [&](GameObject& o) { BuildSceneryFor(o, city, 200, 0); }},
      {"snow scenery", [&](GameObject& o) { BuildSceneryFor(o, snow, 200, 0); }},
      {"magnet", [&](GameObject& o) { AttachMagnetLook(o); }},
      {"jetpack", [&](GameObject& o) { AttachJetpackLook(o); }},
  };
  for (const auto& [what, attach] : looks) {
    GameObject* o = world.CreateObject(what);
    // Tag, position, rotation and scale all get values that differ from the usual defaults, so a
    // look that reset any of them would be noticed.
    o->SetTag("Train");
    o->transform().SetLocalPosition({7, 0, 40});
    o->transform().SetLocalRotation(engine::Quat::Euler({0, 30, 0}));
    o->transform().SetLocalScale({1, 2, 1});
    // Added before the snapshot, so it counts as part of the original object. Its size needs a
    // check of its own below, because the helper inspects only added components.
    auto* collider = o->AddComponent<engine::Collider>();
    collider->size = {5, 9, 20};
    const Before before = Take(*o);
    attach(*o);
    ExpectOnlyDrawnParts(*o, before, what);
    EXPECT_EQ(collider->size, (Vec3{5, 9, 20})) << what;
  }
  // The runner is handled apart: its look goes on a model that already has a clip player, and it
  // is the one case in which a RigPoser may be added.
  GameObject* runner = world.CreateObject("Runner");
  GameObject* model = runner->CreateChild("Model");
  model->AddComponent<engine::Animation>()->clips = RunnerClips();
  const Before before = Take(*model);
  AttachRunnerLook(*model, Character(2));
  ExpectOnlyDrawnParts(*model, before, "runner", true);
}

TEST_F(LooksTest, TheCameraGetsASunFromAboveAndTheMapsSky) {
  for (int map : {0, 1}) {
    // A world for each map, so that Find cannot return the sun of the map before.
    engine::World w;
    GameObject* camera = w.CreateObject("Main Camera");
    camera->transform().SetPosition(kCameraStart);
    const Before before = Take(*camera);
    AttachCamera(*camera, MapStyleFor(map));
    EXPECT_EQ(camera->transform().localPosition(), before.position);
    EXPECT_NE(camera->GetComponent<engine::Camera>(), nullptr);
    GameObject* sun = w.Find("Sun");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->GetComponent<engine::Light>(), nullptr);
    const Vec3 towards = sun->transform().rotation() * Vec3::Forward();
    // The y of a unit direction is the sine of its slope, so below -0.5 means that the light falls
    // more than 30 degrees under the horizontal.
    EXPECT_LT(towards.y, -0.5f);  // shining down
    EXPECT_GT(towards.x, 0.1f);   // from the left
    auto* look = sun->GetComponent<engine::SceneLook>();
    ASSERT_NE(look, nullptr);
    const Rgb sky = MapStyleFor(map).skyTop;
    EXPECT_FLOAT_EQ(look->skyTop.b, sky.b);
    EXPECT_LT(look->fogStart, look->fogEnd);
  }
}

// ---------------------------------------------------------------------------------------
// Shapes of the track's things

TEST_F(LooksTest, TrainsHaveLitWindowsHeadlightsAndTheirLivery) {
  // Collects the body materials of both trains, so a size of exactly two at the end means that red
  // and green differ.
  std::set<const engine::Material*> liveries;
  for (bool green : {false, true}) {
    GameObject* train = world.CreateObject("Train");
    AttachTrainLook(*train, MapStyleFor(0), green);
    Bounds b = BoundsOf(*train);
    EXPECT_NEAR(b.max.y, kTrainHeight, 0.2f);
    EXPECT_NEAR(b.max.x - b.min.x, kTrainWidth, 0.3f);
    EXPECT_NEAR(b.max.z - b.min.z, kTrainLength, 0.5f);
    int windows = 0, lights = 0;
    for (MeshRenderer* r : Renderers(*train)) {
      if (r->sharedMaterial->texture == engine::ProceduralTexture::Windows) ++windows;
      // The train's near end is at z 0, so a glowing part that starts before 0.2 is on its front.
      // Lit windows further along are not counted as headlights.
      if (Glows(*r->sharedMaterial) && BoundsOf(*r).min.z < 0.2f) ++lights;
      // Picks the car bodies by size: boxes that reach from below 2 to above 7. Smaller trim is
      // left out, as its materials would spoil the count of liveries.
      if (r->mesh == MeshKind::Box && BoundsOf(*r).max.y > 7 && BoundsOf(*r).min.y < 2)
        liveries.insert(r->sharedMaterial.get());
    }
    EXPECT_GE(windows, 1);
    EXPECT_GE(lights, 2);  // two headlights on the near end
  }
  EXPECT_EQ(liveries.size(), 2u);
}

TEST_F(LooksTest, TheSlantTrainIsARampRisingToTheRoof) {
  GameObject* slant = world.CreateObject("Slant");
  AttachSlantTrainLook(*slant, MapStyleFor(1));
  bool ramp = false, stripes = false;
  for (MeshRenderer* r : Renderers(*slant)) {
    if (r->mesh != MeshKind::Ramp) continue;
    Bounds b = BoundsOf(*r);
    // The same part must meet all three conditions: almost nothing at its low end, a top within
    // 0.2 of the roof, and nearly the full length of a train. The stripes may be on another ramp.
    ramp = ramp || (r->rampLow < 0.05f && b.max.y > kTrainHeight - 0.2f && b.max.z - b.min.z > kTrainLength - 0.5f);
    stripes = stripes || r->sharedMaterial->texture == engine::ProceduralTexture::Stripes;
  }
  EXPECT_TRUE(ramp);
  EXPECT_TRUE(stripes);
}

TEST_F(LooksTest, BarricadesDifferInShapeALowHurdleAndAHighBar) {
  GameObject* small = world.CreateObject("Small");
  AttachSmallBarigadeLook(*small, MapStyleFor(0));
  GameObject* large = world.CreateObject("Large");
  AttachLargeBarigadeLook(*large, MapStyleFor(0));
  const Bounds s = BoundsOf(*small), l = BoundsOf(*large);
  EXPECT_LT(s.max.y, 2.0f);
  EXPECT_GE(l.max.y, kLargeBarigadeHeight);  // as tall as the zone no jump clears
  EXPECT_NEAR(s.max.x - s.min.x, kTrainWidth, 0.5f);
  // Over the middle of the lane: the hurdle blocks low down, the bar is open below.
  auto blocks = [&](GameObject& o, float lo, float hi) {
    // A single part has to cross the lane from beyond -1 to beyond 1 and overlap the height band.
    // One from y 1.0 to 1.2 blocks the band 0.9 to 1.5, while side posts never do, being too
    // narrow.
    for (MeshRenderer* r : Renderers(o)) {
      Bounds b = BoundsOf(*r);
      if (b.min.x < -1 && b.max.x > 1 && b.min.y < hi && b.max.y > lo) return true;
    }
    return false;
  };
  EXPECT_TRUE(blocks(*small, 0.9f, 1.5f));
  // The band from 0.3 to 2.0 has to be open under the bar, and the next check finds the bar itself
  // between 3.3 and 4.7.
  EXPECT_FALSE(blocks(*large, 0.3f, 2.0f));
  EXPECT_TRUE(blocks(*large, 3.3f, 4.7f));
  bool striped = false;
  for (MeshRenderer* r : Renderers(*large))
    striped = striped || r->sharedMaterial->texture == engine::ProceduralTexture::Stripes;
  EXPECT_TRUE(striped);
}

TEST_F(LooksTest, CoinsComeInInactiveAlternativeLooks) {
  GameObject* coin = world.CreateObject("Coin");
  std::vector<GameObject*> looks = AttachCoinLooks(*coin, Character(0));
  ASSERT_GE(looks.size(), 2u);
  for (GameObject* l : looks) {
    EXPECT_EQ(l->parent(), coin);
    // The looks are alternatives, so all are handed back switched off and the caller chooses which
    // to show.
    EXPECT_FALSE(l->activeSelf());
    bool disc = false;
    for (MeshRenderer* r : Renderers(*l)) disc = disc || r->mesh == MeshKind::CoinDisc;
    EXPECT_TRUE(disc) << l->name();
    Bounds b = BoundsOf(*l);
    // A centre at 1.2 and a height of 1.4 put the coin between about 0.5 and 1.9 above the ground,
    // the same for each look, so swapping them does not make it jump.
    EXPECT_NEAR(b.Centre().y, 1.2f, 0.05f) << l->name();
    EXPECT_NEAR(b.max.y - b.min.y, 1.4f, 0.15f) << l->name();
  }
}

TEST_F(LooksTest, PickupsGlowAndEachHasAShapeOfItsOwn) {
  // A shape is the multiset of mesh kinds used, so sizes and colours do not count: two pickups
  // built from the same meshes would collapse into one entry.
  std::set<std::multiset<MeshKind>> shapes;
  for (int kind = 0; kind < 3; ++kind) {
    GameObject* p = world.CreateObject("Pickup");
    AttachPickupLook(*p, kind);
    std::multiset<MeshKind> meshes;
    bool halo = false, glowing = false;
    Bounds solid;
    for (MeshRenderer* r : Renderers(*p)) {
      // The transparent halo is set aside before anything else is measured. It would otherwise
      // shift the centre, and would make the glow check pass by itself.
      if (r->sharedMaterial->texture == engine::ProceduralTexture::Glow && r->sharedMaterial->transparent) {
        halo = true;
        continue;
      }
      meshes.insert(r->mesh);
      glowing = glowing || Glows(*r->sharedMaterial);
      solid.Add(BoundsOf(*r));
    }
    EXPECT_TRUE(halo) << kind;
    EXPECT_TRUE(glowing) << kind;
    EXPECT_NEAR(solid.Centre().y, 1.5f, 0.25f) << kind;
    shapes.insert(meshes);
  }
  EXPECT_EQ(shapes.size(), 3u);
}

TEST_F(LooksTest, ThePlatformLaysThreeTracksAlongItsLengthInPiecesThatFollowTheBend) {
  GameObject* platform = world.CreateObject("Platform");
  AttachPlatformLook(*platform, MapStyleFor(1), 120);
  const Bounds b = BoundsOf(*platform);
  EXPECT_NEAR(b.min.z, 0, 0.01f);
  EXPECT_NEAR(b.max.z, 120, 0.01f);
  for (float lane : {-kLaneSpacing, 0.0f, kLaneSpacing}) {
    // Lengths laid of each rail and of the sleeper bed.
    float left = 0, right = 0, bed = 0;
    for (MeshRenderer* r : Renderers(*platform)) {
      Bounds rb = BoundsOf(*r);
      const float along = rb.max.z - rb.min.z;
      // Holds for every piece of the platform. A length of 120 therefore needs at least five
      // pieces per rail, as four of 25 reach just 100.
      EXPECT_LE(along, 25.01f);  // corners often enough for the curved world to bend it
      // Sideways distance from the lane's centre: the rails are expected 0.75 to either side and
      // the sleepers in the middle, known by their Planks texture.
      const float dx = rb.Centre().x - lane;
      if (std::abs(dx + 0.75f) < 0.1f) left += along;
      if (std::abs(dx - 0.75f) < 0.1f) right += along;
      if (std::abs(dx) < 0.1f && r->sharedMaterial->texture == engine::ProceduralTexture::Planks) bed += along;
    }
    // The pieces of each strip must add up to the platform's length: a missing piece makes the sum
    // fall short and a doubled one makes it too long.
    EXPECT_NEAR(left, 120, 0.01f) << lane;
    EXPECT_NEAR(right, 120, 0.01f) << lane;
    EXPECT_NEAR(bed, 120, 0.01f) << lane;
  }
}

using Layout = std::vector<std::tuple<int, float, float, float, const engine::Material*>>;
// Lists mesh, centre and material in the order the renderers are found. Floats are compared
// exactly, so two layouts match only if they were built by the same steps; object names play no
// part.
Layout LayoutOf(const GameObject& root) {
  Layout out;
  for (MeshRenderer* r : Renderers(root)) {
    Bounds b = BoundsOf(*r);
    out.emplace_back(static_cast<int>(r->mesh), b.Centre().x, b.Centre().y, b.Centre().z, r->sharedMaterial.get());
  }
  return out;
}

TEST_F(LooksTest, SceneryDiffersBetweenTheMapsAndFollowsItsVariant) {
  std::map<int, Layout> layouts;
  for (int map : {0, 1}) {
    const MapStyle& style = MapStyleFor(map);
    GameObject* a = world.CreateObject("A");
    // The last argument picks the variant: 3 is built twice and must repeat exactly, while 4 must
    // differ.
    BuildSceneryFor(*a, style, 200, 3);
    GameObject* again = world.CreateObject("Again");
    BuildSceneryFor(*again, style, 200, 3);
    GameObject* other = world.CreateObject("Other");
    BuildSceneryFor(*other, style, 200, 4);
    EXPECT_EQ(LayoutOf(*a), LayoutOf(*again)) << map;
    EXPECT_NE(LayoutOf(*a), LayoutOf(*other)) << map;
    // Beside the track, never on it.
    for (MeshRenderer* r : Renderers(*a)) {
      Bounds b = BoundsOf(*r);
      // Three lanes reach 1.5 spacings to each side of the centre, and 2 more are kept free. A
      // part must lie wholly on one side, so one that arches over the track fails too.
      EXPECT_TRUE(b.min.x > 1.5f * kLaneSpacing + 2 || b.max.x < -(1.5f * kLaneSpacing + 2)) << map;
    }
    int cones = 0, bricks = 0;
    float warm = 0;
    for (MeshRenderer* r : Renderers(*a)) {
      cones += r->mesh == MeshKind::Cone;
      bricks += r->sharedMaterial->texture == engine::ProceduralTexture::Bricks;
      const engine::Color c = r->sharedMaterial->color;
      // Red minus blue, summed over the parts: above zero the scenery is warm on the whole, below
      // zero cold. Single parts may go the other way.
      warm += c.r - c.b;
    }
    if (map == 0) {
      EXPECT_GT(bricks, 0);  // buildings
      EXPECT_EQ(cones, 0);
      EXPECT_GT(warm, 0);
    } else {
      EXPECT_GT(cones, 0);  // pines
      EXPECT_EQ(bricks, 0);
      EXPECT_LT(warm, 0);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Cost: shared materials, few batches

// The renderer draws one batch per mesh (capsules and ramps by their shape variant) and
// material.
using BatchKey = std::tuple<int, int, const engine::Material*>;
BatchKey KeyOf(const MeshRenderer& r) {
  // Stays 0 for meshes that have a single shape; capsules and ramps with different variants cannot
  // share a batch even with the same material.
  int variant = 0;
  // The floor of 0.0001 on the width keeps a zero-width capsule from dividing by zero.
  if (r.mesh == MeshKind::Capsule) variant = engine::render::CapsuleVariant(r.size.y / std::max(r.size.x, 1e-4f));
  if (r.mesh == MeshKind::Ramp) variant = engine::render::RampVariant(r.rampLow);
  return {static_cast<int>(r.mesh), variant, r.sharedMaterial.get()};
}

TEST_F(LooksTest, OneMapsLooksShareAModestSetOfMaterials) {
  for (int map : {0, 1}) {
    // A world for each map, so the limits below apply to one map's looks at a time.
    engine::World w;
    const MapStyle& style = MapStyleFor(map);
    GameObject* root = w.CreateObject("Everything");
    for (int i = 0; i < kCharacterCount; ++i) {
      GameObject* runner = root->CreateChild(Character(i).name);
      GameObject* model = runner->CreateChild("Model");
      model->AddComponent<engine::Animation>()->clips = RunnerClips();
      AttachRunnerLook(*model, Character(i));
      AttachMagnetLook(*runner->CreateChild("Magnet"));
      AttachJetpackLook(*runner->CreateChild("JetPack"));
    }
    AttachCoinLooks(*root->CreateChild("Coin"), Character(map));
    for (int kind = 0; kind < 3; ++kind) AttachPickupLook(*root->CreateChild("Pickup"), kind);
    AttachTrainLook(*root->CreateChild("Red"), style, false);
    AttachTrainLook(*root->CreateChild("Green"), style, true);
    AttachSlantTrainLook(*root->CreateChild("Slant"), style);
    AttachSmallBarigadeLook(*root->CreateChild("Small"), style);
    AttachLargeBarigadeLook(*root->CreateChild("Large"), style);
    GameObject* platform = root->CreateChild("Platform");
    AttachPlatformLook(*platform, style, 200);
    BuildSceneryFor(*platform, style, 200, 0);
    AddSceneryMovers(*platform, style);
    // The camera stands outside root, so what it brings is not part of the counts.
    AttachCamera(*w.CreateObject("Camera"), style);

    std::set<const engine::Material*> materials;
    std::set<BatchKey> batches;
    for (MeshRenderer* r : Renderers(*root)) {
      // Ends the test on a missing material, since the lines after it dereference the pointer.
      ASSERT_TRUE(r->sharedMaterial) << r->gameObject()->name();
      // Materials are told apart by address. Two equal ones created separately count twice, so a
      // look that makes its own instead of sharing pushes the count up.
      materials.insert(r->sharedMaterial.get());
      batches.insert(KeyOf(*r));
      // Every look bends with its map's track.
      EXPECT_EQ(r->sharedMaterial->GetVector("_QOffset"), style.curve);
    }
    EXPECT_LE(materials.size(), 40u) << style.name;
    // The batch limit is higher than the material limit because one material used on several
    // meshes costs a batch for each of them.
    EXPECT_LE(batches.size(), 110u) << style.name;
  }
}

}  // namespace
