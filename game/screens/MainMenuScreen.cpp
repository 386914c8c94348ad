/*
 * Runs the menu from the first panel to the loading of a run, with carousels for characters and
 * maps, coin purchases and a sign-in text. Start restores the stored choices; the carousels then
 * change only the indices in memory, and a choice is stored when the player confirms it. Every
 * purchase goes through Pay, which either writes the new balance and the bought entry or refuses
 * without writing. The Back operation finds the topmost open panel and hands over to that panel's
 * own way back, so a key press and a button press have the same effects.
 */
#include "game/screens/MainMenuScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "game/core/GameSettings.h"
#include "game/core/GameSpeed.h"
#include "game/core/PrefKeys.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(MainMenuScreen, engine::Component, ENGINE_OP(MainMenuScreen, PlayButtonClicked),
                      ENGINE_OP(MainMenuScreen, BackButtonCharacterSelect),
                      ENGINE_OP(MainMenuScreen, SelectLevelButton), ENGINE_OP(MainMenuScreen, BackButtonMapSelect),
                      ENGINE_OP(MainMenuScreen, StartButton), ENGINE_OP(MainMenuScreen, NextCharacter),
                      ENGINE_OP(MainMenuScreen, PreviousCharacter), ENGINE_OP(MainMenuScreen, NextMap),
                      ENGINE_OP(MainMenuScreen, PreviousMap), ENGINE_OP(MainMenuScreen, More),
                      ENGINE_OP(MainMenuScreen, Rate), ENGINE_OP(MainMenuScreen, ChartboostCall),
                      ENGINE_OP(MainMenuScreen, InstantiateSnowBall), ENGINE_OP(MainMenuScreen, UnlockCharacterPanel),
                      ENGINE_OP(MainMenuScreen, UnlockCharacterPanelBack), ENGINE_OP(MainMenuScreen, UnlockCharacter),
                      ENGINE_OP(MainMenuScreen, UnlockMapPanel), ENGINE_OP(MainMenuScreen, UnlockMapPanelBack),
                      ENGINE_OP(MainMenuScreen, UnlockMap), ENGINE_OP(MainMenuScreen, RemoveAdsPanel),
                      ENGINE_OP(MainMenuScreen, RemoveAdsPanelBack), ENGINE_OP(MainMenuScreen, RemoveAds),
                      ENGINE_OP(MainMenuScreen, BuyPanelButton), ENGINE_OP(MainMenuScreen, CantUnlockPanelBackButton),
                      ENGINE_OP(MainMenuScreen, BuyPanelBackButton), ENGINE_OP(MainMenuScreen, SettingsButton),
                      ENGINE_OP(MainMenuScreen, SettingsPanelBack), ENGINE_OP(MainMenuScreen, Back))

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

