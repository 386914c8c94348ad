/*
 * Builds what the player sees from primitive meshes: runner figures, magnet, jetpack, coins,
 * trains, barriers and track, as well as the camera and sun. Colours come from two static tables,
 * and the address of a character's entry doubles as its identity for the material cache and the
 * choice of headgear. The runner is a tree of joint objects, while its clips are lists of poses
 * indexed by the same joint enum, so joint names, joint order and hip height have to agree between
 * the two. Rigs and character materials are made on first use, kept in function statics and shared
 * by later callers. Functions that take a map style pass its curve on before they build anything.
 */
#include "content/Looks.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include "content/Scenery.h"
#include "engine/anim/Rig.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/core/AnimationNames.h"

namespace brisko::content {

using engine::GameObject;
using engine::MaterialRef;
using engine::MeshKind;
using engine::Vec3;
using looks::AddMesh;
using looks::Common;

// The result refers to the table entry itself, and that address matters: MaterialsFor and IndexOf
// recognise a character by comparing pointers. Keep it as a reference; a copy with equal colours
// is no longer recognised.
const CharacterLook& Character(int index) {
  // The row order is the character index, which the switches in HeadFeature and BodyFeature rely
  // on. Moving a row gives that character another one's headgear and extras.
  static const std::array<CharacterLook, kCharacterCount> kLooks = {{
      {"Brisko", {0.95f, 0.45f, 0.10f}, {0.15f, 0.35f, 0.85f}, {0.96f, 0.78f, 0.62f}, {1.0f, 0.82f, 0.15f}},
      {"Mira", {0.60f, 0.20f, 0.80f}, {0.95f, 0.95f, 0.30f}, {0.80f, 0.58f, 0.42f}, {0.55f, 0.95f, 1.0f}},
      {"Tank", {0.20f, 0.65f, 0.30f}, {0.90f, 0.20f, 0.20f}, {0.55f, 0.38f, 0.26f}, {1.0f, 0.55f, 0.75f}},
      {"Kiko", {0.10f, 0.60f, 0.68f}, {0.98f, 0.36f, 0.60f}, {0.98f, 0.82f, 0.68f}, {0.62f, 1.0f, 0.32f}},
  }};
  // The remainder wraps an index past the end instead of failing: with four rows, 5 gives row 1.
  // The cast to unsigned keeps a negative index inside the table too.
  return kLooks[static_cast<size_t>(index) % kLooks.size()];
}

// Wraps an out-of-range map number the way Character does, so the caller gets some valid style and
// no error. With three rows, map 4 gives the row at index 1.
const MapStyle& MapStyleFor(int map) {
  // Each row's first value repeats its own position in the table. Other code reads it as
  // style.map, for the ramp's livery and the sleeper cache, so the number has to move along with
  // the row.
  static const std::array<MapStyle, kMapCount> kStyles = {{
      {0,
       "City",
       {0, -0.0009f, 0, 0},
       {0.42f, 0.40f, 0.38f},
       {0.55f, 0.52f, 0.50f},
       {0.30f, 0.62f, 0.98f},
       {0.80f, 0.92f, 1.0f},
       {0.80f, 0.90f, 1.0f},
       {0.85f, 0.55f, 0.35f},
       {1.0f, 0.93f, 0.8f},
       1.1f,
       {0.56f, 0.5f, 0.45f},
       110,
       360,
       {0.3f, 0.29f, 0.28f}},
      {1,
       "Snow",
       {0.0012f, -0.0006f, 0, 0},
       {0.92f, 0.94f, 0.98f},
       {0.60f, 0.65f, 0.72f},
       {0.55f, 0.60f, 0.80f},
       {0.95f, 0.85f, 0.90f},
       {0.93f, 0.90f, 0.95f},
       {0.25f, 0.50f, 0.35f},
       {0.9f, 0.95f, 1.0f},
       1.0f,
       {0.58f, 0.64f, 0.76f},
       80,
       300,
       {0.86f, 0.9f, 0.97f}},
      // Late afternoon in a red-rock desert: a deep sky over a hot horizon, dust in the
      // air, long warm light.
      {2,
       "Canyon",
       {-0.0010f, -0.0007f, 0, 0},
       {0.84f, 0.62f, 0.40f},
       {0.50f, 0.40f, 0.36f},
       {0.16f, 0.34f, 0.74f},
       {1.0f, 0.72f, 0.45f},
       {0.96f, 0.70f, 0.48f},
       {0.74f, 0.34f, 0.22f},
       {1.0f, 0.84f, 0.62f},
       1.15f,
       {0.62f, 0.46f, 0.40f},
       95,
       340,
       {0.52f, 0.40f, 0.30f}},
  }};
  // The reference stays valid for the rest of the run, since the table is a function static.
  return kStyles[static_cast<size_t>(map) % kStyles.size()];
}

// ---------------------------------------------------------------------------------------
// The runner figure

namespace {

// The numbers index kJointNames, Pose::e and the angles in each rig key, so all of them follow
// this order. kJointCount sizes the arrays and must stay last.
enum Joint : int {
  kHips,
  kTorso,
  kHead,
  kUpperArmL,
  kForearmL,
  kUpperArmR,
  kForearmR,
  kThighL,
  kShinL,
  kThighR,
  kShinR,
  kJointCount
};

// Both the rig's joint list and the scene objects made by JointObject take their names from here,
// which keeps the two in step. A joint added to the enum without a name still compiles and leaves
// a null pointer at the end of the array.
constexpr std::array<const char*, kJointCount> kJointNames = {
    "Hips", "Torso", "Head", "UpperArmL", "ForearmL", "UpperArmR", "ForearmR", "ThighL", "ShinL", "ThighR", "ShinR"};

// One key being written: Euler degrees per joint and the hips' shift.
struct Pose {
  // Joints that a pose doesn't set stay at zero, so a pose lists just what differs from that.
  std::array<Vec3, kJointCount> e{};
  Vec3 root{};

