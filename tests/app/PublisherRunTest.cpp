// The publisher layer through the scenario runner: the ad flags, the host calls, toasts
// and ad state in snapshots, and host-message scripts that must not pay twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Runs the built brisko binary as a child process and reads back the snapshots it wrote, one JSON
// document per line. Each test works in its own scratch directory, which is removed afterwards
// whether the test passed or not.
class PublisherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests apart when several test processes run
    // at the same time.
    dir = fs::temp_directory_path() / ("brisko-publisher-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs brisko headless on `script` with `args`; returns its snapshots.
  std::vector<nlohmann::json> Run(const std::string& args, const std::string& script) {
    fs::path s = dir / "s.txt", out = dir / "out.jsonl";
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the child starts.
    std::ofstream(s) << script;
    // The extra arguments come last. Since a repeated flag keeps its last value, a test can
    // override the frame time or the preferences path set here.
    std::string cmd = std::string(BRISKO_BINARY) + " --headless --fixed-dt 0.02 --prefs :memory: --script " +
                      s.string() + " --dump " + out.string() + " " + args + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    // A function that returns a value cannot use ASSERT, so a failed run is recorded and the
    // caller still gets a list, perhaps an empty one. Callers therefore check its size before they
    // index it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<nlohmann::json> snaps;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) snaps.push_back(nlohmann::json::parse(line));
    return snaps;
  }
  // Compares whole entries, not parts of them: "showBanner" would not match "showBanner()".
  static bool Has(const nlohmann::json& list, const std::string& item) {
    for (const auto& x : list)
      if (x == item) return true;
    return false;
  }
  fs::path dir;
};

}  // namespace

TEST_F(PublisherRun, RegionAndAdTypeFlagsReachTheAdManager) {
  struct Case {
    const char* args;
    // The type that the snapshot must report, which can differ from the one on the command line:
    // region EN with type 0 comes out as 3, while APP with type 0 stays 0.
    int ggtype;
    bool guoNei;
  };
  for (const Case& c : {Case{"--region EN --ggtype 0", 3, false}, Case{"--region CN --ggtype 2", 2, true},
                        Case{"--region APP --ggtype 0", 0, true}}) {
    SCOPED_TRACE(c.args);
    auto snaps = Run(std::string("--scene 1 ") + c.args, "0.1 dump\n");
    ASSERT_FALSE(snaps.empty());
    const auto& first = snaps.front();
    EXPECT_EQ(first["ads"]["ggtype"], c.ggtype);
    EXPECT_EQ(first["ads"]["isGuoNei"], c.guoNei);
    EXPECT_TRUE(Has(first["log"], "==ggtype==" + std::to_string(c.ggtype)));
    // The banner follows the reported type, not the argument. Both the EN and the APP row pass 0,
    // but EN ends up at 3 and shows a banner, while APP stays at 0 and shows none.
    EXPECT_EQ(Has(first["host"], "showBanner()"), c.ggtype != 0);
  }
}

TEST_F(PublisherRun, HostCallsAndToastsAreReportedOncePerSnapshot) {
  auto snaps = Run("--scene 1 --region CN --ggtype 1",
                   "0.1 dump\n"
                   "0.2 message ADManager onVideoShow\n"
                   "0.3 dump\n"
                   "0.4 dump\n");
  // A lower bound, because a closing snapshot may follow the three that the script asks for.
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_TRUE(Has(snaps[0]["host"], "showBanner()"));
  EXPECT_TRUE(snaps[0]["toasts"].empty());
  EXPECT_TRUE(Has(snaps[1]["toasts"], "观看完整视频可获得奖励"));
  // A snapshot lists what happened since the one before it. The banner call was already given in
  // the first, so it must be missing here, and with nothing sent between 0.3 and 0.4 the third has
  // neither calls nor toasts.
  EXPECT_FALSE(Has(snaps[1]["host"], "showBanner()"));
  EXPECT_TRUE(snaps[2]["host"].empty());
  EXPECT_TRUE(snaps[2]["toasts"].empty());
}

