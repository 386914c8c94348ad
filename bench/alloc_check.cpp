// Whole-run check: plays a living run the way `brisko --headless` does (RunSession's
// BeginFrame / RunFrame / EndFrame, so the interface pass and everything else the shipped
// frame does is included) at a fixed 1/60 s, and counts heap allocations on every frame.
//
//   brisko_alloc_check [--scene N] [--seed N] [--warmup-seconds S] [--seconds S]
//                      [--test-blocks FILE | --real-track] [--autoplay] [--list-all]
//                      [--allow-object-frames] [--max-rss-growth-kib K] [--trace-frame N]
//
// The run is started with a press; the runner stays in the centre lane and jumps (swipes
// up) and rolls (key Down) on a fixed rhythm. Unless --real-track, --autoplay or
// --test-blocks is given the track is built of test blocks with hazards in the side lanes
// only, so the run lives to the end. With --autoplay the autoplay bot plays instead (its
// own presses and planning counted with the frame), on the designer's track unless
// --test-blocks is given, and the runner must live to the end there too. The first `--warmup-seconds` (default 60:
// minute 1) settle the pools; every frame of the next `--seconds` (default 3540, so the run ends at minute 60) is
// counted.
//
// Printed, each with its goal: frames per second in minute 1 and in the last minute,
// allocations after the warm-up and, for each frame that allocates, its number, the count
// and what the world's counters say happened in it (objects made, pools grown, blocks
// laid, a pickup placed, timed calls, log lines, a scene load); resident memory at the end
// against the end of the warm-up; the pools.
//
// Exit status 1 when a deterministic goal fails: an allocation after the warm-up (with
// --allow-object-frames, only in a frame that made no object and grew no pool), resident
// memory grown by more than --max-rss-growth-kib (default 1024), a pool past what the track
// can hold at once, or (on test blocks) a runner that did not live to the end. Speed is
// reported, never checked. Exit status 2 for bad flags.
//
// Finding an allocation: --trace-frame N prints a backtrace of each allocation of frame N
// to stderr (BRISKO_TRACE_ALLOC=1 does so for every counted frame).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Options.h"
#include "app/RunSession.h"
#include "bench/AllocationCounter.h"
#include "content/Roster.h"
#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/track/BlockLayout.h"
#include "game/track/BlockManager.h"
#include "game/track/PowerUpGenerator.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr long kFramesPerMinute = 3600;
constexpr double kGoalFramesPerSecond = 20000;
constexpr double kGoalSlowdown = 1.10;  // the last minute against minute 1
constexpr long kGoalRssGrowthKiB = 1024;
// Detailed lines printed for allocating frames, unless --list-all.
constexpr size_t kFramesListed = 25;

// Hazards in the side lanes only; the centre lane, where the runner stays, is clear.
constexpr const char* kSideLaneBlocks =
    "side: Train,Train,None,Barigade,None,SlantTrain,Train,None,None | "
    "None,None,None,None,None,None,None,None,None | "
    "None,Barigade,None,Train,Train,None,None,Barigade,None\n"
    "coins: SlantTrain,None,None,None,Train,Train,Train,None,Barigade | "
    "None,None,None,None,None,None,None,None,None | "
    "None,None,Barigade,None,None,None,None,SlantTrain,None\n";

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr size_t kPools = 6;
constexpr std::array<const char*, kPools> kPoolNames = {"coin",        "red train",       "green train",
                                                        "slant train", "small barricade", "large barricade"};

// What the world's own counters say about one frame; compared before and after it.
struct Counters {
  uint64_t objectsMade = 0;
  size_t liveObjects = 0;
  std::array<size_t, kPools> pools{};
  size_t blocks = 0;
  bool pickupOut = false;
  size_t timedCalls = 0;
  size_t sequences = 0;
  uint64_t logSeq = 0;
  int scene = -1;
};

