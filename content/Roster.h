// How many characters and maps the game ships. The run manager's character list, the scene
// list (one run scene a map) and the menu's carousels all count from here, so they agree.
#pragma once

namespace brisko::content {

inline constexpr int kCharacterCount = 4;
inline constexpr int kMapCount = 3;

// The build index of map `map`'s run scene: the main menu is index 0.
constexpr int RunSceneIndex(int map) { return map + 1; }
// The ad test screen comes after the run scenes.
inline constexpr int kAdTestSceneIndex = RunSceneIndex(kMapCount);

}  // namespace brisko::content
