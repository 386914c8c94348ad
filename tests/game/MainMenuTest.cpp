// The main menu scene in a world of its own: start-up from the store, both carousels, the
// offers and their panels, the sign-in across visits, the keys, and purchases that land in
// one commit even when the process dies between the two rows.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Roster.h"
#include "content/SceneList.h"
#include "engine/core/LinkOpener.h"
#include "engine/core/MemoryPrefStore.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/host/RecorderHost.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/publisher/ADManager.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/MenuKeys.h"

namespace fs = std::filesystem;
using namespace brisko;

namespace {

constexpr float kDt = 1.0f / 60;

// Gathers the logged error texts, so that a failed check on the error count prints what the errors
// were.
std::string ErrorLines() {
  std::string out;
  for (const engine::LogLine& l : engine::GlobalLog().Lines())
    if (l.level == engine::LogLevel::Error) out += l.text + "\n";
  return out;
}

// A world that runs the menu on a store the test owns.
class Menu {
 public:
  // The bridge and the scene list must be in place before the scene loads. A constructor cannot
  // use the ASSERT macros, so the result is kept in `loaded` for the test to check.
  explicit Menu(engine::PrefStore& store) : world{{1, &store}} {
    // A phone without ads, as a headless run has.
    host.SetAnswer("getGGtype", 0);
    world.SetHostBridge(&host);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    loaded = world.LoadSceneImmediately(0);
    Frame();  // the menu starts in the first frame
  }
  ~Menu() { Game::ResetStatics(); }

  // The input moves on after the world's frame, so a key pressed beforehand is still there for
  // that frame to see.
  void Frame() {
    world.Frame(kDt);
    world.input().BeginFrame();
  }
  // The added half rounds to the nearest frame, so that 3.1 s is 186 frames even if the division
  // comes out slightly below that.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }
  // Past the loading cover, with the interface up.
  void ToInterface() { Seconds(3.1f); }
  MainMenuScreen& screen() { return *MainMenuScreen::instance; }
  // Presses the named button as a tap would, then lets a frame run.
  bool Click(const std::string& name) {
    // False covers three cases: no such object, an object without a button, and a button that
    // refuses the press. Tests rely on the last one to show that a locked entry cannot be
    // confirmed.
    engine::GameObject* o = world.Find(name);
    if (!o || !o->GetComponent<engine::Button>()) return false;
    const bool pressed = o->GetComponent<engine::Button>()->Press();
    Frame();
    return pressed;
  }
  void Key(engine::Key k) {
    world.input().PressKey(k);
    Frame();
  }
  bool Shown(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    // An object that is active itself but sits under a hidden parent does not count as shown.
    return o && o->activeInHierarchy();
  }
  std::string Top() {
    // An empty name stands for no open panel.
    engine::GameObject* top = screen().TopPanel();
    return top ? top->name() : "";
  }

  // The world keeps a pointer to the host, so the host is declared first and destroyed last.
  engine::RecorderHost host;
  engine::World world;
  bool loaded = false;
};

// The log, the leaderboard connection and the Game statics belong to the process, not to a world.
// They are reset so that no test sees what another left behind.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GlobalLog().Clear();
    engine::Leaderboard::SetConnected(false);
    Game::ResetStatics();
  }
  void TearDown() override { engine::Leaderboard::SetConnected(false); }
  engine::MemoryPrefStore store;
};

}  // namespace

TEST_F(MainMenu, FirstStartOnAnEmptyStoreShowsTheFirstEntriesUnlockedAndTheAdOffer) {
  Menu m(store);
  ASSERT_TRUE(m.loaded);
  // The menu itself writes these two unlocks on its first start, as the store was empty.
  EXPECT_EQ(store.GetInt("Character0", 0), 1);
  EXPECT_EQ(store.GetInt("Map0", 0), 1);
  EXPECT_EQ(m.screen().currentCharacterNumber, 0);
  EXPECT_EQ(m.screen().currentMapNumber, 0);
  EXPECT_EQ(m.screen().totalCoinsText->text, "0");
  EXPECT_TRUE(m.screen().removeAdsButton->activeSelf());
  EXPECT_TRUE(m.screen().characters[0]->activeSelf());
  EXPECT_TRUE(m.screen().maps[0]->activeSelf());
  for (size_t i = 1; i < m.screen().characters.size(); ++i) EXPECT_FALSE(m.screen().characters[i]->activeSelf()) << i;
  // The cover first, the interface three seconds later.
  EXPECT_TRUE(m.Shown("Loading"));
  EXPECT_FALSE(m.Shown("Canvas"));
  m.ToInterface();
  EXPECT_FALSE(m.Shown("Loading"));
  EXPECT_EQ(m.Top(), "MainMenuPanel");
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u) << ErrorLines();
}