TEST_F(PublisherRun, RepeatedGameOverMessagesBookTheRunOnce) {
  // The press and release start the run. After that come five coins, three game-over messages and
  // fifty popup messages. If each popup booked the coins again, five coins would turn into 250 in
  // the balance, so the balance must equal the coins collected.
  std::string script = "0.1 down 270 300\n0.15 up 270 300\n";
  for (int i = 0; i < 5; ++i) script += "0.3 message @GamePlayGUI OnCoinCollected\n";
  for (int i = 0; i < 3; ++i) script += "0.4 message @GameManager GameIsOver\n";
  for (int i = 0; i < 50; ++i) script += "0.5 message @GamePlayGUI ShowGameOverPopup\n";
  script += "2 dump\n";
  auto snaps = Run("--scene 1", script);
  ASSERT_FALSE(snaps.empty());
  EXPECT_EQ(snaps.front()["gameState"], "GameOver");
  // The five by message and any the runner picked up on the way, booked once.
  EXPECT_GE(snaps.front()["coinsCollected"], 5);
  EXPECT_EQ(snaps.front()["prefs"]["TotalCoins"], snaps.front()["coinsCollected"]);
}

TEST_F(PublisherRun, AWatchedVideoOnTheCoinPanelPays3000AndAFailedOneNothing) {
  // From the menu: a runner that 2500 coins cannot buy, the coin panel, the video.
  const std::string toTheVideo =
      "4.0 click PlayButton\n"
      "4.2 click NextCharacterButton\n"
      "4.6 click UnlockCharacterButton\n"
      "4.8 click UnlockCharacterPanelBuy\n"
      "5.2 click CantUnlockCharacterPanelGetCoins\n"
      "5.6 click WatchVideoButton\n"
      "5.7 dump\n";
  const std::string args = "--scene 0 --region CN --ggtype 1 --pref TotalCoins=2500";
  {
    // The completion is sent twice. The first takes the balance from 2500 to 5500; a second
    // payment would make it 8500. Buying the runner afterwards brings it back to 2500, so its
    // price is 3000, which is why the starting balance was too small.
    auto snaps = Run(args, toTheVideo +
                               "5.8 message ADManager onVideoShow\n"
                               "6.0 message ADManager onVideoComplete\n"
                               "6.1 message ADManager onVideoComplete\n"
                               "6.2 dump\n"
                               "6.4 click UnlockCharacterButton\n"
                               "6.6 click UnlockCharacterPanelBuy\n"
                               "6.8 dump\n");
    ASSERT_GE(snaps.size(), 3u);
    EXPECT_TRUE(Has(snaps[0]["host"], "showVideo()"));
    EXPECT_EQ(snaps[0]["menu"]["panel"], "BuyPanel");
    EXPECT_EQ(snaps[0]["ads"]["covering"], "video");
    EXPECT_EQ(snaps[1]["prefs"]["TotalCoins"], 5500);
    EXPECT_EQ(snaps[1]["menu"]["totalCoinsText"], "5500");
    EXPECT_NE(snaps[1]["menu"]["panel"], "BuyPanel");
    EXPECT_TRUE(Has(snaps[1]["toasts"], "成功获得奖励"));
    // Now the runner can be bought.
    EXPECT_EQ(snaps[2]["prefs"]["TotalCoins"], 2500);
    EXPECT_EQ(snaps[2]["menu"]["characterLocked"], false);
  }
  {
    // The same clicks with failing ads: no video covers the game, the player gets a toast, the
    // balance stays at 2500 and the panel stays open.
    auto snaps = Run(args + " --ads fail", toTheVideo + "6.2 dump\n");
    ASSERT_GE(snaps.size(), 2u);
    EXPECT_TRUE(Has(snaps[0]["toasts"], "暂时无广告"));
    EXPECT_EQ(snaps[1]["prefs"]["TotalCoins"], 2500);
    EXPECT_EQ(snaps[1]["menu"]["panel"], "BuyPanel");
    EXPECT_EQ(snaps[1]["ads"]["covering"], nullptr);
  }
}
