// The autoplay bot's long proof of fairness: 10-minute runs on 50 seeds on every map,
// the bot at the controls (brisko --headless --autoplay at 1/60 s), counting the runs'
// deaths. A death the bot could not avoid is a layout (or rule) fault; each is printed
// with the block, mirrored or not, the slot, the lane and the speed stage it happened in.
// When a run ends before its time is up, it restarts (a fresh scene load, as the Restart
// button does) and plays on, so every seed plays its full time.
//
//   brisko_autoplay_bench [--seeds N] [--first-seed N] [--minutes M] [--scene N]...
//                         [--jobs J] [--fixed-dt S]
//   (default 50 seeds from 1, 10 minutes, scenes 1 and 2, 4 runs at once, 1/60 s frames)
//
// Printed: deaths per hour of play and every death; what the runs met, as the coverage
// the proof rests on: each block layout as authored and mirrored, the trains of each
// colour, the barricades of each size, the slanted trains, and the game time spent at each
// time scale. Exits 1 when a run died, 2 for bad flags.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/RunSession.h"
#include "content/BlockData.h"
#include "content/Roster.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/track/BlockLayout.h"
#include "game/track/BlockManager.h"
#include "game/track/BlockScript.h"

namespace {

// Set by --fixed-dt in main before the first fork, so each child inherits the same value; main
// accepts 0.001 to 0.1 only.
double gFrameSeconds = 1.0 / 60;
// How often the run is looked over for what it met: often enough that no block or
// obstacle is laid and retired between two looks.
constexpr long kSurveyEvery = 30;

// In the order of the pools array in Survey::Look: one index picks both the pool and its name, so
// the two lists must change together.
const char* kKindNames[] = {"red train", "green train", "slanted train", "small barricade", "large barricade"};

std::vector<brisko::BlockLayout> Authored() {
  std::vector<brisko::BlockLayout> layouts;
  std::string error;
  brisko::ParseBlockLayouts(brisko::content::BlockLayoutsText(), layouts, error);
  return layouts;
}

// "as authored", "mirrored", or "symmetric" when both read the same.
std::string Orientation(const brisko::BlockScript& b, const std::vector<brisko::BlockLayout>& authored,
                        const std::string& name) {
  for (const brisko::BlockLayout& l : authored) {
    if (l.name != name) continue;
    // Mirroring swaps the outer lanes, so a layout whose outer lanes are equal reads the same both
    // ways. This has to be tested first, or the left-lane comparison below would call every such
    // block "as authored".
    if (l.lanes[0] == l.lanes[2]) return "symmetric";
    // The outer lanes differ here, so the left lane alone settles the orientation.
    return b.leftLaneItem == l.lanes[0] ? "as authored" : "mirrored";
  }
  return "unknown";
}

// The text serves as a map key and is matched against the literals "1", "1.1", "1.3" and "1.5" in
// main. Three significant digits hide float error: 1.1f, which is about 1.10000002, still gives
// "1.1".
std::string Stage(float scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(scale));
  return text;
}

// The speed-up stage of the run (1, 1.1, 1.3 or 1.5), whether or not slow time lowers it.
std::string SpeedStage() {
  const brisko::PlayerPowerManager* p = brisko::PlayerPowerManager::instance.get();
  if (p && p->UsingSlowTimePowerup) return Stage(p->currentTimeScale);
  const engine::World* w = engine::World::Current();
  return Stage(w ? w->time().timeScale : 1);
}

// What one run met and how it ended, written by the child process as lines of text.
struct Tally {
  std::map<std::string, long> blocks;  // "name|orientation"
  std::map<std::string, long> kinds;
  // Keyed by the time scale in force, slow time included, whereas `passed` is keyed by SpeedStage,
  // which looks past slow time.
  std::map<std::string, double> stageSeconds;
  std::map<std::string, long> passed;  // name|orientation|speed stage
  // Also takes the message of a run that could not start, so such a run makes the bench exit with
  // 1 as a death does.
  std::vector<std::string> deaths;
  double seconds = 0;
  long frames = 0;
  unsigned long long botFrames = 0;
  // Summed over the runs when merged, so with several jobs at once it can exceed the time the
  // bench itself took.
  double wallSeconds = 0;
};

