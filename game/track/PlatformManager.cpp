#include "game/track/PlatformManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/track/BlockManager.h"
#include "game/track/CameraWatch.h"
#include "game/track/PowerUpGenerator.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(PlatformManager, engine::Component)
ENGINE_DEFINE_METHODS(DestroyPointOnPlatform, engine::Component,
                      ENGINE_OP(DestroyPointOnPlatform, CheckForCameraPosition))

namespace {
engine::Vec3 FarEnd(engine::GameObject& p) {
  engine::GameObject* end = p.FindChild("Spwan Point");
  if (!end) throw engine::MissingReference("platform '" + p.name() + "' has no \"Spwan Point\" child");
  return end->transform().position();
}
}  // namespace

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
    spawnPoint = FarEnd(*copy);
    BlockManager::instance->GenerateBlock(copy->transform().position());
    co_await engine::WaitForSeconds(0.1);
  }
}

void PlatformManager::RePosition(engine::GameObject* platformObject) {
  platformObject->transform().SetPosition(spawnPoint);
  spawnPoint = FarEnd(*platformObject);
  BlockManager::instance->GenerateBlock(platformObject->transform().position());
  PowerUpGenerator::instance->GenerateRandomPower(spawnPoint);
}

void DestroyPointOnPlatform::Start() { InvokeRepeating(&DestroyPointOnPlatform::CheckForCameraPosition, 1, 1); }

void DestroyPointOnPlatform::CheckForCameraPosition() {
  if (transform().position().z < MainCameraZ()) PlatformManager::instance->RePosition(gameObject()->parent());
}

}  // namespace brisko
