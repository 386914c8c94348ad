// The real executable in a real window, under SDL's offscreen video driver so that it runs
// on a machine without a display.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Roster.h"

namespace fs = std::filesystem;

namespace {

// --- Pictures ----------------------------------------------------------------------------

struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // The mean colour (0..255) of a region given in shares of the picture, from the top
  // left: Mean(0, 0, 1, 0.1) is the top tenth.
  Rgb Mean(double left, double top, double right, double bottom) const {
    const int x0 = static_cast<int>(left * width), x1 = std::max(x0 + 1, static_cast<int>(right * width));
    const int y0 = static_cast<int>(top * height), y1 = std::max(y0 + 1, static_cast<int>(bottom * height));
    Rgb sum;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = At(x, y);
        sum.r += p[0];
        sum.g += p[1];
        sum.b += p[2];
      }
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    return {sum.r / n, sum.g / n, sum.b / n};
  }
};

std::optional<Picture> ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return p;
}

// --- Runs ---------------------------------------------------------------------------------

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<nlohmann::json> ReadSnapshots(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::istringstream lines(ReadFile(p));
  for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  // A frame time for which offscreen runs go as fast as they can.
  static constexpr const char* kFixed = "--scene 1 --fixed-dt 0.0166667 --seed 1 --prefs :memory: ";

  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-window-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }

  // The leak check is left to the in-process tests: at exit the GL driver (Mesa) still
  // holds memory it allocated from code it has already unloaded, which the checker can
  // neither attribute nor be told to ignore, and unwinding slowly enough to see through it
  // deadlocks inside the driver's JIT. Every other sanitizer check stays on.
  static std::string SanitizerEnv() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' ";
  }

  // Runs brisko with `args` and the environment assignments `env` ("A=1 B=2"). The sound
  // device is SDL's silent one unless `env` names another, so that no sound card is
  // needed and nothing else writes to stderr.
  RunResult Run(const std::string& env, const std::string& args) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const bool windowed = args.find("--headless") == std::string::npos;
    const std::string cmd = "env " + (windowed ? SanitizerEnv() : "") + "SDL_AUDIODRIVER=dummy " + env + " " +
                            BRISKO_BINARY + " " + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }
  RunResult RunOffscreen(const std::string& args) { return Run("SDL_VIDEODRIVER=offscreen", args); }

  // Whether SDL's offscreen driver gives this machine a GL ES context at all.
  bool OffscreenHasGl() {
    static std::optional<bool> known;
    if (!known) {
      RunResult r = RunOffscreen(std::string(kFixed) + "--frames 1");
      known = !(r.status == 1 && r.err.find("no OpenGL ES") != std::string::npos);
      if (*known) {
        EXPECT_EQ(r.status, 0) << r.err;
      }
    }
    return *known;
  }

  fs::path dir;
};

#define SKIP_WITHOUT_OFFSCREEN_GL() \
  if (!OffscreenHasGl()) GTEST_SKIP() << "SDL's offscreen driver has no OpenGL ES context on this machine"

}  // namespace

TEST_F(WindowTest, WithoutAWindowOrGlTheRunStopsWithOneClearLine) {
  struct Case {
    const char* driver;
    const char* line;
  };
  const Case cases[] = {
      {"dummy", "brisko: no OpenGL ES 3.0 context: "},       // windows, but no GL
      {"no-such-driver", "brisko: cannot open a window: "},  // no window at all
  };
  for (const Case& c : cases) {
    RunResult r = Run(std::string("SDL_VIDEODRIVER=") + c.driver, std::string(kFixed) + "--frames 5");
    EXPECT_EQ(r.status, 1) << c.driver;
    std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << c.driver << " said:\n" << r.err;
    EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
    EXPECT_GT(lines[0].size(), std::string(c.line).size()) << "no reason given";
  }
}

TEST_F(WindowTest, BadInputIsToldBeforeAWindowIsTried) {
  RunResult r = Run("SDL_VIDEODRIVER=dummy", std::string(kFixed) + "--script " + (dir / "missing.txt").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
}

TEST_F(WindowTest, AScriptedWindowedRunEndsInTheSameStateAsTheHeadlessOne) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  fs::path script = Write("s.txt",
                          "0.2 dump \"Main Camera\"\n"
                          "0.5 down 270 300\n"
                          "0.55 up 270 300\n"
                          "1.0 key Left\n"
                          "1.5 dump Model\n"
                          "2 key Up\n"
                          "2.5 dump\n");
  const std::string args = std::string(kFixed) + "--seconds 3 --script " + script.string();
  ASSERT_EQ(RunOffscreen(args + " --dump " + (dir / "window.jsonl").string()).status, 0);
  ASSERT_EQ(Run("", "--headless " + args + " --dump " + (dir / "headless.jsonl").string()).status, 0);

  std::vector<nlohmann::json> window = ReadSnapshots(dir / "window.jsonl");
  std::vector<nlohmann::json> headless = ReadSnapshots(dir / "headless.jsonl");
  ASSERT_EQ(window.size(), 4u);
  ASSERT_EQ(window.size(), headless.size());
  for (size_t i = 0; i < window.size(); ++i) {
    // The log may tell of the window's own devices; everything the game holds must match.
    window[i].erase("log");
    headless[i].erase("log");
    EXPECT_EQ(window[i], headless[i]) << "snapshot " << i;
  }
  EXPECT_EQ(window.back()["gameState"], "Playing");
}

TEST_F(WindowTest, ARunPrintsNothingUnlessVerboseThenTellsWhenTheFirstFrameCame) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  RunResult quiet = RunOffscreen(std::string(kFixed) + "--frames 3");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");

  RunResult verbose = RunOffscreen(std::string(kFixed) + "--frames 3 --verbose");
  EXPECT_EQ(verbose.status, 0);
  EXPECT_NE(verbose.err.find("first frame after "), std::string::npos) << verbose.err;
  EXPECT_NE(verbose.err.find("540x960"), std::string::npos) << verbose.err;
}

