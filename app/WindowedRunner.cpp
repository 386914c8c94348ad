#include "app/WindowedRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/DesktopHost.h"
#include "app/DesktopHostView.h"
#include "app/GameIdentity.h"
#include "app/RunSession.h"
#include "content/Sounds.h"
#include "content/Sprites.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlLinkOpener.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/PngWriter.h"
#include "engine/render/gl/Renderer.h"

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

// Web addresses go to the system browser while the window is open. A scripted run plays
// the script alone and opens nothing outside itself, as headless.
struct LinkOpenerScope {
  explicit LinkOpenerScope(bool live) {
    if (live) engine::SetLinkOpener(engine::SdlOpenURL);
  }
  ~LinkOpenerScope() { engine::SetLinkOpener(nullptr); }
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

// True once the background open of the sound device has finished; a failure puts the
// silent back end in its place and says so in the log.
bool SettleAudio(engine::SdlAudio& audio, bool wait) {
  std::string error;
  switch (audio.Settle(error, wait)) {
    case engine::SdlAudio::State::Opening: return false;
    case engine::SdlAudio::State::Failed:
      engine::SetAudioBackend(nullptr);
      engine::Debug::Log("audio: no output device (" + error + "); running silent");
      return true;
    default: return true;
  }
}

// Resident set size from /proc (0 where there is none).
int64_t ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int64_t PeakResidentKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// The value below which `share` of the sorted values lie.
double Percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

void Summarise(std::vector<double>& frameMs, WindowedStats& stats) {
  std::sort(frameMs.begin(), frameMs.end());
  stats.frameMsMedian = Percentile(frameMs, 0.5);
  stats.frameMsP99 = Percentile(frameMs, 0.99);
  stats.frameMsMax = frameMs.empty() ? 0 : frameMs.back();
}

}  // namespace

void PrintStats(const WindowedStats& s, std::ostream& out) {
  char line[256];
  std::snprintf(line, sizeof line, "stats: %lld frames, frame time median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                static_cast<long long>(s.frames), s.frameMsMedian, s.frameMsP99, s.frameMsMax);
  out << line;
  std::snprintf(line, sizeof line, "stats: %d draws a frame (at most %d), %d triangles\n", s.drawCalls, s.maxDrawCalls,
                s.triangles);
  out << line;
  std::snprintf(line, sizeof line, "stats: first frame after %.0f ms\n", s.firstFrameMs);
  out << line;
  std::snprintf(
      line, sizeof line, "stats: resident memory %.1f MB after %lld frames, %.1f MB at the end, peak %.1f MB\n",
      static_cast<double>(s.residentEarlyKb) / 1024, static_cast<long long>(std::min(s.frames, kEarlyResidentFrame)),
      static_cast<double>(s.residentEndKb) / 1024, static_cast<double>(s.residentPeakKb) / 1024);
  out << line;
  if (s.residentHalfKb > 0) {
    std::snprintf(line, sizeof line, "stats: resident memory %.1f MB half-way, after %lld frames\n",
                  static_cast<double>(s.residentHalfKb) / 1024, static_cast<long long>(s.halfFrame));
    out << line;
  }
}

double MillisecondsSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
}