// Samples the live world and counts each block and obstacle once. Pooled objects come back under
// the same id further along the track, so a thing is known by its id together with its z: the same
// id at another z is a new encounter.
class Survey {
 public:
  // Keeps a reference, so the layouts must outlive the survey; PlayOne declares them first for
  // that.
  explicit Survey(const std::vector<brisko::BlockLayout>& authored) : authored_(authored) {}

  void Look(Tally& t) {
    using namespace brisko;
    if (BlockManager* m = BlockManager::instance.get()) {
      if (engine::GameObject* all = m->blockContainer.get()) {
        for (engine::GameObject* b : all->children()) {
          auto* script = b->GetComponent<BlockScript>();
          if (!b->activeSelf() || !script || !script->laidOut()) continue;
          const std::pair<uint64_t, float> key{b->Id().id, b->transform().position().z};
          // A failed insert means an earlier look has already counted this block at this place.
          if (!blocksSeen_.insert(key).second) continue;
          ++t.blocks[b->name() + "|" + Orientation(*script, authored_, b->name())];
        }
      }
    }
    if (ObjectPoolingManager* p = ObjectPoolingManager::instance.get()) {
      const ObjectPooling* pools[] = {p->redTrainPool.get(), p->greenTrainPool.get(), p->slantTrainPool.get(),
                                      p->smallBarigadePool.get(), p->largeBarigadePool.get()};
      for (size_t k = 0; k < 5; ++k) {
        // A missing pool is passed over without shifting the index, so the names stay in step with
        // the pools.
        if (!pools[k]) continue;
        for (const auto& ref : pools[k]->objectArrayList) {
          const engine::GameObject* o = ref.get();
          if (!o || !o->activeSelf()) continue;
          const std::pair<uint64_t, float> key{o->Id().id, o->transform().position().z};
          if (obstaclesSeen_.insert(key).second) ++t.kinds[kKindNames[k]];
        }
      }
    }
    // The block the runner is in, counted once at the speed stage it is run through.
    if (PlayerScript* r = PlayerScript::instance.get(); r && BlockManager::instance) {
      const float z = r->transform().position().z;
      if (engine::GameObject* all = BlockManager::instance->blockContainer.get())
        for (engine::GameObject* b : all->children()) {
          auto* script = b->GetComponent<BlockScript>();
          const float z0 = b->transform().position().z;
          // A block covers 200 units of z from its origin. The gap before the first slot is left
          // out, so a block counts as run through only once a look finds the runner among its
          // slots.
          if (!b->activeSelf() || !script || z < z0 + BlockScript::initialTrainGap || z >= z0 + 200) continue;
          // The runner stays in one block over several looks; only the first of them counts, and
          // that look fixes the speed stage recorded.
          if (!passedSeen_.insert({b->Id().id, z0}).second) continue;
          ++t.passed[b->name() + "|" + Orientation(*script, authored_, b->name()) + "|" + SpeedStage()];
        }
    }
    // Old keys can go once their z is far behind the runner.
    if (PlayerScript* r = PlayerScript::instance.get()) {
      // Ten block lengths back. Dropping these keys keeps the sets small over a long run, while
      // whatever is still near the runner keeps its key and is not counted twice.
      const float behind = r->transform().position().z - 2000;
      // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
      for (auto* set : {&blocksSeen_, &obstaclesSeen_, &passedSeen_})
        for (auto it = set->begin(); it != set->end();) it = it->second < behind ? set->erase(it) : std::next(it);
    }
  }
  // Must follow a scene reload: a new block or obstacle that matched an old id and z would
  // otherwise go uncounted.
  void SceneLoaded() {
    blocksSeen_.clear();
    obstaclesSeen_.clear();
    passedSeen_.clear();
  }