TEST_F(WindowTest, StatsTellFrameTimesDrawsAndMemoryWhenTheRunEnds) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  RunResult r = RunOffscreen(std::string(kFixed) + "--frames 6 --stats");
  ASSERT_EQ(r.status, 0) << r.err;
  double median = -1, p99 = -1, max = -1, first = -1, early = -1, end = -1, peak = -1;
  int frames = 0, draws = 0, mostDraws = 0, triangles = 0, earlyFrames = 0, halfFrames = 0;
  for (const std::string& line : Lines(r.err)) {
    // Each line is read into its own fields only when all of them match.
    const char* l = line.c_str();
    int n = 0;
    double d[4];
    if (std::sscanf(l, "stats: %d frames, frame time median %lf ms, p99 %lf ms, max %lf ms", &n, &d[0], &d[1], &d[2]) ==
        4)
      frames = n, median = d[0], p99 = d[1], max = d[2];
    int i[3];
    if (std::sscanf(l, "stats: %d draws a frame (at most %d), %d triangles", &i[0], &i[1], &i[2]) == 3)
      draws = i[0], mostDraws = i[1], triangles = i[2];
    if (std::sscanf(l, "stats: first frame after %lf ms", &d[0]) == 1) first = d[0];
    if (std::sscanf(l, "stats: resident memory %lf MB after %d frames, %lf MB at the end, peak %lf MB", &d[0], &n,
                    &d[1], &d[2]) == 4)
      early = d[0], earlyFrames = n, end = d[1], peak = d[2];
    if (std::sscanf(l, "stats: resident memory %lf MB half-way, after %d frames", &d[0], &n) == 2) halfFrames = n;
  }
  EXPECT_EQ(frames, 6) << r.err;
  EXPECT_GT(median, 0);
  EXPECT_LE(median, p99);
  EXPECT_LE(p99, max);
  EXPECT_GT(draws, 1);  // more than the sky
  EXPECT_GE(mostDraws, draws);
  EXPECT_GT(triangles, draws);
  EXPECT_GT(first, 0);
  EXPECT_EQ(earlyFrames, 6);  // a run shorter than the early mark samples at its end
  EXPECT_EQ(halfFrames, 3);
  EXPECT_GT(early, 0);
  EXPECT_GE(peak, end);
}

TEST_F(WindowTest, WithoutAFixedStepTheRunFollowsTheClock) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  const auto start = std::chrono::steady_clock::now();
  RunResult r = RunOffscreen("--seed 1 --prefs :memory: --seconds 0.3 --dump -");
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json last = nlohmann::json::parse(Lines(r.out).back());
  // The run lasts 0.3 s of the clock. The game's own time may lag it on a loaded machine,
  // since one frame never counts for more than 0.1 s.
  EXPECT_GE(wall, 0.3);
  EXPECT_GT(last["t"].get<double>(), 0.0);
  EXPECT_LE(last["t"].get<double>(), 0.3 + 0.1);
  EXPECT_GE(last["frame"].get<int>(), 1);
}

TEST_F(WindowTest, AWindowWithoutARunLengthStaysUntilClosedAndThenWritesItsLastSnapshot) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  // SDL turns a termination signal into the same quit event as closing the window. The
  // wait for the first frame is bounded so that a run that never starts still ends.
  const fs::path err = dir / "stderr.txt", dump = dir / "out.jsonl";
  const std::string cmd = "env " + SanitizerEnv() + "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + BRISKO_BINARY +
                          " " + kFixed + "--verbose --dump " + dump.string() + " 2>" + err.string() +
                          " & pid=$!; i=0; while ! grep -q 'first frame' " + err.string() +
                          " && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; kill -TERM $pid; wait $pid";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
  std::vector<nlohmann::json> snaps = ReadSnapshots(dump);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_GE(snaps[0]["frame"].get<int>(), 1);
}

TEST_F(WindowTest, WithoutASoundDeviceTheGameRunsSilent) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  RunResult r =
      Run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver", std::string(kFixed) + "--frames 3 --dump -");
  EXPECT_EQ(r.status, 0) << r.err;
  nlohmann::json last = nlohmann::json::parse(Lines(r.out).back());
  bool told = false;
  for (const auto& line : last["log"])
    told = told || line.get<std::string>().find("running silent") != std::string::npos;
  EXPECT_TRUE(told) << last["log"];
}

TEST_F(WindowTest, KTakesAScreenshotFourTimesTheWindowIntoTheScreenshotFolder) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  fs::path script = Write("k.txt", "0.5 key K\n");
  const fs::path shots = dir / "shots" / "new";  // not there yet: the run makes it
  RunResult r = RunOffscreen(std::string(kFixed) + "--frames 45 --dump - --screenshot-dir " + shots.string() +
                             " --script " + script.string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = nlohmann::json::parse(Lines(r.out).back())["log"].dump();

  std::optional<Picture> picture = ReadPng(shots / "Screenshot1.png");
  ASSERT_TRUE(picture) << "no readable Screenshot1.png; log: " << log;
  EXPECT_EQ(picture->width, 4 * 540);
  EXPECT_EQ(picture->height, 4 * 960);
}

namespace {

// Share of pixels in a region (shares of the picture from the top left) that pass `keep`.
template <typename F>
double Share(const Picture& p, double left, double top, double right, double bottom, F keep) {
  const int x0 = static_cast<int>(left * p.width), x1 = static_cast<int>(right * p.width);
  const int y0 = static_cast<int>(top * p.height), y1 = static_cast<int>(bottom * p.height);
  long hits = 0, all = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2, ++all)
      if (keep(p.At(x, y))) ++hits;
  return all ? static_cast<double>(hits) / all : 0;
}

// Mean x (share of the width) of the pixels in a band that pass `keep`; -1 when none.
template <typename F>
double CentroidX(const Picture& p, double top, double bottom, F keep) {
  double sum = 0;
  long n = 0;
  for (int y = static_cast<int>(top * p.height); y < static_cast<int>(bottom * p.height); y += 2)
    for (int x = 0; x < p.width; x += 2)
      if (keep(p.At(x, y))) {
        sum += x;
        ++n;
      }
  return n ? sum / n / p.width : -1;
}

