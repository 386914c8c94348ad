// The build's scene list: build index <-> name <-> builder.
#pragma once

#include "engine/core/Template.h"

namespace brisko::content {

engine::SceneList BuildSceneList();

}  // namespace brisko::content