  // Returns the pose itself so calls can be chained. A chain that starts from a temporary Pose{}
  // must be copied or returned within the same expression, because the reference dies with the
  // temporary.
  Pose& Set(Joint j, Vec3 euler) {
    e[static_cast<size_t>(j)] = euler;
    return *this;
  }
  // Replaces the shift, it doesn't add to it; x is sideways, y up and z forward.
  Pose& Root(Vec3 r) {
    root = r;
    return *this;
  }
  // Takes the left arm's angles and gives the right arm their mirror image: {-70, 0, -25} on the
  // left becomes {-70, 0, 25} on the right. It overwrites all four arm joints, so a Set for a
  // single arm has to come after it.
  Pose& Arms(Vec3 left, float forearm) {
    Set(kUpperArmL, left).Set(kUpperArmR, {left.x, -left.y, -left.z});
    return Set(kForearmL, {forearm, 0, 0}).Set(kForearmR, {forearm, 0, 0});
  }
  // Both legs get the same angles, for tucks, kneels and lying poses; strides set each leg on its
  // own.
  Pose& Legs(float thigh, float shin) {
    Set(kThighL, {thigh, 0, 0}).Set(kThighR, {thigh, 0, 0});
    return Set(kShinL, {shin, 0, 0}).Set(kShinR, {shin, 0, 0});
  }
};

// The same pose seen in a mirror: left and right swap, turns about y and z flip.
Pose Mirror(const Pose& p) {
  // A mirror across the figure's middle plane keeps pitch about x and reverses yaw and roll. Arms
  // uses the same rule for the right side.
  auto flip = [](Vec3 v) { return Vec3{v.x, -v.y, -v.z}; };
  Pose m;
  // All joints are flipped first, the middle ones included. Hips, torso and head have no partner,
  // so for them the flip is the whole job.
  for (size_t j = 0; j < kJointCount; ++j) m.e[j] = flip(p.e[j]);
  const std::pair<Joint, Joint> pairs[] = {
      {kUpperArmL, kUpperArmR}, {kForearmL, kForearmR}, {kThighL, kThighR}, {kShinL, kShinR}};
  // Exchanging the flipped limbs finishes the mirror: RunContact's left thigh at -50 ends up as
  // the right thigh at -50. Mirroring twice gives back the first pose.
  for (auto [l, r] : pairs) std::swap(m.e[static_cast<size_t>(l)], m.e[static_cast<size_t>(r)]);
  m.root = {-p.root.x, p.root.y, p.root.z};
  return m;
}

// Angles are copied in Joint order, one per joint, which is how they line up with the rig's joint
// names.
engine::RigKey Key(float time, const Pose& p) {
  engine::RigKey k;
  k.time = time;
  k.euler.assign(p.e.begin(), p.e.end());
  k.rootOffset = p.root;
  return k;
}

// Keys are stored in the order given, with no sorting, so list them by rising time. One-shot clips
// here put their last key exactly at `length`; looping clips stop short of it and don't repeat the
// first pose, as in the run, whose last key is at 0.45 of 0.6.
engine::RigClip Clip(const char* name, float length, bool loop, std::initializer_list<std::pair<float, Pose>> keys) {
  engine::RigClip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  for (const auto& [t, p] : keys) c.keys.push_back(Key(t, p));
  return c;
}

// Left leg forward at its footfall, right arm forward; the other footfall is its mirror.
Pose RunContact() {
  // Signs used by all the poses: a negative x swings a thigh or upper arm forward, a positive shin
  // bends the knee, a negative forearm bends the elbow, and a positive torso leans forward. Hips,
  // torso and head turn against each other about y, 8 - 14 + 6 = 0, so the face keeps looking
  // roughly straight ahead while the body twists.
  return Pose{}
      .Set(kHips, {0, 8, 0})
      .Set(kTorso, {12, -14, 0})
      .Set(kHead, {-8, 6, 0})
      .Set(kUpperArmL, {45, 0, 0})
      .Set(kForearmL, {-45, 0, 0})
      .Set(kUpperArmR, {-55, 0, 0})
      .Set(kForearmR, {-85, 0, 0})
      .Set(kThighL, {-50, 0, 0})
      .Set(kShinL, {15, 0, 0})
      .Set(kThighR, {30, 0, 0})
      .Set(kShinR, {85, 0, 0})
      .Root({0, -0.2f, 0});
}

// Mid-stride, both feet off the ground: the left leg pushes back, the right knee drives.
Pose RunPassing() {
  // The hips go from -0.2 at the footfall to 0.12 here, which gives the run its bounce. The turns
  // about y stay at zero because the body is halfway between its two twists.
  return Pose{}
      .Set(kTorso, {14, 0, 0})
      .Set(kHead, {-9, 0, 0})
      .Arms({-5, 0, 0}, -70)
      .Set(kThighL, {12, 0, 0})
      .Set(kShinL, {25, 0, 0})
      .Set(kThighR, {-30, 0, 0})
      .Set(kShinR, {110, 0, 0})
      .Root({0, 0.12f, 0});
}

// The magnet is held up high in the right hand while the legs keep running.
Pose HoldMagnet(Pose p) {
  // The pose came in by value, so the caller's run pose is untouched. Halving the twist, from -14
  // to -7 at the footfall, keeps the raised arm from swinging widely with the torso.
  p.e[kTorso].y *= 0.5f;
  p.Set(kUpperArmR, {-165, 0, 0}).Set(kForearmR, {-15, 0, 0});
  return p;
}

// Leaning into a change of lane to the left, the outer arm out for balance.
Pose StepLean() {
  // A positive z tips the body to the left. The head turns back by 12 against the 16 + 6 of hips
  // and torso, leaving it about 10 degrees off upright.
  return Pose{}
      .Set(kHips, {0, 0, 16})
      .Set(kTorso, {10, 0, 6})
      .Set(kHead, {-6, 0, -12})
      .Set(kUpperArmL, {-10, 0, -50})
      .Set(kForearmL, {-30, 0, 0})
      .Set(kUpperArmR, {25, 0, -8})
      .Set(kForearmR, {-60, 0, 0})
      .Set(kThighL, {-30, 0, -18})
      .Set(kShinL, {30, 0, 0})
      .Set(kThighR, {20, 0, -6})
      .Set(kShinR, {70, 0, 0})
      .Root({0, 0.06f, 0});
}

// The end of a lane change, with the lean nearly gone: the hips are at 5 degrees after 16 in
// StepLean, and the limbs are close to a running stride again.
Pose StepSettle() {
  return Pose{}
      .Set(kHips, {0, 0, 5})
      .Set(kTorso, {12, 0, 2})
      .Set(kHead, {-8, 0, -4})
      .Set(kUpperArmL, {-5, 0, -15})
      .Set(kForearmL, {-60, 0, 0})
      .Set(kUpperArmR, {5, 0, 0})
      .Set(kForearmR, {-65, 0, 0})
      .Set(kThighL, {-20, 0, -5})
      .Set(kShinL, {25, 0, 0})
      .Set(kThighR, {15, 0, 0})
      .Set(kShinR, {60, 0, 0})
      .Root({0, 0.02f, 0});
}

// A forward roll: tucked into a ball that turns once about the hips. The hips' shift keeps
// the ball's middle (ahead of and above the hips) at one place as it turns, just clear of
// the ground.
Pose RollBall(float turn) {
  // `turn` is in degrees, as in the poses, but the sine and cosine need radians.
  const float a = turn * engine::kDeg2Rad;
  const float cy = 0.17f, cz = 0.54f;  // the ball's middle from the hips, before turning
  const float height = 0.9f;           // of the ball's middle above the ground
  // Where the ball's middle lies from the hips once they have turned by `turn` about x. At 180
  // degrees (0.17, 0.54) becomes (-0.17, -0.54), so the middle is then below and behind the hips.
  const float y = cy * std::cos(a) - cz * std::sin(a), z = cy * std::sin(a) + cz * std::cos(a);
  // The shift cancels that movement. The 1.35 is the hips' resting height in AttachRunnerLook and
  // must change with it. At 180 degrees the shift is 0.9 - 1.35 + 0.17 = -0.28 up and 0.54 + 0.54
  // = 1.08 forward; the hips are then at 1.07 and the middle at 1.07 - 0.17 = 0.9, as intended.
  return Pose{}
      .Set(kHips, {turn, 0, 0})
      .Set(kTorso, {60, 0, 0})
      .Set(kHead, {95, 0, 0})
      .Arms({-30, 0, -10}, -70)
      .Legs(-150, 150)
      .Root({0, height - 1.35f - y, cz - z});
}

// Writes all the gameplay clips in code, from the pose helpers above. It builds a new definition
// on each call, so go through RunnerRig to get the shared one.
std::shared_ptr<const engine::RigDefinition> MakeRunnerRig() {
  auto rig = std::make_shared<engine::RigDefinition>();
  // Each key's angles are read against this list by position, so it has to be the whole enum in
  // order.
  rig->joints.assign(kJointNames.begin(), kJointNames.end());
  rig->rootJoint = kHips;
  rig->blendTime = 0.12f;

  const Pose contact = RunContact(), passing = RunPassing();
  // Two poses make the full cycle: the second half is the first one mirrored, with keys an even
  // 0.15 apart, so a foot lands every 0.3.
  rig->clips.push_back(Clip(clips::kRun, 0.6f, true,
                            {{0.0f, contact}, {0.15f, passing}, {0.3f, Mirror(contact)}, {0.45f, Mirror(passing)}}));
  // HoldMagnet goes on after Mirror. The other way round, the raised arm would jump to the left
  // hand for half of the cycle. Times and length equal those of the plain run, so the strides
  // match.
  rig->clips.push_back(Clip(clips::kRunMagnet, 0.6f, true,
                            {{0.0f, HoldMagnet(contact)},
                             {0.15f, HoldMagnet(passing)},
                             {0.3f, HoldMagnet(Mirror(contact))},
                             {0.45f, HoldMagnet(Mirror(passing))}}));
  // Starts from the mid-stride pose, reaches the full lean at 0.09 and spends the remaining 0.16
  // straightening up.
  rig->clips.push_back(
      Clip(clips::kStepLeft, 0.25f, false, {{0.0f, passing}, {0.09f, StepLean()}, {0.25f, StepSettle()}}));
  // The left step mirrored key by key, so a change to StepLean or StepSettle reaches both sides.
  rig->clips.push_back(Clip(clips::kStepRight, 0.25f, false,
                            {{0.0f, Mirror(passing)}, {0.09f, Mirror(StepLean())}, {0.25f, Mirror(StepSettle())}}));

  // The hips' shift in these keys runs -0.16, 0.05, 0.3, 0.18, -0.12: a dip, a rise that peaks
  // with the knees tucked, and a dip again to meet the ground.
  rig->clips.push_back(
      Clip(clips::kJump, 0.7f, false,
           {
               // Crouch and spring, arms thrown up.
               {0.0f, Pose{}
                          .Set(kTorso, {28, 0, 0})
                          .Set(kHead, {-15, 0, 0})
                          .Arms({40, 0, -10}, -30)
                          .Set(kThighL, {-40, 0, 0})
                          .Set(kShinL, {70, 0, 0})
                          .Set(kThighR, {-30, 0, 0})
                          .Set(kShinR, {60, 0, 0})
                          .Root({0, -0.16f, 0})},
               {0.12f, Pose{}
                           .Set(kTorso, {8, 0, 0})
                           .Set(kHead, {-8, 0, 0})
                           .Arms({-140, 0, -15}, -20)
                           .Set(kThighL, {-65, 0, 0})
                           .Set(kShinL, {45, 0, 0})
                           .Set(kThighR, {20, 0, 0})
                           .Set(kShinR, {30, 0, 0})
                           .Root({0, 0.05f, 0})},
               // Knees to the chest at the top.
               {0.32f, Pose{}
                           .Set(kHips, {-5, 0, 0})
                           .Set(kTorso, {22, 0, 0})
                           .Set(kHead, {-14, 0, 0})
                           .Arms({-70, 0, -25}, -60)
                           .Set(kThighL, {-100, 0, 0})
                           .Set(kShinL, {125, 0, 0})
                           .Set(kThighR, {-90, 0, 0})
                           .Set(kShinR, {120, 0, 0})
                           .Root({0, 0.3f, 0})},
               {0.52f, Pose{}
                           .Set(kTorso, {12, 0, 0})
                           .Set(kHead, {-10, 0, 0})
                           .Arms({-35, 0, -50}, -30)
                           .Set(kThighL, {-60, 0, 0})
                           .Set(kShinL, {70, 0, 0})
                           .Set(kThighR, {-40, 0, 0})
                           .Set(kShinR, {60, 0, 0})
                           .Root({0, 0.18f, 0})},
               // Reaching down for the landing.
               {0.7f, Pose{}
                          .Set(kTorso, {18, 0, 0})
                          .Set(kHead, {-10, 0, 0})
                          .Arms({-15, 0, -30}, -40)
                          .Set(kThighL, {-35, 0, 0})
                          .Set(kShinL, {55, 0, 0})
                          .Set(kThighR, {-25, 0, 0})
                          .Set(kShinR, {45, 0, 0})
                          .Root({0, -0.12f, 0})},
           }));

  // The hips end at 360, not 0, although both look the same. The key before it is RollBall(360);
  // if the angles are blended as numbers, a 0 here would spin the figure back through a whole
  // turn.
  Pose rollEnd = Pose{}
                     .Set(kHips, {360, 0, 0})
                     .Set(kTorso, {25, 0, 0})
                     .Set(kHead, {-5, 0, 0})
                     .Arms({-30, 0, -20}, -50)
                     .Legs(-50, 70)
                     .Root({0, -0.2f, 0});
  // The hips go 15, 70, 180, 290, 360. No step is larger than 110 degrees, so the way round
  // between two keys is clearly forward; dropping a middle key would leave a step of more than
  // 180. The middle part turns at an even 110 degrees per 0.15.
  rig->clips.push_back(Clip(clips::kRoll, 0.7f, false,
                            {
                                {0.0f, Pose{}
                                           .Set(kHips, {15, 0, 0})
                                           .Set(kTorso, {30, 0, 0})
                                           .Set(kHead, {-10, 0, 0})
                                           .Arms({-40, 0, -10}, -50)
                                           .Legs(-70, 100)
                                           .Root({0, -0.3f, 0})},
                                {0.1f, RollBall(70)},
                                {0.25f, RollBall(180)},
                                {0.4f, RollBall(290)},
                                {0.55f, RollBall(360)},
                                {0.7f, rollEnd},
                            }));

  // The two keys swap the legs' angles, 18 and 35 against 34 and 58, so the loop reads as a
  // flutter kick, with a slow rise of 0.14 on the second key.
  rig->clips.push_back(Clip(clips::kFlying, 1.0f, true,
                            {
                                // Arms reaching ahead, legs trailing and fluttering.
                                {0.0f, Pose{}
                                           .Set(kHips, {4, 0, 0})
                                           .Set(kTorso, {6, 0, 0})
                                           .Set(kHead, {-14, 0, 0})
                                           .Arms({-75, 0, -18}, -12)
                                           .Set(kThighL, {18, 0, 0})
                                           .Set(kShinL, {35, 0, 0})
                                           .Set(kThighR, {34, 0, 0})
                                           .Set(kShinR, {58, 0, 0})},
                                {0.5f, Pose{}
                                           .Set(kHips, {4, 0, 0})
                                           .Set(kTorso, {6, 0, 0})
                                           .Set(kHead, {-12, 0, 0})
                                           .Arms({-82, 0, -14}, -8)
                                           .Set(kThighL, {34, 0, 0})
                                           .Set(kShinL, {58, 0, 0})
                                           .Set(kThighR, {18, 0, 0})
                                           .Set(kShinR, {35, 0, 0})
                                           .Root({0, 0.14f, 0})},
                            }));

  // Thrown back onto the ground, arms flung wide.
  rig->clips.push_back(
      Clip(clips::kDeathOne, 1.0f, false,
           {
               {0.0f, Pose{}.Set(kTorso, {-18, 0, 0}).Set(kHead, {-22, 0, 0}).Arms({-150, 0, -30}, -20).Legs(-10, 10)},
               {0.25f, Pose{}
                           .Set(kHips, {-35, 0, 0})
                           .Set(kTorso, {-12, 0, 0})
                           .Set(kHead, {-10, 0, 0})
                           .Arms({-150, 0, -60}, -20)
                           .Set(kThighL, {-35, 0, 0})
                           .Set(kShinL, {25, 0, 0})
                           .Set(kThighR, {-15, 0, 0})
                           .Set(kShinR, {35, 0, 0})
                           .Root({0, -0.3f, -0.3f})},
               {0.55f, Pose{}
                           .Set(kHips, {-78, 0, 0})
                           .Set(kTorso, {-5, 0, 0})
                           .Set(kHead, {-5, 0, 0})
                           .Arms({-60, 0, -90}, -20)
                           .Set(kThighL, {-25, 0, 0})
                           .Set(kShinL, {20, 0, 0})
                           .Set(kThighR, {-10, 0, 0})
                           .Set(kShinR, {30, 0, 0})
                           .Root({0, -0.85f, -0.7f})},
               {0.7f, Pose{}
                          .Set(kHips, {-92, 0, 0})
                          .Set(kHead, {5, 0, 0})
                          .Arms({0, 0, -100}, -20)
                          .Legs(-8, 15)
                          .Root({0, -0.9f, -0.8f})},
               {0.82f, Pose{}
                           .Set(kHips, {-84, 0, 0})
                           .Set(kTorso, {-2, 0, 0})
                           .Arms({0, 0, -95}, -25)
                           .Legs(-12, 20)
                           .Root({0, -0.88f, -0.82f})},
               {1.0f, Pose{}
                          .Set(kHips, {-90, 0, 0})
                          .Set(kHead, {8, 25, 0})
                          .Arms({0, 0, -100}, -15)
                          .Legs(-5, 10)
                          .Root({0, -0.9f, -0.85f})},
           }));

  // Knees give way, a kneel, then face down.
  rig->clips.push_back(
      Clip(clips::kDeathTwo, 1.2f, false,
           {
               {0.0f, Pose{}.Set(kTorso, {-15, 0, 0}).Set(kHead, {-15, 0, 0}).Arms({-35, 0, -35}, -30).Legs(-5, 10)},
               {0.3f, Pose{}
                          .Set(kHips, {8, 0, 0})
                          .Set(kTorso, {28, 0, 0})
                          .Set(kHead, {18, 0, 0})
                          .Arms({-15, 0, -18}, -20)
                          .Set(kThighL, {-60, 0, 0})
                          .Set(kShinL, {105, 0, 0})
                          .Set(kThighR, {-50, 0, 0})
                          .Set(kShinR, {95, 0, 0})
                          .Root({0, -0.3f, 0.05f})},
               {0.55f, Pose{}
                           .Set(kHips, {5, 0, 0})
                           .Set(kTorso, {40, 0, 0})
                           .Set(kHead, {25, 0, 0})
                           .Arms({10, 0, -10}, -10)
                           .Legs(-8, 92)
                           .Root({0, -0.42f, 0.1f})},
               {0.85f, Pose{}
                           .Set(kHips, {45, 0, 0})
                           .Set(kTorso, {35, 0, 0})
                           .Set(kHead, {15, 0, 0})
                           .Arms({-95, 0, -15}, -20)
                           .Legs(-20, 70)
                           .Root({0, -0.6f, 0.3f})},
               {1.05f, Pose{}
                           .Set(kHips, {86, 0, 0})
                           .Set(kTorso, {4, 0, 0})
                           .Set(kHead, {-20, 30, 0})
                           .Arms({-165, 0, -35}, -15)
                           .Legs(4, 12)
                           .Root({0, -0.98f, 0.5f})},
               {1.2f, Pose{}
                          .Set(kHips, {90, 0, 0})
                          .Set(kHead, {-18, 35, 0})
                          .Arms({-170, 0, -40}, -10)
                          .Legs(2, 8)
                          .Root({0, -1.0f, 0.5f})},
           }));
  return rig;
}

// One set per character, shared by its figure and its coins. Changing a material through one of
// them changes it for all the others as well.
struct CharacterMaterials {
  MaterialRef body, accent, skin, coin;
};

// Finds the set by the address of the look. Entries of the Character table get one set that later
// calls return again; any other look gets a new set on each call.
const CharacterMaterials& MaterialsFor(const CharacterLook& look) {
  static std::array<std::unique_ptr<CharacterMaterials>, kCharacterCount> known;
  // Sets are held by pointer, so when the vector grows the sets stay where they are and references
  // already handed out remain valid.
  static std::vector<std::unique_ptr<CharacterMaterials>> others;
  // Stays null for a look that isn't in the table, which sends the new set to `others` below.
  std::unique_ptr<CharacterMaterials>* slot = nullptr;
  for (int i = 0; i < kCharacterCount; ++i)
    if (&Character(i) == &look) slot = &known[static_cast<size_t>(i)];
  // A slot is empty until its character is first asked for, so both tests are needed.
  if (slot && *slot) return **slot;
  auto made = std::make_unique<CharacterMaterials>();
  // Makes a new material of one colour; the skin uses it as well, with a lower specular than the
  // clothes.
  auto cloth = [](Rgb c, float specular) {
    MaterialRef m = looks::NewMaterial(looks::ColorOf(c));
    m->specular = specular;
    return m;
  };
  made->body = cloth(look.body, 0.35f);
  made->accent = cloth(look.accent, 0.35f);
  made->skin = cloth(look.skin, 0.2f);
  made->coin = looks::NewMaterial(looks::ColorOf(look.coin));
  made->coin->specular = 0.95f;
  // The coin glows with 35 percent of its own colour, so it keeps its hue where little light
  // falls: a red of 1.0 adds 0.35 and a blue of 0.15 adds about 0.05.
  made->coin->emission = {look.coin.r * 0.35f, look.coin.g * 0.35f, look.coin.b * 0.35f, 1};
  if (slot) {
    *slot = std::move(made);
    // `made` is empty after the move, so the result has to be read through the slot.
    return **slot;
  }
  others.push_back(std::move(made));
  return *others.back();
}

// `at` is the pivot relative to the parent joint, so a limb's meshes are placed downwards from it
// and swing around it. The object's name comes from the same array as the rig's joint list.
GameObject* JointObject(GameObject& parent, Joint j, Vec3 at, Vec3 restEuler = {}) {
  GameObject* o = parent.CreateChild(kJointNames[static_cast<size_t>(j)]);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalRotation(engine::Quat::Euler(restEuler));
  return o;
}

// Compares addresses, not colours. A look that isn't a table entry counts as 0 and gets the first
// character's features, though still in its own colours.
int IndexOf(const CharacterLook& look) {
  for (int i = 0; i < kCharacterCount; ++i)
    if (&Character(i) == &look) return i;
  return 0;
}

// What sets each character apart at a glance from behind: a cap worn backwards, a hair
// bun, a crested helmet, headphones over short spiky hair.
void HeadFeature(GameObject& head, const CharacterLook& look, const CharacterMaterials& m) {
  const looks::CommonMaterials& c = Common();
  // The figure faces +z, so a negative z puts a part at the back, the side the player sees during
  // a run.
  switch (IndexOf(look)) {
    case 0:
      AddMesh(head, MeshKind::Sphere, {0, 0.44f, -0.02f}, {0.68f, 0.42f, 0.68f}, m.accent);
      AddMesh(head, MeshKind::Box, {0, 0.42f, -0.42f}, {0.46f, 0.06f, 0.36f}, m.accent);
      break;
    case 1:
      AddMesh(head, MeshKind::Sphere, {0, 0.4f, -0.1f}, {0.68f, 0.58f, 0.62f}, c.dark);
      AddMesh(head, MeshKind::Sphere, {0, 0.72f, -0.24f}, {0.34f, 0.34f, 0.34f}, c.dark);
      break;
    case 2:
      AddMesh(head, MeshKind::Sphere, {0, 0.4f, 0}, {0.76f, 0.62f, 0.76f}, m.accent);
      AddMesh(head, MeshKind::Box, {0, 0.7f, -0.02f}, {0.12f, 0.2f, 0.74f}, c.white);
      break;
    default:
      // Tufts of hair standing up, and the band and cups of big headphones.
      AddMesh(head, MeshKind::Sphere, {0, 0.42f, -0.04f}, {0.64f, 0.46f, 0.64f}, c.dark);
      // The roll of x * -60 fans the tufts outwards: the left one at -0.16 tips 9.6 degrees to the
      // left, the right one as far to the right. The -20 leans them all backwards.
      for (float x : {-0.16f, 0.0f, 0.16f})
        AddMesh(head, MeshKind::Cone, {x, 0.68f, -0.1f}, {0.2f, 0.26f, 0.2f}, c.dark, {-20, 0, x * -60});
      // The quarter turn about x stands the ring upright, so the band passes over the head from
      // ear to ear.
      AddMesh(head, MeshKind::Torus, {0, 0.3f, 0}, {0.84f, 0.14f, 0.78f}, m.accent, {90, 0, 0});
      // Turned about z, a cylinder's axis runs sideways and its 0.14 becomes the thickness of the
      // cup.
      for (float side : {-1.0f, 1.0f})
        AddMesh(head, MeshKind::Cylinder, {side * 0.33f, 0.28f, 0}, {0.34f, 0.14f, 0.34f}, c.dark, {0, 0, 90});
      break;
  }
}

// What the figure wears below the head: a scarf whose ends fly back, shoulder guards and a
// belt, a skateboard slung across the back. The first runner wears nothing more.
void BodyFeature(GameObject& torso, GameObject& hips, const CharacterLook& look, const CharacterMaterials& m) {
  const looks::CommonMaterials& c = Common();
  switch (IndexOf(look)) {
    case 0: break;
    case 1:
      AddMesh(torso, MeshKind::Torus, {0, 0.86f, 0}, {0.62f, 0.5f, 0.5f}, m.accent);
      AddMesh(torso, MeshKind::Box, {0.1f, 0.62f, -0.34f}, {0.2f, 0.5f, 0.06f}, m.accent, {-28, 0, 8});
      AddMesh(torso, MeshKind::Box, {0.2f, 0.44f, -0.44f}, {0.18f, 0.34f, 0.05f}, m.accent, {-40, 0, 14});
      break;
    case 2:
      for (float side : {-1.0f, 1.0f})
        AddMesh(torso, MeshKind::Sphere, {side * 0.46f, 0.8f, 0}, {0.4f, 0.3f, 0.5f}, m.accent);
      // Belt and buckle hang on the hips, not the torso, so they don't twist or lean with the
      // upper body. This is why both joints are passed in.
      AddMesh(hips, MeshKind::Box, {0, 0.2f, 0}, {0.8f, 0.14f, 0.5f}, c.dark);
      AddMesh(hips, MeshKind::Box, {0, 0.2f, 0.26f}, {0.2f, 0.16f, 0.04f}, c.sign);
      break;
    default:
      // Worn diagonally, so it reads from behind whichever way the figure turns.
      AddMesh(torso, MeshKind::Box, {0, 0.46f, -0.34f}, {0.42f, 1.1f, 0.07f}, c.dark, {0, 0, 28});
      // Four wheels, one per corner. The offsets are worked out by hand because each wheel is a
      // separate mesh and doesn't inherit the board's tilt.
      for (float end : {-1.0f, 1.0f})
        for (float side : {-1.0f, 1.0f}) {
          // Must equal the board's 28 degrees above, or the wheels drift off its corners.
          const float a = 28 * engine::kDeg2Rad;
          // `along` follows the board's length and `across` its width, both turned by that angle.
          // For end = 1 and side = 1 they are about (-0.19, 0.35) and (0.11, 0.06), which puts the
          // wheel near (-0.07, 0.87).
          const Vec3 along{-std::sin(a) * end * 0.4f, std::cos(a) * end * 0.4f, 0};
          const Vec3 across{std::cos(a) * side * 0.13f, std::sin(a) * side * 0.13f, 0};
          // The board's back face is at -0.34 - 0.035 = -0.375, so wheels 0.06 thick centred at
          // -0.41 sit just behind it. The quarter turn about x points their flat sides backwards.
          AddMesh(torso, MeshKind::Cylinder, Vec3{0, 0.46f, -0.41f} + along + across, {0.1f, 0.06f, 0.1f}, c.white,
                  {90, 0, 0});
        }
      break;
  }
}

// Capsules of one height-to-width ratio share one prebuilt mesh, and so draw together.
constexpr float kLimbAspect = 2.5f;

// A horseshoe magnet in the object's x-y plane (facing the camera): an arc of three
// capsules, two straight legs and silver poles. `turn` is the way the poles point, in
// degrees about z from straight down.
void Horseshoe(GameObject& o, Vec3 centre, float radius, float thickness, float leg, float turn) {
  const looks::CommonMaterials& c = Common();
  // Turns the whole magnet about its centre, so the shape below is worked out once with the poles
  // straight down.
  const engine::Quat spin = engine::Quat::Euler({0, 0, turn});
  // Places a part given in the magnet's own frame: the offset is turned by `spin` before the
  // centre is added, and the part's own angle is applied before the spin. It returns the part so
  // the caller can still change its mesh.
  auto place = [&](Vec3 local, Vec3 size, float angle, const MaterialRef& m) {
    auto& r = AddMesh(o, MeshKind::Capsule, centre + spin * local, size, m);
    r.rotation = spin * engine::Quat::Euler({0, 0, angle});
    return &r;
  };
  for (int i = 0; i < 3; ++i) {
    // The arc's three pieces sit at 30, 90 and 150 degrees. Turning an upright capsule by the same
    // angle lays it along the circle, so the piece at 90 lies flat across the top. With a length
    // of 2.5 thicknesses the pieces overlap and hide their joints.
    const float a = 30.0f + 60.0f * static_cast<float>(i);
    const float rad = a * engine::kDeg2Rad;
    place({radius * std::cos(rad), radius * std::sin(rad), 0}, {thickness, kLimbAspect * thickness, thickness}, a,
          c.magnetRed);
  }
  const float tip = thickness * 0.8f;
  for (float side : {-1.0f, 1.0f}) {
    // The leg is half a thickness longer than `leg`, a quarter at each end, so it runs into both
    // arc and pole. For the pickup (leg 0.5, thickness 0.34) it spans 0.085 down to -0.585, while
    // the pole starts at -0.5.
    auto* legPart = place({side * radius, -leg / 2, 0}, {thickness, leg + thickness * 0.5f, thickness}, 0, c.magnetRed);
    // `place` makes capsules; legs and poles need flat ends, so their mesh is swapped afterwards.
    legPart->mesh = MeshKind::Cylinder;
    // Four percent wider than the leg, so the silver covers the red where the two overlap.
    auto* pole = place({side * radius, -leg - tip / 2, 0}, {thickness * 1.04f, tip, thickness * 1.04f}, 0, c.metal);
    pole->mesh = MeshKind::Cylinder;
  }
}

// The quad sits 0.4 beyond the centre, behind the object as seen from the camera's side, so the
// object stands out in front of its glow. A shadow from the flat quad would look like a solid
// board.
void Halo(GameObject& o, Vec3 centre, float size, const MaterialRef& glow) {
  auto& r = AddMesh(o, MeshKind::Quad, centre + Vec3{0, 0, 0.4f}, {size, size, 1}, glow);
  r.castShadow = false;
}

}  // namespace

// Built on the first call and then shared by all runners. The rig is const, so nobody can alter
// the clips under another figure.
std::shared_ptr<const engine::RigDefinition> RunnerRig() {
  static const std::shared_ptr<const engine::RigDefinition> kRig = MakeRunnerRig();
  return kRig;
}

// A copy of the runner's rig with one standing clip added, so the gameplay clips remain available
// and the shared runner rig is left as it was.
std::shared_ptr<const engine::RigDefinition> ShowcaseRig() {
  static const std::shared_ptr<const engine::RigDefinition> kRig = [] {
    auto rig = std::make_shared<engine::RigDefinition>(*RunnerRig());
    // Standing easy, weight on one leg, breathing: the other half of the loop shifts the
    // weight back a little.
    const Pose rest = Pose{}
                          .Set(kHips, {0, 0, 3})
                          .Set(kTorso, {-2, 4, -2})
                          .Set(kHead, {-4, -8, 2})
                          .Set(kUpperArmL, {4, 0, -6})
                          .Set(kForearmL, {-18, 0, 0})
                          .Set(kUpperArmR, {-6, 0, 8})
                          .Set(kForearmR, {-28, 0, 0})
                          .Set(kThighL, {-4, 0, -3})
                          .Set(kShinL, {6, 0, 0})
                          .Set(kThighR, {2, 0, 1})
                          .Set(kShinR, {2, 0, 0});
    // Starts as a copy, so the legs, hips and forearms keep their angles and only the joints set
    // next move between the two keys.
    Pose breathe = rest;
    breathe.Set(kTorso, {-4, 2, -1}).Set(kHead, {-6, -4, 1}).Set(kUpperArmL, {2, 0, -9}).Set(kUpperArmR, {-3, 0, 11});
    breathe.Root({0, 0.03f, 0});
    // The second pose sits at half the length, which leaves equal time for breathing in and for
    // coming back as the loop starts over.
    rig->clips.push_back(
        Clip(kShowcaseClip, kShowcaseClipLength, true, {{0.0f, rest}, {kShowcaseClipLength / 2, breathe}}));
    return std::shared_ptr<const engine::RigDefinition>(rig);
  }();
  return kRig;
}

// Builds the figure as nested joints, hips to torso to head and arms, and hips to thighs to shins,
// with the meshes as parts of each joint. Turning one joint therefore carries everything below it.
void AttachRunnerLook(GameObject& model, const CharacterLook& look) {
  const CharacterMaterials& m = MaterialsFor(look);
  const looks::CommonMaterials& c = Common();

  // The hip height puts the soles exactly on the ground: 1.35 - 0.04 - 0.64 - 0.57 - 0.1 = 0,
  // through thigh pivot, knee, shoe centre and half a shoe. RollBall repeats the 1.35, so change
  // both together with the leg lengths.
  GameObject* hips = JointObject(model, kHips, {0, 1.35f, 0});
  AddMesh(*hips, MeshKind::Box, {0, 0.02f, 0}, {0.72f, 0.38f, 0.44f}, m.accent);
  GameObject* torso = JointObject(*hips, kTorso, {0, 0.1f, 0});
  AddMesh(*torso, MeshKind::Capsule, {0, 0.42f, 0}, {0.86f, 1.0f, 0.52f}, m.body);
  GameObject* head = JointObject(*torso, kHead, {0, 0.9f, 0});
  AddMesh(*head, MeshKind::Sphere, {0, 0.3f, 0}, {0.62f, 0.64f, 0.62f}, m.skin);
  HeadFeature(*head, look, m);
  BodyFeature(*torso, *hips, look, m);

  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    // Arms hang a little away from the body at rest.
    GameObject* upper = JointObject(*torso, left ? kUpperArmL : kUpperArmR, {side * 0.53f, 0.76f, 0}, {0, 0, side * 6});
    // Limb heights are written as width times kLimbAspect to keep the shared ratio; here 0.24 wide
    // gives 0.6 high. Change the width, not the ratio, to resize a limb.
    AddMesh(*upper, MeshKind::Capsule, {0, -0.24f, 0}, {0.24f, 0.24f * kLimbAspect, 0.24f}, m.body);
    GameObject* fore = JointObject(*upper, left ? kForearmL : kForearmR, {0, -0.5f, 0});
    AddMesh(*fore, MeshKind::Capsule, {0, -0.25f, 0}, {0.22f, 0.22f * kLimbAspect, 0.22f}, m.skin);

    GameObject* thigh = JointObject(*hips, left ? kThighL : kThighR, {side * 0.2f, -0.04f, 0});
    AddMesh(*thigh, MeshKind::Capsule, {0, -0.32f, 0}, {0.32f, 0.32f * kLimbAspect, 0.32f}, m.accent);
    GameObject* shin = JointObject(*thigh, left ? kShinL : kShinR, {0, -0.64f, 0});
    AddMesh(*shin, MeshKind::Capsule, {0, -0.27f, 0}, {0.27f, 0.27f * kLimbAspect, 0.27f}, m.accent);
    // The shoe, a box pushed 0.07 forward so the toes stick out past the shin. The last character
    // wears the accent colour, the others white.
    AddMesh(*shin, MeshKind::Box, {0, -0.57f, 0.07f}, {0.32f, 0.2f, 0.5f}, IndexOf(look) == 3 ? m.accent : c.white);
  }

