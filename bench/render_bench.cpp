// The shipped windowed game against an independent bare loop, in SDL's offscreen driver
// (Mesa's llvmpipe here). Runs `brisko` itself on a living run (a tap starts it, the track
// has hazards in the side lanes only, so the runner never dies) with --stats, then the bare
// SDL2 + GLES 3 loop (bench/bare_loop.cpp) drawing the same number of draws and triangles
// as the game's last frame, each as a process of its own, and prints each figure beside
// the bare loop's and its goal:
//   frame time (median) at most 1.25 times the bare loop's
//   at most 150 draws a frame
//   first frame at most 200 ms after the bare loop's
//   peak resident memory at most 64 MB above the bare loop's
//   resident memory flat (within 2 MB) from half-way to the end; the growth from frame
//   1000 is shown too (the driver's pools grow until the busiest frame has been seen)
// Before that, in this process, it builds the frame description of the same run headless
// (no GL) for 600 frames after a 10 s warm-up and counts the heap allocations the frame
// builder makes (goal: none).
//
//   brisko_render_bench [--frames N] [--scene N] [--game PATH] [--bare PATH] [--autoplay]
//   (default 10000 frames, scene 1, the brisko and brisko_bare_loop of this build)
//
// With --autoplay the game plays the designer's track with the autoplay bot at the
// controls (brisko --autoplay), which keeps the run alive however long it lasts.
//
// Exits 1 when the game could not run, 0 otherwise (speed depends on the machine, so the
// goals are reported, not enforced).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DesktopHost.h"
#include "app/DesktopHostView.h"
#include "app/TestBlocks.h"
#include "bench/AllocationCounter.h"
#include "content/SceneList.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "game/core/Game.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
  long frames = 0;
  double median = 0, p99 = 0, max = 0, firstFrameMs = 0;
  int draws = 0, mostDraws = 0, triangles = 0;
  double earlyMb = 0, halfMb = 0, endMb = 0, peakMb = 0;
  bool ok = false;
  std::string output;
};

// Runs `args` with `env` added, its output into `log`; fills the peak resident memory the
// kernel counted for it.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
        double& peakMb) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the lines both programs print, "stats: ..." from brisko and "bare: ..." from the
