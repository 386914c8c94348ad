// One run of the game from the command line, the same with a window or without: the
// preference store, the world on its start scene, the script's events applied frame by
// frame, the snapshots, and how long the run lasts. The headless and the windowed loop
// only differ in what they do around World::Frame (pump window events, draw, present).
//
//   RunSession s;
//   if (int status = s.Open(options, windowed, err)) return status;
//   /* open the window */
//   s.Start();
//   while (!s.Done()) { s.BeginFrame(); /* window input */ s.RunFrame(dt); /* draw */ s.EndFrame(); }
//   return s.Finish(err);
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/core/FixedClock.h"

namespace engine {
class World;
class PrefStore;
class RecorderHost;
class RecordingAudio;
}  // namespace engine

namespace brisko::app {

class Autoplay;

inline constexpr double kDefaultHeadlessDt = 1.0 / 60.0;
inline constexpr double kDefaultRunSeconds = 10.0;
// The longest run a fixed step may ask for, in frames; more is a mistake, not a run.
inline constexpr double kMaxRunFrames = 1e12;
// The screen a headless run lays its interface out for: the window's opening size, so that
// both runs lay it out alike.
inline constexpr float kHeadlessScreenWidth = 540, kHeadlessScreenHeight = 960;
// Times closer than this count as equal, so that 0.5 s falls in the frame starting at
// 30 * (1/60) s whatever the rounding.
inline constexpr double kTimeEpsilon = 1e-9;

class RunSession {
 public:
  RunSession();
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // Loads the script, opens the dump file and checks the start scene, so that bad input
  // is told before a window is tried. Returns 0, or the exit status (2) with the reason
  // written to `err`. `windowed` only changes the run's length when none is given or
  // implied by a script: headless runs stop after 10 s, a window stays until closed.
  int Open(const Options& options, bool windowed, std::ostream& err);
  // Opens the preference store and builds the world on the start scene.
  void Start();

  engine::World& world() { return *world_; }
  // The host the world calls: it records every call (the snapshot's `host` field reads
  // it) and answers queries from its settings. A window puts its own host behind it
  // (SetInner), so both runs record the same calls.
  engine::RecorderHost& host() { return *host_; }
  // Input comes from the script alone; the window's own input is left out, so the run
  // plays out as it does headless.
  bool scripted() const { return scripted_; }
  // The frame time every frame lasts, when fixed (always headless, --fixed-dt windowed).
  std::optional<double> fixedDt() const { return fixedDt_; }

  // The run has lasted as long as asked (never, for a window without a length).
  bool Done() const;
  // Starts frame framesRun()+1: clears the last frame's input edges and applies the
  // script events due at its start.
  void BeginFrame();
  // Runs the frame: `realDt` seconds, or the fixed frame time when there is one. The
  // frame itself routes the pointer (the interface first, then 3D objects, then the game).
  void RunFrame(double realDt);
  // Writes the snapshots the frame's `dump` events asked for.
  void EndFrame();
  // Writes the closing snapshot and flushes the dump; returns the exit status, 2 when the
  // dump could not be written in full (said on `err`).
  int Finish(std::ostream& err);

  // Logs every waiting screenshot request as skipped: a headless run has no picture.
  static void SkipScreenshots();

  int64_t framesRun() const { return framesRun_; }
  // Real seconds from the start of the first frame to the start of the next one.
  double elapsed() const { return elapsed_; }
  // The bot at the controls with --autoplay, else null.
  const Autoplay* autoplay() const { return autoplay_.get(); }

 private:
  void WriteSnapshot(const std::vector<std::string>& names);

  Options options_;
  int scene_ = 0;

  std::vector<ScriptEvent> events_;
  size_t nextEvent_ = 0;
  std::ofstream dumpFile_;
  std::ostream* dump_ = nullptr;
  std::unique_ptr<engine::PrefStore> prefs_;
  // The calendar of --date, installed while the session runs.
  std::optional<engine::FixedClock> date_;
  std::unique_ptr<engine::RecorderHost> host_;
  // A headless run plays into a recorder of its own while it runs, so that its sounds and
  // vibrations do not pile up in the process-wide one that other code of the process reads.
  std::unique_ptr<engine::RecordingAudio> audio_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<Autoplay> autoplay_;
  bool scripted_ = false;
  bool headless_ = false;
  std::optional<double> fixedDt_;
  std::optional<int64_t> frameLimit_;
  std::optional<double> secondsLimit_;
  int64_t framesRun_ = 0;
  double elapsed_ = 0;
  double frameStart_ = 0;
  uint64_t logCursor_ = 0;
  std::vector<std::vector<std::string>> dumpsThisFrame_;
};

}  // namespace brisko::app
