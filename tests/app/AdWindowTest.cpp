// The game-over popup's native ad in the window, answered by the desktop host with the
// game's own house ad: its picture comes from the asset folder and its button says the
// host's text in the player's language.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::optional<Picture> ReadPng(const fs::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return std::nullopt;
  return p;
}

// The share of pixels in a box (fractions of the picture, top left first) that `keep` likes.
template <typename F>
double Share(const Picture& p, double left, double top, double right, double bottom, F keep) {
  long hits = 0, n = 0;
  for (int y = static_cast<int>(top * p.height); y < static_cast<int>(bottom * p.height); y += 2)
    for (int x = static_cast<int>(left * p.width); x < static_cast<int>(right * p.width); x += 2) {
      hits += keep(p.At(x, y));
      ++n;
    }
  return n ? static_cast<double>(hits) / n : 0;
}

bool TrainRed(const uint8_t* c) { return c[0] > 180 && c[1] < 90 && c[2] < 90; }
bool HouseSky(const uint8_t* c) { return c[2] > 150 && c[0] < 130 && c[2] > c[0] + 60; }
bool White(const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; }

struct Shot {
  int status = -1;
  std::optional<Picture> picture;
  std::vector<nlohmann::json> snapshots;
};

Shot GameOverWithAds(const fs::path& dir, const std::string& region) {
  fs::create_directories(dir);
  // One train in the runner's lane: the run dies at once and the popup is up a second
  // later (a launch's first game over brings no interstitial over it).
  const fs::path blocks = dir / "blocks.txt", script = dir / "s.txt", dump = dir / "out.jsonl", err = dir / "err.txt",
                 shots = dir / "shots";
  std::ofstream(blocks) << "None,None,None,None,None,None,None,None,None | None,None,Train,Train,None,None,None,None,"
                           "None | None,None,None,None,None,None,None,None,None\n";
  std::ofstream(script) << "0.2 down 270 300\n0.25 up 270 300\n3.5 key K\n";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string cmd = "env ASAN_OPTIONS='" + std::string(asan ? asan : "") +
                          ":detect_leaks=0' LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " +
                          BRISKO_BINARY + " --scene 1 --fixed-dt 0.0166667 --seed 1 --prefs :memory: --ggtype 1 " +
                          "--region " + region + " --seconds 3.7 --test-blocks " + blocks.string() +
                          " --screenshot-dir " + shots.string() + " --script " + script.string() + " --dump " +
                          dump.string() + " 2>" + err.string();
  Shot shot;
  const int status = std::system(cmd.c_str());
  if (!WIFEXITED(status)) return shot;
  shot.status = WEXITSTATUS(status);
  shot.picture = ReadPng(shots / "Screenshot1.png");
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) shot.snapshots.push_back(nlohmann::json::parse(line));
  return shot;
}

}  // namespace

TEST(AdWindow, TheGameOverPopupShowsTheHouseAdsPictureAndTheHostsButtonText) {
  const fs::path dir = fs::temp_directory_path() / ("brisko-ad-window-" + std::to_string(::getpid()));
  Shot en = GameOverWithAds(dir / "en", "EN");
  if (en.status == 1) GTEST_SKIP() << "no GL ES context under SDL's offscreen driver";
  ASSERT_EQ(en.status, 0);
  Shot cn = GameOverWithAds(dir / "cn", "CN");
  ASSERT_EQ(cn.status, 0);

  for (const Shot* s : {&en, &cn}) {
    SCOPED_TRACE(s == &en ? "EN" : "CN");
    ASSERT_TRUE(s->picture);
    ASSERT_FALSE(s->snapshots.empty());
    const nlohmann::json& last = s->snapshots.back();
    std::vector<std::string> sources;
    for (const auto& d : last["downloads"]) {
      EXPECT_EQ(d["outcome"], "ok") << d;
      sources.push_back(d["source"]);
    }
    EXPECT_EQ(sources,
              (std::vector<std::string>{"adbtn_green.png", "houseads/brisko_logo.png", "houseads/brisko_card.png"}));
    // The strip under the card: the house ad's sky and its red train, and the button's
    // text, white on green.
    const Picture& p = *s->picture;
    EXPECT_GT(Share(p, 0.32, 0.866, 0.35, 0.88, HouseSky), 0.5) << "no house-ad sky under the card";
    EXPECT_GT(Share(p, 0.36, 0.884, 0.47, 0.895, TrainRed), 0.5) << "no train on the house ad";
    EXPECT_GT(Share(p, 0.62, 0.874, 0.79, 0.902, White), 0.05) << "no button text";
  }
  // The host chose the button text by language: the two buttons read differently.
  auto buttonWhite = [](const Picture& p) { return Share(p, 0.62, 0.874, 0.79, 0.902, White); };
  EXPECT_GT(std::abs(buttonWhite(*en.picture) - buttonWhite(*cn.picture)), 0.01);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
