// Turns a world into a FrameDescription: finds the main camera, light and look, culls and
// batches the enabled mesh renderers, places the sun's shadow map and lays out the 3D
// texts' glyphs and the interface's quads. No GL: the same frame can be built and checked
// headless. It reads only the lists the engine keeps (enabled renderers, texts, cameras,
// lights, looks) and allocates nothing once its buffers have grown to the scene.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/FrameDescription.h"
#include "engine/render/MeshSet.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiOverlay.h"

namespace engine {
class World;
}

namespace engine::render {

class FrameBuilder {
 public:
  // Shadow map edges: the small one for window-sized frames, the large one for big
  // off-screen pictures (4x screenshots), where the small one's texels would show.
  static constexpr int kShadowMapSmall = 1024;
  static constexpr int kShadowMapLarge = 2048;
  // The shadow map edge a frame of this size wants.
  static int ShadowMapSizeFor(int width, int height);

  FrameBuilder();

  // Fills `frame` for a width x height target, with a shadow map of `shadowMapSize` texels
  // a side. Without an enabled camera the frame has only the sky and the interface.
  void Build(World& world, int width, int height, int shadowMapSize, FrameDescription& frame);

  MeshSet& meshes() { return meshes_; }
  const MeshSet& meshes() const { return meshes_; }

  // Quads drawn over the interface of every frame built from now on (null: none). Not owned.
  void SetOverlay(UiOverlay* overlay) { overlay_ = overlay; }

 private:
  struct LightBox {
    Vec3 right, up, forward, centre;
    float radius = 0;
  };
  void PlaceShadow(FrameDescription& frame, LightBox& box) const;
  void Add(FrameDescription& frame, const MeshRenderer& r, const Mat4& object, const LightBox& box);
  uint32_t MaterialSlot(FrameDescription& frame, const Material& m);
  void LayOutQuads(World& world, FrameDescription& frame);
  void Count(FrameDescription& frame) const;

  MeshSet meshes_;
  std::vector<std::pair<const Material*, uint32_t>> materialTable_;  // open addressing
  std::vector<float> instances_;                                     // kInstanceFloats per renderer met, before sorting
  std::vector<DrawItem> items_, shadowItems_;
  std::vector<const TextMesh*> texts_;
  std::vector<UiQuad> glyphs_;
  UiDrawList ui_;
  UiOverlay* overlay_ = nullptr;
};

}  // namespace engine::render
