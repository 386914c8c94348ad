// The interface art of the game, drawn by code at start-up: buttons in a few colours with
// their pointer states, panels, a badge and icons.
#pragma once

namespace brisko::content {

namespace sprites {
inline constexpr const char* kPanel = "Panel";   // rounded card with a light border; tint it
inline constexpr const char* kRow = "PanelRow";  // a flatter card for rows inside panels
inline constexpr const char* kBadge = "Badge";   // glossy pill for titles and scores; tint it
inline constexpr const char* kIconPause = "IconPause";
inline constexpr const char* kIconPlay = "IconPlay";
inline constexpr const char* kIconCoin = "IconCoin";
inline constexpr const char* kIconDistance = "IconDistance";
inline constexpr const char* kIconStar = "IconStar";
inline constexpr const char* kIconMagnet = "IconMagnet";
inline constexpr const char* kIconSlowTime = "IconSlowTime";
inline constexpr const char* kIconJetPack = "IconJetPack";
// Arrows for the move hints: a swipe up, down, and to either side.
inline constexpr const char* kIconSwipeUp = "IconSwipeUp";
inline constexpr const char* kIconSwipeDown = "IconSwipeDown";
inline constexpr const char* kIconSwipeSides = "IconSwipeSides";
}  // namespace sprites

enum class ButtonColor { Green, Blue, Orange };

struct ButtonSpriteNames {
  const char* normal;
  const char* highlighted;
  const char* pressed;
  const char* disabled;
};
ButtonSpriteNames ButtonSprites(ButtonColor color);

// Draws and registers every sprite above. Safe to call again (scene reloads): it draws
// only once.
void RegisterGameSprites();

}  // namespace brisko::content
