// The build's scene list: build index <-> name <-> builder.
#pragma once

#include "engine/core/Template.h"

namespace brisko::content {

engine::SceneList BuildSceneList();

// The scene a launch starts in: the first run scene until the main menu is built.
inline constexpr int kStartScene = 1;

}  // namespace brisko::content
