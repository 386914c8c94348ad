// Sizes, styles and looks of the world: lane spacing, the runner's size, the camera's
// place, the characters and the maps' styles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Roster.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"

namespace engine {
class RigDefinition;
}

namespace brisko::content {

// Lanes far enough apart that a change (at 30 units/s) reads as a dash of about 0.23 s.
inline constexpr float kLaneSpacing = 7;
// The runner is about a third of a train's height.
inline constexpr engine::Vec3 kRunnerSize{1.2f, 3.0f, 1.2f};
inline constexpr float kTrainHeight = 9;
inline constexpr float kTrainWidth = 5;
inline constexpr float kTrainLength = 20;
// The jump peaks near 6.7 units; the large barricade reaches above it to be rolled under.
inline constexpr float kLargeBarigadeHeight = 8;
inline constexpr engine::Vec3 kCameraStart{0, 9, -14};
inline constexpr float kCameraPitch = 14;  // degrees, looking down the track

struct Rgb {
  float r, g, b;
};

struct CharacterLook {
  std::string name;
  Rgb body, accent, skin;
  Rgb coin;
};

const CharacterLook& Character(int index);

struct MapStyle {
  int map = 0;
  std::string name;
  engine::Vec4 curve{};  // bend of the curved-world look
  Rgb ground, rail, skyTop, skyBottom, fog;
  Rgb scenery;
  // The sun's colour and strength, the light in the shadows, and where the fog begins and
  // hides everything.
  Rgb sun;
  float sunIntensity;
  Rgb ambient;
  float fogStart, fogEnd;
  // The tint of the sleepers' planks.
  Rgb sleepers;
};

const MapStyle& MapStyleFor(int map);

// Visual parts; they add only what is drawn, no rules.
void AttachRunnerLook(engine::GameObject& model, const CharacterLook& look);
void AttachMagnetLook(engine::GameObject& magnet);
void AttachJetpackLook(engine::GameObject& jetpack);
void AttachCamera(engine::GameObject& camera, const MapStyle& style);
// The joints and clip poses the runner figure is posed by (shared by every character).
std::shared_ptr<const engine::RigDefinition> RunnerRig();
// The runner's rig with a standing pose besides, for figures shown off the track (the
// menu's turntable): the clip kShowcaseClip, kShowcaseClipLength seconds, looping.
inline constexpr const char* kShowcaseClip = "Idle";
inline constexpr float kShowcaseClipLength = 2.4f;
std::shared_ptr<const engine::RigDefinition> ShowcaseRig();
// The world's bend for every look material (the track material has its own). The run's
// looks take their map's bend as they are built; call this when the bend changes.
void SetLooksCurve(const engine::Vec4& curve);

// Track looks (visual parts only; the track code adds colliders, tags and behaviour).
void AttachTrainLook(engine::GameObject& train, const MapStyle& style, bool green);
void AttachSlantTrainLook(engine::GameObject& slant, const MapStyle& style);
void AttachSmallBarigadeLook(engine::GameObject& barigade, const MapStyle& style);
void AttachLargeBarigadeLook(engine::GameObject& barigade, const MapStyle& style);
// Makes the coin's alternative looks as inactive children and returns them.
std::vector<engine::GameObject*> AttachCoinLooks(engine::GameObject& coin, const CharacterLook& look);
// kind: 0 magnet, 1 slow time, 2 jetpack.
void AttachPickupLook(engine::GameObject& pickup, int kind);
void AttachPlatformLook(engine::GameObject& platform, const MapStyle& style, float length);
void BuildSceneryFor(engine::GameObject& platform, const MapStyle& style, float length, int variant);
// A disc of the map's land, `radius` round and a hair thick on the object's origin, and a
// few of the map's landmarks on it beside a stretch of track (z from -length / 2 to
// length / 2) that the caller lays: a diorama of the map. Everything stays on the disc.
void BuildDioramaScenery(engine::GameObject& stage, const MapStyle& style, float length, float radius);

}  // namespace brisko::content