TEST_F(MainMenu, TheStoredChoicesAndAdSettingAreShownAtStart) {
  struct Case {
    int showAds;
    bool adButton;
  };
  // Any value but 0 and 1 leaves the button as the scene has it (shown).
  for (Case c : {Case{1, true}, Case{0, false}, Case{7, true}}) {
    SCOPED_TRACE(c.showAds);
    engine::MemoryPrefStore s;
    // The last valid index in each list, so an upper limit set one too low would show up here.
    s.SetInt("CurrentCharacter", content::kCharacterCount - 1);
    s.SetInt("CurrentMap", content::kMapCount - 1);
    s.SetInt("TotalCoins", 4321);
    s.SetInt("ShowAds", c.showAds);
    Menu m(s);
    EXPECT_EQ(m.screen().currentCharacterNumber, content::kCharacterCount - 1);
    EXPECT_TRUE(m.screen().characters.back()->activeSelf());
    EXPECT_EQ(m.screen().currentMapNumber, content::kMapCount - 1);
    EXPECT_TRUE(m.screen().maps.back()->activeSelf());
    EXPECT_EQ(m.screen().totalCoinsText->text, "4321");
    EXPECT_EQ(m.screen().removeAdsButton->activeSelf(), c.adButton);
  }
}

// Valid choices run from 0 to the count less one. The cases take the first value beyond the end,
// the one below 0 and one far outside. Only one key is bad at a time, which is why exactly one
// error is expected.
TEST_F(MainMenu, AStoredChoiceOutsideTheListsFallsBackToTheFirstWithAnError) {
  struct Case {
    const char* key;
    int value;
  };
  const Case cases[] = {{"CurrentCharacter", content::kCharacterCount},
                        {"CurrentCharacter", -1},
                        {"CurrentMap", content::kMapCount},
                        {"CurrentMap", 1 << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    engine::GlobalLog().Clear();
    engine::MemoryPrefStore s;
    s.SetInt(c.key, c.value);
    Menu m(s);
    EXPECT_EQ(m.screen().currentCharacterNumber, 0);
    EXPECT_EQ(m.screen().currentMapNumber, 0);
    EXPECT_TRUE(m.screen().characters[0]->activeSelf());
    EXPECT_TRUE(m.screen().maps[0]->activeSelf());
    EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u) << ErrorLines();
    EXPECT_EQ(s.GetInt(c.key, 0), c.value) << "the menu only reads the stored choice";
  }
}

