#include "content/Track.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"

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
  Zone(root, "Side Left", "Side Collider", {-(half + 0.5f), kTrainHeight * 0.45f, length / 2 + 0.5f},
       {1, kTrainHeight * 0.9f, length - 1});
  Zone(root, "Side Right", "Side Collider", {half + 0.5f, kTrainHeight * 0.45f, length / 2 + 0.5f},
       {1, kTrainHeight * 0.9f, length - 1});
}

struct MapTemplates {
  Template red, green, slant, small, large;
  std::vector<Template> powerUps;
};

MapTemplates MakeMapTemplates(const MapStyle&) {
  MapTemplates t;
  auto train = [](const char* name) {
    return Template{name, false, [](GameObject& root) {
                      // The body is solid (its roof is walked on); the front zone ends the run.
                      Box(root, {0, kTrainHeight / 2, kTrainLength / 2}, {kTrainWidth, kTrainHeight, kTrainLength},
                          false);
                      Zone(root, "Front", "Train", {0, (kTrainHeight - 0.5f) / 2, 0.25f},
                           {kTrainWidth, kTrainHeight - 0.5f, 1.5f});
                      SideZones(root, kTrainLength);
                    }};
  };
  t.red = train("Red Train");
  t.green = train("Green Train");
  t.slant = Template{"Slant Train", false, [](GameObject& root) {
                       auto* ramp = root.AddComponent<engine::RampCollider>();
                       ramp->center = {0, kTrainHeight / 2, kTrainLength / 2};
                       ramp->size = {kTrainWidth, kTrainHeight, kTrainLength};
                       ramp->lowHeight = 0;
                       SideZones(root, kTrainLength);
                     }};
  // Barricades are zones only: touching one ends the run unless the runner is protected.
  t.small = Template{"Small Barigade", false, [](GameObject& root) {
                       Zone(root, "Bar", "SmallBarigade", {0, 1, 0.5f}, {kTrainWidth, 2, 1});
                     }};
  t.large = Template{"Large Barigade", false, [](GameObject& root) {
                       Zone(root, "Bar", "LargeBarigade", {0, 2.5f, 0.5f}, {kTrainWidth, 5, 1});
                     }};
  for (auto [name, tag] : {std::pair{"Magnet", "MagnetPower"}, std::pair{"Slow Time", "SlowTimePower"},
                           std::pair{"Jetpack", "JatPackPower"}}) {
    std::string tagText = tag;
    t.powerUps.push_back(Template{name, true, [tagText](GameObject& root) {
                                    root.SetTag(tagText);
                                    Box(root, {0, 1.5f, 0}, {2, 2, 2}, true);
                                  }});
  }
  return t;
}

const MapTemplates& ForMap(const MapStyle& style) {
  static std::array<std::unique_ptr<MapTemplates>, 2> cache;
  auto& slot = cache[static_cast<size_t>(style.map) % cache.size()];
  if (!slot) slot = std::make_unique<MapTemplates>(MakeMapTemplates(style));
  return *slot;
}

}  // namespace

const Template& TrainTemplate(const MapStyle& style, bool green) {
  return green ? ForMap(style).green : ForMap(style).red;
}
const Template& SlantTrainTemplate(const MapStyle& style) { return ForMap(style).slant; }
const Template& SmallBarigadeTemplate(const MapStyle& style) { return ForMap(style).small; }
const Template& LargeBarigadeTemplate(const MapStyle& style) { return ForMap(style).large; }

std::vector<const Template*> PowerUpTemplates(const MapStyle& style) {
  std::vector<const Template*> out;
  for (const Template& t : ForMap(style).powerUps) out.push_back(&t);
  return out;
}

const Template& CoinTemplate(const CharacterLook& look) {
  static std::array<std::unique_ptr<Template>, kCharacterCount> cache;
  for (int i = 0; i < kCharacterCount; ++i) {
    if (&Character(i) != &look) continue;
    auto& slot = cache[i];
    if (!slot)
      slot = std::make_unique<Template>(Template{"Coin", true, [](GameObject& root) {
                                                   root.SetTag("Coin");
                                                   Box(root, {0, 1.2f, 0}, {1.5f, 1.5f, 1.5f}, true);
                                                 }});
    return *slot;
  }
  return CoinTemplate(Character(0));
}

void BuildTrack(engine::World& world, const MapStyle&) {
  GameObject* ground = world.CreateObject("Ground");
  Box(*ground, {0, -0.5f, 100000}, {3 * kLaneSpacing + 12, 1, 200100}, false);
}

}  // namespace brisko::content