Counters Read(engine::World& w) {
  Counters c;
  c.objectsMade = w.ObjectsCreated();
  c.liveObjects = w.ObjectCount();
  if (brisko::ObjectPoolingManager* m = brisko::ObjectPoolingManager::instance.get()) {
    const engine::Ref<brisko::ObjectPooling>* pools[kPools] = {&m->coinPool,          &m->redTrainPool,
                                                               &m->greenTrainPool,    &m->slantTrainPool,
                                                               &m->smallBarigadePool, &m->largeBarigadePool};
    for (size_t i = 0; i < kPools; ++i)
      if (brisko::ObjectPooling* p = pools[i]->get()) c.pools[i] = p->objectArrayList.size();
  }
  if (brisko::BlockManager* b = brisko::BlockManager::instance.get())
    if (engine::GameObject* container = b->blockContainer.get()) c.blocks = container->children().size();
  if (brisko::PowerUpGenerator* g = brisko::PowerUpGenerator::instance.get()) c.pickupOut = g->isPowerOnScreen;
  c.timedCalls = w.PendingCalls();
  c.sequences = w.RunningSequences();
  c.logSeq = w.log().LastSeq();
  c.scene = w.activeSceneIndex();
  return c;
}

// Why a frame allocated, as far as the counters tell: a short key for grouping frames and
// the figures of this frame.
struct Reason {
  std::string key;
  std::string detail;
};

Reason Explain(const Counters& a, const Counters& b, engine::World& w) {
  Reason r;
  auto add = [&](const std::string& key, const std::string& detail) {
    r.key += (r.key.empty() ? "" : ", ") + key;
    r.detail += (r.detail.empty() ? "" : ", ") + detail;
  };
  if (b.scene != a.scene) add("scene load", "scene " + std::to_string(a.scene) + " -> " + std::to_string(b.scene));
  if (b.objectsMade != a.objectsMade)
    add("objects made", std::to_string(b.objectsMade - a.objectsMade) + " objects made");
  if (b.blocks > a.blocks) add("block laid", std::to_string(b.blocks - a.blocks) + " block(s) laid");
  for (size_t i = 0; i < kPools; ++i)
    if (b.pools[i] != a.pools[i])
      add(std::string(kPoolNames[i]) + " pool grew",
          std::string(kPoolNames[i]) + " pool " + std::to_string(a.pools[i]) + " -> " + std::to_string(b.pools[i]));
  if (b.pickupOut && !a.pickupOut) add("pickup placed", "pickup placed");
  if (b.timedCalls > a.timedCalls)
    add("timed calls", "timed calls " + std::to_string(a.timedCalls) + " -> " + std::to_string(b.timedCalls));
  if (b.sequences > a.sequences)
    add("sequences", "sequences " + std::to_string(a.sequences) + " -> " + std::to_string(b.sequences));
  if (b.logSeq != a.logSeq) {
    std::string last = w.log().Size() ? w.log().Back().text : std::string();
    if (last.size() > 40) last = last.substr(0, 40) + "...";
    add("log", std::to_string(b.logSeq - a.logSeq) + " log line(s), last \"" + last + "\"");
  }
  if (r.key.empty()) r.key = r.detail = "no counter moved";
  return r;
}

struct AllocatingFrame {
  long frame;
  size_t allocations;
  std::string why;
};

struct Group {
  long frames = 0;
  size_t allocations = 0;
  size_t worst = 0;
  long firstFrame = 0;
};