TEST_F(MainMenu, BothCarouselsWrapAroundBothWaysAndShowTheLockOfEachEntry) {
  store.SetInt("Character1", 1);  // one unlocked entry beyond the first
  Menu m(store);
  m.ToInterface();
  struct Carousel {
    const char* next;
    const char* previous;
    int count;
    // Pointers to members let one loop drive both carousels, each with its own index and its own
    // unlock check.
    int MainMenuScreen::*index;
    const char* lock;
    const char* unlock;
    bool (MainMenuScreen::*unlocked)() const;
  };
  const Carousel carousels[] = {
      {"NextCharacterButton", "PreviousCharacterButton", content::kCharacterCount,
       &MainMenuScreen::currentCharacterNumber, "CharacterLockedSprite", "UnlockCharacterButton",
       &MainMenuScreen::CharacterUnlocked},
      {"NextMapButton", "PreviousMapButton", content::kMapCount, &MainMenuScreen::currentMapNumber, "MapLockedSprite",
       "UnlockMapButton", &MainMenuScreen::MapUnlocked},
  };
  ASSERT_TRUE(m.Click("PlayButton"));
  for (const Carousel& c : carousels) {
    SCOPED_TRACE(c.next);
    // The map carousel is on the next panel. The character loop ends back on entry 0, which is
    // unlocked, so the select button can be pressed here.
    if (c.index == &MainMenuScreen::currentMapNumber) {
      ASSERT_TRUE(m.Click("SelectLevelButton"));
    }
    MainMenuScreen& s = m.screen();
    ASSERT_TRUE(m.Click(c.previous));
    EXPECT_EQ(s.*c.index, c.count - 1) << "previous from the first shows the last";
    ASSERT_TRUE(m.Click(c.next));
    EXPECT_EQ(s.*c.index, 0) << "next from the last shows the first";
    // One full round from entry 0 visits each entry once. The last step has step equal to count,
    // and the remainder brings it back to 0.
    for (int step = 1; step <= c.count; ++step) {
      ASSERT_TRUE(m.Click(c.next));
      const int at = step % c.count;
      EXPECT_EQ(s.*c.index, at);
      const bool unlocked = (s.*c.unlocked)();
      EXPECT_EQ(m.Shown(c.lock), !unlocked) << at;
      EXPECT_EQ(m.Shown(c.unlock), !unlocked) << at;
      engine::Button* confirm =
          c.index == &MainMenuScreen::currentMapNumber ? s.startButton.get() : s.selectLevelButton.get();
      // The confirm button follows the lock: the select button for characters, the start button
      // for maps.
      EXPECT_EQ(confirm->interactable, unlocked) << at;
    }
  }
  // Only the entry shown is active.
  int shown = 0;
  for (const auto& map : m.screen().maps) shown += map->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

TEST_F(MainMenu, BrowsingToALockedEntryAndBackingOutStoresNothing) {
  store.SetInt("CurrentCharacter", 0);
  Menu m(store);
  m.ToInterface();
  // Taken once the menu is up, because its start already writes the first unlocks.
  const auto before = store.Entries();
  ASSERT_TRUE(m.Click("PlayButton"));
  ASSERT_TRUE(m.Click("NextCharacterButton"));
  EXPECT_FALSE(m.screen().CharacterUnlocked());
  EXPECT_FALSE(m.Click("SelectLevelButton")) << "a locked runner cannot be confirmed";
  ASSERT_TRUE(m.Click("BackButtonCharacterSelect"));
  EXPECT_EQ(m.Top(), "MainMenuPanel");
  // Neither the browsing nor the way back may change the stored choice. It is written when a run
  // is started.
  EXPECT_EQ(store.Entries(), before);
}

TEST_F(MainMenu, StartingEachMapStoresItAndLoadsItsRunScene) {
  for (int map = 0; map < content::kMapCount; ++map) {
    SCOPED_TRACE(map);
    engine::MemoryPrefStore s;
    // The map is unlocked beforehand, as the start button does not work on a locked one.
    s.SetInt("Map" + std::to_string(map), 1);
    s.SetInt("CurrentCharacter", 1);
    s.SetInt("Character1", 1);
    Menu m(s);
    m.ToInterface();
    ASSERT_TRUE(m.Click("PlayButton"));
    ASSERT_TRUE(m.Click("SelectLevelButton"));
    EXPECT_FALSE(m.screen().characters[1]->activeSelf()) << "the runner steps off the turntable";
    for (int i = 0; i < map; ++i) ASSERT_TRUE(m.Click("NextMapButton"));
    ASSERT_TRUE(m.Click("StartButton"));
    // The menu is scene 0, so the run scene of each map lies one above its number.
    EXPECT_EQ(m.world.activeSceneIndex(), map + 1);
    EXPECT_EQ(s.GetInt("CurrentMap", -1), map);
    EXPECT_EQ(s.GetInt("CurrentCharacter", -1), 1);
  }
}

TEST_F(MainMenu, EachOfferIsPaidInFullOrRefusedWithNothingWritten) {
  struct Case {
    const char* offer;   // the button that opens the offer panel
    const char* buy;     // its confirm button
    const char* panel;   // the offer panel
    const char* cant;    // the not-enough-coins panel
    const char* bought;  // the key the purchase writes, and the value it writes
    int boughtValue;
    int coins;
    bool accepted;
  };
  // Each offer is tried one coin short and with exactly its price: 3000 for the character, 2000
  // for the map and 5000 for removing the ads. A check that demanded more than the price would
  // fail the exact cases.
  const Case cases[] = {
      {"UnlockCharacterButton", "UnlockCharacterPanelBuy", "UnlockCharacterPanel", "CantUnlockCharacterPanel",
       "Character1", 1, 2999, false},
      {"UnlockCharacterButton", "UnlockCharacterPanelBuy", "UnlockCharacterPanel", "CantUnlockCharacterPanel",
       "Character1", 1, 3000, true},
      {"UnlockMapButton", "UnlockMapPanelBuy", "UnlockMapPanel", "CantUnlockMapPanel", "Map1", 1, 1999, false},
      {"UnlockMapButton", "UnlockMapPanelBuy", "UnlockMapPanel", "CantUnlockMapPanel", "Map1", 1, 2000, true},
      {"RemoveAdsButton", "RemoveAdsPanelBuy", "RemoveAdsPanel", "CantRemoveAdsPanel", "ShowAds", 0, 4999, false},
      {"RemoveAdsButton", "RemoveAdsPanelBuy", "RemoveAdsPanel", "CantRemoveAdsPanel", "ShowAds", 0, 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.offer) + " with " + std::to_string(c.coins));
    engine::MemoryPrefStore s;
    s.SetInt("TotalCoins", c.coins);
    Menu m(s);
    m.ToInterface();
    const std::string key = c.bought;
    // The key tells which panels to walk through. The ad offer is on the main panel and needs no
    // steps.
    const bool character = key.starts_with("Character"), map = key.starts_with("Map");
    if (character || map) {
      ASSERT_TRUE(m.Click("PlayButton"));
    }
    if (map) {
      ASSERT_TRUE(m.Click("SelectLevelButton"));
    }
    if (character) {
      ASSERT_TRUE(m.Click("NextCharacterButton"));
    }
    if (map) {
      ASSERT_TRUE(m.Click("NextMapButton"));
    }
    ASSERT_TRUE(m.Click(c.offer));
    EXPECT_EQ(m.Top(), c.panel);
    // Taken with the offer already open, so the comparison covers the buy press alone.
    const auto before = s.Entries();
    const size_t commits = s.Commits();
    ASSERT_TRUE(m.Click(c.buy));
    EXPECT_FALSE(m.Shown(c.panel));
    EXPECT_EQ(m.Shown(c.cant), !c.accepted);
    if (!c.accepted) {
      // A refusal leaves the whole store as it was, not just the balance.
      EXPECT_EQ(s.Entries(), before);
      EXPECT_EQ(m.screen().totalCoinsText->text, std::to_string(c.coins));
      continue;
    }
    const int price = c.coins;  // each accepted case has exactly the price
    EXPECT_EQ(s.GetInt("TotalCoins", -1), 0);
    EXPECT_EQ(s.GetInt(c.bought, -1), c.boughtValue);
    EXPECT_EQ(s.Commits(), commits + 1) << "the coins and the unlock land in one commit";
    EXPECT_EQ(m.screen().totalCoinsText->text, "0") << price;
    EXPECT_FALSE(m.Shown(c.offer)) << "the offer's button goes";
    if (character) {
      EXPECT_TRUE(m.screen().selectLevelButton->interactable) << "usable at once, without a carousel step";
      EXPECT_FALSE(m.Shown("CharacterLockedSprite"));
    }
    if (map) {
      EXPECT_TRUE(m.screen().startButton->interactable);
      EXPECT_FALSE(m.Shown("MapLockedSprite"));
    }
  }
}