bool RunnerOrange(const uint8_t* c) { return c[0] > 170 && c[1] > 50 && c[1] < 170 && c[2] < 90 && c[0] - c[1] > 60; }

// Share of pixels in a region where two pictures of one size clearly differ.
double ShareDiffering(const Picture& a, const Picture& b, double left, double top, double right, double bottom) {
  long differ = 0, all = 0;
  for (int y = static_cast<int>(top * a.height); y < static_cast<int>(bottom * a.height); y += 2)
    for (int x = static_cast<int>(left * a.width); x < static_cast<int>(right * a.width); x += 2, ++all) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90;
    }
  return all ? static_cast<double>(differ) / all : 0;
}

// One block for --test-blocks: a train in the centre lane, 30 units ahead of the runner.
constexpr const char* kTrainAhead =
    "None,None,None,None,None,None,None,None,None | None,None,Train,Train,None,None,None,None,None "
    "| None,None,None,None,None,None,None,None,None\n";

}  // namespace

class WindowPictures : public WindowTest {
 protected:
  // A run on one known block: a train in the centre lane, 30 units ahead of the runner.
  std::optional<Picture> Shot(const std::string& name, const std::string& extraScript, int scene = 1) {
    std::string flags = kFixed;
    flags.replace(flags.find("--scene 1"), 9, "--scene " + std::to_string(scene));
    fs::path blocks = Write("blocks.txt", kTrainAhead);
    fs::path script = Write(name + ".txt", "0.2 down 270 300\n0.25 up 270 300\n" + extraScript + "0.6 key K\n");
    fs::path shots = dir / name;
    RunResult r = RunOffscreen(flags + "--frames 40 --test-blocks " + blocks.string() + " --screenshot-dir " +
                               shots.string() + " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadPng(shots / "Screenshot1.png");
  }

  // The run dies on that train; the game-over popup is up a second later, shot at 4 s.
  std::optional<Picture> GameOverShot(const std::string& name, const std::string& flags = "") {
    fs::path blocks = Write(name + "-blocks.txt", kTrainAhead);
    fs::path script = Write(name + ".txt", "0.2 down 270 300\n0.25 up 270 300\n4.0 key K\n");
    fs::path shots = dir / name;
    RunResult r = RunOffscreen(std::string(kFixed) + flags + "--frames 260 --test-blocks " + blocks.string() +
                               " --screenshot-dir " + shots.string() + " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadPng(shots / "Screenshot1.png");
  }
};

TEST_F(WindowPictures, TheRunShowsSkyTrackTrainAndScore) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> p = Shot("plain", "");
  ASSERT_TRUE(p);
  Rgb sky = p->Mean(0.3, 0.0, 0.7, 0.06);
  EXPECT_GT(sky.b, 170);
  EXPECT_GT(sky.b, sky.r + 30) << "the top of the picture is sky";
  Rgb track = p->Mean(0.35, 0.85, 0.65, 0.98);
  EXPECT_LT(track.b, track.r + 10) << "the lower middle is the track, not sky";
  // The train's livery fills the middle of the picture: strongly red or green.
  double livery = Share(*p, 0.35, 0.4, 0.65, 0.6, [](const uint8_t* c) {
    return (c[0] > c[1] + 60 && c[0] > c[2] + 60) || (c[1] > c[0] + 60 && c[1] > c[2] + 40);
  });
  EXPECT_GT(livery, 0.3);
  // The score, white on the sky in the top left.
  double white =
      Share(*p, 0.08, 0.07, 0.35, 0.16, [](const uint8_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; });
  EXPECT_GT(white, 0.02);
}

// The canyon's run has its own warm, dusty sky where the city's is blue, over the same
// track, train and score.
TEST_F(WindowPictures, TheCanyonRunShowsItsOwnSkyTrackTrainAndScore) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> city = Shot("city", "");
  std::optional<Picture> p = Shot("canyon", "", brisko::content::RunSceneIndex(2));
  ASSERT_TRUE(p && city);
  Rgb sky = p->Mean(0.3, 0.0, 0.7, 0.06);
  Rgb citySky = city->Mean(0.3, 0.0, 0.7, 0.06);
  EXPECT_GT(sky.r + sky.g + sky.b, 400) << "the top of the picture is open sky";
  EXPECT_GT(sky.r, sky.b) << "a warm sky";
  EXPECT_GT(citySky.b - citySky.r, sky.b - sky.r + 60) << "not the city's";
  Rgb track = p->Mean(0.35, 0.85, 0.65, 0.98);
  EXPECT_LT(track.b, track.r - 40) << "the lower middle is the sandy track, not sky";
  double livery = Share(*p, 0.35, 0.4, 0.65, 0.6, [](const uint8_t* c) {
    return (c[0] > c[1] + 60 && c[0] > c[2] + 60) || (c[1] > c[0] + 30 && c[1] > c[2] + 30);
  });
  EXPECT_GT(livery, 0.3) << "the train fills the middle";
  double white =
      Share(*p, 0.08, 0.07, 0.35, 0.16, [](const uint8_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; });
  EXPECT_GT(white, 0.02) << "the score in the top left";
}

