// Presses on 3D objects: when the primary pointer goes down, the ray from the main camera
// through it finds the nearest collider, and that object's components get OnMouseDown.
#pragma once

#include "engine/core/World.h"

namespace engine {

// Sends this frame's press to the 3D object under the pointer, if any. The world calls it
// with the platform events at the start of each frame.
void RoutePointerPress(World& world);

}  // namespace engine
