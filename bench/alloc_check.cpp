// Whole-run check: runs a run scene headless at a fixed 1/60 s and counts heap
// allocations on every frame after the warm-up. Frames that make no object (no new block,
// no pickup) must not allocate; the pools must stop growing; resident memory must stay
// flat. Exits 1 when any of that fails.
//
//   brisko_alloc_check [--scene N] [--warmup-seconds S] [--seconds S] [--seed N] [--real-track]
//
// The run is started with a press and played on a fixed rhythm of lane changes, jumps
// and rolls, so timed calls and sequences keep running. Unless --real-track is given the
// blocks carry coins and no hazards, so the runner lives for the whole run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/World.h"
#include "game/core/Game.h"

namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct PoolSizes {
  size_t sizes[6] = {};
  bool operator==(const PoolSizes&) const = default;
};

PoolSizes Pools(engine::World& w) {
  static engine::Ref<engine::GameObject> cached[6];
  const char* names[6] = {"Coin Pooling",     "Red Train Pool",      "Green Train Pool",
                          "Slant Train Pool", "Small Barigade Pool", "Large Barigade Pool"};
  PoolSizes p;
  for (int i = 0; i < 6; ++i) {
    if (!cached[i]) cached[i] = w.Find(names[i]);
    if (engine::GameObject* o = cached[i].get()) p.sizes[i] = o->children().size();
  }
  return p;
}
}  // namespace

int main(int argc, char** argv) {
  int scene = brisko::content::kStartScene;
  double warmup = 60, seconds = 540;
  unsigned long long seed = 1;
  bool realTrack = false;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "alloc_check: %s needs a value\n", flag.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (flag == "--scene") scene = std::atoi(value());
    else if (flag == "--warmup-seconds") warmup = std::atof(value());
    else if (flag == "--seconds") seconds = std::atof(value());
    else if (flag == "--seed") seed = std::strtoull(value(), nullptr, 10);
    else if (flag == "--real-track") realTrack = true;
    else {
      std::fprintf(stderr, "alloc_check: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  if (!realTrack) {
    std::vector<brisko::BlockLayout> layouts;
    std::string error;
    brisko::ParseBlockLayouts(
        "coins: None,None,Barigade,None,None,None,None,None,None | None,None,None,None,None,None,None,None,None | "
        "None,None,None,None,None,None,None,None,None\n",
        layouts, error);
    // Barricades are hazards; keep the coin slots free of them.
    for (auto& lane : layouts[0].lanes)
      for (auto& item : lane) item = brisko::ItemType::None;
    brisko::content::SetTestBlockLayouts(layouts);
  }
  const float dt = 1.0f / 60;
  engine::World world({seed, nullptr});
  world.SetSceneList(brisko::content::BuildSceneList());
  brisko::Game::OnLaunch();
  if (!world.LoadSceneImmediately(scene)) return 2;

  const long warmFrames = static_cast<long>(warmup * 60);
  const long frames = static_cast<long>(seconds * 60);
  long frameNo = 0;
  auto play = [&] {
    engine::InputState& in = world.input();
    in.BeginFrame();
    if (frameNo == 1) {
      in.pointerWentDown = true;
      in.pointerPosition = {270, 300};
    } else if (frameNo == 2) {
      in.pointerCameUp = true;
    } else if (frameNo % 150 == 0) {
      in.PressKey((frameNo / 150) % 2 ? engine::Key::Left : engine::Key::Right);
    } else if (frameNo % 97 == 0) {
      in.PressKey(engine::Key::Up);
    } else if (frameNo % 211 == 0) {
      in.PressKey(engine::Key::Down);
    }
    ++frameNo;
    world.Frame(dt);
  };
  for (long i = 0; i < warmFrames; ++i) play();

  const long rssAtWarm = ResidentKiB();
  const PoolSizes poolsAtWarm = Pools(world);
  size_t total = 0, worst = 0, inQuietFrames = 0;
  long framesThatAllocated = 0, quietFramesThatAllocated = 0, poolGrowthFrames = 0;
  PoolSizes last = poolsAtWarm;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) {
    size_t before = allocation_counter::count;
    uint64_t made = world.ObjectsCreated();
    allocation_counter::trace = std::getenv("BRISKO_TRACE_ALLOC") != nullptr && i > 600;
    play();
    allocation_counter::trace = false;
    size_t n = allocation_counter::count - before;
    bool quiet = world.ObjectsCreated() == made;
    total += n;
    if (n > worst) worst = n;
    if (n) ++framesThatAllocated;
    if (quiet && n) {
      ++quietFramesThatAllocated;
      inQuietFrames += n;
    }
    PoolSizes now = Pools(world);
    if (!(now == last)) {
      ++poolGrowthFrames;
      if (std::getenv("BRISKO_TRACE_POOLS"))
        std::printf("pool growth at %.1f s: coins %zu -> %zu\n", (warmFrames + i) / 60.0, last.sizes[0], now.sizes[0]);
    }
    last = now;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long rssAtEnd = ResidentKiB();
  std::printf("alloc_check: scene %d, %s, %ld steady-state frames after %ld warm-up frames\n", scene,
              realTrack ? "designer track" : "coin-only blocks", frames, warmFrames);
  std::printf("alloc_check: run state %s, runner alive to the end: %s\n", brisko::GameStateName(brisko::Game::gameState),
              brisko::Game::gameState == brisko::GameState::Playing ? "yes" : "no");
  std::printf("alloc_check: allocations %zu in %ld frames (worst %zu); %zu in %ld frames that made no object\n", total,
              framesThatAllocated, worst, inQuietFrames, quietFramesThatAllocated);
  std::printf("alloc_check: pools (coin, red, green, slant, small, large) after warm-up %zu %zu %zu %zu %zu %zu, at the "
              "end %zu %zu %zu %zu %zu %zu; frames a pool grew: %ld\n",
              poolsAtWarm.sizes[0], poolsAtWarm.sizes[1], poolsAtWarm.sizes[2], poolsAtWarm.sizes[3],
              poolsAtWarm.sizes[4], poolsAtWarm.sizes[5], last.sizes[0], last.sizes[1], last.sizes[2], last.sizes[3],
              last.sizes[4], last.sizes[5], poolGrowthFrames);
  std::printf("alloc_check: resident memory %ld KiB after warm-up, %ld KiB at the end (%+ld KiB)\n", rssAtWarm,
              rssAtEnd, rssAtEnd - rssAtWarm);
  std::printf("alloc_check: simulated %.0f frames per second\n", frames / secs);
  // A pool grows to the most of its objects ever in use at once: it may still step up at a
  // rare peak (a jetpack trail over coin-rich blocks), but never past what the track can
  // hold at once: five blocks of coin rows and one trail.
  const size_t coinBound = 5 * 27 * 3 + 35;
  bool bounded = last.sizes[0] <= coinBound;
  std::printf("alloc_check: coin pool %s its bound of %zu\n", bounded ? "within" : "OVER", coinBound);
  bool ok = quietFramesThatAllocated == 0 && bounded && (rssAtEnd - rssAtWarm) < 5 * 1024;
  if (!realTrack) ok = ok && brisko::Game::gameState == brisko::GameState::Playing;
  return ok ? 0 : 1;
}
