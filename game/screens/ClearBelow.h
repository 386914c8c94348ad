// Keeps an interface row clear of a 3D text that rides with the run camera: the camera
// widens its view on tall screens, so the text shows further down there, and the row
// follows it down instead of running into it.
#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace brisko {

// How far below the top of the screen `object`'s position shows through the main camera,
// in the canvas units of `rect`'s canvas; nothing when there is no camera or canvas, or
// the object is behind the camera.
std::optional<float> DepthBelowTop(const engine::GameObject& object, const engine::RectTransform& rect);

// The anchored y for a row placed at `authoredY` (from the top of its canvas, so 0 or
// less) that must start at least `gap` canvas units below `object`: the authored place,
// or lower when the object shows further down.
float ClearBelowY(float authoredY, const engine::GameObject* object, float gap, const engine::RectTransform& rect);

}  // namespace brisko
