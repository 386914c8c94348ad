// The menu's own interface art, drawn by code: the padlock over a locked entry, the
// carousel arrows, the settings gear and the focus mark the keyboard moves.
#pragma once

namespace brisko::content {

namespace menusprites {
inline constexpr const char* kLock = "MenuLock";
inline constexpr const char* kArrowLeft = "MenuArrowLeft";
inline constexpr const char* kArrowRight = "MenuArrowRight";
inline constexpr const char* kGear = "MenuGear";
inline constexpr const char* kFocus = "MenuFocus";  // an outline; sliced to any button
}  // namespace menusprites

// Draws and registers the sprites above, once per process.
void RegisterMenuSprites();

}  // namespace brisko::content
