/*
 * Start lays platforms a tenth of a second apart, each at spawnPoint, which then moves to that
 * platform's far-end child. RePosition does the same with a platform the camera has passed. Both
 * ask BlockManager for a block there, and RePosition also offers the new far end to the power-up
 * generator.
 */
#include "game/track/PlatformManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/track/BlockManager.h"
#include "game/track/CameraWatch.h"
#include "game/track/PowerUpGenerator.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(PlatformManager, engine::Component)

bool PlatformManager::FindFarEnd(engine::GameObject& p) {
  engine::GameObject* end = p.FindChild(names::kSpwanPoint);
  ready_ = Require(*this, end, "\"Spwan Point\" on its platforms");
  // Changed only on success, so a failed lookup keeps the last good point.
  if (ready_) spawnPoint = end->transform().position();
  return ready_;
}

void PlatformManager::Start() {
  spawnPoint = startPos;
  StartCoroutine(GenerateInitialPlatforms());
}

engine::Sequence PlatformManager::GenerateInitialPlatforms() {
  for (int i = 0; i < minNoOfPlatform; ++i) {
    if (platform.empty() || !platform[0]) {
      engine::Debug::LogError("PlatformManager has no platform template");
      co_return;
    }
    engine::GameObject* copy = world().Instantiate(*platform[0], spawnPoint, engine::Quat::Identity(), nullptr);
    if (!FindFarEnd(*copy)) co_return;
    BlockManager::instance->GenerateBlock(copy->transform().position());
    co_await engine::WaitForSeconds(0.1);
  }
}

void PlatformManager::RePosition(engine::GameObject* platformObject) {
  if (!ready_) return;
  platformObject->transform().SetPosition(spawnPoint);
  // Must follow the move: the child travels with its platform, so only now does it give the new
  // far end.
  if (!FindFarEnd(*platformObject)) return;
  BlockManager::instance->GenerateBlock(platformObject->transform().position());
  PowerUpGenerator::instance->GenerateRandomPower(spawnPoint);
}

}  // namespace brisko
