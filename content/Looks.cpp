#include "content/Looks.h"

#include <array>

namespace brisko::content {

const CharacterLook& Character(int index) {
  static const std::array<CharacterLook, kCharacterCount> kLooks = {{
      {"Brisko", {0.95f, 0.45f, 0.10f}, {0.15f, 0.35f, 0.85f}, {0.96f, 0.78f, 0.62f}, {1.0f, 0.82f, 0.15f}},
      {"Mira", {0.60f, 0.20f, 0.80f}, {0.95f, 0.95f, 0.30f}, {0.80f, 0.58f, 0.42f}, {0.55f, 0.95f, 1.0f}},
      {"Tank", {0.20f, 0.65f, 0.30f}, {0.90f, 0.20f, 0.20f}, {0.55f, 0.38f, 0.26f}, {1.0f, 0.55f, 0.75f}},
  }};
  return kLooks[static_cast<size_t>(index) % kLooks.size()];
}

const MapStyle& MapStyleFor(int map) {
  static const std::array<MapStyle, 2> kStyles = {{
      {0,
       "City",
       {0, -0.0009f, 0, 0},
       {0.42f, 0.40f, 0.38f},
       {0.55f, 0.52f, 0.50f},
       {0.30f, 0.62f, 0.98f},
       {0.80f, 0.92f, 1.0f},
       {0.80f, 0.90f, 1.0f},
       {0.85f, 0.55f, 0.35f}},
      {1,
       "Snow",
       {0.0012f, -0.0006f, 0, 0},
       {0.92f, 0.94f, 0.98f},
       {0.60f, 0.65f, 0.72f},
       {0.55f, 0.60f, 0.80f},
       {0.95f, 0.85f, 0.90f},
       {0.93f, 0.90f, 0.95f},
       {0.25f, 0.50f, 0.35f}},
  }};
  return kStyles[static_cast<size_t>(map) % kStyles.size()];
}

void AttachRunnerLook(engine::GameObject&, const CharacterLook&) {}
void AttachMagnetLook(engine::GameObject&) {}
void AttachJetpackLook(engine::GameObject&) {}
void AttachCamera(engine::GameObject&, const MapStyle&) {}
void AddRunnerContactHandling(engine::GameObject&) {}
void AttachTrainLook(engine::GameObject&, const MapStyle&, bool) {}
void AttachSlantTrainLook(engine::GameObject&, const MapStyle&) {}
void AttachSmallBarigadeLook(engine::GameObject&, const MapStyle&) {}
void AttachLargeBarigadeLook(engine::GameObject&, const MapStyle&) {}
std::vector<engine::GameObject*> AttachCoinLooks(engine::GameObject&, const CharacterLook&) { return {}; }
void AttachPickupLook(engine::GameObject&, int) {}
void AttachPlatformLook(engine::GameObject&, const MapStyle&, float) {}
void BuildSceneryFor(engine::GameObject&, const MapStyle&, float, int) {}

}  // namespace brisko::content
