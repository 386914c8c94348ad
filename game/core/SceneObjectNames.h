// Names of the scene objects (and the scene) that game code finds by name and scenes
// create under that name. A rename on one side only would be found by no compiler.
#pragma once

namespace brisko::names {

inline constexpr char kModel[] = "Model";
inline constexpr char kMainCamera[] = "Main Camera";
inline constexpr char kGameOverSound[] = "Game Over Sound";
inline constexpr char kButtonTapSound[] = "Button Tap Sound";
// The marker at the far end of a platform where the next one is placed.
inline constexpr char kSpwanPoint[] = "Spwan Point";
inline constexpr char kMainMenuScene[] = "Main Menu";
// The menu's button sound, its games-service sign-in and the interface it hides on start.
inline constexpr char kTapButton[] = "TapButton";
inline constexpr char kController[] = "Controller";
inline constexpr char kCanvas[] = "Canvas";

}  // namespace brisko::names
