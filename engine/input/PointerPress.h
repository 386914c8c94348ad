// Presses on 3D objects: when the primary pointer goes down, the ray from the main camera
// through it finds the nearest collider, and that object's components get OnMouseDown.
#pragma once

namespace engine {

class World;

// Sends this frame's press to the 3D object under the pointer, if any. WorldPressPass
// calls it in frame step 1, after the interface has taken the presses that are its own.
void RoutePointerPress(World& world);

}  // namespace engine
