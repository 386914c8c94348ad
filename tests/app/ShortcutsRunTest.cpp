// The shortcuts to the host's pages through the scenario runner: on the ad test screen each
// button's press shows as its one host call in the next snapshot; on the menu the market
// decides which shortcuts show, and --date fixes the day the game-centre prompt compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Runs the binary headless through the shell and returns its dumped snapshots in file order. The
// folder name holds the process id and the test's name, so tests running side by side stay apart.
// Calls within one test share the folder in turn, which works because each call removes it before
// returning. A failed run is only recorded as a failure and whatever was dumped still comes back,
// so callers check the size before they index.
std::vector<nlohmann::json> RunBrisko(const std::string& args, const std::string& script) {
  const fs::path dir = fs::temp_directory_path() / ("brisko-adtest-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  const fs::path s = dir / "s.txt", out = dir / "out.jsonl";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the child process opens it.
  std::ofstream(s) << script;
  // The shell splits args into words, so one string can carry several flags. The preferences live
  // in memory, so each run starts with only what --pref puts there.
  const std::string cmd = std::string(BRISKO_BINARY) + " --headless --fixed-dt 0.02 --prefs :memory: " + args +
                          " --script " + s.string() + " --dump " + out.string() + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  // WEXITSTATUS means something only after WIFEXITED holds, hence the order. This is an EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  std::vector<nlohmann::json> snaps;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) snaps.push_back(nlohmann::json::parse(line));
  fs::remove_all(dir);
  return snaps;
}

}  // namespace

TEST(AdTestScreenRun, EachButtonShowsItsHostCall) {
  struct Case {
    const char* button;
    const char* call;
  };
  // ExitButton is not last: the GameCenterButton case after it needs the headless run to go on
  // past exitGame().
  const std::vector<Case> cases = {
      {"InsertButton", "showInsertIdIndex(1)"},
      {"InsertIdButton", "showInsertId(\"1\")"},
      {"InsertSizeButton", "showInsertSzie(50)"},
      {"InsertVideoButton", "FullScreenVideo()"},
      {"VideoButton", "showVideo()"},
      {"ShowBannerButton", "showBanner()"},
      {"HideBannerButton", "hideBanner()"},
      {"ShowNativeButton", "showNative(30, 10, 40)"},
      {"HideNativeButton", "hideNative()"},
      {"NativeClickButton", "nativeImageBtnClicked_self()"},
      {"EventButton", "onEvent(\"enterGame\")"},
      {"RateGameButton", "haoping()"},
      {"AgeNoticeButton", "slts(16, \"\")"},
      {"MoreGamesButton", "more()"},
      {"PrivacyButton", "yszc()"},
      {"ExitButton", "exitGame()"},
      {"GameCenterButton", "enterVivoGameCenter()"},
  };
  // After the panel is back (4 s), 1.1 s apart: the interstitial cooldown is 1 s outside China.
  std::ostringstream script;
  // These two dumps become snaps[0] and snaps[1], which shifts the index of every later snapshot
  // by two.
  script << "0.1 dump\n2.5 dump menu\n";
  double t = 4.2;
  for (const Case& c : cases) {
    // A snapshot's host list holds the calls since the snapshot before, so the dump ahead of the
    // click clears away earlier calls. The second case, for example, dumps at 5.3, clicks at 5.32
    // and dumps again at 5.4.
    script << t << " dump\n" << t + 0.02 << " click " << c.button << "\n" << t + 0.1 << " dump\n";
    t += 1.1;
  }
  const auto snaps = RunBrisko("--scene 4 --region EN --ggtype 1", script.str());
  // The script's snapshots, then the one at the end of the run.
  ASSERT_EQ(snaps.size(), 3 + 2 * cases.size());
  EXPECT_EQ(snaps[0]["scene"]["index"], 4);
  EXPECT_EQ(snaps[0]["scene"]["name"], "Ad Test");
  EXPECT_FALSE(snaps[1]["objects"]["menu"]["active"].get<bool>());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].button);
    // Case i has its snapshot before the press at 2 + 2i and the one after it at 3 + 2i. With 17
    // cases the last press is read from snaps[35], and snaps[36] is the end of the run.
    const auto& host = snaps[3 + 2 * i]["host"];
    ASSERT_EQ(host.size(), 1u) << host.dump();
    EXPECT_EQ(host[0], cases[i].call);
  }
}