// Each runner on the menu's turntable, stepped through with the carousel's arrow: no two
// wear the same colours.
TEST_F(WindowPictures, EveryRunnerOnTheMenuTurntableLooksItsOwn) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::string script = "3.3 click PlayButton\n3.6 key K\n";
  for (int i = 1; i < brisko::content::kCharacterCount; ++i) {
    const double t = 3.6 + 0.4 * i;
    script += std::to_string(t - 0.3) + " click NextCharacterButton\n" + std::to_string(t) + " key K\n";
  }
  fs::path shots = dir / "runners";
  RunResult r = RunOffscreen("--scene 0 --fixed-dt 0.0166667 --seed 1 --prefs :memory: --seconds " +
                             std::to_string(4 + 0.4 * brisko::content::kCharacterCount) + " --screenshot-dir " +
                             shots.string() + " --script " + Write("runners.txt", script).string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Rgb> chests;
  for (int i = 1; i <= brisko::content::kCharacterCount; ++i) {
    std::optional<Picture> p = ReadPng(shots / ("Screenshot" + std::to_string(i) + ".png"));
    ASSERT_TRUE(p) << "screenshot " << i;
    chests.push_back(p->Mean(0.43, 0.34, 0.57, 0.40));  // the runner's chest, above the lock mark
  }
  for (size_t a = 0; a < chests.size(); ++a)
    for (size_t b = a + 1; b < chests.size(); ++b) {
      const double d = std::abs(chests[a].r - chests[b].r) + std::abs(chests[a].g - chests[b].g) +
                       std::abs(chests[a].b - chests[b].b);
      EXPECT_GT(d, 60) << "runners " << a << " and " << b;
    }
}

// The distance and the coin count each follow their icon (a blue disc, a gold coin), and
// the white digits carry a dark ring that reads on the snow map's pale sky.
TEST_F(WindowPictures, TheScoreAndCoinsFollowTheirIconsAndReadOnThePaleSky) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> p = Shot("snow", "", brisko::content::RunSceneIndex(1));
  ASSERT_TRUE(p);
  auto blue = [](const uint8_t* c) { return c[2] > 200 && c[0] < 120 && c[2] > c[0] + 100; };
  auto gold = [](const uint8_t* c) { return c[0] > 220 && c[1] > 150 && c[2] < 90; };
  auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  auto ink = [](const uint8_t* c) { return c[0] < 70 && c[1] < 80 && c[2] < 120; };
  EXPECT_GT(Share(*p, 0.06, 0.09, 0.13, 0.14, blue), 0.1) << "no distance icon before the score";
  EXPECT_LT(Share(*p, 0.06, 0.09, 0.13, 0.14, gold), 0.02);
  EXPECT_GT(Share(*p, 0.06, 0.175, 0.13, 0.215, gold), 0.15) << "no coin icon before the coin count";
  EXPECT_LT(Share(*p, 0.06, 0.175, 0.13, 0.215, blue), 0.02);
  EXPECT_GT(Share(*p, 0.16, 0.09, 0.3, 0.14, white), 0.03) << "the score's digits";
  EXPECT_GT(Share(*p, 0.16, 0.09, 0.3, 0.14, ink), 0.04) << "no dark ring around the digits";
}

// On the designer's track the first barricade comes dead ahead: a first run puts up its
// prompt, a dark pill with white words on the right above the horizon; once the first run is over
// (the stored flag) the same moment shows the open sky.
TEST_F(WindowPictures, AFirstRunShowsTheMoveHintAndALaterRunDoesNot) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  fs::path script = Write("hint.txt", "0.2 down 270 300\n0.25 up 270 300\n1.9 key K\n");
  auto shot = [&](const std::string& name, const std::string& pref) {
    fs::path shots = dir / name;
    RunResult r = RunOffscreen(std::string(kFixed) + pref + "--seconds 2 --screenshot-dir " + shots.string() +
                               " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadPng(shots / "Screenshot1.png");
  };
  std::optional<Picture> first = shot("first", "");
  std::optional<Picture> later = shot("later", "--pref FirstRunHintsDone=1 ");
  ASSERT_TRUE(first && later);
  auto pill = [](const uint8_t* c) { return c[0] < 60 && c[1] < 70 && c[2] < 110; };
  auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  EXPECT_GT(Share(*first, 0.45, 0.245, 0.95, 0.31, pill), 0.4) << "no hint on the first run";
  EXPECT_GT(Share(*first, 0.55, 0.255, 0.93, 0.30, white), 0.05) << "no words on the hint";
  EXPECT_LT(Share(*later, 0.45, 0.245, 0.95, 0.31, pill), 0.05) << "a hint on a later run";
}

TEST_F(WindowPictures, TheSameSeedGivesTheSamePicture) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> a = Shot("a", "");
  std::optional<Picture> b = Shot("b", "");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->rgba.size(), b->rgba.size());
  double diff = 0;
  size_t n = 0;
  for (size_t i = 0; i < a->rgba.size(); i += 4 * 7, ++n)
    diff += std::abs(static_cast<int>(a->rgba[i]) - static_cast<int>(b->rgba[i]));
  EXPECT_LT(diff / n, 1.0);
}

TEST_F(WindowPictures, ALaneChangeMovesTheRunnersPixelsThatWay) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> still = Shot("still", "");
  std::optional<Picture> right = Shot("right", "0.3 key Right\n");
  std::optional<Picture> left = Shot("left", "0.3 key Left\n");
  ASSERT_TRUE(still && right && left);
  double x0 = CentroidX(*still, 0.6, 1.0, RunnerOrange);
  double xr = CentroidX(*right, 0.6, 1.0, RunnerOrange);
  double xl = CentroidX(*left, 0.6, 1.0, RunnerOrange);
  ASSERT_GT(x0, 0) << "the runner is in the lower part of the picture";
  EXPECT_GT(xr, x0 + 0.05);
  EXPECT_LT(xl, x0 - 0.05);
}

