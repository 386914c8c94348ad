// The coin panel's video offer: its button asks the ad manager for a rewarded video, and a
// video watched to the end pays 3000 coins into the balance the menu shows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class MainMenuScreen;

class PurchaseCoins : public engine::Behaviour {
  ENGINE_COMPONENT(PurchaseCoins)
 public:
  static constexpr int kVideoReward = 3000;

  engine::Ref<MainMenuScreen> mainMenuScreen;

  // The coin panel's button.
  void BuyCoins3000();
  // What the ad manager runs once the video has been watched.
  void OnVideoWatched();
};

}  // namespace brisko