  // Added once all the joint objects exist. ShowcaseRig uses the same joint names, so it fits this
  // figure too.
  auto* poser = model.AddComponent<engine::RigPoser>();
  poser->rig = RunnerRig();
}

void AttachMagnetLook(GameObject& magnet) {
  // Held up in the right hand (the magnet run holds that arm high), poles to the sky.
  GameObject* look = magnet.CreateChild("Magnet Look");
  // A turn of 180 flips the poles upwards and the arc down. The shoulder rests at 1.35 + 0.1 +
  // 0.76 = 2.21 and the arm is about one unit long, so the raised hand comes near the arc's lowest
  // point, 3.5 - 0.26 - 0.1 = 3.14. The position is fixed here and isn't read from the arm's pose.
  Horseshoe(*look, {0.5f, 3.5f, 0.5f}, 0.26f, 0.2f, 0.28f, 180);
}

void AttachJetpackLook(GameObject& jetpack) {
  const looks::CommonMaterials& c = Common();
  GameObject* look = jetpack.CreateChild("Jetpack Look");
  AddMesh(*look, MeshKind::Box, {0, 2.0f, -0.33f}, {0.7f, 0.72f, 0.14f}, c.dark);
  // Each side stacks tank, nozzle and flame from the top down. The tank ends at 2.05 - 0.45 = 1.6,
  // right where the nozzle begins.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 0.25f;
    AddMesh(*look, MeshKind::Capsule, {x, 2.05f, -0.52f}, {0.36f, 0.36f * kLimbAspect, 0.36f}, c.tankOrange);
    AddMesh(*look, MeshKind::Cone, {x, 1.47f, -0.52f}, {0.3f, 0.24f, 0.3f}, c.dark);
    // Turned over so the point faces down. It spans 1.36 to 0.64 and so starts just inside the
    // nozzle, whose lower edge is at 1.35. Light casts no shadow, hence the flag.
    AddMesh(*look, MeshKind::Cone, {x, 1.0f, -0.52f}, {0.26f, 0.72f, 0.26f}, c.flame, {180, 0, 0}).castShadow = false;
  }
}

