/*
 * Builds the two kinds of menu preview: a map's diorama in front of a painted sky, and a character
 * standing on a lit disc. Both hang their visible parts on a turntable child that a one-joint rig
 * rotates, while the root above it stays still and carries the clip player. The rig, clips and
 * materials are made on first use and shared between previews. The pieces of track and the runner
 * come from the same look builders the run uses, so a change to those shows here too.
 */
#include "content/MenuPreviews.h"

#include <array>
#include <memory>
#include <string>

#include "content/Looks.h"
#include "content/Roster.h"
#include "content/Scenery.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Rig.h"
#include "engine/render/RenderComponents.h"

namespace brisko::content {

using engine::GameObject;
using engine::MaterialRef;
using engine::MeshKind;
using engine::Vec3;
using looks::AddMesh;

namespace {

// The diorama is the run's own track and scenery, shrunk: run units to preview units.
constexpr float kDioramaScale = 0.07f;
// The stretch of track shown, in run units.
constexpr float kDioramaLength = 70;
// Keeps the round stage 0.2 inside the preview's width on both sides.
constexpr float kStageRadius = kPreviewBounds.x / 2 - 0.2f;
constexpr float kStageHeight = 0.24f;
constexpr float kDiscRadius = 1.25f;
constexpr const char* kTurnClip = "Turn";
constexpr const char* kTurnJoint = "Turntable";

// One joint that turns about y once a loop, at an even speed: the rig samples Euler
// angles in straight lines, so 0 to 360 over the clip is one smooth turn.
std::shared_ptr<const engine::RigDefinition> TurnRig() {
  // Filled in while it can still be changed, then handed out as const, since every preview shares
  // the one rig.
  static const auto kRig = [] {
    auto rig = std::make_shared<engine::RigDefinition>();
    rig->joints = {kTurnJoint};
    rig->rootJoint = -1;
    // Two keys are enough: 0 degrees at the start and 360 at the end, so half way through it
    // stands at 180. The end matches the start, and the loop has no visible jump.
    rig->clips = {engine::RigClip{kTurnClip,
                                  kPreviewTurnSeconds,
                                  true,
                                  false,
                                  {{0, {Vec3{0, 0, 0}}, {}}, {kPreviewTurnSeconds, {Vec3{0, 360, 0}}, {}}}}};
    return std::shared_ptr<const engine::RigDefinition>(rig);
  }();
  return kRig;
}

// The player's side of the turn. Its clip name and length have to match those in TurnRig, because
// the player keeps the time and the poser looks up the pose.
std::shared_ptr<const engine::ClipSet> TurnClips() {
  static const auto kClips =
      std::make_shared<const engine::ClipSet>(engine::ClipSet{{{kTurnClip, kPreviewTurnSeconds, true}}});
  return kClips;
}

// The part of the preview that turns, under `root` (which carries the clip player).
GameObject* Turntable(GameObject& root) {
  // The child carries the joint's name, which is how the rig's joint and this object belong
  // together. Rename one alone and the table stops turning.
  GameObject* table = root.CreateChild(kTurnJoint);
  auto* clips = root.AddComponent<engine::Animation>();
  clips->clips = TurnClips();
  clips->playAutomatically = kTurnClip;
  root.AddComponent<engine::RigPoser>()->rig = TurnRig();
  return table;
}

// A flat colour that ignores the sun and has no highlight, so sky and rim look the same at every
// angle.
MaterialRef Unlit(Rgb c) {
  MaterialRef m = looks::NewMaterial(looks::ColorOf(c));
  m->unlit = true;
  m->specular = 0;
  return m;
}

struct PreviewMaterials {
  MaterialRef skyTop, skyBottom, base, rim;
};

const PreviewMaterials& MaterialsForMap(const MapStyle& style) {
  static std::array<std::unique_ptr<PreviewMaterials>, kMapCount> cache;
  // The remainder keeps the index inside the array, but two styles whose map numbers differ by
  // kMapCount would share one set of materials.
  auto& slot = cache[static_cast<size_t>(style.map) % cache.size()];
  if (!slot) {
    slot = std::make_unique<PreviewMaterials>();
    slot->skyTop = Unlit(style.skyTop);
    slot->skyBottom = Unlit(style.skyBottom);
    slot->base = looks::NewMaterial(looks::ColorOf(style.rail));
    slot->base->specular = 0.5f;
    slot->rim = Unlit(style.scenery);
  }
  return *slot;
}

std::string Numbered(const char* name, int index) { return std::string(name) + " " + std::to_string(index); }

}  // namespace

GameObject* BuildMapPreview(GameObject& parent, int map, bool active) {
  const MapStyle& style = MapStyleFor(map);
  const PreviewMaterials& pm = MaterialsForMap(style);
  GameObject* root = parent.CreateChild(Numbered("Map Preview", map), active);

  // The sky behind the diorama, in two bands: it stays put while the platform turns.
  GameObject* sky = root->CreateChild("Sky");
  const float w = kPreviewBounds.x, h = kPreviewBounds.y, back = kPreviewBounds.z / 2 - 0.05f;
  // Centred at three quarters of the height and half as tall, this band fills the upper half, and
  // the next one fills the lower. Neither casts a shadow on the stage.
  AddMesh(*sky, MeshKind::Box, {0, h * 0.75f, back}, {w, h / 2, 0.05f}, pm.skyTop).castShadow = false;
  AddMesh(*sky, MeshKind::Box, {0, h * 0.25f, back}, {w, h / 2, 0.05f}, pm.skyBottom).castShadow = false;

  GameObject* table = Turntable(*root);
  AddMesh(*table, MeshKind::Cylinder, {0, kStageHeight / 2, 0}, {2 * kStageRadius, kStageHeight, 2 * kStageRadius},
          pm.base);
  // A lit band round the plinth, in the colour of the map's scenery.
  AddMesh(*table, MeshKind::Cylinder, {0, kStageHeight * 0.45f, 0},
          {2 * kStageRadius + 0.04f, 0.06f, 2 * kStageRadius + 0.04f}, pm.rim)
      .castShadow = false;

  GameObject* diorama = table->CreateChild("Diorama");
  // The lift of 0.1 run units, 0.007 after scaling, keeps the land from lying in the same plane as
  // the plinth's top and flickering.
  diorama->transform().SetLocalPosition({0, kStageHeight + 0.1f * kDioramaScale, 0});
  diorama->transform().SetLocalScale({kDioramaScale, kDioramaScale, kDioramaScale});
  GameObject* track = diorama->CreateChild("Track");
  // Starts half a length back, so the 70 units of track run from -35 to 35, the range
  // BuildDioramaScenery expects.
  track->transform().SetLocalPosition({0, 0.31f, -kDioramaLength / 2});
  AttachPlatformLook(*track, style, kDioramaLength);
  GameObject* train = diorama->CreateChild("Train");
  // The train takes the left lane at x = -7, the slanted one the right at 7, and the barricade the
  // middle.
  train->transform().SetLocalPosition({-kLaneSpacing, 0.31f, -kTrainLength / 2 + 4});
  AttachTrainLook(*train, style, false);
  GameObject* slant = diorama->CreateChild("Slant Train");
  slant->transform().SetLocalPosition({kLaneSpacing, 0.31f, -kDioramaLength / 2 + 2});
  AttachSlantTrainLook(*slant, style);
  GameObject* barigade = diorama->CreateChild("Barigade");
  barigade->transform().SetLocalPosition({0, 0.31f, kDioramaLength / 2 - 10});
  AttachSmallBarigadeLook(*barigade, style);
  // The radius is divided by the scale because the diorama shrinks it again, leaving a margin of
  // 0.06 inside the plinth's edge.
  BuildDioramaScenery(*diorama, style, kDioramaLength, (kStageRadius - 0.06f) / kDioramaScale);

  // Comes last because the looks above take on their map's bend as they are built. Without this
  // reset to zero the little diorama would be drawn curved.
  SetLooksCurve({});
  return root;
}

GameObject* BuildCharacterTurntable(GameObject& parent, int character, bool active) {
  const CharacterLook& look = Character(character);
  const looks::CommonMaterials& c = looks::Common();
  GameObject* root = parent.CreateChild(Numbered("Character Preview", character), active);
  GameObject* table = Turntable(*root);
  AddMesh(*table, MeshKind::Cylinder, {0, kStageHeight / 2, 0}, {2 * kDiscRadius, kStageHeight, 2 * kDiscRadius},
          c.dark);
  // The disc's lit rim and a pool of light under the figure.
  AddMesh(*table, MeshKind::Torus, {0, kStageHeight, 0}, {2 * kDiscRadius + 0.1f, 0.2f, 2 * kDiscRadius + 0.1f},
          c.headlight)
      .castShadow = false;
  // Half its thickness above the disc, so its underside rests on the top face.
  AddMesh(*table, MeshKind::Cylinder, {0, kStageHeight + 0.01f, 0}, {1.5f, 0.02f, 1.5f}, c.glowOrange).castShadow =
      false;

  GameObject* figure = table->CreateChild("Figure");
  figure->transform().SetLocalPosition({0, kStageHeight, 0});
  // Facing the camera at first.
  figure->transform().SetLocalRotation(engine::Quat::Euler({0, 180, 0}));
  // A second player, separate from the root's: this one runs the standing pose while the other
  // turns the table.
  auto* clips = figure->AddComponent<engine::Animation>();
  static const auto kStanding =
      std::make_shared<const engine::ClipSet>(engine::ClipSet{{{kShowcaseClip, kShowcaseClipLength, true}}});
  clips->clips = kStanding;
  clips->playAutomatically = kShowcaseClip;
  AttachRunnerLook(*figure, look);
  // AttachRunnerLook has to run first, as it provides the poser fetched here. The rig is then
  // swapped for the one that contains the standing clip.
  figure->GetComponent<engine::RigPoser>()->rig = ShowcaseRig();
  return root;
}

}  // namespace brisko::content