// One menu serves all three rounds, so each round closes the coin panel at its end. The next round
// then shows that its own press opened it.
TEST_F(MainMenu, GetCoinsFromAnyNotEnoughCoinsPanelLeavesOnlyTheCoinPanel) {
  const char* panels[] = {"CantUnlockCharacterPanel", "CantUnlockMapPanel", "CantRemoveAdsPanel"};
  Menu m(store);
  m.ToInterface();
  for (const char* from : panels) {
    SCOPED_TRACE(from);
    // Every notice open at once is the hardest case: the press must close them all.
    for (const char* p : panels) m.world.Find("Canvas")->FindChild(p)->SetActive(true);
    ASSERT_TRUE(m.Click(std::string(from) + "GetCoins"));
    for (const char* p : panels) EXPECT_FALSE(m.Shown(p)) << p;
    EXPECT_TRUE(m.Shown("BuyPanel"));
    EXPECT_EQ(m.Top(), "BuyPanel");
    ASSERT_TRUE(m.Click("BuyPanelBackButton"));
    EXPECT_FALSE(m.Shown("BuyPanel"));
  }
}

TEST_F(MainMenu, EachVisitOfTheMenuTogglesTheSignInTwoSecondsAfterItOpens) {
  Menu m(store);
  EXPECT_EQ(m.screen().signInText->text, "Not signed in");
  // 1.9 s is still inside the two-second wait and 2.1 s is past it.
  m.Seconds(1.9f);
  EXPECT_FALSE(engine::Leaderboard::connected());
  m.Seconds(0.2f);
  EXPECT_TRUE(engine::Leaderboard::connected());
  EXPECT_EQ(m.screen().signInText->text, "Signed in");
  // The connection belongs to the process and outlasts the scene. The first visit signed in, so
  // the second signs out and the third signs in again.
  for (bool expected : {false, true}) {
    // To a run and back, as the pause and game-over menu buttons do.
    ASSERT_TRUE(m.world.LoadScene(1));
    m.Frame();
    ASSERT_TRUE(m.world.LoadScene("Main Menu"));
    // Two frames: the requested scene is loaded in one, and the menu starts in the next.
    m.Frame();
    m.Frame();
    EXPECT_EQ(engine::Leaderboard::connected(), !expected) << "nothing changes before the wait";
    m.Seconds(2.1f);
    EXPECT_EQ(engine::Leaderboard::connected(), expected);
    EXPECT_EQ(m.screen().signInText->text, expected ? "Signed in" : "Not signed in");
  }
}

