#include "app/RunSession.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameIdentity.h"
#include "app/Snapshot.h"
#include "app/TestBlocks.h"
#include "content/SceneList.h"
#include "engine/audio/Audio.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/host/RecorderHost.h"
#include "engine/net/Downloads.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/HostNames.h"

namespace brisko::app {

namespace {

void ClickButton(engine::World& world, const std::string& name, int line) {
  const std::string where = "script line " + std::to_string(line) + ": ";
  engine::GameObject* o = name.starts_with('@') ? nullptr : world.Find(name);
  if (name.starts_with('@')) {
    if (engine::Component* c = world.FindComponentByTypeName(name.substr(1))) o = c->gameObject();
  }
  if (!o) {
    engine::Debug::LogError(where + "click: no active object named '" + name + "'");
    return;
  }
  auto* button = o->GetComponent<engine::Button>();
  if (!button) {
    engine::Debug::LogError(where + "click: '" + name + "' has no button");
    return;
  }
  button->Press();
}

}  // namespace

RunSession::RunSession() = default;

RunSession::~RunSession() {
  // The world refers to the store and the host to the end.
  world_.reset();
  prefs_.reset();
  ADManager::launchRegion.reset();
  if (date_) engine::Clock::SetDevice(nullptr);
  if (audio_) engine::SetAudioBackend(nullptr);
  // The stored switches were applied to process-wide sound and vibration; the next run in
  // this process starts from the engine's own state, as a fresh launch does.
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Music, false);
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Effects, false);
  engine::Handheld::SetVibrationEnabled(true);
}

int RunSession::Open(const Options& options, bool windowed, std::ostream& err) {
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadScript(options.scriptPath, events_, error)) {
      err << "brisko: " << error << "\n";
      return 2;
    }
    scripted_ = true;
  }

  if (options.dumpPath == "-") {
    dump_ = &std::cout;
  } else if (!options.dumpPath.empty()) {
    dumpFile_.open(options.dumpPath, std::ios::out | std::ios::trunc);
    if (!dumpFile_) {
      err << "brisko: cannot write the dump file '" << options.dumpPath << "'\n";
      return 2;
    }
    dump_ = &dumpFile_;
  }

  {
    std::string error;
    if (!ApplyTestBlocks(options.testBlocksPath, error)) {
      err << "brisko: " << error << "\n";
      return 2;
    }
  }

  const size_t sceneCount = content::BuildSceneList().size();
  scene_ = options.scene.value_or(content::kStartScene);
  if (scene_ < 0 || scene_ >= static_cast<int>(sceneCount)) {
    err << "brisko: no scene with build index " << scene_ << " (the build has " << sceneCount << ")\n";
    return 2;
  }
  options_ = options;
  headless_ = !windowed;
  if (options.autoplay) autoplay_ = std::make_unique<Autoplay>();
  // From here on the log is the run's: the lines of start-up (the window, the sound
  // device) are in the first snapshot.
  engine::GlobalLog().Clear();
  engine::GlobalLog().SetEcho(options.verbose);
  engine::ClearScreenshotRequests();

  if (options.fixedDt)
    fixedDt_ = *options.fixedDt;
  else if (!windowed)
    fixedDt_ = kDefaultHeadlessDt;

  // A script without a length lasts until a second after its last event in both modes,
  // so that a windowed run of it ends on the same frame as the headless one.
  std::optional<double> seconds = options.seconds;
  if (!options.frames && !seconds) {
    if (!events_.empty())
      seconds = events_.back().time + 1.0;
    else if (!windowed || scripted_)
      seconds = kDefaultRunSeconds;
  }
  if (options.frames) {
    frameLimit_ = *options.frames;
  } else if (seconds && fixedDt_) {
    const double frames = std::ceil(*seconds / *fixedDt_ - kTimeEpsilon);
    if (!(frames <= kMaxRunFrames)) {
      err << "brisko: a run of " << *seconds << " s at " << *fixedDt_ << " s a frame is more than " << kMaxRunFrames
          << " frames\n";
      return 2;
    }
    frameLimit_ = std::max<int64_t>(1, static_cast<int64_t>(frames));
  } else if (seconds) {
    secondsLimit_ = *seconds;
  }
  return 0;
}

