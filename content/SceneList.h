// The build's scene list: build index <-> name <-> builder.
#pragma once

#include "engine/core/Template.h"

namespace brisko::content {

engine::SceneList BuildSceneList();

// The scene a launch starts in: the main menu.
inline constexpr int kStartScene = 0;

}  // namespace brisko::content
