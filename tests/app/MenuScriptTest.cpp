// The main menu through the scenario runner: `click` on its buttons, `--pref` for the
// balance, and the snapshot's `menu` field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/SceneList.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each test drives the real binary as a child process: the script goes in as a file and the
// snapshots come back as a file, so no state is shared with the test process. A test calls Run for
// the parsed snapshots and passes them to Errors when the log matters.
class MenuScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // the tests within one process apart, so TearDown can remove the whole directory.
    dir = fs::temp_directory_path() / ("brisko-menu-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A headless run of `script` with `args`; returns its snapshots.
  std::vector<json> Run(const std::string& args, const std::string& script) {
    const fs::path s = dir / "script.txt";
    std::ofstream(s) << script;
    const fs::path out = dir / "out.jsonl";
    // The shell splits this line at spaces, so `args` may carry several flags. Preferences stay in
    // memory, so a purchase made in one run is not there in the next, and stderr goes to a file
    // beside the dump.
    const std::string cmd = std::string(BRISKO_BINARY) + " --headless --prefs :memory: " + args + " --script " +
                            s.string() + " --dump " + out.string() + " 2>" + (dir / "err.txt").string();
    // An ASSERT cannot be used in a function that returns a value, so a failed run continues and
    // may return no snapshots. Callers check the size before they index the result.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<json> snaps;
    std::ifstream in(out);
    // The dump holds one JSON document per line. A malformed line makes the parser throw, which
    // fails the test.
    for (std::string line; std::getline(in, line);) snaps.push_back(json::parse(line));
    return snaps;
  }
  // Gathers the error lines of all snapshots, so comparing the result with an empty vector prints
  // the offending lines when it fails. The snapshots are const here, and a const lookup cannot
  // insert a missing key, so each one must have a `log`.
  static std::vector<std::string> Errors(const std::vector<json>& snaps) {
    std::vector<std::string> errors;
    for (const json& s : snaps)
      for (const json& l : s["log"])
        if (l.get<std::string>().starts_with("[error]")) errors.push_back(l);
    return errors;
  }
  fs::path dir;
};

// Every button of the menu scene, by name, active or not.
std::vector<std::string> MenuButtonNames() {
  // The scene is loaded in the test process, not in the child, so the names come from the scene
  // itself. A button added to the menu thus fails the click test until a script clicks it.
  engine::World world;
  world.SetSceneList(brisko::content::BuildSceneList());
  EXPECT_TRUE(world.LoadSceneImmediately(0));
  std::vector<std::string> names;
  world.ForEachObject([&](engine::GameObject& o) {
    if (o.GetComponent<engine::Button>()) names.push_back(o.name());
  });
  // Statics outlive the world built here, so they are reset for whatever test runs next in this
  // process.
  brisko::Game::ResetStatics();
  return names;
}

}  // namespace

TEST_F(MenuScript, ALaunchWithoutASceneOpensTheMenuAndOnlyTheMenuReportsTheMenuField) {
  std::vector<json> menu = Run("--seconds 3.5", "3.2 dump\n");
  // The script asks for one dump, at 3.2 s. The second snapshot is the one written at the end of
  // the run.
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0]["scene"]["index"], 0);
  EXPECT_EQ(menu[0]["scene"]["name"], "Main Menu");
  const json& m = menu[0]["menu"];
  EXPECT_EQ(m["panel"], "MainMenuPanel");
  EXPECT_EQ(m["currentCharacterNumber"], 0);
  EXPECT_EQ(m["currentMapNumber"], 0);
  EXPECT_EQ(m["characterLocked"], false);
  EXPECT_EQ(m["selectLevelButton"], true);
  EXPECT_EQ(m["startButton"], true);
  EXPECT_EQ(m["totalCoinsText"], "0");
  EXPECT_EQ(m["removeAdsButton"], true);
  EXPECT_EQ(m["signedIn"], true) << "signed in two seconds after the menu opened";
  std::vector<json> run = Run("--scene 1 --seconds 0.5", "0.2 dump\n");
  ASSERT_FALSE(run.empty());
  EXPECT_FALSE(run[0].contains("menu"));
}