// Call it once per scene: besides the camera component, each call creates another "Sun" object,
// which carries the light as well as the sky, fog and ambient colours.
void AttachCamera(GameObject& camera, const MapStyle& style) {
  SetLooksCurve(style.curve);
  auto* cam = camera.AddComponent<engine::Camera>();
  cam->fieldOfView = 60;
  cam->nearClip = 0.3f;
  // Farther than the fog end of all three maps, the longest being 360, so things are already lost
  // in the fog before the camera cuts them off.
  cam->farClip = 420;

  GameObject* sun = camera.world().CreateObject("Sun");
  // From high over the camera's left shoulder, so the faces turned to the player (train
  // noses, the runner's back) are lit.
  sun->transform().SetLocalRotation(engine::Quat::Euler({50, 35, 0}));
  auto* light = sun->AddComponent<engine::Light>();
  light->color = looks::ColorOf(style.sun);
  light->intensity = style.sunIntensity;
  auto* scene = sun->AddComponent<engine::SceneLook>();
  scene->skyTop = looks::ColorOf(style.skyTop);
  scene->skyHorizon = looks::ColorOf(style.skyBottom);
  scene->fogColor = looks::ColorOf(style.fog);
  scene->fogStart = style.fogStart;
  scene->fogEnd = style.fogEnd;
  scene->ambient = looks::ColorOf(style.ambient);
}