namespace {

constexpr float kSignInDelay = 2;
constexpr float kLoadingCoverSeconds = 3;
constexpr float kFirstSnowBall = 9.5f;
constexpr float kSnowBallEvery = 4.7f;

// An unset reference is skipped, so a scene may leave out a panel or button without each caller
// having to check.
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

// Looks at the object's own switch, not at whether its parents are active.
bool IsOpen(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

}  // namespace

void MainMenuScreen::Start() {
  // The player's sound switches hold from the menu's first tap on.
  GameSettings::Apply();
  // The first character and the first map are always the player's.
  SetInt(prefkeys::Character(0), 1);
  SetInt(prefkeys::Map(0), 1);

  // An empty list also yields 0, which is why the size is checked again before the entry is used.
  currentCharacterNumber = StoredIndex(prefkeys::kCurrentCharacter, characters.size());
  if (currentCharacterNumber < static_cast<int>(characters.size()))
    SetActive(characters[static_cast<size_t>(currentCharacterNumber)], true);
  currentMapNumber = StoredIndex(prefkeys::kCurrentMap, maps.size());
  if (currentMapNumber < static_cast<int>(maps.size())) SetActive(maps[static_cast<size_t>(currentMapNumber)], true);

  ShowBalance(GetInt(prefkeys::kTotalCoins, 0));
  // A missing row counts as 1, so the offer shows until ads are bought off. A value other than 0
  // or 1 leaves the button as the scene has it.
  const int showAds = GetInt(prefkeys::kShowAds, 1);
  if (showAds == 1)
    SetActive(removeAdsButton, true);
  else if (showAds == 0)
    SetActive(removeAdsButton, false);

  // A menu reached from a paused run must not stay paused.
  if (Require(*this, GameSpeed::instance, "game speed")) GameSpeed::instance->StartAtNormalSpeed();

  tapSound_ = FindOnObject<engine::AudioSource>(*this, names::kTapButton);
  Note(*this, tapSound_, "sound on \"TapButton\"");
  // Shows the state at once; the sequence started next shows it again after its attempt to
  // connect.
  ShowSignIn();
  StartCoroutine(LoginGooglePlayGames());
  // Runs on a timer of its own, so the cover goes after three seconds whether or not the sign-in
  // succeeded.
  Invoke(&MainMenuScreen::ChartboostCall, kLoadingCoverSeconds);
}

// Guards against a stored choice that no longer fits the list: a stored 5 with 4 entries is logged
// and becomes 0. The stored row itself is left as it was.
int MainMenuScreen::StoredIndex(std::string_view key, size_t count) {
  const int stored = GetInt(key, 0);
  if (stored >= 0 && static_cast<size_t>(stored) < count) return stored;
  // An empty list with a stored 0 is the one mismatch that passes without a log entry.
  if (count > 0 || stored != 0)
    engine::Debug::LogError("menu: stored \"" + std::string(key) + "\" " + std::to_string(stored) +
                            " is not one of the " + std::to_string(count) + " entries; showing entry 0");
  return 0;
}

void MainMenuScreen::PlayTap() {
  if (tapSound_) tapSound_->Play();
}

// --- Panels ------------------------------------------------------------------------------

void MainMenuScreen::PlayButtonClicked() {
  PlayTap();
  SetActive(mainMenuPanel, false);
  SetActive(charSelectPanel, true);
}

void MainMenuScreen::BackButtonCharacterSelect() {
  PlayTap();
  SetActive(charSelectPanel, false);
  SetActive(mainMenuPanel, true);
}

// The character is stored here and not while browsing, so stepping through the carousel and going
// back keeps the earlier choice in the store. The model is hidden because the map panel takes its
// place.
void MainMenuScreen::SelectLevelButton() {
  PlayTap();
  SetInt(prefkeys::kCurrentCharacter, currentCharacterNumber);
  if (currentCharacterNumber < static_cast<int>(characters.size()))
    SetActive(characters[static_cast<size_t>(currentCharacterNumber)], false);
  SetActive(charSelectPanel, false);
  SetActive(mapSelectPanel, true);
}

void MainMenuScreen::BackButtonMapSelect() {
  PlayTap();
  // Brings back the model that was hidden on the way to the maps; the index has not changed since,
  // so it is the same character.
  if (currentCharacterNumber < static_cast<int>(characters.size()))
    SetActive(characters[static_cast<size_t>(currentCharacterNumber)], true);
  SetActive(mapSelectPanel, false);
  SetActive(charSelectPanel, true);
}

void MainMenuScreen::StartButton() {
  PlayTap();
  SetInt(prefkeys::kCurrentMap, currentMapNumber);
  if (engine::GameObject* canvas = world().Find(names::kCanvas)) canvas->SetActive(false);
  SetActive(loading, true);
  // Run scenes follow one other scene in the build order: map 0 loads scene 1 and map 2 loads
  // scene 3. Reordering the maps list or the build list alone would start the wrong map.
  engine::SceneManager::LoadScene(currentMapNumber + 1);
}

// --- Carousels -----------------------------------------------------------------------------

void MainMenuScreen::Step(std::vector<engine::Ref<engine::GameObject>>& list, int& index, int by, bool character) {
  PlayTap();
  const int count = static_cast<int>(list.size());
  // Without entries there is nothing to wrap around to, and the index and lock controls stay as
  // they are.
  if (count == 0) return;
  // The old entry is hidden before the index moves, since afterwards nothing remembers which one
  // was showing.
  if (index >= 0 && index < count) SetActive(list[static_cast<size_t>(index)], false);
  // Only the sign of `by` counts, and each call moves one place. With 4 entries, forward from 3
  // wraps to 0, and back from 0 wraps to 3.
  if (by > 0)
    index = index < count - 1 ? index + 1 : 0;
  else
    index = index >= 1 ? index - 1 : count - 1;
  SetActive(list[static_cast<size_t>(index)], true);
  // `index` refers to the member that the unlock checks read, so they already see the new entry.
  // Asking before the move would show the lock of the entry just left.
  ShowLock(character, character ? CharacterUnlocked() : MapUnlocked());
}

// Keeps three controls in agreement: the confirm button works exactly when the lock picture and
// the unlock offer are hidden. This is what stops a locked entry from being confirmed, as the
// confirm handlers do not check it themselves.
void MainMenuScreen::ShowLock(bool character, bool unlocked) {
  engine::Button* confirm = character ? selectLevelButton.get() : startButton.get();
  if (confirm) confirm->interactable = unlocked;
  SetActive(character ? characterLockedSprite : mapLockedSprite, !unlocked);
  SetActive(character ? unlockCharacterButton : unlockMapButton, !unlocked);
}

void MainMenuScreen::NextCharacter() { Step(characters, currentCharacterNumber, 1, true); }
void MainMenuScreen::PreviousCharacter() { Step(characters, currentCharacterNumber, -1, true); }
void MainMenuScreen::NextMap() { Step(maps, currentMapNumber, 1, false); }
void MainMenuScreen::PreviousMap() { Step(maps, currentMapNumber, -1, false); }

// A row never written reads as 0, so an entry is locked until something stores a nonzero value for
// it.
bool MainMenuScreen::CharacterUnlocked() const { return GetInt(prefkeys::Character(currentCharacterNumber), 0) != 0; }
bool MainMenuScreen::MapUnlocked() const { return GetInt(prefkeys::Map(currentMapNumber), 0) != 0; }

// --- Links, sign-in, the loading cover ------------------------------------------------------

void MainMenuScreen::More() { engine::OpenURL(moreAddress); }
void MainMenuScreen::Rate() { engine::OpenURL(rateAddress); }

engine::Sequence MainMenuScreen::LoginGooglePlayGames() {
  co_await engine::WaitForSeconds{kSignInDelay};
  auto* board = FindOnObject<engine::Leaderboard>(*this, names::kController);
  // Without a leaderboard the sequence ends here, and the text from Start stays.
  if (!board) co_return;
  board->Connect();
  ShowSignIn();
}

void MainMenuScreen::ShowSignIn() {
  if (!signInText) return;
  // Set after the screen was translated, so it is looked up in the text table itself.
  const char* state = engine::Leaderboard::connected() ? "Signed in" : "Not signed in";
  // With no language manager in place the English text is shown as it is.
  signInText->text = LanguageManager::_instance ? LanguageManager::getLanguageText(state) : state;
}

// Swaps the loading cover for the menu's interface; Start schedules it.
void MainMenuScreen::ChartboostCall() {
  SetActive(canvasUI, true);
  SetActive(loading, false);
}

// --- Snowballs -----------------------------------------------------------------------------

void MainMenuScreen::InstantiateSnowBall() {
  if (snowBall) world().Instantiate(*snowBall);
}

engine::Sequence MainMenuScreen::SnowBallAnimation1st() {
  co_await engine::WaitForSeconds{kFirstSnowBall};
  InstantiateSnowBall();
  StartSnowBallLoop();
}

// Counted from the start of the first sequence, snowballs come at 9.5, 14.2 and 18.9 seconds, and
// so on every 4.7 seconds.
engine::Sequence MainMenuScreen::SnowBallAnimationLoop() {
  co_await engine::WaitForSeconds{kSnowBallEvery};
  StartSnowBallLoop();
  InstantiateSnowBall();
}

// Each loop starts the next as a sequence of its own, so the chain never nests.
void MainMenuScreen::StartSnowBallLoop() { StartCoroutine(SnowBallAnimationLoop()); }

// --- Offers ----------------------------------------------------------------------------------

void MainMenuScreen::UnlockCharacterPanel() { SetActive(unlockCharacterPanel, true); }
void MainMenuScreen::UnlockCharacterPanelBack() { SetActive(unlockCharacterPanel, false); }
void MainMenuScreen::UnlockMapPanel() { SetActive(unlockMapPanel, true); }
void MainMenuScreen::UnlockMapPanelBack() { SetActive(unlockMapPanel, false); }
void MainMenuScreen::RemoveAdsPanel() { SetActive(removeAdsPanel, true); }
void MainMenuScreen::RemoveAdsPanelBack() { SetActive(removeAdsPanel, false); }

void MainMenuScreen::BuyPanelButton() {
  // The refusal that led here is closed first, so it is not waiting underneath when the coin panel
  // goes.
  CantUnlockPanelBackButton();
  SetActive(buyPanel, true);
}

// One handler serves all three refusals, so it closes them all without asking which is open.
void MainMenuScreen::CantUnlockPanelBackButton() {
  SetActive(cantUnlockCharacterPanel, false);
  SetActive(cantUnlockMapPanel, false);
  SetActive(cantRemoveAdsPanel, false);
}

void MainMenuScreen::BuyPanelBackButton() { SetActive(buyPanel, false); }

// The panel below stays open, so closing the settings has nothing to restore.
void MainMenuScreen::SettingsButton() {
  PlayTap();
  SetActive(settingsPanel, true);
}

void MainMenuScreen::SettingsPanelBack() {
  PlayTap();
  SetActive(settingsPanel, false);
}

// Buys by writing `value` under `key`: 1 unlocks an entry, while 0 switches ads off. Returns
// false, with nothing written, when the coins fall short; a balance equal to the price is enough
// and leaves 0.
bool MainMenuScreen::Pay(int price, std::string_view key, int value) {
  const int coins = GetInt(prefkeys::kTotalCoins, 0);
  if (coins < price) return false;
  // Coins and what they bought land together or not at all: a phone that dies between
  // the two rows must not take the coins and leave the entry locked.
  {
    auto purchase = engine::PlayerPrefs::BeginTransaction();
    SetInt(prefkeys::kTotalCoins, coins - price);
    SetInt(key, value);
    purchase.Commit();
  }
  // Shown after the commit, from the same subtraction that was stored.
  ShowBalance(coins - price);
  return true;
}

void MainMenuScreen::ShowBalance(int coins) {
  if (totalCoinsText) totalCoinsText->text = std::to_string(coins);
}

void MainMenuScreen::UnlockCharacter() {
  if (Pay(kCharacterPrice, prefkeys::Character(currentCharacterNumber), 1)) {
    // The carousel does not move after a purchase, so the lock controls are refreshed here. The
    // entry becomes selectable but is not yet stored as the current choice.
    ShowLock(true, true);
    SetActive(unlockCharacterPanel, false);
  } else {
    // The offer gives way to the refusal, so going back from the refusal leads to the carousel and
    // not to the offer again.
    SetActive(unlockCharacterPanel, false);
    SetActive(cantUnlockCharacterPanel, true);
  }
}

void MainMenuScreen::UnlockMap() {
  // The price and the row belong to the map showing now, as the index moves only with the
  // carousel.
  if (Pay(kMapPrice, prefkeys::Map(currentMapNumber), 1)) {
    ShowLock(false, true);
    SetActive(unlockMapPanel, false);
  } else {
    SetActive(unlockMapPanel, false);
    SetActive(cantUnlockMapPanel, true);
  }
}

void MainMenuScreen::RemoveAds() {
  if (Pay(kRemoveAdsPrice, prefkeys::kShowAds, 0)) {
    // Hides the button for this visit; on later ones Start finds the stored 0 and hides it again.
    SetActive(removeAdsButton, false);
    SetActive(removeAdsPanel, false);
  } else {
    SetActive(removeAdsPanel, false);
    SetActive(cantRemoveAdsPanel, true);
  }
}

// --- Keys ------------------------------------------------------------------------------------

engine::GameObject* MainMenuScreen::TopPanel() const {
  // A dialog shuts out everything under it.
  for (const engine::Ref<engine::GameObject>& d : dialogs)
    if (IsOpen(d)) return d.get();
  // Overlays above their carousel, the coin panel above everything.
  for (const engine::Ref<engine::GameObject>* p :
       {&buyPanel, &cantUnlockCharacterPanel, &cantUnlockMapPanel, &cantRemoveAdsPanel, &unlockCharacterPanel,
        &unlockMapPanel, &removeAdsPanel, &settingsPanel, &mapSelectPanel, &charSelectPanel, &mainMenuPanel})
    if (IsOpen(*p)) return p->get();
  return nullptr;
}

// Each press closes one layer. With the coin panel open over the character panel, the first press
// closes the coins and the second returns to the main panel. The main panel has no branch below,
// so a press there changes nothing.
void MainMenuScreen::Back() {
  engine::GameObject* top = TopPanel();
  if (!top) return;
  // Dialogs are a list without handlers of their own, so they are simply switched off. The named
  // panels go through their handlers, which may also play the tap or bring a model back.
  if (std::any_of(dialogs.begin(), dialogs.end(), [&](const engine::Ref<engine::GameObject>& d) { return d == top; }))
    top->SetActive(false);
  else if (top == buyPanel.get())
    BuyPanelBackButton();
  else if (top == cantUnlockCharacterPanel.get() || top == cantUnlockMapPanel.get() || top == cantRemoveAdsPanel.get())
    CantUnlockPanelBackButton();
  else if (top == unlockCharacterPanel.get())
    UnlockCharacterPanelBack();
  else if (top == unlockMapPanel.get())
    UnlockMapPanelBack();
  else if (top == removeAdsPanel.get())
    RemoveAdsPanelBack();
  else if (top == settingsPanel.get())
    SettingsPanelBack();
  else if (top == mapSelectPanel.get())
    BackButtonMapSelect();
  else if (top == charSelectPanel.get())
    BackButtonCharacterSelect();
}

}  // namespace brisko