void RunSession::Start() {
  const std::string prefsPath =
      options_.prefsPath.empty() ? engine::DefaultPrefPath(kDataFolderName) : options_.prefsPath;
  prefs_ = engine::OpenPrefStore(prefsPath);
  if (!options_.prefs.empty()) {
    engine::PrefStore::Transaction seed(*prefs_);
    for (const auto& [key, value] : options_.prefs) prefs_->SetInt(key, value);
  }
  if (options_.date) {
    date_.emplace(*options_.date);
    engine::Clock::SetDevice(&*date_);
  }
  engine::Leaderboard::SetGameLeaderboard(kLeaderboardName);
  // Each run starts signed out, so a run plays the same whatever ran before it.
  engine::Leaderboard::SetConnected(false);
  if (headless_) {
    audio_ = std::make_unique<engine::RecordingAudio>();
    engine::SetAudioBackend(audio_.get());
  }
  world_ = std::make_unique<engine::World>(engine::World::Options{options_.seed, prefs_.get()});
  host_ = std::make_unique<engine::RecorderHost>();
  // A phone without ads that speaks English, until flags say otherwise.
  host_->SetAnswer("getGGtype", options_.ggtype);
  host_->SetAnswer("getLanguageType", HostLanguageType(options_.region));
  if (options_.adsFail) {
    // Headless, no video ever plays: each request is answered as failed. A window's own
    // host behind the recorder plays the failure itself.
    host_->onCall = [recorder = host_.get()](const engine::RecordedHostCall& call) {
      if (!recorder->inner() && call.operation == host::kShowVideo)
        recorder->Send(host::kADManagerObject, host::kOnVideoFailed);
    };
  }
  world_->SetHostBridge(host_.get());
  // Headless and scripted runs take their pictures from the asset folder at the next
  // frame and fetch nothing from the web, so that they replay frame for frame.
  engine::Downloads::Settings downloads;
  downloads.mode =
      options_.headless || scripted_ ? engine::Downloads::Mode::NextFrame : engine::Downloads::Mode::Worker;
  downloads.assetFolder = BRISKO_STREAMING_ASSETS_DIR;
  engine::Downloads::Of(*world_).Configure(std::move(downloads));
  ADManager::launchRegion = options_.region == AdRegion::CN    ? gnhw::CN
                            : options_.region == AdRegion::APP ? gnhw::APP
                                                               : gnhw::EN;
  // The window gives its own size each frame; until then, and headless, the size it opens at.
  world_->input().screenSize = {kHeadlessScreenWidth, kHeadlessScreenHeight};
  world_->SetSceneList(content::BuildSceneList());
  Game::ResetStatics();
  Game::OnLaunch();
  world_->LoadSceneImmediately(scene_);
}

bool RunSession::Done() const {
  if (frameLimit_) return framesRun_ >= *frameLimit_;
  // The first frame always runs, like the headless minimum of one frame.
  if (secondsLimit_) return framesRun_ > 0 && elapsed_ >= *secondsLimit_ - kTimeEpsilon;
  return false;
}

void RunSession::BeginFrame() {
  // With a fixed step the start is k * dt, not a running sum, so a frame starts at the same
  // time to the last bit in every run, whatever loop runs it.
  frameStart_ = fixedDt_ ? static_cast<double>(framesRun_) * *fixedDt_ : elapsed_;
  engine::World& world = *world_;
  engine::InputState& input = world.input();
  input.BeginFrame();
  dumpsThisFrame_.clear();
  // An event applies in the first frame whose start time is at or after its time.
  while (nextEvent_ < events_.size() && events_[nextEvent_].time <= frameStart_ + kTimeEpsilon) {
    const ScriptEvent& e = events_[nextEvent_++];
    switch (e.verb) {
      case ScriptEvent::Verb::Down:
        input.pointerWentDown = true;
        input.pointerHeld = true;
        input.pointerPosition = {e.x, e.y};
        break;
      case ScriptEvent::Verb::Up:
        input.pointerCameUp = true;
        input.pointerHeld = false;
        input.pointerPosition = {e.x, e.y};
        break;
      case ScriptEvent::Verb::Key:
        if (auto key = engine::KeyFromName(e.key)) input.PressKey(*key);
        break;
      case ScriptEvent::Verb::Message:
        world.QueueEvent([&world, &e] {
          if (!world.DeliverMessage(e.object, e.method, e.text))
            engine::Debug::LogError("script line " + std::to_string(e.line) + ": message " + e.method + " to '" +
                                    e.object + "' was not delivered");
        });
        break;
      case ScriptEvent::Verb::Click:
        world.QueueEvent([&world, name = e.object, line = e.line] { ClickButton(world, name, line); });
        break;
      case ScriptEvent::Verb::Dump: dumpsThisFrame_.push_back(e.names); break;
    }
  }
}

void RunSession::RunFrame(double realDt) {
  const double dt = fixedDt_ ? *fixedDt_ : realDt;
  // The bot presses last, over the script's and the window's input, as a player would.
  if (autoplay_) autoplay_->Play(*world_, dt);
  world_->Frame(static_cast<float>(dt));
  ++framesRun_;
  elapsed_ = fixedDt_ ? static_cast<double>(framesRun_) * *fixedDt_ : elapsed_ + dt;
}

void RunSession::EndFrame() {
  for (const auto& names : dumpsThisFrame_) WriteSnapshot(names);
  dumpsThisFrame_.clear();
  // Without a dump nobody reads the host's calls: the recorder reuses its first slot
  // instead of keeping an hour's banner requests.
  if (!dump_) host_->MarkRead();
}

int RunSession::Finish(std::ostream& err) {
  // The last snapshot shows how the run ended.
  WriteSnapshot({});
  if (!dump_) return 0;
  dump_->flush();
  if (!*dump_) {
    err << "brisko: could not write all snapshots to '" << options_.dumpPath << "'\n";
    return 2;
  }
  return 0;
}

void RunSession::SkipScreenshots() {
  engine::ScreenshotRequest r;
  while (engine::TakeScreenshotRequest(r)) engine::Debug::Log("screenshot skipped (no window): " + r.fileName);
}

void RunSession::WriteSnapshot(const std::vector<std::string>& names) {
  // Once a write has failed the dump is lost; the run goes on and Finish says so.
  if (!dump_ || !*dump_) return;
  *dump_ << SnapshotLine(MakeSnapshot(*world_, names, logCursor_, host_.get())) << "\n";
}

}  // namespace brisko::app