TEST_F(WindowPictures, APowerUpShowsItsIconAndBarAndSlowTimeTintsTheScene) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> plain = Shot("unpowered", "");
  std::optional<Picture> powered = Shot("powered",
                                        "0.3 message @PlayerPowerManager EnableMagnet\n"
                                        "0.3 message @PlayerPowerManager EnableSlowTime\n");
  ASSERT_TRUE(plain && powered);
  // The magnet's red bar and the clock's blue face, in the rows under the score.
  auto magnetRed = [](const uint8_t* c) { return c[0] > 220 && c[1] < 120 && c[2] < 120; };
  auto clockBlue = [](const uint8_t* c) { return c[2] > 180 && c[0] < 90 && c[1] < 140; };
  EXPECT_LT(Share(*plain, 0.16, 0.29, 0.34, 0.32, magnetRed), 0.01);
  EXPECT_GT(Share(*powered, 0.16, 0.29, 0.34, 0.32, magnetRed), 0.3) << "no magnet bar";
  EXPECT_GT(Share(*powered, 0.03, 0.34, 0.13, 0.41, clockBlue), Share(*plain, 0.03, 0.34, 0.13, 0.41, clockBlue) + 0.05)
      << "no slow time icon";
  // The track below the runner turns bluer under the tint.
  Rgb before = plain->Mean(0.3, 0.85, 0.7, 0.98), after = powered->Mean(0.3, 0.85, 0.7, 0.98);
  EXPECT_GT(after.b - after.r, before.b - before.r + 8);
}

TEST_F(WindowPictures, AResumeShowsItsCountInBigDigitsInTheMiddle) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> running = Shot("running", "");
  std::optional<Picture> counting = Shot("counting", "0.3 key Escape\n0.45 key Escape\n");
  ASSERT_TRUE(running && counting);
  auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  EXPECT_GT(Share(*counting, 0.38, 0.36, 0.62, 0.56, white), Share(*running, 0.38, 0.36, 0.62, 0.56, white) + 0.1)
      << "no digit in the middle";
  // One digit, not a line of text across the screen.
  EXPECT_LT(Share(*counting, 0.02, 0.36, 0.3, 0.56, white), 0.02);
}

TEST_F(WindowPictures, TheHitThatEndsTheRunFlashesTheScreen) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  // The runner meets the train in the frame that ends at 0.8 s: one shot the frame after,
  // one once the flash is over and before the popup.
  auto shoot = [&](const std::string& name, const char* at) {
    fs::path blocks = Write("flash-blocks.txt", kTrainAhead);
    fs::path script = Write(name + ".txt", std::string("0.2 down 270 300\n0.25 up 270 300\n") + at + " key K\n");
    fs::path shots = dir / name;
    RunResult r = RunOffscreen(std::string(kFixed) + "--frames 85 --test-blocks " + blocks.string() +
                               " --screenshot-dir " + shots.string() + " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadPng(shots / "Screenshot1.png");
  };
  std::optional<Picture> hit = shoot("hit", "0.79");
  std::optional<Picture> after = shoot("after", "1.35");
  ASSERT_TRUE(hit && after);
  // The middle of the run, the train's nose and the track, is washed out by the flash and
  // shows its colours again once it is over.
  const Rgb h = hit->Mean(0.2, 0.35, 0.8, 0.7), a = after->Mean(0.2, 0.35, 0.8, 0.7);
  EXPECT_GT(h.r + h.g + h.b, a.r + a.g + a.b + 240) << "no flash on the hit";
  auto pale = [](const uint8_t* c) { return c[0] > 215 && c[1] > 210 && c[2] > 200; };
  EXPECT_LT(Share(*after, 0.2, 0.35, 0.8, 0.7, pale), 0.15) << "the flash outlasts its 0.3 s";
}

TEST_F(WindowPictures, TheGameOverPopupShowsTheBestDistanceAndANewBestOnAFirstRun) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  std::optional<Picture> p = GameOverShot("best");
  ASSERT_TRUE(p);
  auto gold = [](const uint8_t* c) { return c[0] > 200 && c[1] > 160 && c[2] < 120; };
  auto ink = [](const uint8_t* c) { return c[0] < 90 && c[1] < 90 && c[2] < 120; };
  EXPECT_GT(Share(*p, 0.64, 0.305, 0.85, 0.335, gold), 0.3) << "no new-best sticker by the distance";
  // The best distance's digits, dark on its row at the foot of the results.
  EXPECT_GT(Share(*p, 0.73, 0.5, 0.84, 0.54, ink), 0.05) << "no best distance value";
  EXPECT_LT(Share(*p, 0.45, 0.5, 0.6, 0.54, ink), 0.01) << "the middle of the row is label space, not digits";
}

namespace {

// The menu's ribbons, buttons and padlock.
bool Yellow(const uint8_t* c) { return c[0] > 225 && c[1] > 170 && c[2] < 120; }
bool TitleOrange(const uint8_t* c) { return c[0] > 220 && c[1] > 110 && c[1] < 170 && c[2] < 80; }
bool RibbonBlue(const uint8_t* c) { return c[2] > 200 && c[0] < 140 && c[1] > 130 && c[1] < 200; }
bool RibbonRed(const uint8_t* c) { return c[0] > 200 && c[1] < 120 && c[2] < 120; }
// The padlock's gold, deeper than the ribbons' and the second runner's yellow.
bool LockGold(const uint8_t* c) { return c[0] > 225 && c[1] > 185 && c[1] < 222 && c[2] < 75; }
bool Magenta(const uint8_t* c) { return c[0] > 150 && c[1] < 110 && c[2] > 120; }
bool NotSky(const uint8_t* c) { return c[2] < c[0] + 10; }

double Difference(const Picture& a, const Picture& b) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4 * 11, ++n)
    sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])) +
           std::abs(static_cast<int>(a.rgba[i + 2]) - static_cast<int>(b.rgba[i + 2]));
  return n ? sum / n : 0;
}

}  // namespace