// The functions here that take a MapStyle call this first, so a piece built before the camera
// still gets its map's curve.
void SetLooksCurve(const engine::Vec4& curve) { looks::BendAll(curve); }

// ---------------------------------------------------------------------------------------
// The track

void AttachTrainLook(GameObject& train, const MapStyle& style, bool green) {
  // The nose is at z = 0 and the train stretches towards +z, so parts with a negative z stick out
  // towards the player.
  SetLooksCurve(style.curve);
  const looks::CommonMaterials& c = Common();
  const MaterialRef& livery = green ? c.trainGreen : c.trainRed;
  const float w = kTrainWidth, len = kTrainLength;
  // The body stops 1.3 below the full height to leave room for the roof, a cylinder 2.6 high
  // centred on bodyTop. Half of it rises above the body and ends exactly at kTrainHeight, so the
  // 1.3 and the 2.6 have to change together.
  const float bodyBottom = 1.3f, bodyTop = kTrainHeight - 1.3f;
  // Bogies and skirt, the body, a band of lit windows on both flanks, a white stripe that
  // runs round the nose, and a rounded roof that tops out at the train's height.
  AddMesh(train, MeshKind::Box, {0, 0.75f, len / 2}, {w - 0.4f, 1.1f, len - 0.6f}, c.dark);
  AddMesh(train, MeshKind::Box, {0, (bodyBottom + bodyTop) / 2, len / 2}, {w, bodyTop - bodyBottom, len}, livery);
  // Wider than the body by 0.03 on each flank, so the windows lie just outside the livery and the
  // two surfaces don't fight for the same depth. Along the train the band runs from 1.6 to 0.8
  // short of the end.
  AddMesh(train, MeshKind::Box, {0, 5.2f, len / 2 + 0.4f}, {w + 0.06f, 2.4f, len - 2.4f},
          green ? c.windowsGreen : c.windowsRed);
  // Runs from z = -0.04 to 0.2 short of the tail, which is how the stripe also shows across the
  // nose.
  AddMesh(train, MeshKind::Box, {0, 3.2f, (len - 0.24f) / 2}, {w + 0.08f, 0.45f, len - 0.16f}, c.white);
  // The quarter turn lays the cylinder along the train: its second size becomes the length and its
  // third the height.
  AddMesh(train, MeshKind::Cylinder, {0, bodyTop, len / 2}, {w, len, 2.6f}, livery, {90, 0, 0});
  // The nose: windscreen, two headlights and a bumper.
  AddMesh(train, MeshKind::Box, {0, 5.3f, -0.03f}, {w - 1.0f, 1.8f, 0.1f}, c.dark);
  AddMesh(train, MeshKind::Sphere, {-1.6f, 2.1f, -0.02f}, {0.62f, 0.62f, 0.3f}, c.headlight).castShadow = false;
  AddMesh(train, MeshKind::Sphere, {1.6f, 2.1f, -0.02f}, {0.62f, 0.62f, 0.3f}, c.headlight).castShadow = false;
  AddMesh(train, MeshKind::Box, {0, 1.0f, -0.15f}, {w - 0.4f, 0.5f, 0.4f}, c.dark);
}

