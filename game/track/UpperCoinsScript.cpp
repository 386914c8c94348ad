/*
 * CreateJetpackCoins takes coins from the shared pool and lays them at jetpack height, with
 * getCoinXPos choosing each new lane.
 */
#include "game/track/UpperCoinsScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(UpperCoinsScript, engine::Component)

engine::Sequence UpperCoinsScript::CreateJetpackCoins() {
  const GameManager& gm = *GameManager::instance;
  int count = 0;
  // Lane and start are read once, so the trail holds its line if the runner changes lane
  // meanwhile.
  float x = gm.lanePositions[PlayerScript::instance->currentLane];
  float z = PlayerScript::instance->transform().position().z + 100;
  while (count < gm.numberOfUpperCoins) {
    ++count;
    // The count is raised first: coins 1 to 9 lie in the runner's lane and coin 10 is the first in
    // the next.
    if (count % 10 == 0) x = getCoinXPos(x);
    z += gm.gapBetweenCoins;
    float y = gm.jetPackHeight;
    // When the pool gives none, the trail has a gap: count and z have already moved on.
    if (engine::GameObject* coin = ObjectPoolingManager::instance->coinPool->GetObject()) {
      coin->transform().SetPosition({x, y, z});
      coin->SetActive(true);
    }
    co_await engine::WaitForSeconds(0.01);
  }
}

// A side lane leads back to the centre; the centre leads to either side at random.
float UpperCoinsScript::getCoinXPos(float pos) {
  // Compared with 0 itself: the centre lane sits at x = 0 in every scene.
  if (pos != 0) return GameManager::instance->lanePositions[1];
  int r = engine::Random::Range(0, 2);
  return r == 1 ? GameManager::instance->lanePositions[2] : GameManager::instance->lanePositions[0];
}

}  // namespace brisko