class MenuPictures : public WindowTest {
 protected:
  // One walk through the menu's panels, a screenshot on each; `prefs` seeds the store.
  std::vector<Picture> Walk(const std::string& name, const std::string& prefs, int frames) {
    fs::path script = Write(name + ".txt",
                            "3.5 key K\n"                                              // 1 main panel
                            "3.6 click PlayButton\n3.8 key K\n"                        // 2 the first runner
                            "3.9 click NextCharacterButton\n4.1 key K\n"               // 3 the second runner
                            "4.2 click UnlockCharacterButton\n4.4 key K\n"             // 4 its offer
                            "4.5 click UnlockCharacterPanelBuy\n4.7 key K\n"           // 5 not enough coins
                            "4.8 click CantUnlockCharacterPanelGetCoins\n5.0 key K\n"  // 6 the coin panel
                            "5.1 click BuyPanelBackButton\n5.2 click PreviousCharacterButton\n"
                            "5.3 click SelectLevelButton\n5.5 key K\n"  // 7 the first map
                            "5.6 click NextMapButton\n5.8 key K\n");    // 8 the second map
    fs::path shots = dir / name;
    RunResult r =
        RunOffscreen("--scene 0 --fixed-dt 0.0166667 --seed 1 --prefs :memory: " + prefs + " --frames " +
                     std::to_string(frames) + " --screenshot-dir " + shots.string() + " --script " + script.string());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Picture> pictures;
    for (int i = 1;; ++i) {
      std::optional<Picture> p = ReadPng(shots / ("Screenshot" + std::to_string(i) + ".png"));
      if (!p) break;
      pictures.push_back(std::move(*p));
    }
    return pictures;
  }
};

TEST_F(MenuPictures, EachPanelShowsItsArtTheRunnersAndMapsAndALockOnlyOnLockedEntries) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  const std::vector<Picture> p = Walk("locked", "", 360);
  ASSERT_EQ(p.size(), 8u);
  // Every panel draws something of its own.
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) EXPECT_GT(Difference(p[i], p[j]), 2.0) << i + 1 << " vs " << j + 1;
  const double top = 0.06, ribbonBottom = 0.16;
  EXPECT_GT(Share(p[0], 0.2, top, 0.8, ribbonBottom, TitleOrange), 0.3) << "the title";
  EXPECT_GT(Share(p[1], 0.2, top, 0.8, ribbonBottom, RibbonBlue), 0.3) << "the character panel's ribbon";
  EXPECT_GT(Share(p[6], 0.2, top, 0.8, ribbonBottom, RibbonBlue), 0.3) << "the map panel's ribbon";
  EXPECT_GT(Share(p[4], 0.25, 0.2, 0.75, 0.27, RibbonRed), 0.3) << "the not-enough-coins notice";
  for (int offer : {3, 5}) EXPECT_GT(Share(p[offer], 0.25, 0.2, 0.75, 0.27, Yellow), 0.3) << offer + 1;
  // The second runner (pink) stands on the turntable; the dioramas fill the stage.
  EXPECT_GT(Share(p[2], 0.3, 0.2, 0.7, 0.6, Magenta), 0.01) << "the second runner";
  for (int map : {6, 7}) EXPECT_GT(Share(p[map], 0.2, 0.2, 0.8, 0.6, NotSky), 0.1) << "map preview " << map - 5;
  // The padlock: over the locked runner and map, not over the unlocked ones.
  auto lock = [](const Picture& picture) { return Share(picture, 0.4, 0.39, 0.6, 0.52, LockGold); };
  EXPECT_GT(lock(p[2]), 0.12) << "locked runner";
  EXPECT_LT(lock(p[1]), 0.05) << "unlocked runner";
  EXPECT_GT(lock(p[7]), 0.12) << "locked map";
  EXPECT_LT(lock(p[6]), 0.05) << "unlocked map";

  // The same runner at the same moment, unlocked: no padlock, the runner still there.
  const std::vector<Picture> u = Walk("unlocked", "--pref Character1=1", 250);
  ASSERT_GE(u.size(), 3u);
  EXPECT_LT(lock(u[2]), 0.05);
  EXPECT_GT(Share(u[2], 0.3, 0.2, 0.7, 0.6, Magenta), 0.01);
}

// The settings panel opened and a switch turned off by taps in the window: the gear in the
// top bar and the music switch take the pointer, and the switch's badge turns from the
// green "On" to the red "Off", which the store keeps.
TEST_F(MenuPictures, TheSettingsGearOpensThePanelAndATapTurnsTheMusicOff) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  // Window pixels from the bottom left: the gear at the top centre, the music switch a
  // third of the way down.
  const fs::path script = Write("settings.txt",
                                "3.3 down 270 908\n3.35 up 270 908\n3.5 key K\n"
                                "3.6 down 270 600\n3.65 up 270 600\n3.8 key K\n");
  const fs::path shots = dir / "settings", dump = dir / "settings.jsonl";
  RunResult r = RunOffscreen("--scene 0 --fixed-dt 0.0166667 --seed 1 --prefs :memory: --frames 240 --dump " +
                             dump.string() + " --screenshot-dir " + shots.string() + " --script " + script.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<Picture> on = ReadPng(shots / "Screenshot1.png"), off = ReadPng(shots / "Screenshot2.png");
  ASSERT_TRUE(on && off);
  auto green = [](const uint8_t* c) { return c[1] > 200 && c[0] < 170 && c[2] < 170; };
  auto red = [](const uint8_t* c) { return c[0] > 220 && c[1] > 100 && c[1] < 175 && c[2] < 165; };
  // The music switch's badge.
  auto badge = [](const Picture& p, auto keep) { return Share(p, 0.62, 0.35, 0.8, 0.4, keep); };
  EXPECT_GT(badge(*on, green), 0.03);
  EXPECT_LT(badge(*on, red), 0.005);
  EXPECT_GT(badge(*off, red), 0.03);
  EXPECT_LT(badge(*off, green), 0.005);
  const std::vector<nlohmann::json> snaps = ReadSnapshots(dump);
  ASSERT_FALSE(snaps.empty());
  EXPECT_EQ(snaps.back()["menu"]["panel"], "SettingsPanel");
  EXPECT_EQ(snaps.back()["prefs"]["MusicOn"], 0);
}

// --- The desktop host's screens over the game ---------------------------------------------

class DesktopHostWindow : public WindowTest {
 protected:
  // The window's close button of a covering screen, in script pixels (origin bottom left).
  static constexpr const char* kCloseDown = "down 492 912\n";
  static constexpr const char* kCloseUp = "up 492 912\n";

