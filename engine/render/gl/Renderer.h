// Draws a world with OpenGL ES 3.0: instanced meshes lit by the sun with shadows, fog and
// the curved-world bend, a sky gradient, the scene's 3D texts and the interface on top.
// The frame builder gathers each frame into a plain description; this back end only
// uploads and submits that description. It only reads the scene. One renderer per GL
// context; every call needs that context current. A TextMesh is drawn centred on its
// object, facing the camera, with an em of characterSize / 2 world units (times the
// object's scale).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FrameDescription.h"

namespace engine {

class World;
class UiOverlay;

class Renderer {
 public:
  // Frames drawn to the window that may be queued to the driver at once; the next waits
  // for the frame before last, so a driver that pipelines frames cannot pile up memory.
  static constexpr int kMaxFramesInFlight = 2;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Makes the meshes' and textures' pixels and mip levels on the CPU, with no GL: may run
  // on another thread (only one, and never while Init runs) so that it overlaps making the
  // window. Init does it itself when it has not been done.
  void PrepareAssets();
  // Needs a current GL ES 3 context; compiles every program, uploads meshes and textures
  // (with their mip levels made on the CPU). False, with the reason in `error`, when the
  // context cannot do what the renderer needs.
  bool Init(std::string* error);
  // Draws the frame into the default framebuffer (0) at width x height pixels.
  void RenderFrame(World& world, int width, int height);
  // The same frame at width x height into an off-screen target; RGBA8, top row first.
  // False when the context cannot make a target that large.
  bool RenderToPixels(World& world, int width, int height, std::vector<uint8_t>& rgba);

  // Drawn over the interface of every later frame, screenshots included (null: nothing).
  // Not owned; it must outlive its use here.
  void SetOverlay(UiOverlay* overlay);

  using Stats = render::FrameDescription::Counts;
  const Stats& lastFrameStats() const;
  // The last frame as it was built and submitted.
  const render::FrameDescription& lastFrame() const;

  // Waits until the GPU has finished everything issued so far (for timing).
  void Finish();

  // Frees every GL object; Init may be called again. Also done by the destructor, which
  // therefore must run while the context is still current.
  void Shutdown();
  bool initialized() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
