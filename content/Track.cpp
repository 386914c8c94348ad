#include "content/Track.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "content/BlockData.h"
#include "content/DifficultyData.h"
#include "content/Scenery.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/Tags.h"
#include "game/track/BlockManager.h"
#include "game/track/BlockScript.h"
#include "game/track/CoinScript.h"
#include "game/track/DestroyObstacle.h"
#include "game/track/DestroyPointOnPlatform.h"
#include "game/track/DestroyPowerUp.h"
#include "game/track/GenerateCoinsInBlock.h"
#include "game/track/PlatformManager.h"
#include "game/track/PlayObstacleAnimation.h"
#include "game/track/RotationScript.h"
#include "game/track/SetShaderOffsets.h"
#include "game/track/TranslationScript.h"

namespace brisko::content {

using engine::GameObject;
using engine::Template;
using engine::Vec3;

namespace {

engine::Collider* Box(GameObject& o, Vec3 center, Vec3 size, bool trigger) {
  auto* c = o.AddComponent<engine::Collider>();
  c->center = center;
  c->size = size;
  c->isTrigger = trigger;
  return c;
}

// A trigger zone on its own child, so that one object can carry zones of several kinds.
void Zone(GameObject& parent, const char* name, const char* tag, Vec3 center, Vec3 size) {
  GameObject* z = parent.CreateChild(name);
  z->SetTag(tag);
  Box(*z, center, size, true);
}

// The flanks of a train: a runner changing lane into its side is sent back.
void SideZones(GameObject& root, float length) {
  const float half = kTrainWidth / 2;
  Zone(root, "Side Left", tags::kSideCollider, {-(half + 0.5f), kTrainHeight * 0.45f, length / 2 + 0.5f},
       {1, kTrainHeight * 0.9f, length - 1});
  Zone(root, "Side Right", tags::kSideCollider, {half + 0.5f, kTrainHeight * 0.45f, length / 2 + 0.5f},
       {1, kTrainHeight * 0.9f, length - 1});
}

// How high a train's front ends the run. Above a jump's peak (6.7), so every runner that
// runs or jumps into the front dies; well below the roof (9), because contacts sweep the
// runner's box as the bounds of where it was and where it is: on the last frame up a ramp
// onto the train behind it, that box reaches back down the slope by one frame's climb
// (about 1.6 units at 30 frames a second and the top speed), and a zone up to 8.5 caught
// runners who climbed the ramp as they should.
constexpr float kTrainFrontTop = 7;

// The retirement marker: back to the pool once its point is behind the camera.
void Retire(GameObject& root, float z) {
  GameObject* m = root.CreateChild("Marker");
  m->transform().SetLocalPosition({0, 0, z});
  m->AddComponent<DestroyObstacle>();
}

struct MapTemplates {
  Template red, green, slant, small, large, platform;
  std::vector<Template> powerUps;
  engine::MaterialRef trackMaterial;
};

MapTemplates MakeMapTemplates(const MapStyle& style) {
  MapTemplates t;
  const MapStyle* s = &style;
  auto train = [s](const char* name, bool green) {
    return Template{
        name, false, [s, green](GameObject& root) {
          // The body is solid (its roof is walked on); the front zone ends the run.
          Box(root, {0, kTrainHeight / 2, kTrainLength / 2}, {kTrainWidth, kTrainHeight, kTrainLength}, false);
          Zone(root, "Front", tags::kTrain, {0, kTrainFrontTop / 2, 0.25f}, {kTrainWidth, kTrainFrontTop, 1.5f});
          SideZones(root, kTrainLength);
          Retire(root, kTrainLength);
          AttachTrainLook(root, *s, green);
        }};
  };
  t.red = train("Red Train", false);
  t.green = train("Green Train", true);
  t.slant = Template{"Slant Train", false, [s](GameObject& root) {
                       auto* ramp = root.AddComponent<engine::RampCollider>();
                       ramp->center = {0, kTrainHeight / 2, kTrainLength / 2};
                       ramp->size = {kTrainWidth, kTrainHeight, kTrainLength};
                       ramp->lowHeight = 0;
                       SideZones(root, kTrainLength);
                       Retire(root, kTrainLength);
                       AttachSlantTrainLook(root, *s);
                     }};
  // Barricades are zones only: touching one ends the run unless the runner is protected.
  t.small = Template{"Small Barigade", false, [s](GameObject& root) {
                       Zone(root, "Bar", tags::kSmallBarigade, {0, 0.9f, 0.5f}, {kTrainWidth, 1.8f, 1});
                       Retire(root, 1);
                       AttachSmallBarigadeLook(root, *s);
                     }};
  t.large = Template{"Large Barigade", false, [s](GameObject& root) {
                       // Taller than a jump reaches, so only a roll passes it.
                       Zone(root, "Bar", tags::kLargeBarigade, {0, kLargeBarigadeHeight / 2, 0.5f},
                            {kTrainWidth, kLargeBarigadeHeight, 1});
                       Retire(root, 1);
                       AttachLargeBarigadeLook(root, *s);
                     }};
  int kind = 0;
  for (auto [name, tag] : {std::pair{"Magnet", tags::kMagnetPower}, std::pair{"Slow Time", tags::kSlowTimePower},
                           std::pair{"Jetpack", tags::kJatPackPower}}) {
    std::string tagText = tag;
    t.powerUps.push_back(Template{name, true, [tagText, kind](GameObject& root) {
                                    root.SetTag(tagText);
                                    Box(root, {0, 1.5f, 0}, {2.4f, 2.4f, 2.4f}, true);
                                    root.CreateChild("Power Marker")->AddComponent<DestroyPowerUp>();
                                    AttachPickupLook(root, kind);
                                  }});
    ++kind;
  }

  // One material for the track: the curved-world bend follows its "_QOffset".
  t.trackMaterial =
      engine::MakeMaterial({style.ground.r, style.ground.g, style.ground.b, 1}, engine::ProceduralTexture::Noise);
  if (style.map != 0) t.trackMaterial->SetVector("_QOffset", style.curve);  // the first map sets it at run start
  engine::MaterialRef track = t.trackMaterial;
  t.platform =
      Template{"Platform", true, [s, track](GameObject& root) {
                 Box(root, {0, -0.5f, kPlatformLength / 2}, {3 * kLaneSpacing + 10, 1, kPlatformLength}, false);
                 GameObject* end = root.CreateChild(names::kSpwanPoint);
                 end->transform().SetLocalPosition({0, 0, kPlatformLength});
                 GameObject* marker = root.CreateChild("Recycle Marker");
                 marker->transform().SetLocalPosition({0, 0, kPlatformLength});
                 marker->AddComponent<DestroyPointOnPlatform>();
                 // The bed under the rails, in short pieces so that the bend, which
                 // moves vertices, curves it smoothly; it carries the track material.
                 GameObject* bed = root.CreateChild("Track Bed");
                 constexpr int kPieces = 8;
                 for (int i = 0; i < kPieces; ++i) {
                   auto* r = bed->AddComponent<engine::MeshRenderer>();
                   r->mesh = engine::MeshKind::Box;
                   r->size = {3 * kLaneSpacing + 10, 0.2f, kPlatformLength / kPieces};
                   r->offset = {0, -0.12f, kPlatformLength / kPieces * (i + 0.5f)};
                   r->sharedMaterial = track;
                 }
                 bed->AddComponent<SetShaderOffsets>();
                 AttachPlatformLook(root, *s, kPlatformLength);
                 // Each copy gets the next of four sceneries, so the loop of
                 // platforms does not show the same street every 200 units.
                 static int nextVariant = 0;
                 BuildSceneryFor(root, *s, kPlatformLength, nextVariant++ % 4);
                 AddSceneryMovers(root, *s);
               }};
  return t;
}

const MapTemplates& ForMap(const MapStyle& style) {
  static std::array<std::unique_ptr<MapTemplates>, kMapCount> cache;
  auto& slot = cache[static_cast<size_t>(style.map) % cache.size()];
  if (!slot) slot = std::make_unique<MapTemplates>(MakeMapTemplates(style));
  return *slot;
}

Template BlockTemplate(const BlockLayout& layout) {
  return Template{layout.name, true, [layout](GameObject& root) {
                    // The mirror step and the obstacles first, then the coin rows from the
                    // mirrored layout.
                    auto* block = root.AddComponent<BlockScript>();
                    block->leftLaneItem = layout.lanes[0];
                    block->centerLaneItem = layout.lanes[1];
                    block->rightLaneItem = layout.lanes[2];
                    root.AddComponent<GenerateCoinsInBlock>();
                  }};
}

struct BlockSet {
  Template first;
  std::vector<Template> prefabs;
  std::vector<int> prefabTiers;      // the difficulty tier of each of prefabs
  std::vector<BlockLayout> layouts;  // the first block's and the others'
  std::vector<BlockTiers::Tier> tiers;
};

const BlockSet& Blocks() {
  static const BlockSet kSet = [] {
    BlockSet set;
    std::vector<BlockLayout> layouts;
    std::string error;
    if (!ParseBlockLayouts(BlockLayoutsText(), layouts, error)) {
      engine::Debug::LogError("the built-in block layouts are broken: " + error);
      layouts.clear();
    }
    bool haveFirst = false;
    set.layouts = layouts;
    for (const BlockLayout& l : layouts) {
      if (l.name == "first" && !haveFirst) {
        set.first = BlockTemplate(l);
        haveFirst = true;
      } else {
        set.prefabs.push_back(BlockTemplate(l));
        set.prefabTiers.push_back(l.tier);
      }
    }
    if (!haveFirst) set.first = Template{"first", true, nullptr};
    if (!BlockTiers::Parse(DifficultyTiersText(), set.tiers, error)) {
      engine::Debug::LogError("the built-in difficulty tiers are broken: " + error);
      set.tiers.clear();
    }
    return set;
  }();
  return kSet;
}

std::vector<Template>& TestTemplates() {
  static std::vector<Template> templates;
  return templates;
}
// The layouts behind the test templates, when they were made from layouts.
std::vector<BlockLayout>& TestLayouts() {
  static std::vector<BlockLayout> layouts;
  return layouts;
}

// The loop keeps this many platforms, each carrying one block.
constexpr int kPlatformsInLoop = 4;

}  // namespace

void AddSceneryMovers(GameObject& platform, const MapStyle& style) {
  // Their materials take the world's bend like every other look: unbent, they stood where
  // the straight world would be and so hung in the sky above the bent one far ahead.
  SetLooksCurve(style.curve);
  // A lit sign that rides up and down between two posts, and a fan on its mast that turns.
  // They share the looks' common materials, so they add no batches of their own.
  const looks::CommonMaterials& c = looks::Common();
  const engine::MaterialRef& signMat = c.sign;
  const engine::MaterialRef& fanMat = c.white;
  const engine::MaterialRef& poleMat = c.dark;
  constexpr float kSignX = -(1.5f * kLaneSpacing + 6), kSignZ = kPlatformLength * 0.5f;
  constexpr float kSignY = 7, kSignSwing = 2.5f, kPostHeight = kSignY + kSignSwing + 1.5f;
  GameObject* posts = platform.CreateChild("Sign Posts");
  posts->transform().SetLocalPosition({kSignX, 0, kSignZ});
  for (float side : {-1.0f, 1.0f})
    looks::AddMesh(*posts, engine::MeshKind::Cylinder, {side * 1.75f, kPostHeight / 2, 0.25f},
                   {0.3f, kPostHeight, 0.3f}, poleMat);
  looks::AddMesh(*posts, engine::MeshKind::Box, {0, kPostHeight, 0.25f}, {3.9f, 0.25f, 0.3f}, poleMat);
  GameObject* drone = platform.CreateChild("Drone Sign");
  drone->transform().SetLocalPosition({kSignX, kSignY, kSignZ});
  auto* swing = drone->AddComponent<TranslationScript>();
  swing->translate = true;
  swing->speed = 4;
  swing->distance = kSignSwing;
  swing->angle = 90;
  auto* sign = drone->AddComponent<engine::MeshRenderer>();
  sign->mesh = engine::MeshKind::Box;
  sign->size = {3, 1.6f, 0.3f};
  sign->sharedMaterial = signMat;

  // A crossing barrier that lowers its arm as the camera comes near: the trigger sits
  // 120 units before it, so the arm moves while the runner still sees it ahead.
  static const auto barrierClips =
      std::make_shared<const engine::ClipSet>(engine::ClipSet{{{"Lower", 0.8f, false}, {"Raise", 0.8f, false}}});
  static const auto barrierRig = [] {
    auto rig = std::make_shared<engine::RigDefinition>();
    rig->joints = {"Arm"};
    rig->rootJoint = -1;
    rig->clips = {
        engine::RigClip{"Lower", 0.8f, false, true, {{0, {Vec3{0, 0, -80}}, {}}, {0.8f, {Vec3{0, 0, 0}}, {}}}},
        engine::RigClip{"Raise", 0.8f, false, true, {{0, {Vec3{0, 0, 0}}, {}}, {0.8f, {Vec3{0, 0, -80}}, {}}}}};
    return std::shared_ptr<const engine::RigDefinition>(rig);
  }();
  GameObject* barrier = platform.CreateChild("Crossing Barrier");
  barrier->transform().SetLocalPosition({1.5f * kLaneSpacing + 3, 0, kPlatformLength * 0.8f});
  auto* pole = barrier->AddComponent<engine::MeshRenderer>();
  pole->mesh = engine::MeshKind::Cylinder;
  pole->size = {0.5f, 4, 0.5f};
  pole->offset = {0, 2, 0};
  pole->sharedMaterial = poleMat;
  GameObject* arm = barrier->CreateChild("Arm");
  arm->transform().SetLocalPosition({0, 3.6f, 0});
  arm->transform().SetLocalRotation(engine::Quat::Euler({0, 0, -80}));
  auto* bar = arm->AddComponent<engine::MeshRenderer>();
  bar->mesh = engine::MeshKind::Box;
  // Laid along y and turned onto x, so the hazard stripes run across the arm.
  bar->size = {0.35f, 6, 0.35f};
  bar->rotation = engine::Quat::Euler({0, 0, 90});
  bar->offset = {-3, 0, 0};
  bar->sharedMaterial = c.hazard;
  barrier->AddComponent<engine::Animation>()->clips = barrierClips;
  barrier->AddComponent<engine::RigPoser>()->rig = barrierRig;
  GameObject* trigger = platform.CreateChild("Barrier Trigger");
  trigger->transform().SetLocalPosition({0, 0, kPlatformLength * 0.8f - 120});
  auto* play = trigger->AddComponent<PlayObstacleAnimation>();
  play->obstacleObject = barrier;
  play->stateName = "Lower";

  constexpr float kFanX = 1.5f * kLaneSpacing + 7, kFanHub = 10, kFanZ = kPlatformLength * 0.25f;
  GameObject* mast = platform.CreateChild("Fan Mast");
  mast->transform().SetLocalPosition({kFanX, 0, kFanZ});
  looks::AddMesh(*mast, engine::MeshKind::Cylinder, {0, kFanHub / 2, 0.7f}, {0.6f, kFanHub, 0.6f}, fanMat);
  looks::AddMesh(*mast, engine::MeshKind::Box, {0, kFanHub, 0.55f}, {0.9f, 0.9f, 1.6f}, poleMat);
  GameObject* fan = platform.CreateChild("Fan");
  fan->transform().SetLocalPosition({kFanX, kFanHub, kFanZ});
  auto* turn = fan->AddComponent<RotationScript>();
  turn->rotate = true;
  turn->speed = style.map == 0 ? 6 : 3;
  for (int blade = 0; blade < 3; ++blade) {
    auto* r = fan->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Box;
    r->size = {0.6f, 5, 0.2f};
    r->rotation = engine::Quat::Euler({0, 0, 120.0f * blade});
    r->offset = r->rotation * Vec3{0, 2.5f, 0};
    r->sharedMaterial = fanMat;
  }
}

const Template& TrainTemplate(const MapStyle& style, bool green) {
  return green ? ForMap(style).green : ForMap(style).red;
}
const Template& SlantTrainTemplate(const MapStyle& style) { return ForMap(style).slant; }
const Template& SmallBarigadeTemplate(const MapStyle& style) { return ForMap(style).small; }
const Template& LargeBarigadeTemplate(const MapStyle& style) { return ForMap(style).large; }
const Template& PlatformTemplate(const MapStyle& style) { return ForMap(style).platform; }

std::vector<const Template*> PowerUpTemplates(const MapStyle& style) {
  std::vector<const Template*> out;
  for (const Template& t : ForMap(style).powerUps) out.push_back(&t);
  return out;
}

const Template& CoinTemplate(const CharacterLook& look) {
  static std::array<std::unique_ptr<Template>, kCharacterCount> cache;
  for (int i = 0; i < kCharacterCount; ++i) {
    if (&Character(i) != &look) continue;
    auto& slot = cache[static_cast<size_t>(i)];
    if (!slot) {
      const CharacterLook* l = &look;
      slot = std::make_unique<Template>(Template{"Coin", false, [l](GameObject& root) {
                                                   root.SetTag(tags::kCoin);
                                                   Box(root, {0, 1.2f, 0}, {1.6f, 1.6f, 1.6f}, true);
                                                   // Missed coins go back to the pool too.
                                                   Retire(root, 0);
                                                   auto* coin = root.AddComponent<CoinScript>();
                                                   for (GameObject* m : AttachCoinLooks(root, *l))
                                                     coin->meshes.emplace_back(m);
                                                 }});
    }
    return *slot;
  }
  return CoinTemplate(Character(0));
}

const Template& FirstBlockTemplate() { return Blocks().first; }

std::vector<const Template*> BlockTemplates() {
  std::vector<const Template*> out;
  for (const Template& t : Blocks().prefabs) out.push_back(&t);
  return out;
}

void SetTestBlockLayouts(std::vector<BlockLayout> layouts) {
  std::vector<Template> templates;
  for (const BlockLayout& l : layouts) templates.push_back(BlockTemplate(l));
  SetTestBlockTemplates(std::move(templates));
  TestLayouts() = std::move(layouts);
}

void SetTestBlockTemplates(std::vector<Template> templates) {
  TestTemplates() = std::move(templates);
  TestLayouts().clear();
}

PoolReserves TrackPoolReserves(int upperCoins) {
  // Obstacles and coins go back to their pools once the camera has passed them, so at most
  // the blocks on the loop's platforms and the one just passed have theirs out at once.
  // A run of trains takes one colour and a barricade is drawn small or large, so each
  // colour and each size may have to cover all of its kind.
  // The harder tiers come only after minutes of running; their extra obstacles are made
  // when they are first laid, so a run's start costs what the shipped mix needs.
  const bool builtIn = TestTemplates().empty();
  const std::vector<BlockLayout>& layouts = builtIn ? Blocks().layouts : TestLayouts();
  size_t trains = 0, slants = 0, barricades = 0, coinSlots = 0;
  for (const BlockLayout& l : layouts) {
    if (builtIn && l.tier != 0) continue;
    size_t t = 0, s = 0, b = 0, c = 0;
    for (const auto& lane : l.lanes)
      for (ItemType item : lane) {
        t += item == ItemType::Train;
        s += item == ItemType::SlantTrain;
        b += item == ItemType::Barigade;
        c += GenerateCoinsInBlock::SlotTakesCoins(item);
      }
    trains = std::max(trains, t);
    slants = std::max(slants, s);
    barricades = std::max(barricades, b);
    coinSlots = std::max(coinSlots, c);
  }
  const size_t blocks = kPlatformsInLoop + 1;
  PoolReserves r;
  r.redTrains = r.greenTrains = blocks * trains;
  r.slantTrains = blocks * slants;
  r.smallBarigades = r.largeBarigades = blocks * barricades;
  r.coins = blocks * coinSlots * GenerateCoinsInBlock::noOfCoinInOneRow + static_cast<size_t>(std::max(0, upperCoins));
  return r;
}

std::vector<const Template*> TestBlockTemplates() {
  std::vector<const Template*> out;
  for (const Template& t : TestTemplates()) out.push_back(&t);
  return out;
}

void BuildTrack(engine::World& world, const MapStyle& style) {
  GameObject* blocks = world.CreateObject("BlockManager");
  auto* manager = blocks->AddComponent<BlockManager>();
  manager->firstBlock = &FirstBlockTemplate();
  manager->blockPrefabs = BlockTemplates();
  const std::string left = manager->blockTiers.Set(Blocks().prefabTiers, Blocks().tiers);
  if (!left.empty()) engine::Debug::LogError("block tiers: " + left);
  manager->testBlocks = TestBlockTemplates();

  GameObject* loop = world.CreateObject("PlatformManager");
  auto* platforms = loop->AddComponent<PlatformManager>();
  platforms->startPos = kTrackStart;
  platforms->platform = {&PlatformTemplate(style)};
  platforms->minNoOfPlatform = kPlatformsInLoop;
}

}  // namespace brisko::content
