// Engine subsystems that take part in the frame (input, physics contacts, rendering): the
// world calls each one at its steps of the frame, in the input pass it belongs to.
#pragma once

#include <cstdint>

namespace engine {

class GameObject;
class World;

// The input passes of frame step 1, run in this order after the queued events: the
// interface takes the pointer first, so a press it takes never reaches a 3D object.
enum class InputPass : uint8_t { Interface, WorldPresses, Other };

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Which input pass of frame step 1 this system's BeforeFrame belongs to.
  virtual InputPass inputPass() const { return InputPass::Other; }
  // Frame step 1, after the queued events: act on this frame's input.
  virtual void BeforeFrame(World&) {}
  // Frame step 6: contacts of this frame's movement.
  virtual void AfterUpdate(World&) {}
  // Frame step 9: draw (no system draws headless).
  virtual void Render(World&) {}
  // An object is about to be freed; drop anything that refers to it.
  virtual void OnObjectFreed(GameObject&) {}
};

}  // namespace engine
