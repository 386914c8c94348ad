// The coin panel's video in the window, played by the desktop host on screen: the player
// presses the offer, the host plays the video to its end, and the balance has grown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

TEST(PublisherWindow, AVideoWatchedToItsEndOnScreenPays3000) {
  const fs::path dir = fs::temp_directory_path() / ("brisko-publisher-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "s.txt", dump = dir / "out.jsonl", err = dir / "err.txt";
  std::ofstream(script) << "3.5 message @MainMenuScreen BuyPanelButton\n"
                           "3.7 click WatchVideoButton\n"
                           "4.0 dump\n"
                           "9.5 dump\n";
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The GL driver's memory at exit is not ours to check (as in the other window tests).
  const std::string cmd = "env ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                          ":detect_leaks=0' SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + BRISKO_BINARY +
                          " --scene 0 --fixed-dt 0.0166667 --prefs :memory: --pref TotalCoins=2500 --region CN "
                          "--ggtype 1 --script " +
                          script.string() + " --dump " + dump.string() + " 2>" + err.string();
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 1) GTEST_SKIP() << "no GL ES context under SDL's offscreen driver";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<nlohmann::json> snaps;
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) snaps.push_back(nlohmann::json::parse(line));
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_EQ(snaps[0]["ads"]["covering"], "video");
  EXPECT_EQ(snaps[0]["prefs"]["TotalCoins"], 2500);
  EXPECT_EQ(snaps[1]["ads"]["covering"], nullptr);
  EXPECT_EQ(snaps[1]["prefs"]["TotalCoins"], 5500);
  EXPECT_EQ(snaps[1]["menu"]["totalCoinsText"], "5500");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