void AttachSlantTrainLook(GameObject& slant, const MapStyle& style) {
  SetLooksCurve(style.curve);
  const looks::CommonMaterials& c = Common();
  const float w = kTrainWidth, h = kTrainHeight, len = kTrainLength;
  // The livery follows the map here, green on map 1 and red elsewhere, whereas a plain train is
  // told its colour by the caller.
  const MaterialRef& livery = style.map == 1 ? c.trainGreen : c.trainRed;
  // The ramp starts at nothing at z = 0 and climbs to the full train height at the far end, so a
  // runner can come up it onto the roofs.
  AddMesh(slant, MeshKind::Ramp, {0, h / 2, len / 2}, {w, h, len}, livery).rampLow = 0;
  // A striped deck a hand above the slope, so the ramp reads as something to run up.
  AddMesh(slant, MeshKind::Ramp, {0, h / 2 + 0.1f, len / 2}, {w - 0.8f, h, len}, c.rampDeck).rampLow = 0;
  // Angle, length and upward normal of the slope, all derived from height and length. For a height
  // of 3 and a length of 4, the run would be 5 and the normal (0, 0.8, -0.6).
  const float slope = std::atan2(h, len) * engine::kRad2Deg;
  const float run = std::sqrt(h * h + len * len);
  const Vec3 normal = Vec3{0, len, -h} / run;
  // A white beam along each edge, as long as the slope itself. Moved 0.15 along the normal and
  // 0.25 thick, it starts 0.025 clear of the surface. The angle is negative because a positive
  // turn about x would lower the far end.
  for (float side : {-1.0f, 1.0f})
    AddMesh(slant, MeshKind::Box, Vec3{side * (w / 2 - 0.15f), h / 2, len / 2} + normal * 0.15f, {0.3f, 0.25f, run},
            c.white, {-slope, 0, 0});
  AddMesh(slant, MeshKind::Box, {0, 0.75f, len * 0.6f}, {w - 0.4f, 1.1f, len * 0.8f}, c.dark);
}