// bare loop.
Figures Parse(const std::string& text, const char* prefix) {
  Figures f;
  f.output = text;
  std::istringstream in(text);
  std::string line;
  const std::string p = std::string(prefix) + ": ";
  int hits = 0;
  while (std::getline(in, line)) {
    if (line.rfind(p, 0) != 0) continue;
    const char* l = line.c_str() + p.size();
    long n = 0;
    int a = 0, b = 0, c = 0;
    double x = 0, y = 0, z = 0;
    if (std::sscanf(l, "%ld frames, frame time median %lf ms, p99 %lf ms, max %lf ms", &n, &x, &y, &z) == 4)
      f.frames = n, f.median = x, f.p99 = y, f.max = z, ++hits;
    else if (std::sscanf(l, "%d draws a frame (at most %d), %d triangles", &a, &b, &c) == 3)
      f.draws = a, f.mostDraws = b, f.triangles = c, ++hits;
    else if (std::sscanf(l, "%d draws a frame, %d triangles", &a, &c) == 2)
      f.draws = f.mostDraws = a, f.triangles = c, ++hits;
    else if (std::sscanf(l, "first frame after %lf ms", &x) == 1)
      f.firstFrameMs = x, ++hits;
    else if (std::sscanf(l, "resident memory %lf MB after %ld frames, %lf MB at the end", &x, &n, &y) == 3)
      f.earlyMb = x, f.endMb = y, ++hits;
    else if (std::sscanf(l, "resident memory %lf MB half-way", &x) == 1)
      f.halfMb = x;
  }
  f.ok = hits == 4;
  return f;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

constexpr int kWidth = 540, kHeight = 960;

// Heap allocations the frame builder makes over `frames` frames of a living run, after a
// warm-up; -1 when the scene cannot be built.
long BuilderAllocations(int scene, const fs::path& blocks, int frames) {
  std::string error;
  if (!brisko::app::ApplyTestBlocks(blocks.string(), error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return -1;
  }
  // The window's frame: the desktop host's banner drawn over the interface.
  brisko::app::DesktopHost host({});
  brisko::app::DesktopHostView hostView(host);
  engine::World world({1, nullptr});
  world.SetHostBridge(&host);
  world.SetSceneList(brisko::content::BuildSceneList());
  brisko::Game::OnLaunch();
  if (!world.LoadSceneImmediately(scene)) return -1;
  engine::render::FrameBuilder builder;
  builder.SetOverlay(&hostView);
  engine::render::FrameDescription frame;
  const int warmup = 600;
  long allocations = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    engine::InputState& in = world.input();
    in.pointerPosition = {kWidth / 2.0f, kHeight / 2.0f};
    in.pointerWentDown = f == 30;  // a tap half a second in starts the run
    in.pointerHeld = f >= 30 && f < 33;
    in.pointerCameUp = f == 33;
    host.TakeInput(in);
    world.Frame(1.0f / 60);
    world.input().BeginFrame();
    const size_t before = allocation_counter::count;
    builder.Build(world, kWidth, kHeight, engine::render::FrameBuilder::kShadowMapSmall, frame);
    if (f >= warmup) allocations += static_cast<long>(allocation_counter::count - before);
  }
  brisko::app::ApplyTestBlocks("", error);
  return allocations;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 10000;
  int scene = 1;
  std::string gameBinary = BRISKO_BINARY, bareBinary = BARE_LOOP_BINARY;
  bool autoplay = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--autoplay") {
      autoplay = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "render_bench: %s needs a value\n", flag.c_str());
      return 2;
    }
    if (flag == "--frames")
      frames = std::max(1L, std::atol(argv[i + 1]));
    else if (flag == "--scene")
      scene = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--game")
      gameBinary = argv[i + 1];
    else if (flag == "--bare")
      bareBinary = argv[i + 1];
    else {
      std::fprintf(stderr, "render_bench: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("brisko_render_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream blocks(dir / "side.blocks");
    blocks << "# hazards in the side lanes only\n"
              "Train,Train,None,Barigade,None,SlantTrain,Train,None,None | "
              "None,None,None,None,None,None,None,None,None | "
              "None,Barigade,None,Train,Train,None,None,Barigade,None\n";
    std::ofstream script(dir / "tap.script");
    script << "0.5 down 270 480\n0.55 up 270 480\n";
  }
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  const int builderFrames = 600;
  const long builderAllocations = BuilderAllocations(scene, dir / "side.blocks", builderFrames);

  double gamePeak = 0, barePeak = 0;
  std::vector<std::string> gameArgs = {
      gameBinary,  "--scene",  std::to_string(scene),  "--seed",  "1",        "--fixed-dt",
      "0.0166667", "--frames", std::to_string(frames), "--prefs", ":memory:", "--stats"};
  // The bot taps to start and keeps the runner alive on the real track; else a tap starts
  // a run on side-lane hazards only, which the runner outlives standing in the centre.
  if (autoplay)
    gameArgs.push_back("--autoplay");
  else
    gameArgs.insert(gameArgs.end(),
                    {"--test-blocks", (dir / "side.blocks").string(), "--script", (dir / "tap.script").string()});
  const int gameStatus = Run(gameArgs, env, dir / "game.txt", gamePeak);
  Figures game = Parse(Read(dir / "game.txt"), "stats");
  if (gameStatus != 0 || !game.ok) {
    std::fprintf(stderr, "render_bench: brisko did not run (status %d):\n%s", gameStatus, game.output.c_str());
    fs::remove_all(dir);
    return 1;
  }
  const int bareStatus = Run({bareBinary, "--draws", std::to_string(game.draws), "--triangles",
                              std::to_string(game.triangles), "--frames", std::to_string(frames)},
                             env, dir / "bare.txt", barePeak);
  Figures bare = Parse(Read(dir / "bare.txt"), "bare");
  fs::remove_all(dir);
  if (bareStatus != 0 || !bare.ok) {
    std::fprintf(stderr, "render_bench: the bare loop did not run (status %d):\n%s", bareStatus, bare.output.c_str());
    return 1;
  }
  game.peakMb = gamePeak;
  bare.peakMb = barePeak;

  const double ratio = bare.median > 0 ? game.median / bare.median : 0;
  const double gameGrowth = game.endMb - game.earlyMb, bareGrowth = bare.endMb - bare.earlyMb;
  // A run too short to have a half-way sample counts from frame 1000.
  const double gameLate = game.endMb - (game.halfMb > 0 ? game.halfMb : game.earlyMb);
  const double bareLate = bare.endMb - (bare.halfMb > 0 ? bare.halfMb : bare.earlyMb);
  std::printf("scene %d, %dx%d, %ld frames each, SDL offscreen driver%s\n", scene, kWidth, kHeight, frames,
              autoplay ? ", the game on the designer's track with the autoplay bot" : "");
  std::printf("%-28s %12s %12s   %s\n", "", "game", "bare loop", "goal");
  std::printf("%-28s %9.2f ms %9.2f ms   ratio %.2f <= 1.25: %s\n", "frame time, median", game.median, bare.median,
              ratio, Verdict(ratio <= 1.25));
  std::printf("%-28s %9.2f ms %9.2f ms\n", "frame time, p99", game.p99, bare.p99);
  std::printf("%-28s %9.2f ms %9.2f ms\n", "frame time, max", game.max, bare.max);
  std::printf("%-28s %12d %12d   <= 150: %s (at most %d in the run)\n", "draws a frame", game.draws, bare.draws,
              Verdict(game.mostDraws <= 150), game.mostDraws);
  std::printf("%-28s %12d %12d\n", "triangles a frame", game.triangles, bare.triangles);
  std::printf("%-28s %9.0f ms %9.0f ms   <= bare + 200 ms: %s\n", "first frame after", game.firstFrameMs,
              bare.firstFrameMs, Verdict(game.firstFrameMs <= bare.firstFrameMs + 200));
  std::printf("%-28s %9.1f MB %9.1f MB   <= bare + 64 MB: %s\n", "peak resident memory", game.peakMb, bare.peakMb,
              Verdict(game.peakMb <= bare.peakMb + 64));
  std::printf("%-28s %+9.1f MB %+9.1f MB\n", "resident, frame 1000 to end", gameGrowth, bareGrowth);
  std::printf("%-28s %+9.1f MB %+9.1f MB   within 2 MB: %s\n", "resident, half-way to end", gameLate, bareLate,
              Verdict(gameLate <= 2));
  std::printf("%-28s %12ld %12s   0 in %d frames: %s\n", "frame builder allocations", builderAllocations, "",
              builderFrames, Verdict(builderAllocations == 0));
  return 0;
}