  struct Played {
    std::vector<nlohmann::json> snapshots;
    std::optional<Picture> picture;  // the screenshot a `key K` line took
  };
  // Scene 1 with ads on (outside China the ad type is always 3): the ad manager shows its
  // banner at once, and a script line asks it for more.
  Played Play(const std::string& name, const std::string& script, const std::string& flags = "") {
    const fs::path s = Write(name + ".txt", script), shots = dir / name, dump = dir / (name + ".jsonl");
    RunResult r = RunOffscreen(std::string(kFixed) + flags + " --screenshot-dir " + shots.string() + " --script " +
                               s.string() + " --dump " + dump.string());
    EXPECT_EQ(r.status, 0) << r.err;
    return {ReadSnapshots(dump), ReadPng(shots / "Screenshot1.png")};
  }
};

TEST_F(DesktopHostWindow, TheBannerTheInterstitialAndTheVideoScreenAreDrawnOverTheGame) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  Played banner = Play("banner", "0.6 key K\n");
  Played insert = Play("insert", "0.3 message ADManager showInsert\n0.6 key K\n");
  Played video = Play("video", "0.3 message ADManager showFullScreenVideo\n1.6 key K\n");
  ASSERT_TRUE(banner.picture && insert.picture && video.picture);

  // The banner: a light strip along the bottom with the green call to action at its right.
  const Rgb strip = banner.picture->Mean(0.3, 0.94, 0.6, 0.99);
  EXPECT_GT(strip.r + strip.g + strip.b, 3 * 200.0) << "the banner strip is light";
  auto green = [](const uint8_t* c) { return c[1] > 150 && c[1] > c[0] + 60 && c[1] > c[2] + 60; };
  EXPECT_GT(Share(*banner.picture, 0.72, 0.93, 0.92, 0.99, green), 0.3) << "the banner's PLAY button";

  // The interstitial: the game dimmed all round, a light card in the middle, its call to
  // action green.
  for (const auto& corner : {std::array{0.0, 0.0, 0.08, 0.08}, std::array{0.0, 0.9, 0.08, 0.93}}) {
    const Rgb dim = insert.picture->Mean(corner[0], corner[1], corner[2], corner[3]);
    EXPECT_LT(dim.r + dim.g + dim.b, 3 * 70.0) << "the game is dimmed under the interstitial";
  }
  const Rgb card = insert.picture->Mean(0.2, 0.56, 0.8, 0.6);
  EXPECT_GT(card.r + card.g + card.b, 3 * 190.0) << "the card";
  EXPECT_GT(Share(*insert.picture, 0.2, 0.74, 0.8, 0.8, green), 0.4) << "the card's call to action";

  // The video: black above and below the clip, and a progress bar along the bottom, gold
  // for what has played.
  // (Beside the title and tagline above the clip.)
  const Rgb top = video.picture->Mean(0.03, 0.09, 0.15, 0.2);
  EXPECT_LT(top.r + top.g + top.b, 3 * 20.0);
  auto gold = [](const uint8_t* c) { return c[0] > 200 && c[1] > 150 && c[2] < 110; };
  EXPECT_GT(Share(*video.picture, 0.06, 0.935, 0.25, 0.95, gold), 0.3) << "played part of the bar";
  EXPECT_LT(Share(*video.picture, 0.75, 0.935, 0.94, 0.95, gold), 0.05) << "the part still to play";
}

TEST_F(DesktopHostWindow, APressOnACoveringScreenNeverReachesTheTrack) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  struct Case {
    const char* name;
    const char* before;
    const char* state;
  };
  // A tap in the middle of the screen starts a run, unless an interstitial lies over it.
  for (const Case& c : {Case{"open", "", "Playing"}, Case{"covered", "0.3 message ADManager showInsert\n", "Start"}}) {
    Played p = Play(c.name, std::string(c.before) + "0.5 down 270 480\n0.55 up 270 480\n0.9 dump\n", "--seconds 1");
    ASSERT_FALSE(p.snapshots.empty()) << c.name;
    EXPECT_EQ(p.snapshots.front()["gameState"], c.state) << c.name;
  }
}

TEST_F(DesktopHostWindow, ARunPausesWhileCoveredAndResumesAfterTheClose) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  Played p = Play("pause",
                  std::string("0.2 down 270 300\n0.25 up 270 300\n") +
                      "0.5 message ADManager showInsert\n"
                      "0.8 dump\n"
                      "1.2 dump\n"
                      // A press where the pause panel's button lies goes to the screen.
                      "1.25 down 270 480\n1.3 up 270 480\n" +
                      "1.4 " + kCloseDown + "1.45 " + kCloseUp +
                      "1.6 dump\n"
                      // As after a focus loss the player's press resumes the run, after
                      // the resume count.
                      "1.7 click ResumeButton\n"
                      "5.2 dump\n",
                  "--seconds 5.3");
  ASSERT_GE(p.snapshots.size(), 4u);
  const auto z = [&](size_t i) { return p.snapshots[i]["runner"]["z"].get<double>(); };
  for (size_t i : {0, 1, 2}) {
    EXPECT_EQ(p.snapshots[i]["gameState"], "Playing") << i;
    EXPECT_EQ(p.snapshots[i]["timeScale"], 0) << "paused, snapshot " << i;
  }
  EXPECT_EQ(z(0), z(1)) << "the runner stands still under the interstitial";
  EXPECT_EQ(z(1), z(2));
  EXPECT_GT(p.snapshots[3]["timeScale"].get<double>(), 0);
  EXPECT_GT(z(3), z(2) + 1) << "and runs on once resumed";
}