void AttachSmallBarigadeLook(GameObject& barigade, const MapStyle& style) {
  SetLooksCurve(style.curve);
  const looks::CommonMaterials& c = Common();
  // A low hurdle: a striped board on two posts with feet, lamps on top.
  AddMesh(barigade, MeshKind::Box, {0, 1.25f, 0.5f}, {0.6f, 4.8f, 0.16f}, c.hazard, {0, 0, 90});
  AddMesh(barigade, MeshKind::Box, {0, 0.6f, 0.5f}, {4.4f, 0.14f, 0.12f}, c.metal);
  // Post, foot and lamp for each side. The lamp's lower edge, 1.62 - 0.13 = 1.49, just touches the
  // top of the post at 1.5.
  for (float side : {-1.0f, 1.0f}) {
    AddMesh(barigade, MeshKind::Cylinder, {side * 2.25f, 0.75f, 0.5f}, {0.18f, 1.5f, 0.18f}, c.metal);
    AddMesh(barigade, MeshKind::Box, {side * 2.25f, 0.09f, 0.5f}, {0.3f, 0.18f, 1.4f}, c.dark);
    AddMesh(barigade, MeshKind::Sphere, {side * 2.25f, 1.62f, 0.5f}, {0.26f, 0.26f, 0.26f}, c.flame).castShadow = false;
  }
}

void AttachLargeBarigadeLook(GameObject& barigade, const MapStyle& style) {
  SetLooksCurve(style.curve);
  const looks::CommonMaterials& c = Common();
  // A tall gate, nearly the height of a train and more than four times the low hurdle:
  // two striped boards up to the top of its zone, the lower one just above a rolling
  // runner, so from afar it reads as "under", never "over".
  const float top = kLargeBarigadeHeight;
  // The boards are turned by 90 degrees, so 1.6 is their height and 4.9 their width. The lower one
  // spans 2.4 to 4.0, leaving 2.4 to roll through; the upper one ends exactly at the gate's top.
  for (float y : {3.2f, top - 0.8f})
    AddMesh(barigade, MeshKind::Box, {0, y, 0.5f}, {1.6f, 4.9f, 0.3f}, c.hazard, {0, 0, 90});
  for (float side : {-1.0f, 1.0f}) {
    AddMesh(barigade, MeshKind::Cylinder, {side * 2.3f, top / 2, 0.5f}, {0.3f, top, 0.3f}, c.metal);
    AddMesh(barigade, MeshKind::Box, {side * 2.3f, 0.12f, 0.5f}, {0.5f, 0.24f, 1.6f}, c.dark);
    AddMesh(barigade, MeshKind::Sphere, {side * 2.3f, top + 0.15f, 0.5f}, {0.34f, 0.34f, 0.34f}, c.flame).castShadow =
        false;
  }
  // A dark diamond with a smaller sign in front of it, 0.1 of dark showing on each side. Its front
  // face at 0.33 is just ahead of the boards' at 0.35, and the sign's at 0.29 is ahead of both.
  AddMesh(barigade, MeshKind::Box, {0, 5.1f, 0.36f}, {1.15f, 1.15f, 0.06f}, c.dark, {0, 0, 45});
  AddMesh(barigade, MeshKind::Box, {0, 5.1f, 0.32f}, {0.95f, 0.95f, 0.06f}, c.sign, {0, 0, 45});
}