// The input of frame `frame` (1-based), after RunSession::BeginFrame has applied the
// script's (there is none): where a window would put its events.
void Play(engine::InputState& in, long frame) {
  constexpr engine::Vec2 kPress{270, 300};  // below the run texts, clear of the pause button
  constexpr engine::Vec2 kSwipedUp{270, 420};
  // Frame 1 is the press that starts the run, let go in frame 2; every 97 frames a swipe
  // up over three frames (down, move, up) jumps; every 211 frames the key Down rolls.
  constexpr long kSwipeEvery = 97, kRollEvery = 211;
  const long swipeFrame = frame % kSwipeEvery;
  if (frame == 1 || swipeFrame == 0) {
    in.pointerWentDown = in.pointerHeld = true;
    in.pointerPosition = kPress;
  } else if (frame == 2 || swipeFrame == 2) {
    in.pointerCameUp = true;
    in.pointerHeld = false;
  } else if (swipeFrame == 1) {
    in.pointerPosition = kSwipedUp;
  } else if (frame % kRollEvery == 0) {
    in.PressKey(engine::Key::Down);
  }
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  brisko::app::Options options;
  options.headless = true;
  options.prefsPath = ":memory:";
  // A run, not the menu the game opens on.
  options.scene = brisko::content::RunSceneIndex(0);
  options.seed = 1;
  double warmup = 60, seconds = 3540;
  bool realTrack = false, listAll = false, allowObjectFrames = false, autoplay = false;
  long maxRssGrowthKiB = kGoalRssGrowthKiB;
  long traceFrame = 0;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "alloc_check: %s needs a value\n", flag.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (flag == "--scene")
      options.scene = std::atoi(value());
    else if (flag == "--warmup-seconds")
      warmup = std::atof(value());
    else if (flag == "--seconds")
      seconds = std::atof(value());
    else if (flag == "--seed")
      options.seed = std::strtoull(value(), nullptr, 10);
    else if (flag == "--real-track")
      realTrack = true;
    else if (flag == "--autoplay")
      autoplay = true;
    else if (flag == "--test-blocks")
      options.testBlocksPath = value();
    else if (flag == "--list-all")
      listAll = true;
    else if (flag == "--trace-frame")
      traceFrame = std::atol(value());
    else if (flag == "--allow-object-frames")
      allowObjectFrames = true;
    else if (flag == "--max-rss-growth-kib")
      maxRssGrowthKiB = std::atol(value());
    else {
      std::fprintf(stderr, "alloc_check: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  if (warmup < kFrameSeconds || seconds < kFrameSeconds) {
    std::fprintf(stderr, "alloc_check: --warmup-seconds and --seconds must each last at least one frame\n");
    return 2;
  }
  const long warmFrames = std::lround(warmup * 60);
  const long countedFrames = std::lround(seconds * 60);
  const long totalFrames = warmFrames + countedFrames;
  options.fixedDt = kFrameSeconds;
  options.frames = totalFrames;
  options.autoplay = autoplay;
  if (autoplay && options.testBlocksPath.empty()) realTrack = true;

  brisko::app::RunSession session;
  if (int status = session.Open(options, /*windowed=*/false, std::cerr)) return status;
  const bool sideLaneBlocks = !realTrack && options.testBlocksPath.empty();
  if (sideLaneBlocks) {
    std::vector<brisko::BlockLayout> layouts;
    std::string error;
    if (!brisko::ParseBlockLayouts(kSideLaneBlocks, layouts, error)) {
      std::fprintf(stderr, "alloc_check: the built-in blocks do not parse: %s\n", error.c_str());
      return 2;
    }
    brisko::content::SetTestBlockLayouts(std::move(layouts));
  }
  session.Start();
  engine::World& world = session.world();

  // Read once: a getenv per frame would be part of what is measured.
  const bool traceAllocations = std::getenv("BRISKO_TRACE_ALLOC") != nullptr;

  std::vector<AllocatingFrame> listed;
  listed.reserve(kFramesListed);
  std::map<std::string, Group> groups;
  size_t allocationsCounted = 0, allocationsInWarmup = 0, worst = 0, inQuietFrames = 0;
  long framesThatAllocated = 0, quietFramesThatAllocated = 0;
  long rssAtWarm = 0;
  Counters atWarm;
  std::vector<double> minuteSeconds;  // wall time of each whole minute of frames
  minuteSeconds.reserve(static_cast<size_t>(totalFrames / kFramesPerMinute) + 1);
  auto minuteStart = std::chrono::steady_clock::now();

  Counters before;
  while (!session.Done()) {
    const long frame = session.framesRun() + 1;
    const bool counted = frame > warmFrames;
    // A handful of counters, read outside the counted allocations: what the frame changes.
    if (counted) before = Read(world);
    const size_t allocationsBefore = allocation_counter::count;
    allocation_counter::trace = (traceAllocations && counted) || frame == traceFrame;

    session.BeginFrame();
    if (!autoplay) Play(world.input(), frame);
    session.RunFrame(kFrameSeconds);
    brisko::app::RunSession::SkipScreenshots();
    session.EndFrame();

    allocation_counter::trace = false;
    const size_t n = allocation_counter::count - allocationsBefore;
    if (frame % kFramesPerMinute == 0) {
      auto now = std::chrono::steady_clock::now();
      minuteSeconds.push_back(std::chrono::duration<double>(now - minuteStart).count());
      minuteStart = now;
    }
    if (!counted) {
      allocationsInWarmup += n;
      if (frame == warmFrames) {
        rssAtWarm = ResidentKiB();
        atWarm = Read(world);
      }
      continue;
    }
    if (n == 0) continue;
    const Counters after = Read(world);
    const Reason why = Explain(before, after, world);
    allocationsCounted += n;
    worst = std::max(worst, n);
    ++framesThatAllocated;
    Group& g = groups[why.key];
    if (g.frames == 0) g.firstFrame = frame;
    ++g.frames;
    g.allocations += n;
    g.worst = std::max(g.worst, n);
    if (why.key.find("objects made") == std::string::npos && why.key.find("pool grew") == std::string::npos) {
      ++quietFramesThatAllocated;
      inQuietFrames += n;
    }
    if (listAll)
      std::printf("alloc_check: frame %ld (%.2f s): %zu allocations: %s\n", frame,
                  static_cast<double>(frame) * kFrameSeconds, n, why.detail.c_str());
    else if (listed.size() < kFramesListed)
      listed.push_back({frame, n, why.detail});
  }
  // The counters at the end, for the closing figures.
  const Counters atEnd = Read(world);
  const long rssAtEnd = ResidentKiB();
  const long rssGrowth = rssAtEnd - rssAtWarm;
  const bool alive = brisko::Game::gameState == brisko::GameState::Playing;

  std::printf("alloc_check: scene %d, seed %llu, %s; %ld frames of 1/60 s: %ld warm-up, %ld counted\n", *options.scene,
              static_cast<unsigned long long>(options.seed),
              autoplay && realTrack             ? "the designer's track, the autoplay bot playing"
              : realTrack                       ? "the designer's track"
              : !options.testBlocksPath.empty() ? options.testBlocksPath.c_str()
                                                : "test blocks with hazards in the side lanes only",
              totalFrames, warmFrames, countedFrames);
  std::printf("alloc_check: run state %s at the end; runner alive to the end: %s\n",
              brisko::GameStateName(brisko::Game::gameState), alive ? "yes" : "no");

  // Speed: a figure, never a check (the machine decides it).
  if (!minuteSeconds.empty()) {
    const double first = kFramesPerMinute / minuteSeconds.front();
    const double last = kFramesPerMinute / minuteSeconds.back();
    std::printf("alloc_check: speed, minute 1: %.0f simulated frames per second (goal at least %.0f: %s)\n", first,
                kGoalFramesPerSecond, Verdict(first >= kGoalFramesPerSecond));
    if (minuteSeconds.size() > 1) {
      const double second = kFramesPerMinute / minuteSeconds[1];
      std::printf("alloc_check: speed, minute 2: %.0f simulated frames per second\n", second);
      std::printf(
          "alloc_check: speed, minute %zu: %.0f simulated frames per second, %.2fx the time of minute 1 "
          "(goal at most %.2fx: %s)\n",
          minuteSeconds.size(), last, minuteSeconds.back() / minuteSeconds.front(), kGoalSlowdown,
          Verdict(minuteSeconds.back() <= kGoalSlowdown * minuteSeconds.front()));
    }
  } else {
    std::printf("alloc_check: speed: the run is shorter than a minute; no figure\n");
  }

  std::printf("alloc_check: allocations in the warm-up: %zu\n", allocationsInWarmup);
  std::printf(
      "alloc_check: allocations after the warm-up: %zu in %ld of %ld frames (worst frame %zu) "
      "(goal 0: %s)\n",
      allocationsCounted, framesThatAllocated, countedFrames, worst, Verdict(allocationsCounted == 0));
  std::printf("alloc_check: of those, %zu in %ld frames that made no object and grew no pool\n", inQuietFrames,
              quietFramesThatAllocated);
  if (!groups.empty()) {
    std::printf("alloc_check: allocating frames by what happened in them:\n");
    for (const auto& [key, g] : groups)
      std::printf("alloc_check:   %6ld frames, %7zu allocations (worst %3zu, first at frame %ld): %s\n", g.frames,
                  g.allocations, g.worst, g.firstFrame, key.c_str());
  }
  if (!listAll && !listed.empty()) {
    std::printf("alloc_check: the first %zu allocating frames (--list-all for every one):\n", listed.size());
    for (const AllocatingFrame& f : listed)
      std::printf("alloc_check:   frame %ld (%.2f s): %zu allocations: %s\n", f.frame,
                  static_cast<double>(f.frame) * kFrameSeconds, f.allocations, f.why.c_str());
  }

  std::printf(
      "alloc_check: resident memory %ld KiB after the warm-up, %ld KiB at the end: %+ld KiB (goal within "
      "%ld KiB: %s)\n",
      rssAtWarm, rssAtEnd, rssGrowth, kGoalRssGrowthKiB, Verdict(rssGrowth <= kGoalRssGrowthKiB));
  std::printf("alloc_check: world objects %zu after the warm-up, %zu at the end; blocks %zu -> %zu\n",
              atWarm.liveObjects, atEnd.liveObjects, atWarm.blocks, atEnd.blocks);
  std::string pools;
  bool poolsGrew = false;
  for (size_t i = 0; i < kPools; ++i) {
    pools += (i ? ", " : "") + std::string(kPoolNames[i]) + " " + std::to_string(atWarm.pools[i]) + " -> " +
             std::to_string(atEnd.pools[i]);
    poolsGrew = poolsGrew || atEnd.pools[i] != atWarm.pools[i];
  }
  std::printf("alloc_check: pools after the warm-up -> at the end: %s (%s)\n", pools.c_str(),
              poolsGrew ? "grown: each step is a frame that makes objects" : "no growth");
  // A pool grows to the most of its objects ever in use at once: it may still step up at a
  // rare peak (a jetpack trail over coin-rich blocks), but never past what the track can
  // hold at once: five blocks of coin rows and one trail.
  const size_t coinBound = 5 * 27 * 3 + 35;
  const bool bounded = atEnd.pools[0] <= coinBound;
  std::printf("alloc_check: coin pool %zu, bound %zu: %s\n", atEnd.pools[0], coinBound, Verdict(bounded));

  bool ok = bounded && rssGrowth <= maxRssGrowthKiB;
  ok = ok && (allowObjectFrames ? quietFramesThatAllocated == 0 : allocationsCounted == 0);
  const bool mustLive = !realTrack || autoplay;
  if (mustLive) ok = ok && alive;
  std::printf("alloc_check: %s (checked: %s, resident memory within %ld KiB, coin pool bound%s)\n",
              ok ? "PASS" : "FAIL",
              allowObjectFrames ? "no allocation in a frame that made no object and grew no pool"
                                : "no allocation after the warm-up",
              maxRssGrowthKiB, mustLive ? ", runner alive" : "");
  return ok ? 0 : 1;
}
