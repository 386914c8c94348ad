// brisko in the browser. The page's main loop drives the same run as the desktop window
// (RunSession): SDL's window, input and sound, the renderer, and the desktop host's ad
// screens drawn over the game; the saved data lives in the browser's IndexedDB. With
// --headless among the page's arguments it runs a scenario instead, as `brisko --headless`
// does, and leaves its snapshots in the page's file system for the page to read.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/DesktopHost.h"
#include "app/DesktopHostView.h"
#include "app/GameIdentity.h"
#include "app/Options.h"
#include "app/RunSession.h"
#include "app/ScenarioRunner.h"
#include "app/Snapshot.h"
#include "content/Sounds.h"
#include "content/Sprites.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlLinkOpener.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WebPage.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/render/gl/Renderer.h"

namespace brisko::app {

namespace {

// The page learns how the program ended (a scenario, or a game that could not start).
EM_JS(void, brisko_web_exit, (int status), { Module.briskoExitStatus = status; });

class WebGame {
 public:
  explicit WebGame(const Options& options)
      : options_(options), desktopHost_(HostSettings(options)), hostView_(desktopHost_) {}

  ~WebGame() { engine::SetAudioBackend(nullptr); }
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // Returns 0, or the exit status with the reason written to `err`.
  int Open(std::ostream& err) {
    desktopHost_.openLink = engine::OpenURL;
    // A page cannot close its own tab: the host's exit is told, and the game plays on.
    desktopHost_.requestExit = [] { engine::Debug::Log("web: exit asked for; the page stays open"); };
    if (int status = session_.Open(options_, /*windowed=*/true, err)) return status;
    // No threads in the browser: the assets are made before the window, not beside it.
    renderer_.PrepareAssets();
    content::RegisterSounds();
    engine::MakeAllClips();
    content::RegisterGameSprites();
    engine::PlatformOptions windowOptions;
    windowOptions.title = kGameTitle;
    windowOptions.vsync = true;
    std::string error;
    if (!platform_.Open(windowOptions, error)) {
      err << "brisko: " << error << "\n";
      return 1;
    }
    if (!renderer_.Init(&error)) {
      err << "brisko: the renderer cannot start: " << error << "\n";
      return 1;
    }
    renderer_.SetOverlay(&hostView_);
    prefsPath_ = options_.prefsPath.empty() ? engine::DefaultPrefPath(kDataFolderName) : options_.prefsPath;
    session_.Start();
    session_.host().SetInner(&desktopHost_);
    desktopHost_.onCoverChanged = [this](bool covered) { session_.world().PostApplicationFocus(!covered); };
    if (!session_.scripted()) {
      engine::SetLinkOpener(engine::SdlOpenURL);
      // Another tab, the phone's home screen or its screen going off: the run pauses, as
      // on a focus loss on a phone.
      page_.onVisibilityChanged = [this](bool visible) { session_.world().PostApplicationFocus(visible); };
    }
    page_.SaveIfChanged(prefsPath_);
    return 0;
  }

  void Frame() {
    if (session_.Done() || platform_.quitRequested()) {
      Finish();
      return;
    }
    session_.BeginFrame();
    platform_.PumpEvents(session_.world(), !session_.scripted());
    engine::InputState& input = session_.world().input();
    // Browsers let a page make sound only once the player has touched it.
    if (!audioStarted_ && (input.pointerWentDown || input.keysDown.any())) StartAudio();
    desktopHost_.TakeInput(input);
    const double now = emscripten_get_now();
    // The first frame has no previous one to measure from; it lasts a nominal 1/60 s.
    const double realDt = session_.framesRun() == 0 ? kDefaultHeadlessDt : (now - lastMs_) / 1000.0;
    lastMs_ = now;
    session_.RunFrame(realDt);
    const int w = platform_.drawableWidth(), h = platform_.drawableHeight();
    renderer_.RenderFrame(session_.world(), w, h);
    platform_.Present();
    if (session_.framesRun() == 1) engine::WebPage::MarkFirstFrame();
    // A page has no folder to write pictures to.
    RunSession::SkipScreenshots();
    session_.EndFrame();
    page_.SaveIfChanged(prefsPath_);
  }

  // The state as the scenario runner's snapshot has it (without the host calls, which
  // the run's own snapshots report).
  const std::string& Snapshot() {
    snapshotText_ = SnapshotLine(MakeSnapshot(session_.world(), {}, hookLogCursor_));
    return snapshotText_;
  }

 private:
  static DesktopHost::Settings HostSettings(const Options& options) {
    DesktopHost::Settings s;
    s.ggtype = options.ggtype;
    s.languageType = HostLanguageType(options.region);
    s.videosFail = options.adsFail;
    return s;
  }

  void StartAudio() {
    audioStarted_ = true;
    std::string error;
    if (audio_.Open(error)) {
      engine::SetAudioBackend(&audio_);
    } else {
      engine::Debug::Log("audio: no output device (" + error + "); running silent");
    }
  }

  void Finish() {
    emscripten_cancel_main_loop();
    const int status = session_.Finish(std::cerr);
    engine::SetAudioBackend(nullptr);
    engine::SetLinkOpener(nullptr);
    engine::WebPage::Save();
    brisko_web_exit(status);
  }

  Options options_;
  // Made before the session so that it outlives the world, which hands it back its
  // message queue when it goes.
  DesktopHost desktopHost_;
  DesktopHostView hostView_;
  RunSession session_;
  engine::SdlPlatform platform_;
  // Declared after the platform so that it goes while the GL context is still there.
  engine::Renderer renderer_;
  engine::SdlAudio audio_;
  engine::WebPage page_;
  std::string prefsPath_;
  bool audioStarted_ = false;
  double lastMs_ = 0;
  uint64_t hookLogCursor_ = 0;
  std::string snapshotText_;
};

std::unique_ptr<WebGame> gGame;

void RunFrame() {
  // No exception may reach the browser's loop: the frame itself already catches what a
  // component throws, so anything here is the loop's own failure.
  try {
    gGame->Frame();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("web: frame failed: ") + e.what());
  }
}

}  // namespace

}  // namespace brisko::app

extern "C" {
// The page's test hook: the running game's state as one JSON line ("null" before it runs).
EMSCRIPTEN_KEEPALIVE const char* brisko_snapshot() {
  if (!brisko::app::gGame) return "null";
  return brisko::app::gGame->Snapshot().c_str();
}
}

int main(int argc, char** argv) {
  using namespace brisko::app;
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "brisko: " << error << "\n";
    brisko_web_exit(2);
    return 2;
  }
  if (options.headless) {
    const int status = RunHeadless(options, std::cerr);
    brisko_web_exit(status);
    return status;
  }
  gGame = std::make_unique<WebGame>(options);
  if (int status = gGame->Open(std::cerr)) {
    brisko_web_exit(status);
    return status;
  }
  // Never returns: the browser calls a frame at each screen refresh from here on.
  emscripten_set_main_loop(&RunFrame, 0, true);
  return 0;
}