  // Where the runner died, as a line.
  std::string Death(engine::World& world, int scene, uint64_t seed, double t) const {
    using namespace brisko;
    std::ostringstream out;
    out << "scene " << scene << " seed " << seed << " at " << static_cast<long>(t) << " s:";
    PlayerScript* r = PlayerScript::instance.get();
    if (!r) return out.str() + " no runner";
    const engine::Vec3 p = r->transform().position();
    std::string where = " off every block";
    if (BlockManager* m = BlockManager::instance.get())
      if (engine::GameObject* all = m->blockContainer.get())
        for (engine::GameObject* b : all->children()) {
          auto* script = b->GetComponent<BlockScript>();
          const float z0 = b->transform().position().z;
          // Unlike the test in Look, this one includes the gap at the start of the block, since a
          // death there must be placed too.
          if (!b->activeSelf() || !script || p.z < z0 || p.z >= z0 + 200) continue;
          // Slots are 20 units long and start after the gap: 45 units past it gives floor(2.25),
          // slot 2. A death inside the gap gives a negative slot; without floor the cast would
          // round -0.25 to 0 and report the first slot.
          const int slot = static_cast<int>(std::floor((p.z - z0 - BlockScript::initialTrainGap) / 20));
          where = " block '" + b->name() + "' (" + Orientation(*script, authored_, b->name()) + ") slot " +
                  std::to_string(slot);
        }
    // This is the scale in force at the death, so slow time lowers it; the note further down tells
    // when that is the case.
    out << where << ", lane " << r->currentLane << " (from " << r->previousLane << "), x " << p.x << " y " << p.y
        << ", time scale " << Stage(world.time().timeScale);
    if (PlayerPowerManager* pw = PlayerPowerManager::instance.get()) {
      if (pw->isJetpackEnabled) out << ", jetpack on";
      if (pw->isJetPackJustTurnedOff) out << ", falling after the jetpack";
      if (pw->UsingSlowTimePowerup) out << ", slow time";
    }
    if (r->isRolling) out << ", rolling";
    if (r->hasJumpedFromGround) out << ", in a jump";
    return out.str();
  }

 private:
  const std::vector<brisko::BlockLayout>& authored_;
  std::set<std::pair<uint64_t, float>> blocksSeen_, obstaclesSeen_, passedSeen_;
};

