// Every unit mesh the renderers can ask for, in numbered slots: one per mesh kind, then
// the fixed ramp and capsule variants. The frame builder picks slots; the GL back end
// uploads the slots' vertices once and may then drop them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshGen.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderMath.h"

namespace engine::render {

class MeshSet {
 public:
  MeshSet();

  size_t size() const { return slots_.size(); }
  // The slot a renderer draws with, given its full model matrix (a capsule's variant
  // follows its scaled height over width).
  uint32_t SlotOf(const MeshRenderer& renderer, const Mat4& model) const;
  // Of the unit mesh about its centre.
  float Radius(uint32_t slot) const { return slots_[slot].radius; }
  int IndexCount(uint32_t slot) const { return slots_[slot].indexCount; }
  // Empty once released.
  const MeshData& Data(uint32_t slot) const { return slots_[slot].data; }
  // Frees the vertices and indices (after upload); slots, radii and counts stay.
  void ReleaseData();

 private:
  struct Slot {
    MeshData data;
    float radius = 0;
    int indexCount = 0;
  };
  void Add(MeshData data);

  std::vector<Slot> slots_;
  uint32_t rampBase_ = 0, capsuleBase_ = 0;
};

}  // namespace engine::render