int RunWindowed(const Options& options, std::ostream& err, WindowedStats* stats) {
  WindowedStats measured;
  // The phone host's part on screen. Made before the session so that it outlives the
  // world, which hands it back its message queue when it goes.
  DesktopHost::Settings hostSettings;
  hostSettings.ggtype = options.ggtype;
  hostSettings.languageType = HostLanguageType(options.region);
  hostSettings.videosFail = options.adsFail;
  DesktopHost desktopHost(hostSettings);
  DesktopHostView hostView(desktopHost);
  bool exitRequested = false;
  desktopHost.requestExit = [&exitRequested] { exitRequested = true; };
  // Logged alike in every run; the browser opens only for a live one (LinkOpenerScope).
  desktopHost.openLink = engine::OpenURL;
  RunSession session;
  if (int status = session.Open(options, /*windowed=*/true, err)) return status;

  engine::SdlPlatform platform;
  // Declared after the platform so that it goes while the GL context is still there.
  engine::Renderer renderer;
  // Pixels, meshes, sounds and sprites are made on the CPU while SDL makes the window and
  // the context; the scene, built after the join, finds the sounds and sprites made. The
  // future's destructor waits, whichever way this function returns.
  std::future<void> assets = std::async(std::launch::async, [&renderer] {
    renderer.PrepareAssets();
    content::RegisterSounds();
    engine::MakeAllClips();
    content::RegisterGameSprites();
  });
  engine::PlatformOptions windowOptions;
  windowOptions.title = kGameTitle;
  windowOptions.vsync = !options.fixedDt;
  windowOptions.width = options.windowWidth;
  windowOptions.height = options.windowHeight;
  std::string error;
  const bool windowOpen = platform.Open(windowOptions, error);
  assets.get();
  if (!windowOpen) {
    err << "brisko: " << error << "\n";
    return 1;
  }
  // The sound server can take a tenth of a second to answer; the first frame does not wait.
  engine::SdlAudio audio;
  AudioBackendScope audioScope;
  audio.OpenInBackground();
  engine::SetAudioBackend(&audio);
  bool audioSettled = false;

  if (!renderer.Init(&error)) {
    err << "brisko: the renderer cannot start: " << error << "\n";
    return 1;
  }
  Screenshots screenshots(renderer, options.screenshotDir);
  renderer.SetOverlay(&hostView);

  std::vector<double> frameMs;
  if (options.stats) frameMs.reserve(static_cast<size_t>(options.frames.value_or(36000)));

  if (options.frames) measured.halfFrame = *options.frames / 2;
  session.Start();
  // Behind the recorder, so that the window records the same calls as a headless run.
  session.host().SetInner(&desktopHost);
  // A screen over the game is a focus loss for the run: it pauses, as on a phone.
  desktopHost.onCoverChanged = [&session](bool covered) { session.world().PostApplicationFocus(!covered); };
  LinkOpenerScope links(!session.scripted());
  Clock::time_point last = Clock::now();
  while (!session.Done()) {
    session.BeginFrame();
    platform.PumpEvents(session.world(), !session.scripted());
    if (platform.quitRequested() || exitRequested) break;
    // The host's screens lie over the game: they take the pointer before the interface.
    desktopHost.TakeInput(session.world().input());
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure from; it lasts a nominal 1/60 s.
    const double realDt =
        session.framesRun() == 0 ? kDefaultHeadlessDt : std::chrono::duration<double>(now - last).count();
    if (options.stats && session.framesRun() > 0)
      frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (!audioSettled) audioSettled = SettleAudio(audio, /*wait=*/false);
    session.RunFrame(realDt);

    const int w = platform.drawableWidth(), h = platform.drawableHeight();
    renderer.RenderFrame(session.world(), w, h);
    platform.Present();
    const engine::Renderer::Stats& drawn = renderer.lastFrameStats();
    measured.drawCalls = drawn.drawCalls;
    measured.triangles = drawn.triangles;
    measured.maxDrawCalls = std::max(measured.maxDrawCalls, drawn.drawCalls);
    if (session.framesRun() == kEarlyResidentFrame) measured.residentEarlyKb = ResidentKb();
    if (session.framesRun() == measured.halfFrame) measured.residentHalfKb = ResidentKb();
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
  // A run shorter than the device takes to open still says how the sound went.
  if (!audioSettled) SettleAudio(audio, /*wait=*/true);
  const int status = session.Finish(err);
  measured.frames = session.framesRun();
  measured.residentEndKb = ResidentKb();
  if (measured.residentEarlyKb == 0) measured.residentEarlyKb = measured.residentEndKb;
  measured.residentPeakKb = std::max(PeakResidentKb(), measured.residentEndKb);
  if (options.stats) {
    Summarise(frameMs, measured);
    PrintStats(measured, err);
  }
  if (stats) *stats = measured;
  return status;
}

}  // namespace brisko::app
