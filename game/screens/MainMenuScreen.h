// The main menu: a loading cover, then the main panel, the character and map carousels
// with their lock marks, the unlock, ad-removal and coin panels, the games-service sign-in,
// the snowball decoration and the two store links. Pressing start loads the chosen map's
// run scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameLinks.h"

namespace brisko {

class MainMenuScreen : public engine::Behaviour {
  ENGINE_COMPONENT(MainMenuScreen)
 public:
  static inline engine::Ref<MainMenuScreen> instance;

  // Prices in coins.
  static constexpr int kCharacterPrice = 3000;
  static constexpr int kMapPrice = 2000;
  static constexpr int kRemoveAdsPrice = 5000;

  engine::Ref<engine::GameObject> loading;
  const engine::Template* snowBall = nullptr;
  engine::Ref<engine::GameObject> canvasUI;
  engine::Ref<engine::GameObject> mainMenuPanel, charSelectPanel, mapSelectPanel;
  engine::Ref<engine::GameObject> characterLockedSprite, mapLockedSprite;
  engine::Ref<engine::GameObject> unlockCharacterButton, unlockMapButton;
  engine::Ref<engine::GameObject> removeAdsButton;
  engine::Ref<engine::GameObject> unlockCharacterPanel, unlockMapPanel, removeAdsPanel;
  engine::Ref<engine::GameObject> cantUnlockCharacterPanel, cantUnlockMapPanel, cantRemoveAdsPanel;
  engine::Ref<engine::GameObject> buyPanel;
  engine::Ref<engine::Button> selectLevelButton;
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::Text> totalCoinsText;
  int currentCharacterNumber = 0;
  std::vector<engine::Ref<engine::GameObject>> characters;
  int currentMapNumber = 0;
  std::vector<engine::Ref<engine::GameObject>> maps;

  // Beyond the menu's own fields: where the store links go, and the text that tells the
  // player whether the games service has them signed in (optional).
  std::string moreAddress = links::kMoreGames;
  std::string rateAddress = links::kRateGame;
  engine::Ref<engine::Text> signInText;
  // The settings panel (music, sound effects, vibration), over the main panel.
  engine::Ref<engine::GameObject> settingsPanel;
  // Dialogs that other pieces of the scene open over the menu (the game-centre dialog):
  // while one is open it is the panel on top for the keys, and Back closes it.
  std::vector<engine::Ref<engine::GameObject>> dialogs;

  void Awake() override { instance = this; }
  void Start() override;

  // Panel navigation.
  void PlayButtonClicked();
  void BackButtonCharacterSelect();
  void SelectLevelButton();
  void BackButtonMapSelect();
  void StartButton();
  // Carousels.
  void NextCharacter();
  void PreviousCharacter();
  void NextMap();
  void PreviousMap();
  // Store links.
  void More();
  void Rate();

  engine::Sequence LoginGooglePlayGames();
  void ChartboostCall();

  void InstantiateSnowBall();
  engine::Sequence SnowBallAnimation1st();
  engine::Sequence SnowBallAnimationLoop();

  // Offers, each confirm paid in one store commit with its unlock.
  void UnlockCharacterPanel();
  void UnlockCharacterPanelBack();
  void UnlockCharacter();
  void UnlockMapPanel();
  void UnlockMapPanelBack();
  void UnlockMap();
  void RemoveAdsPanel();
  void RemoveAdsPanelBack();
  void RemoveAds();
  void BuyPanelButton();
  void CantUnlockPanelBackButton();
  void BuyPanelBackButton();
  void SettingsButton();
  void SettingsPanelBack();

  // Whether the carousel entry shown is unlocked.
  bool CharacterUnlocked() const;
  bool MapUnlocked() const;
  // The top panel the player sees now (an open offer over its carousel, and so on).
  engine::GameObject* TopPanel() const;
  // Goes back one panel: closes the top offer or coin panel, else leaves the carousel.
  void Back();

 private:
  void PlayTap();
  void StartSnowBallLoop();
  // Steps a carousel by +1 or -1, wrapping, and shows the new entry's lock state.
  void Step(std::vector<engine::Ref<engine::GameObject>>& list, int& index, int by, bool character);
  void ShowLock(bool character, bool unlocked);
  // Pays `price` from "TotalCoins" and writes `key` := `value` in one commit; false when
  // the balance is short (nothing written).
  bool Pay(int price, std::string_view key, int value);
  void ShowBalance(int coins);
  void ShowSignIn();
  // The stored index, or 0 with an error line when it is outside a list of `count`.
  static int StoredIndex(std::string_view key, size_t count);

  engine::Ref<engine::AudioSource> tapSound_;
};

}  // namespace brisko