// Makes three alternative looks under one coin and returns them in the order plain, star, gem;
// callers that pick by position depend on it. The pointers refer to children of the coin and are
// of no use once those are gone.
std::vector<GameObject*> AttachCoinLooks(GameObject& coin, const CharacterLook& look) {
  const CharacterMaterials& m = MaterialsFor(look);
  const looks::CommonMaterials& c = Common();
  const Vec3 centre{0, 1.2f, 0};
  const Vec3 disc{1.4f, 1.4f, 0.22f};
  std::vector<GameObject*> out;
  GameObject* plain = coin.CreateChild("Coin Plain", false);
  AddMesh(*plain, MeshKind::CoinDisc, centre, disc, m.coin);
  out.push_back(plain);
  // The inlays poke through both faces, so they show whichever way the coin has turned.
  GameObject* star = coin.CreateChild("Coin Star", false);
  AddMesh(*star, MeshKind::CoinDisc, centre, disc, m.coin);
  // 0.26 thick against the disc's 0.22, so the star stands 0.02 out of each face. The gem, at
  // 0.34, stands out by 0.06 at its middle.
  AddMesh(*star, MeshKind::Box, centre, {0.5f, 0.5f, 0.26f}, c.headlight, {0, 0, 45}).castShadow = false;
  out.push_back(star);
  GameObject* gem = coin.CreateChild("Coin Gem", false);
  AddMesh(*gem, MeshKind::CoinDisc, centre, disc, m.coin);
  AddMesh(*gem, MeshKind::Sphere, centre, {0.52f, 0.52f, 0.34f}, m.accent);
  out.push_back(gem);
  return out;
}

// Kind 0 is the magnet and 1 the slow time; any other number gives the jetpack, so an unknown kind
// still shows something.
void AttachPickupLook(GameObject& pickup, int kind) {
  const looks::CommonMaterials& c = Common();
  GameObject* look = pickup.CreateChild("Pickup Look");
  const Vec3 centre{0, 1.5f, 0};
  switch (kind) {
    case 0:  // magnet: a big red horseshoe, poles down and a little aside
      Horseshoe(*look, centre + Vec3{0, 0.05f, 0}, 0.5f, 0.34f, 0.5f, -20);
      Halo(*look, centre, 3.6f, c.glowRed);
      break;
    case 1:  // slow time: an hourglass, sand run down into the lower bulb
      // `end` does double duty: it picks the top or bottom plate in y and, in the second call, the
      // left or right post in x.
      for (float end : {-1.0f, 1.0f}) {
        AddMesh(*look, MeshKind::Cylinder, centre + Vec3{0, end * 0.78f, 0}, {1.15f, 0.16f, 1.15f}, c.clockBlue);
        AddMesh(*look, MeshKind::Cylinder, centre + Vec3{end * 0.5f, 0, 0}, {0.1f, 1.5f, 0.1f}, c.clockBlue);
      }
      // Both bulbs are 0.72 high and centred 0.36 from the middle, so their points meet there once
      // the upper one is turned over.
      AddMesh(*look, MeshKind::Cone, centre + Vec3{0, 0.36f, 0}, {0.92f, 0.72f, 0.92f}, c.glass, {180, 0, 0});
      AddMesh(*look, MeshKind::Cone, centre + Vec3{0, -0.36f, 0}, {0.92f, 0.72f, 0.92f}, c.headlight);
      Halo(*look, centre, 3.6f, c.glowBlue);
      break;
    default:  // jetpack: twin orange tanks, nozzles and flames
      AddMesh(*look, MeshKind::Box, centre + Vec3{0, 0.45f, 0}, {1.25f, 0.26f, 0.6f}, c.dark);
      for (float side : {-1.0f, 1.0f}) {
        AddMesh(*look, MeshKind::Capsule, centre + Vec3{side * 0.33f, 0.35f, 0}, {0.52f, 0.52f * kLimbAspect, 0.52f},
                c.tankOrange);
        AddMesh(*look, MeshKind::Cone, centre + Vec3{side * 0.33f, -0.43f, 0}, {0.4f, 0.3f, 0.4f}, c.dark);
        // Begins at -0.55, slightly inside the nozzle that ends at -0.58, so no gap shows between
        // them.
        AddMesh(*look, MeshKind::Cone, centre + Vec3{side * 0.33f, -0.8f, 0}, {0.32f, 0.5f, 0.32f}, c.flame,
                {180, 0, 0})
            .castShadow = false;
      }
      Halo(*look, centre, 3.6f, c.glowOrange);
      break;
  }
}

void AttachPlatformLook(GameObject& platform, const MapStyle& style, float length) {
  SetLooksCurve(style.curve);
  const looks::MapMaterials& m = looks::ForMap(style);
  // Sleepers come four to a texture tile; the tiles per piece of bed keep them about a
  // stride apart, so each length of piece has its material.
  const float piece = looks::PieceLength(length);
  // Kept for the whole run, so platforms of the same map and piece length share a material instead
  // of making one each.
  static std::vector<std::pair<std::pair<int, int>, MaterialRef>> sleepers;
  // The piece length is kept in whole tenths, 12.5 becoming 125, so tiny float differences don't
  // lead to a second material.
  const std::pair<int, int> key{style.map, static_cast<int>(std::lround(piece * 10))};
  MaterialRef bedMaterial;
  for (const auto& [k, mat] : sleepers)
    if (k == key) bedMaterial = mat;
  if (!bedMaterial) {
    bedMaterial = looks::NewMaterial({0.46f, 0.33f, 0.22f, 1}, engine::ProceduralTexture::Planks);
    bedMaterial->textureTint = looks::ColorOf(style.sleepers);
    // One tile holds four sleepers 1.25 apart, thus 5 units: a piece of 12 gives 2.4, rounded to 2
    // tiles, and its sleepers end up 1.5 apart. Whole tiles let the pattern continue from one
    // piece to the next, and the minimum of 1 covers pieces under 2.5, which would round to 0.
    bedMaterial->textureScale = {1, std::max(1.0f, std::round(piece / (4 * 1.25f)))};
    bedMaterial->specular = 0.05f;
    sleepers.emplace_back(key, bedMaterial);
  }
  // The ground under the tracks, a hair above the platform's top so it covers it.
  looks::AlongTrack(*platform.CreateChild("Track Ground"), MeshKind::Box, {0, -0.145f, 0},
                    {3 * kLaneSpacing + 10, 0.31f}, length, m.ground);
  // Lanes -1, 0 and 1 lie one kLaneSpacing apart, with the middle one at x = 0.
  for (int lane = -1; lane <= 1; ++lane) {
    const float x = static_cast<float>(lane) * kLaneSpacing;
    GameObject* track = platform.CreateChild("Rails");
    // The bed's top is at 0.08, above the ground's 0.01, so the sleepers aren't swallowed by it.
    looks::AlongTrack(*track, MeshKind::Box, {x, 0.04f, 0}, {3.2f, 0.08f}, length, bedMaterial);
    // The rail starts at 0.06, sunk 0.02 into the bed so that no light shows beneath it, and rises
    // to 0.2. The pair stands 1.5 apart.
    looks::AlongTrack(*track, MeshKind::Box, {x - 0.75f, 0.13f, 0}, {0.16f, 0.14f}, length, m.rail);
    looks::AlongTrack(*track, MeshKind::Box, {x + 0.75f, 0.13f, 0}, {0.16f, 0.14f}, length, m.rail);
  }
  GameObject* lines = platform.CreateChild("Lane Lines");
  // Half a lane to either side of the centre is the border between two lanes, so two lines are
  // enough for three tracks.
  for (float side : {-0.5f, 0.5f})
    looks::AlongTrack(*lines, MeshKind::Box, {side * kLaneSpacing, 0.1f, 0}, {0.5f, 0.2f}, length, m.kerb);
}

}  // namespace brisko::content
