// The device screen's settings that game code may change: its orientation. A platform that
// can turn its screen installs a handler; without one (the desktop window, headless runs)
// the setting is kept, and the first change says once in the log that nothing turns.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

enum class ScreenOrientation : uint8_t { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

namespace Screen {
ScreenOrientation orientation();
void SetOrientation(ScreenOrientation orientation);
// The platform's side: called with each change (null: none).
void SetOrientationHandler(std::function<void(ScreenOrientation)> handler);
}  // namespace Screen

}  // namespace engine
