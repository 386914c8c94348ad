#include "game/screens/PurchaseCoins.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/publisher/ADManager.h"
#include "game/screens/MainMenuScreen.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PurchaseCoins, engine::Component, ENGINE_OP(PurchaseCoins, BuyCoins3000))

void PurchaseCoins::BuyCoins3000() {
  ADManager* ads = ADManager::_instance.get();
  if (!ads) {
    engine::Debug::LogError(engine::Who(this) + ": no ad manager to play the video");
    return;
  }
  // The panel stays open while the video plays; a failed or closed video pays nothing.
  ads->showVideo(AdAction::Of<&PurchaseCoins::OnVideoWatched>(*this), nullptr);
}

void PurchaseCoins::OnVideoWatched() {
  // The coins are on disk before the ad manager tells the player of the reward: a phone
  // that dies in between keeps them.
  {
    auto save = engine::PlayerPrefs::BeginTransaction();
    engine::PlayerPrefs::AddInt(prefkeys::kTotalCoins, kVideoReward);
    save.Commit();
  }
  if (!mainMenuScreen) return;
  if (mainMenuScreen->totalCoinsText)
    mainMenuScreen->totalCoinsText->text = std::to_string(engine::PlayerPrefs::GetInt(prefkeys::kTotalCoins, 0));
  if (mainMenuScreen->buyPanel) mainMenuScreen->buyPanel->SetActive(false);
}

}  // namespace brisko