// "More games" shows in the Chinese market only, "Rate us" in the English one; "More games"
// opens the host's page, "Rate us" the game's store address.
TEST_F(MainMenu, TheStoreLinksShowInTheirMarketAndOpenTheirAddresses) {
  std::vector<std::string> opened;
  engine::SetLinkOpener([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  std::string rate;
  for (gnhw region : {gnhw::CN, gnhw::EN}) {
    SCOPED_TRACE(region == gnhw::CN ? "CN" : "EN");
    ADManager::launchRegion = region;
    Menu m(store);
    m.ToInterface();
    const bool chinese = region == gnhw::CN;
    EXPECT_EQ(m.Shown("MoreButton"), chinese);
    EXPECT_EQ(m.Shown("RateButton"), !chinese);
    // Back from the character panel, the hidden one stays hidden.
    ASSERT_TRUE(m.Click("PlayButton"));
    ASSERT_TRUE(m.Click("BackButtonCharacterSelect"));
    EXPECT_EQ(m.Shown("MoreButton"), chinese);
    EXPECT_EQ(m.Shown("RateButton"), !chinese);
    m.host.MarkRead();
    ASSERT_TRUE(m.Click(chinese ? "MoreButton" : "RateButton"));
    int moreCalls = 0;
    for (const auto& c : m.host.Unread()) moreCalls += c.operation == "more";
    EXPECT_EQ(moreCalls, chinese ? 1 : 0);
    if (!chinese) rate = m.screen().rateAddress;
  }
  ADManager::launchRegion.reset();
  engine::SetLinkOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{rate}));
  EXPECT_TRUE(engine::GlobalLog().Contains("open link: " + rate));
}

