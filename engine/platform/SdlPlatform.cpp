/*
 * Owns the SDL window, its OpenGL ES 3.0 context and the opened gamepads. Open builds them in
 * stages and Close undoes whichever stages were reached. In between, PumpEvents drains SDL's queue
 * through input_, which writes keys and pointer into the world's input and hands back window
 * matters such as quitting, fullscreen and gamepads, to be carried out here. Sizes are measured
 * before and after the queue, because pointer scaling and layout depend on them.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::string SdlError() {
  // SDL's error text is empty when no error was set, so a fixed text keeps the message readable.
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown error";
}
}  // namespace

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() { Close(); }

bool SdlPlatform::Open(const PlatformOptions& options, std::string& error) {
  // Opening again starts from nothing, so no earlier window or context is leaked.
  Close();
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = "cannot open a window: " + SdlError();
    return false;
  }
  sdlStarted_ = true;

  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags | SDL_WINDOW_OPENGL);
  if (!window_) {
    // A driver without GL refuses the GL window itself; a plain window tells whether the
    // window or the GL is what is missing, which is what the user needs to hear.
    const std::string why = SdlError();
    // The reason was copied above because this second attempt can overwrite SDL's error text. The
    // probe window stays hidden so that it does not flash up.
    SDL_Window* plain = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options.width, options.height, SDL_WINDOW_HIDDEN);
    if (plain) {
      SDL_DestroyWindow(plain);
      error = "no OpenGL ES 3.0 context: " + why;
    } else {
      error = "cannot open a window: " + why;
    }
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = "no OpenGL ES 3.0 context: " + SdlError();
    Close();
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    error = "no OpenGL ES 3.0 context: " + SdlError();
    Close();
    return false;
  }
  // Missing vsync is logged but does not fail the opening.
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
    Debug::Log("window: no vsync (" + SdlError() + ")");

  // A machine without gamepad support still plays with keys and pointer.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    controllersStarted_ = true;
  else
    Debug::Log("window: no gamepads (" + SdlError() + ")");

  quit_ = false;
  fullscreen_ = false;
  UpdateSizes();
  return true;
}

// Releases in reverse order of creation: gamepads before their subsystem, the context before its
// window, SDL last. Each handle or flag is reset, so a half-finished Open can be undone and a
// second call does nothing.
void SdlPlatform::Close() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  controllersStarted_ = false;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

void SdlPlatform::UpdateSizes() {
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  // A minimised window reports 0x0; the game keeps laying out for the last real size.
  if (dw > 0 && dh > 0) {
    drawableW_ = dw;
    drawableH_ = dh;
  }
  // With a window 540 wide and a drawable 1080 wide, one mouse unit becomes two pixels.
  input_.SetSizes(ww, wh, drawableW_, drawableH_);
}

void SdlPlatform::PumpEvents(World& world, bool liveInput) {
  if (!window_) return;
  UpdateSizes();
  // A null input keeps real keys and pointer out of a scripted run, while window events are still
  // handled.
  InputState* input = liveInput ? &world.input() : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Measured at once, so that pointer events later in the queue are scaled by the new size.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateSizes();
    const PlatformAction a = input_.Handle(e, input);
    switch (a.kind) {
      case PlatformAction::Kind::None: break;
      case PlatformAction::Kind::Quit: quit_ = true; break;
      case PlatformAction::Kind::ToggleFullscreen: SetFullscreen(!fullscreen_); break;
      case PlatformAction::Kind::FocusLost:
      case PlatformAction::Kind::FocusGained:
        // A scripted run is not told about focus, so switching windows does not disturb it.
        if (liveInput) world.PostApplicationFocus(a.kind == PlatformAction::Kind::FocusGained);
        break;
      case PlatformAction::Kind::ControllerAdded: OpenController(a.device); break;
      case PlatformAction::Kind::ControllerRemoved: CloseController(a.device); break;
    }
  }
  UpdateSizes();
  // The layout follows the window even when a script plays the input.
  world.input().screenSize = Vec2{static_cast<float>(drawableW_), static_cast<float>(drawableH_)};
}

bool SdlPlatform::minimized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void SdlPlatform::WaitIfHidden() {
  // A loop that calls this once per turn makes at most about 50 turns a second while minimised.
  if (minimized()) SDL_Delay(20);
}

void SdlPlatform::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void SdlPlatform::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::Log("window: cannot change fullscreen (" + SdlError() + ")");
    return;
  }
  // Set only after SDL agreed, so after a failure the next toggle asks for the same mode again.
  fullscreen_ = on;
  UpdateSizes();
}

const char* SdlPlatform::videoDriver() const {
  const char* d = sdlStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

void SdlPlatform::OpenController(int deviceIndex) {
  if (!controllersStarted_ || !SDL_IsGameController(deviceIndex)) return;
  // Device indices shift as gamepads come and go, so an open one is recognised by its instance id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : controllers_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Debug::Log(std::string("gamepad connected: ") + (name ? name : "unnamed"));
  }
}

void SdlPlatform::CloseController(int instanceId) {
  // Removal reports the instance id, not the device index used for opening. An id that matches no
  // opened gamepad is ignored.
  auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId;
  });
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(*it);
  controllers_.erase(it);
  Debug::Log("gamepad disconnected");
}

}  // namespace engine