// Plays one seed to its full time and fills the tally. The run goes through process-wide state
// such as Game::gameState and the instance pointers, which is why main gives each run a process of
// its own.
void PlayOne(int scene, uint64_t seed, double minutes, Tally& t) {
  const auto wallStart = std::chrono::steady_clock::now();
  brisko::app::Options options;
  options.headless = true;
  options.autoplay = true;
  options.prefsPath = ":memory:";
  options.scene = scene;
  options.seed = seed;
  options.fixedDt = gFrameSeconds;
  // Ten minutes at 1/60 s is 36000 frames. Rounding matters because the division can land just
  // below the whole number, and plain truncation would lose a frame.
  options.frames = std::lround(minutes * 60 / gFrameSeconds);
  brisko::app::RunSession session;
  std::ostringstream err;
  if (session.Open(options, /*windowed=*/false, err) != 0) {
    t.deaths.push_back("cannot start: " + err.str());
    return;
  }
  session.Start();
  const std::vector<brisko::BlockLayout> authored = Authored();
  Survey survey(authored);
  engine::World& world = session.world();
  // Whether the frame before was already a game over. Only the change into that state counts, so a
  // game over that lasts several frames is one death.
  bool over = false;
  while (!session.Done()) {
    session.BeginFrame();
    session.RunFrame(gFrameSeconds);
    brisko::app::RunSession::SkipScreenshots();
    session.EndFrame();
    ++t.frames;
    if (brisko::Game::gameState == brisko::GameState::Playing)
      t.stageSeconds[Stage(world.time().timeScale)] += world.time().deltaTime;
    if (session.framesRun() % kSurveyEvery == 0) survey.Look(t);
    const bool nowOver = brisko::Game::gameState == brisko::GameState::GameOver;
    if (nowOver && !over) {
      // Described before the scene is loaded again, while the runner and the blocks still stand
      // where it happened.
      t.deaths.push_back(survey.Death(world, scene, seed, session.elapsed()));
      // Play on: the restart a player would press.
      world.LoadScene(world.activeSceneIndex());
      survey.SceneLoaded();
    }
    over = nowOver;
  }
  t.seconds = session.elapsed();
  if (const brisko::app::Autoplay* a = session.autoplay()) t.botFrames = a->bot().framesTried();
  t.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

// One record a line, fields parted by tabs, in the form Merge reads back. Keys may hold spaces and
// bars, but a tab or a line break in one would split the record.
void Write(const Tally& t, std::FILE* f) {
  for (const auto& [k, n] : t.blocks) std::fprintf(f, "block\t%s\t%ld\n", k.c_str(), n);
  for (const auto& [k, n] : t.kinds) std::fprintf(f, "kind\t%s\t%ld\n", k.c_str(), n);
  for (const auto& [k, s] : t.stageSeconds) std::fprintf(f, "stage\t%s\t%.6f\n", k.c_str(), s);
  for (const auto& [k, n] : t.passed) std::fprintf(f, "passed\t%s\t%ld\n", k.c_str(), n);
  for (const std::string& d : t.deaths) std::fprintf(f, "death\t%s\n", d.c_str());
  std::fprintf(f, "seconds\t%.6f\nframes\t%ld\nbot\t%llu\nwall\t%.6f\n", t.seconds, t.frames, t.botFrames,
               t.wallSeconds);
}

// Adds one run's file to the totals. A file that cannot be opened yields no lines and so adds
// nothing; main learns of the failed run from the child's exit status.
void Merge(const std::string& path, Tally& all) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string what, key;
    std::getline(l, what, '\t');
    if (what == "death") {
      // The rest of the line is the description, with no number after it.
      std::getline(l, key);
      all.deaths.push_back(key);
      continue;
    }
    // Only these four records have a key before the number. "block", "side|mirrored", "12" adds 12
    // under "side|mirrored", while "frames", "36000" goes straight to the number.
    if (what == "block" || what == "kind" || what == "stage" || what == "passed") std::getline(l, key, '\t');
    double value = 0;
    l >> value;
    if (what == "block") all.blocks[key] += static_cast<long>(value);
    if (what == "kind") all.kinds[key] += static_cast<long>(value);
    if (what == "stage") all.stageSeconds[key] += value;
    if (what == "passed") all.passed[key] += static_cast<long>(value);
    if (what == "seconds") all.seconds += value;
    if (what == "frames") all.frames += static_cast<long>(value);
    if (what == "bot") all.botFrames += static_cast<unsigned long long>(value);
    if (what == "wall") all.wallSeconds += value;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 50, jobs = 4;
  uint64_t firstSeed = 1;
  double minutes = 10;
  std::vector<int> scenes;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Each flag takes a value, so this can be checked before the flag is even recognised.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "autoplay_bench: %s needs a value\n", flag.c_str());
      return 2;
    }
    const char* value = argv[++i];
    if (flag == "--seeds")
      seeds = std::atoi(value);
    else if (flag == "--first-seed")
      firstSeed = std::strtoull(value, nullptr, 10);
    else if (flag == "--minutes")
      minutes = std::atof(value);
    else if (flag == "--scene")
      scenes.push_back(std::atoi(value));
    else if (flag == "--jobs")
      jobs = std::atoi(value);
    else if (flag == "--fixed-dt")
      gFrameSeconds = std::atof(value);
    else {
      std::fprintf(stderr, "autoplay_bench: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  // The run scenes, not the whole list: the ad test screen comes after them.
  const int firstRun = brisko::content::RunSceneIndex(0);
  const int lastRun = brisko::content::RunSceneIndex(brisko::content::kMapCount - 1);
  if (scenes.empty())
    for (int s = firstRun; s <= lastRun; ++s) scenes.push_back(s);
  // The negated comparisons also turn away NaN, which atof can return and which would pass a plain
  // `minutes <= 0` test. Text that is no number reads as 0 and is refused as well.
  if (seeds < 1 || jobs < 1 || !(minutes > 0) || !(gFrameSeconds >= 0.001 && gFrameSeconds <= 0.1)) {
    std::fprintf(stderr,
                 "autoplay_bench: --seeds, --jobs and --minutes must be more than 0, --fixed-dt within 0.001 to "
                 "0.1\n");
    return 2;
  }
  for (int s : scenes)
    if (s < firstRun || s > lastRun) {
      std::fprintf(stderr, "autoplay_bench: scene %d is not a run scene\n", s);
      return 2;
    }

  struct Job {
    int scene;
    uint64_t seed;
    std::string file;
  };
  std::vector<Job> todo;
  const std::string dir = std::filesystem::temp_directory_path().string();
  for (int scene : scenes)
    for (int k = 0; k < seeds; ++k) {
      const uint64_t seed = firstSeed + static_cast<uint64_t>(k);
      // The path is built before the fork, with the parent's process id, so child and parent agree
      // on it and two benches running together do not collide.
      todo.push_back({scene, seed,
                      dir + "/brisko-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(scene) + "-" +
                          std::to_string(seed) + ".txt"});
    }

  const auto wallStart = std::chrono::steady_clock::now();
  std::printf("autoplay_bench: %zu runs of %.3g minutes (scenes", todo.size(), minutes);
  for (int s : scenes) std::printf(" %d", s);
  std::printf(", seeds %llu to %llu), %d at once\n", static_cast<unsigned long long>(firstSeed),
              static_cast<unsigned long long>(firstSeed + static_cast<uint64_t>(seeds) - 1), jobs);
  // Flushed before forking, so that no child inherits a copy of the text still in the buffer.
  std::fflush(stdout);
  size_t next = 0, running = 0;
  Tally all;
  int failedRuns = 0;
  // Fills the free places with children, then waits for one to end before starting another, so no
  // more than `jobs` run at once. The loop goes on after the last start until the remaining
  // children are collected.
  while (next < todo.size() || running > 0) {
    while (running < static_cast<size_t>(jobs) && next < todo.size()) {
      const Job& j = todo[next++];
      const pid_t pid = fork();
      if (pid == 0) {
        Tally t;
        PlayOne(j.scene, j.seed, minutes, t);
        std::FILE* f = std::fopen(j.file.c_str(), "w");
        if (!f) _exit(3);
        Write(t, f);
        // Needed for the data to reach the file: _exit does not flush stdio buffers. It also keeps
        // the child from running the exit handlers it inherited from the parent.
        std::fclose(f);
        _exit(0);
      }
      if (pid < 0) {
        std::perror("autoplay_bench: fork");
        return 2;
      }
      ++running;
    }
    int status = 0;
    if (wait(&status) > 0) {
      --running;
      // Counts a child killed by a signal as well as one that left with an error, such as the 3
      // for a file it could not open.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedRuns;
    }
  }
  // Read only after the children have ended, and in the order of the list, so deaths are printed
  // by scene and seed rather than by which run finished first.
  for (const Job& j : todo) {
    Merge(j.file, all);
    std::remove(j.file.c_str());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  const double hours = all.seconds / 3600;
  // The rate divides by the runs' own summed wall time, so it is the speed of a single run and is
  // not multiplied by the number of jobs.
  std::printf("autoplay_bench: %.2f hours of play in %ld frames, %.0f s of wall time (%.0f frames a second a run)\n",
              hours, all.frames, wall, all.wallSeconds > 0 ? static_cast<double>(all.frames) / all.wallSeconds : 0.0);
  std::printf("autoplay_bench: the bot tried %.1f frames of its picture per frame played\n",
              all.frames ? static_cast<double>(all.botFrames) / static_cast<double>(all.frames) : 0.0);
  std::printf("autoplay_bench: %zu deaths, %.2f deaths per hour (goal 0: %s)\n", all.deaths.size(),
              hours > 0 ? static_cast<double>(all.deaths.size()) / hours : 0.0, all.deaths.empty() ? "met" : "MISSED");
  for (const std::string& d : all.deaths) std::printf("autoplay_bench:   death: %s\n", d.c_str());
  if (failedRuns) std::printf("autoplay_bench: %d runs did not finish\n", failedRuns);

  std::printf("autoplay_bench: blocks met, by layout and orientation:\n");
  for (const auto& [k, n] : all.blocks) {
    const size_t bar = k.find('|');
    std::printf("autoplay_bench:   %6ld  %s, %s\n", n, k.substr(0, bar).c_str(), k.substr(bar + 1).c_str());
  }
  const std::vector<brisko::BlockLayout> authored = Authored();
  int missing = 0;
  for (const brisko::BlockLayout& l : authored) {
    if (l.name == "first") continue;
    const bool symmetric = l.lanes[0] == l.lanes[2];
    for (const char* o : {"as authored", "mirrored"}) {
      // Forms the same key as Survey::Look does through Orientation; the two spellings must stay
      // alike, or a layout that was met would be listed as never met.
      const std::string key = l.name + "|" + (symmetric ? "symmetric" : o);
      if (!all.blocks.count(key)) {
        std::printf("autoplay_bench:   never met: %s\n", key.c_str());
        ++missing;
      }
      // A symmetric layout has one key for both passes, so a second pass would report it twice.
      if (symmetric) break;
    }
  }
  // Every layout and orientation run through at every speed stage.
  std::map<std::string, std::pair<long, std::string>> fewest;  // stage: fewest passes, of what
  std::map<std::string, int> combos;
  for (const auto& [k, n] : all.passed) {
    // These keys have two bars, and the last one sets off the stage: "side|mirrored|1.3" splits
    // into "side|mirrored" and "1.3".
    const size_t bar = k.rfind('|');
    const std::string stage = k.substr(bar + 1), what = k.substr(0, bar);
    if (what.rfind("first|", 0) == 0) continue;
    // Keys in the map are unique, so this counts distinct layout orientations, not passes, and can
    // be set against `wanted`.
    ++combos[stage];
    // The first entry of a stage is taken as it is, and later ones replace it only when strictly
    // lower, so a tie keeps the earlier key. Combinations never run through have no entry here;
    // they show only as a count below `wanted`.
    auto [it, fresh] = fewest.try_emplace(stage, n, what);
    if (!fresh && n < it->second.first) it->second = {n, what};
  }
  int wanted = 0;
  // A symmetric layout can be met one way, the others two: 3 symmetric and 10 others would make
  // 23.
  for (const brisko::BlockLayout& l : authored)
    if (l.name != "first") wanted += l.lanes[0] == l.lanes[2] ? 1 : 2;
  for (const char* stage : {"1", "1.1", "1.3", "1.5"}) {
    const auto it = fewest.find(stage);
    std::string what = it == fewest.end() ? "" : it->second.second;
    std::replace(what.begin(), what.end(), '|', ' ');
    // A stage no run reached has no entry in either map: the lookup in `combos` then creates a 0,
    // and the fewest is printed as 0 with an empty name.
    std::printf("autoplay_bench: speed stage %s: %d of %d layout orientations run through, the fewest %ld times (%s)\n",
                stage, combos[stage], wanted, it == fewest.end() ? 0L : it->second.first, what.c_str());
  }
  std::printf("autoplay_bench: obstacles met:");
  for (const auto& [k, n] : all.kinds) std::printf(" %s %ld,", k.c_str(), n);
  std::printf("\nautoplay_bench: game seconds at each time scale:");
  for (const auto& [k, s] : all.stageSeconds) std::printf(" %s: %.0f,", k.c_str(), s);
  std::printf("\n");
  // Coverage is reported but does not affect the status; only deaths and runs that did not finish
  // do.
  return all.deaths.empty() && failedRuns == 0 ? 0 : 1;
}
