// The window of the game: an SDL window with an OpenGL ES 3.0 context, its events turned
// into the world's input, fullscreen on F11, and the gamepads SDL knows.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/PlatformInput.h"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

class World;

struct PlatformOptions {
  std::string title;  // given by the app
  int width = 540;    // window size in screen units; portrait, as on a phone
  int height = 960;
  // Off for fixed-step runs: they should go as fast as they can, not at the screen's rate.
  bool vsync = true;
};

class SdlPlatform {
 public:
  SdlPlatform();
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window and makes its GL context current. On failure `error` is one line:
  // "cannot open a window: <why>" or "no OpenGL ES 3.0 context: <why>".
  bool Open(const PlatformOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Handles every waiting event. Pointer, keys and focus reach `world` only with
  // `liveInput`; a scripted run takes its input from the script alone so that it plays out
  // as it does headless. Also sets the world's input().screenSize to the drawable size.
  void PumpEvents(World& world, bool liveInput);
  bool quitRequested() const { return quit_; }
  bool minimized() const;
  // Sleeps a little while the window is minimised, where presenting may not wait for the
  // screen and the loop would spin.
  void WaitIfHidden();

  // The GL drawable in pixels (larger than the window on hi-DPI screens).
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  void Present();

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);

  const char* videoDriver() const;
  PlatformInput& input() { return input_; }

 private:
  void UpdateSizes();
  void OpenController(int deviceIndex);
  void CloseController(int instanceId);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlStarted_ = false;
  bool controllersStarted_ = false;
  bool quit_ = false;
  bool fullscreen_ = false;
  int drawableW_ = 0, drawableH_ = 0;
  PlatformInput input_;
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace engine