TEST_F(DesktopHostWindow, TheMenusVideoOfferPaysOnlyForAVideoWatchedToTheEnd) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  struct Case {
    const char* name;
    const char* flags;
    const char* close;  // when the player closes the video screen
    const char* logLine;
    int coins;
  };
  const Case cases[] = {
      {"watched", "", "8.8", "==onVideoComplete==", 3000},
      {"closedEarly", "", "4.5", "==onVideoClose==", 0},
      {"failing", "--ads fail", "4.5", "==onVideoFailed==", 0},
  };
  for (const Case& c : cases) {
    const std::string close = c.close;
    // Once the menu's loading cover has gone, the coin panel's video offer; frames of
    // 0.05 s keep the run short.
    Played p = Play(c.name,
                    "3.0 message @MainMenuScreen BuyPanelButton\n"
                    "3.2 click WatchVideoButton\n"
                    "3.6 key K\n" +
                        close + " " + kCloseDown + close + "5 " + kCloseUp + "9.0 dump\n",
                    std::string("--fixed-dt 0.05 --scene 0 --seconds 9.1 ") + c.flags);
    ASSERT_FALSE(p.snapshots.empty()) << c.name;
    const nlohmann::json& s = p.snapshots.front();
    std::string log;
    for (const auto& line : s["log"]) log += line.get<std::string>() + "\n";
    EXPECT_NE(log.find(c.logLine), std::string::npos) << c.name << ":\n" << log;
    EXPECT_EQ(s["prefs"].value("TotalCoins", 0), c.coins) << c.name;
    // The video screen showed, or with every video failing, the menu stayed in view.
    ASSERT_TRUE(p.picture) << c.name;
    const Rgb top = p.picture->Mean(0.03, 0.09, 0.15, 0.2);
    if (std::string_view(c.flags).empty())
      EXPECT_LT(top.r + top.g + top.b, 3 * 20.0) << c.name << ": the video screen is black round its clip";
    else
      EXPECT_GT(top.r + top.g + top.b, 3 * 40.0) << c.name << ": no video screen";
  }
}

TEST_F(DesktopHostWindow, TheHostsExitEndsTheWindow) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  Played p = Play("exit", "0.3 message ADManager exitGame\n", "--seconds 5");
  ASSERT_FALSE(p.snapshots.empty());
  EXPECT_LT(p.snapshots.back()["t"].get<double>(), 0.5) << "the run ended with the host's exit, not at its length";
}

// The menu and the game-over popup, drawn in each language: the Chinese pictures carry
// drawn glyphs where the English ones carry words, and neither run logs an error (a
// missing glyph or an overflowing text is one).
TEST_F(WindowPictures, TheMenuAndTheGameOverPopupDrawEachLanguage) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  fs::path blocks = Write("train.txt", kTrainAhead);
  auto shoot = [&](const std::string& region, int scene, const std::string& script, double seconds) {
    const std::string name = region + std::to_string(scene);
    fs::path shots = dir / name;
    RunResult r = RunOffscreen(
        "--scene " + std::to_string(scene) + " --fixed-dt 0.0166667 --seed 1 --prefs :memory: " + "--region " + region +
        " --seconds " + std::to_string(seconds) + " --test-blocks " + blocks.string() + " --dump - --screenshot-dir " +
        shots.string() + " --script " + Write(name + ".txt", script).string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << region << " scene " << scene;
    return ReadPng(shots / "Screenshot1.png");
  };
  // The menu's title ribbon and Play button; the popup's title, rows and buttons.
  struct Band {
    double left, top, right, bottom;
  };
  for (auto [scene, script, seconds, band] :
       {std::tuple{0, std::string("3.6 key K\n"), 4.0, Band{0.2, 0.1, 0.8, 0.75}},
        {1, std::string("0.2 down 270 300\n0.25 up 270 300\n3.0 key K\n"), 3.4, Band{0.15, 0.15, 0.85, 0.85}}}) {
    SCOPED_TRACE(scene);
    std::optional<Picture> en = shoot("EN", scene, script, seconds);
    std::optional<Picture> cn = shoot("CN", scene, script, seconds);
    ASSERT_TRUE(en && cn);
    ASSERT_EQ(en->rgba.size(), cn->rgba.size());
    auto white = [](const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
    const double enWhite = Share(*en, band.left, band.top, band.right, band.bottom, white);
    const double cnWhite = Share(*cn, band.left, band.top, band.right, band.bottom, white);
    EXPECT_GT(cnWhite, 0.005) << "the Chinese labels are drawn";
    EXPECT_GT(ShareDiffering(*en, *cn, band.left, band.top, band.right, band.bottom), 0.01)
        << "the two languages look different; white " << enWhite << " / " << cnWhite;
  }
}

TEST_F(WindowPictures, TheGameOverPopupShowsTheHouseAdsPictureAndTheHostsButtonText) {
  SKIP_WITHOUT_OFFSCREEN_GL();
  // The desktop host answers the popup's native-ad request with the game's own house ad,
  // its picture read from the asset folder. In the Chinese region the host's ad type
  // decides whether ads show at all: 3 shows them all.
  std::optional<Picture> en = GameOverShot("adEN", "--region EN --ggtype 3 ");
  std::optional<Picture> cn = GameOverShot("adCN", "--region CN --ggtype 3 ");
  ASSERT_TRUE(en && cn);
  // The strip under the card: the house picture's night-blue skyline on its left, the
  // host's green button with white words on its right.
  auto navy = [](const uint8_t* c) { return c[2] > c[0] + 40 && c[0] < 90 && c[1] < 110; };
  auto green = [](const uint8_t* c) { return c[1] > 120 && c[0] < 110 && c[2] < 110; };
  auto white = [](const uint8_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; };
  for (const Picture* p : {&*en, &*cn}) {
    EXPECT_GT(Share(*p, 0.15, 0.865, 0.55, 0.905, navy), 0.15) << "no house picture in the strip";
    EXPECT_GT(Share(*p, 0.62, 0.875, 0.80, 0.90, green), 0.3) << "no ad button";
    EXPECT_GT(Share(*p, 0.62, 0.875, 0.80, 0.90, white), 0.03) << "no words on the ad button";
  }
  // "Play now" and "立即试玩": the host's button text in each language.
  EXPECT_GT(ShareDiffering(*en, *cn, 0.62, 0.875, 0.80, 0.90), 0.02) << "the button reads the same in both languages";
}