TEST(AdTestScreenRun, TheNativeImageButtonShowsTheAdAndTheScreensActionsAnswerTheHost) {
  // The two messages play the host's part and answer the presses before them. With a single dump,
  // at 4.6 s, snaps[0] gathers the calls and log lines of the whole run up to then, so the checks
  // search the lists instead of expecting one entry.
  const auto snaps = RunBrisko("--scene 4 --region CN --ggtype 1",
                               "4.1 click NativeImageButton\n"
                               "4.2 click GameCenterButton\n"
                               "4.3 message ADManager enterVivoGameCenterSucccess\n"
                               "4.4 click ShowBannerButton\n"
                               "4.5 message ADManager onBannerClose\n"
                               "4.6 dump nativeImg\n");
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_TRUE(snaps[0]["objects"]["nativeImg"]["active"].get<bool>());
  // Shown, the widget asks the host for its ad, laid out where it sits.
  std::vector<std::string> host = snaps[0]["host"];
  // Only the id is matched; the layout values that follow it are left open.
  EXPECT_NE(std::find_if(host.begin(), host.end(),
                         [](const std::string& c) { return c.starts_with("showNativeImage_selfId(\"demo\", "); }),
            host.end())
      << snaps[0]["host"].dump();
  std::vector<std::string> log = snaps[0]["log"];
  EXPECT_NE(std::find(log.begin(), log.end(), "获得奖励"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "=onclose=="), log.end());
}

TEST(MenuShortcutsRun, TheMarketDecidesWhichShortcutsShow) {
  // Keep these names in step with the ones read below: operator[] on a const json must not be
  // given a missing key.
  const char* dump = "3.2 dump MoreButton PrivacyButton GameCenterButton RateButton\n";
  struct Case {
    const char* region;
    bool chinese;
  };
  for (const Case& c : {Case{"CN", true}, Case{"APP", true}, Case{"EN", false}}) {
    SCOPED_TRACE(c.region);
    // No entry day is stored in these runs, so the game-centre button depends on the market alone.
    const auto snaps = RunBrisko(std::string("--scene 0 --date 2026-03-06 --region ") + c.region, dump);
    ASSERT_FALSE(snaps.empty());
    const auto& o = snaps[0]["objects"];
    for (const char* name : {"MoreButton", "PrivacyButton", "GameCenterButton"})
      EXPECT_EQ(o[name]["active"].get<bool>(), c.chinese) << name;
    EXPECT_EQ(o["RateButton"]["active"].get<bool>(), !c.chinese);
  }
}

TEST(MenuShortcutsRun, TheGameCentrePromptGoesForTheDayOnceEntered) {
  // Entered on the 5th: the 5th of any month hides the prompt, the 6th shows it.
  struct Case {
    const char* date;
    bool shown;
  };
  // The April date shows that only the day of the month counts: a comparison of full dates would
  // show the prompt there.
  for (const Case& c : {Case{"2026-03-05", false}, Case{"2026-04-05", false}, Case{"2026-03-06", true}}) {
    SCOPED_TRACE(c.date);
    const auto snaps = RunBrisko(std::string("--scene 0 --region CN --pref vivo_gamecenter_day=5 --date ") + c.date,
                                 "3.2 dump GameCenterButton\n");
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(snaps[0]["objects"]["GameCenterButton"]["active"].get<bool>(), c.shown);
  }

  // The whole path from an empty store: open the prompt, press enter, then let the host confirm.
  // The first dump falls between the press and the confirmation, the second after it.
  const auto snaps = RunBrisko("--scene 0 --region CN --date 2026-03-06",
                               "3.2 click GameCenterButton\n"
                               "3.3 click GameCenterEnterButton\n"
                               "3.4 dump GameCenterButton GameCenterEnterButton gamecenterLayer\n"
                               "3.5 message ADManager enterVivoGameCenterSucccess\n"
                               "3.6 dump GameCenterButton GameCenterEnterButton gamecenterLayer\n");
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_TRUE(snaps[0]["objects"]["GameCenterButton"]["active"].get<bool>());
  EXPECT_TRUE(snaps[0]["objects"]["gamecenterLayer"]["active"].get<bool>());
  EXPECT_FALSE(snaps[0]["prefs"].contains("vivo_gamecenter_day")) << "nothing is stored before the host says so";
  EXPECT_FALSE(snaps[1]["objects"]["GameCenterButton"]["active"].get<bool>());
  EXPECT_FALSE(snaps[1]["objects"]["GameCenterEnterButton"]["active"].get<bool>());
  // The stored value is the day of the month from --date, 6 for 2026-03-06, in the same form as
  // the 5 preset in the loop above.
  EXPECT_EQ(snaps[1]["prefs"]["vivo_gamecenter_day"], 6);
  // dump() leaves UTF-8 text unescaped by default, so the Chinese words can be searched for
  // directly.
  EXPECT_NE(snaps[1]["toasts"].dump().find("恭喜获得奖励"), std::string::npos) << snaps[1]["toasts"].dump();
}