TEST_F(MenuScript, ClickReachesEveryButtonAndEachNameIsUnique) {
  const std::vector<std::string> names = MenuButtonNames();
  // Guards the checks below: with an empty list, both the uniqueness check and the loop over the
  // names would pass without testing anything.
  ASSERT_GT(names.size(), 20u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a click names one button";
  // Every button, each from the panel it sits on; the store links and the video offer are
  // the only ones that leave the panels as they are. "More games", the privacy policy and
  // the game-centre prompt show in the Chinese market only, so they have a run of their
  // own there; they go to the host's pages.
  const std::string chineseScript =
      "3.1 click MoreButton\n3.12 click PrivacyButton\n3.14 click GameCenterButton\n3.16 click GameCenterBackButton\n"
      "3.18 click GameCenterButton\n3.19 click GameCenterEnterButton\n3.2 dump\n";
  const std::vector<json> chinese = Run("--scene 0 --region CN --seconds 3.5", chineseScript);
  ASSERT_FALSE(chinese.empty());
  EXPECT_EQ(Errors(chinese), std::vector<std::string>{});
  // Searching the field's text for each call keeps the test independent of how the calls are
  // arranged inside `host`.
  const std::string hostCalls = chinese[0]["host"].dump();
  for (const char* call : {"more()", "yszc()", "enterVivoGameCenter()"})
    EXPECT_NE(hostCalls.find(call), std::string::npos) << call << " in " << hostCalls;
  // The order matters, as each click needs the panel that the clicks before it opened. The balance
  // is 0, so every Buy ends on a refusal panel; each of those has two exits, so each offer is made
  // twice. The steps back to the previous character and map come before SelectLevelButton and
  // StartButton because a locked choice withholds those buttons.
  const std::string script =
      "3.2 click RateButton\n3.22 click SettingsButton\n3.24 click MusicSwitch\n3.26 click SoundSwitch\n"
      "3.28 click VibrationSwitch\n3.29 click SettingsPanelBackButton\n"
      "3.3 click RemoveAdsButton\n3.4 click RemoveAdsPanelBack\n"
      "3.5 click RemoveAdsButton\n3.6 click RemoveAdsPanelBuy\n3.7 click CantRemoveAdsPanelBack\n"
      "3.8 click RemoveAdsButton\n3.9 click RemoveAdsPanelBuy\n4.0 click CantRemoveAdsPanelGetCoins\n"
      "4.1 click WatchVideoButton\n4.2 click BuyPanelBackButton\n4.3 click PlayButton\n"
      "4.4 click BackButtonCharacterSelect\n4.5 click PlayButton\n4.6 click NextCharacterButton\n"
      "4.7 click PreviousCharacterButton\n4.8 click NextCharacterButton\n4.9 click UnlockCharacterButton\n"
      "5.0 click UnlockCharacterPanelBack\n5.1 click UnlockCharacterButton\n5.2 click UnlockCharacterPanelBuy\n"
      "5.3 click CantUnlockCharacterPanelGetCoins\n5.4 click BuyPanelBackButton\n5.5 click UnlockCharacterButton\n"
      "5.6 click UnlockCharacterPanelBuy\n5.7 click CantUnlockCharacterPanelBack\n5.8 click PreviousCharacterButton\n"
      "5.9 click SelectLevelButton\n6.0 click BackButtonMapSelect\n6.1 click SelectLevelButton\n"
      "6.2 click NextMapButton\n6.3 click PreviousMapButton\n6.4 click NextMapButton\n6.5 click UnlockMapButton\n"
      "6.6 click UnlockMapPanelBack\n6.7 click UnlockMapButton\n6.8 click UnlockMapPanelBuy\n"
      "6.9 click CantUnlockMapPanelGetCoins\n7.0 click BuyPanelBackButton\n7.1 click UnlockMapButton\n"
      "7.2 click UnlockMapPanelBuy\n7.3 click CantUnlockMapPanelBack\n7.4 click PreviousMapButton\n"
      "7.5 dump\n7.6 click StartButton\n";
  std::vector<json> snaps = Run("--scene 0 --seconds 8", script);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(Errors(snaps), std::vector<std::string>{});
  // The leading "click " and the closing newline make this a match on the whole name. Without the
  // prefix, UnlockCharacterPanelBack would be found inside CantUnlockCharacterPanelBack.
  for (const std::string& name : names)
    EXPECT_NE((script + chineseScript).find("click " + name + "\n"), std::string::npos) << name << " is never clicked";
  // The first snapshot is taken at 7.5 s, before StartButton is clicked at 7.6 s; the last one
  // shows the scene which that click loaded.
  EXPECT_EQ(snaps[0]["menu"]["panel"], "MapSelectPanel");
  EXPECT_EQ(snaps[1]["scene"]["index"], 1) << "the run of the first map";
  const std::string log = snaps[0]["log"].dump();
  EXPECT_NE(log.find("open link: https://"), std::string::npos) << log;
}

// Each offer is tried one coin short and at its exact price: 2999 is refused and stays 2999, while
// 3000 buys the character and leaves 0. Each row is a run of its own, so no purchase affects the
// next row.
TEST_F(MenuScript, TheBalanceDecidesEachOfferAtItsPrice) {
  struct Case {
    const char* coins;
    const char* open;  // clicks that reach the offer and confirm it
    const char* panel;
    const char* coinsAfter;
    const char* key;  // what the purchase wrote; null when refused
    bool select, start, removeAds;
  };
  const char* character =
      "3.1 click PlayButton\n3.2 click NextCharacterButton\n3.3 click UnlockCharacterButton\n"
      "3.4 click UnlockCharacterPanelBuy\n";
  const char* map =
      "3.1 click PlayButton\n3.2 click SelectLevelButton\n3.3 click NextMapButton\n"
      "3.4 click UnlockMapButton\n3.5 click UnlockMapPanelBuy\n";
  const char* ads = "3.1 click RemoveAdsButton\n3.4 click RemoveAdsPanelBuy\n";
  // A refused purchase leaves the locked item on show, and only its own button is withheld:
  // selectLevelButton for the character, startButton for the map. Removing the ads takes away
  // removeAdsButton instead.
  const Case cases[] = {
      {"2999", character, "CantUnlockCharacterPanel", "2999", nullptr, false, true, true},
      {"3000", character, "CharSelectPanel", "0", "Character1", true, true, true},
      {"1999", map, "CantUnlockMapPanel", "1999", nullptr, true, false, true},
      {"2000", map, "MapSelectPanel", "0", "Map1", true, true, true},
      {"4999", ads, "CantRemoveAdsPanel", "4999", nullptr, true, true, true},
      {"5000", ads, "MainMenuPanel", "0", "ShowAds", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " " + c.coins);
    // The slowest click sequence ends at 3.5 s, so the dump at 3.8 s sees the result of each
    // purchase and still falls within the 4 s run.
    std::vector<json> snaps =
        Run(std::string("--scene 0 --seconds 4 --pref TotalCoins=") + c.coins, std::string(c.open) + "3.8 dump\n");
    ASSERT_FALSE(snaps.empty());
    const json& s = snaps[0];
    EXPECT_EQ(s["menu"]["panel"], c.panel);
    EXPECT_EQ(s["menu"]["totalCoinsText"], c.coinsAfter);
    EXPECT_EQ(s["prefs"]["TotalCoins"], std::stoi(c.coinsAfter));
    if (c.key) {
      // ShowAds is stored the other way round from the unlock keys: buying writes 0 to it, but 1
      // to Character1 or Map1.
      EXPECT_EQ(s["prefs"][c.key], std::string(c.key) == "ShowAds" ? 0 : 1);
    } else {
      // A refusal must leave the keys absent, not merely zero, so this tests for their presence
      // instead of reading a value.
      for (const char* key : {"Character1", "Map1", "ShowAds"}) EXPECT_FALSE(s["prefs"].contains(key)) << key;
    }
    // What the purchase made usable at once, or took away.
    EXPECT_EQ(s["menu"]["selectLevelButton"], c.select);
    EXPECT_EQ(s["menu"]["startButton"], c.start);
    EXPECT_EQ(s["menu"]["removeAdsButton"], c.removeAds);
  }
}