TEST_F(MainMenu, KeysReachEveryPanelFromTheMainPanelToARun) {
  // Unlocks the second map, so that the keys can start a run on it at the end.
  store.SetInt("Map1", 1);
  Menu m(store);
  m.Key(engine::Key::Return);
  EXPECT_EQ(m.Top(), "MainMenuPanel") << "keys wait under the loading cover";
  m.ToInterface();
  auto* keys = m.world.Find("MainMenu")->GetComponent<MenuKeys>();
  m.Key(engine::Key::Return);  // Play, the first button
  EXPECT_EQ(m.Top(), "CharSelectPanel");
  m.Key(engine::Key::Right);
  EXPECT_EQ(m.screen().currentCharacterNumber, 1);
  m.Key(engine::Key::Left);
  // The first press goes from entry 1 to 0, the second wraps to the last entry, which is locked.
  m.Key(engine::Key::Left);
  EXPECT_EQ(m.screen().currentCharacterNumber, content::kCharacterCount - 1);
  // On a locked runner Enter offers the unlock, the first button that can be pressed.
  m.Key(engine::Key::Return);
  EXPECT_EQ(m.Top(), "UnlockCharacterPanel");
  m.Key(engine::Key::Escape);
  EXPECT_EQ(m.Top(), "CharSelectPanel");
  m.Key(engine::Key::Right);  // back to the first runner
  // Down moves the focus mark, and it wraps.
  m.Key(engine::Key::Down);
  ASSERT_NE(keys->focused(), nullptr);
  const std::string first = keys->focused()->gameObject()->name();
  // The mark is a separate object, named after its button with the suffix added.
  EXPECT_TRUE(m.Shown(first + MenuKeys::kFocusSuffix));
  m.Key(engine::Key::Down);
  EXPECT_NE(keys->focused()->gameObject()->name(), first);
  EXPECT_FALSE(m.Shown(first + MenuKeys::kFocusSuffix)) << "one mark at a time";
  // The limit of eight presses keeps the test from running forever if the focus never returns to
  // its first button.
  for (int i = 0; i < 8 && keys->focused()->gameObject()->name() != first; ++i) m.Key(engine::Key::Down);
  EXPECT_EQ(keys->focused()->gameObject()->name(), first);
  m.Key(engine::Key::Escape);
  EXPECT_EQ(m.Top(), "MainMenuPanel");
  m.Key(engine::Key::Space);   // Play
  m.Key(engine::Key::Return);  // Select
  EXPECT_EQ(m.Top(), "MapSelectPanel");
  m.Key(engine::Key::D);
  EXPECT_EQ(m.screen().currentMapNumber, 1);
  // A pad's A comes as Up and Return in one frame: it presses, it does not move the focus.
  m.world.input().PressKey(engine::Key::Up);
  m.Key(engine::Key::Return);
  // Map 1 has its run in scene 2.
  EXPECT_EQ(m.world.activeSceneIndex(), 2);
  EXPECT_EQ(store.GetInt("CurrentMap", -1), 1);
}

