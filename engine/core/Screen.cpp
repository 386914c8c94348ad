/*
 * Keeps the last orientation in file-wide state and forwards every set to the installed handler.
 */
#include "engine/core/Screen.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine::Screen {

namespace {
ScreenOrientation current = ScreenOrientation::Portrait;
std::function<void(ScreenOrientation)> handler;
bool saidIgnored = false;
}  // namespace

ScreenOrientation orientation() { return current; }

void SetOrientation(ScreenOrientation orientation) {
  // Stored before the handler runs, so orientation() already returns the new value inside it.
  current = orientation;
  if (handler) {
    handler(orientation);
    return;
  }
  if (!saidIgnored) {
    saidIgnored = true;
    Debug::Log("Screen: this platform does not turn its screen; orientation changes are kept but not applied");
  }
}

// Does not replay the current orientation; the handler first runs at the next SetOrientation.
void SetOrientationHandler(std::function<void(ScreenOrientation)> h) { handler = std::move(h); }

}  // namespace engine::Screen
