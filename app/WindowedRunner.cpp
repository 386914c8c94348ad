#include "app/WindowedRunner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameIdentity.h"
#include "app/RunSession.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"

namespace brisko::app {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are made, before main: the nearest the program itself
// can get to the moment the process started.
const Clock::time_point gProcessStart = Clock::now();

// Restores the silent back end before the SDL one goes, whatever way the run ends.
struct AudioBackendScope {
  ~AudioBackendScope() { engine::SetAudioBackend(nullptr); }
};

class Screenshots {
 public:
  Screenshots(engine::Renderer& renderer, std::string dir) : renderer_(renderer), dir_(std::move(dir)) {}

  // Takes every request of the frame just presented: the same world drawn again at
  // superSize times the drawable size.
  int TakeAll(engine::World& world, int width, int height) {
    int written = 0;
    engine::ScreenshotRequest r;
    while (engine::TakeScreenshotRequest(r)) written += Take(world, width, height, r) ? 1 : 0;
    return written;
  }

 private:
  bool Take(engine::World& world, int width, int height, const engine::ScreenshotRequest& r) {
    std::string path, error;
    if (!engine::ScreenshotPath(dir_, r.fileName, path, error)) return Fail(r.fileName, error);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(dir_, ec);
      if (ec) return Fail(path, "cannot make the folder '" + dir_ + "': " + ec.message());
    }
    const int w = width * r.superSize, h = height * r.superSize;
    if (!renderer_.RenderToPixels(world, w, h, pixels_))
      return Fail(path, "cannot draw " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    if (!engine::WritePng(path, w, h, pixels_, &error)) return Fail(path, error);
    engine::Debug::Log("screenshot written: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
  }

  static bool Fail(const std::string& what, const std::string& why) {
    engine::Debug::LogError("screenshot " + what + " not written: " + why);
    return false;
  }

  engine::Renderer& renderer_;
  std::string dir_;
  std::vector<uint8_t> pixels_;
};

}  // namespace

double MillisecondsSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
}

int RunWindowed(const Options& options, std::ostream& err, WindowedStats* stats) {
  WindowedStats measured;
  RunSession session;
  if (int status = session.Open(options, /*windowed=*/true, err)) return status;

  engine::SdlPlatform platform;
  engine::PlatformOptions windowOptions;
  windowOptions.title = kGameTitle;
  windowOptions.vsync = !options.fixedDt;
  std::string error;
  if (!platform.Open(windowOptions, error)) {
    err << "brisko: " << error << "\n";
    return 1;
  }
  engine::Renderer renderer;
  if (!renderer.Init(&error)) {
    err << "brisko: the renderer cannot start: " << error << "\n";
    return 1;
  }
  Screenshots screenshots(renderer, options.screenshotDir);

  engine::SdlAudio audio;
  AudioBackendScope audioScope;
  if (audio.Open(error)) {
    engine::SetAudioBackend(&audio);
  } else {
    engine::Debug::Log("audio: no output device (" + error + "); running silent");
  }

  session.Start();
  Clock::time_point last = Clock::now();
  while (!session.Done()) {
    session.BeginFrame();
    platform.PumpEvents(session.world(), !session.scripted());
    if (platform.quitRequested()) break;
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure from; it lasts a nominal 1/60 s.
    const double realDt =
        session.framesRun() == 0 ? kDefaultHeadlessDt : std::chrono::duration<double>(now - last).count();
    last = now;
    session.RunFrame(realDt);

    const int w = platform.drawableWidth(), h = platform.drawableHeight();
    renderer.RenderFrame(session.world(), w, h);
    platform.Present();
    if (session.framesRun() == 1) {
      measured.firstFrameMs = MillisecondsSinceProcessStart();
      measured.drawableWidth = w;
      measured.drawableHeight = h;
      // Straight to the terminal, not the log: a time differs from run to run and the log
      // goes into snapshots that must not.
      if (options.verbose)
        err << "first frame after " << std::lround(measured.firstFrameMs) << " ms (" << w << "x" << h << " pixels, "
            << platform.videoDriver() << ")\n";
    }
    measured.screenshotsWritten += screenshots.TakeAll(session.world(), w, h);
    session.EndFrame();
    if (!session.fixedDt()) platform.WaitIfHidden();
  }
  session.Finish();
  measured.frames = session.framesRun();
  if (stats) *stats = measured;
  return 0;
}

}  // namespace brisko::app