// The game-centre dialog lies over the main panel without being one of the menu's own
// panels: while it is open the keys reach its buttons only, and Escape closes it.
TEST_F(MainMenu, TheGameCentreDialogTakesTheKeysWhileItIsOpen) {
  ADManager::launchRegion = gnhw::CN;
  Menu m(store);
  m.ToInterface();
  auto* keys = m.world.Find("MainMenu")->GetComponent<MenuKeys>();
  auto focusedName = [&] { return keys->focused() ? keys->focused()->gameObject()->name() : ""; };
  auto hostCalls = [&](std::string_view op) {
    int n = 0;
    for (const auto& c : m.host.Unread()) n += c.operation == op;
    return n;
  };
  struct Case {
    const char* what;
    std::vector<engine::Key> keys;
    bool open;    // the dialog after the keys
    int entered;  // calls of the host's game centre
  };
  using K = engine::Key;
  const Case cases[] = {
      {"Down focuses the dialog's first button", {K::Down}, true, 0},
      {"Enter presses Enter, not Play behind", {K::Return}, true, 1},
      {"Down, Down, Enter presses Back", {K::Down, K::Down, K::Return}, false, 0},
      {"Escape closes it", {K::Escape}, false, 0},
      {"the carousel keys do nothing behind it", {K::Left, K::Right}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(m.Click("GameCenterButton"));
    ASSERT_EQ(m.Top(), "gamecenterLayer");
    m.host.MarkRead();
    for (K k : c.keys) {
      m.Key(k);
      if (m.Shown("gamecenterLayer")) {
        EXPECT_TRUE(focusedName().starts_with("GameCenter")) << focusedName();
      }
    }
    EXPECT_EQ(m.Shown("gamecenterLayer"), c.open);
    EXPECT_EQ(hostCalls("enterVivoGameCenter"), c.entered);
    EXPECT_EQ(m.Top(), c.open ? "gamecenterLayer" : "MainMenuPanel");
    EXPECT_FALSE(m.Shown("CharSelectPanel"));
    if (c.open) m.Key(K::Escape);
    ASSERT_FALSE(m.Shown("gamecenterLayer"));
  }
  ADManager::launchRegion.reset();
}

// The interrupted purchase: the store dies (or its commit fails) between the balance's row
// and the unlock's row. After a restart the two always agree.
TEST(MainMenuPurchase, ACommitCutBetweenTheTwoRowsLeavesBalanceAndUnlockAgreeing) {
  enum class Cut { Kill, Fail };
  for (Cut cut : {Cut::Kill, Cut::Fail}) {
    SCOPED_TRACE(cut == Cut::Kill ? "killed" : "failed");
    std::string dir = (fs::path(::testing::TempDir()) / "brisko-purchase-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = (fs::path(dir) / "prefs.db").string();
    {
      // Closed again before the fork, so the child opens a connection of its own.
      engine::SqlitePrefStore seed(path);
      ASSERT_TRUE(seed.SetInt("TotalCoins", 3500));
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      engine::SqlitePrefStore store(path);
      {
        Menu m(store);
        m.ToInterface();
        // Each exit code names where the child stopped: 3 for the walk through the menu, 4 for
        // wrong values in memory, 5 for a kill that did not happen and 6 for a purchase with fewer
        // than two rows.
        if (!m.Click("PlayButton") || !m.Click("NextCharacterButton") || !m.Click("UnlockCharacterButton")) _exit(3);
        // From the purchase on, the first row of a commit is written and the next one
        // kills the process or fails the commit.
        int rows = 0;
        // Set only now, because the menu's start writes rows of its own and they would be counted
        // as the purchase.
        store.onRowWritten = [&](std::string_view) {
          // The first row passes with the count at 1. The second raises it to 2 and meets the cut.
          if (++rows < 2) return true;
          if (cut == Cut::Kill) raise(SIGKILL);
          return false;
        };
        m.Click("UnlockCharacterPanelBuy");
        // The failed commit keeps both values for the rest of the session.
        if (store.GetInt("TotalCoins", 0) != 500 || store.GetInt("Character1", 0) != 1) _exit(4);
        if (rows < 2) _exit(6);  // the purchase never reached its second row
      }
      // A child that was to be killed must not get this far, so only the failed commit ends with
      // 0.
      _exit(cut == Cut::Kill ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (cut == Cut::Kill) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed: " << WEXITSTATUS(status);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // A new connection on the same file sees what a restarted game would see.
    engine::SqlitePrefStore after(path);
    const int coins = after.GetInt("TotalCoins", 0);
    const int unlocked = after.GetInt("Character1", 0);
    EXPECT_TRUE((coins == 3500 && unlocked == 0) || (coins == 500 && unlocked == 1))
        << "coins " << coins << ", unlocked " << unlocked;
    // Narrower than the check above, which also accepts a completed purchase. With the cut before
    // the second row was done, the first row must have been rolled back as well.
    EXPECT_EQ(coins, 3500) << "the cut commit left nothing behind";
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// The runner on the turntable stands whole under the panel's title on phones from 9:16 to
// 9:21: a tall screen sees the stage at the same size, not zoomed in under the texts.
TEST_F(MainMenu, EveryRunnerOnTheTurntableStandsClearOfTheTitlesOnTallPhones) {
  for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{540, 1170}, engine::Vec2{540, 1260}}) {
    Menu m(store);
    m.world.input().screenSize = screen;
    m.ToInterface();
    const engine::Camera* camera = engine::Camera::mainOf(m.world);
    ASSERT_NE(camera, nullptr);
    // The top of the drawn runner, against the bottom of the text above it.
    auto expectClear = [&](const char* title, const std::string& when) {
      const engine::GameObject* table = m.screen().characters[m.screen().currentCharacterNumber].get();
      ASSERT_NE(table, nullptr);
      std::vector<engine::MeshRenderer*> parts;
      table->GetComponentsInChildren<engine::MeshRenderer>(parts, false);
      float top = -1e9f;
      for (const engine::MeshRenderer* r : parts) {
        const engine::Transform& t = r->gameObject()->transform();
        for (float y : {-0.5f, 0.5f}) {
          const engine::Vec3 p = t.TransformPoint(r->offset + r->rotation * engine::Vec3::Scale(r->size, {0, y, 0}));
          top = std::max(top, camera->WorldToScreenPoint(p, screen).y);
        }
      }
      const engine::GameObject* text = m.world.Find(title);
      ASSERT_NE(text, nullptr) << title;
      const float bottom = text->GetComponent<engine::RectTransform>()->ScreenRect().y;
      EXPECT_LT(top, bottom) << when << " at " << screen.x << "x" << screen.y << ": the runner reaches into " << title
                             << " (" << top << " over " << bottom << ")";
    };
    expectClear("TitleTagline", "the main panel");
    ASSERT_TRUE(m.Click("PlayButton"));
    for (int i = 0; i < content::kCharacterCount; ++i) {
      m.Seconds(0.3f);
      expectClear("CharSelectTitle", "runner " + std::to_string(i));
      ASSERT_TRUE(m.Click("NextCharacterButton"));
    }
  }
}
