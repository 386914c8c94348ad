/*
 * Generates every unit mesh up front into one slot array, then maps a renderer to a slot by
 * arithmetic alone. Slots hold the mesh kinds in enum order, then the ramp variants, then the
 * capsule variants, so the constructor's order of adding must match the bases SlotOf adds to.
 */
#include "engine/render/MeshSet.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderMath.h"

namespace engine::render {

namespace {
constexpr int kKindCount = static_cast<int>(MeshKind::Torus) + 1;
}  // namespace

MeshSet::MeshSet() {
  slots_.reserve(kKindCount + kRampSteps + 1 + kCapsuleVariants);
  for (int k = 0; k < kKindCount; ++k) Add(GenerateMesh(static_cast<MeshKind>(k)));
  rampBase_ = static_cast<uint32_t>(slots_.size());
  for (int i = 0; i <= kRampSteps; ++i) Add(GenerateMesh(MeshKind::Ramp, {RampLowOfVariant(i), 2}));
  capsuleBase_ = static_cast<uint32_t>(slots_.size());
  for (int i = 0; i < kCapsuleVariants; ++i) Add(GenerateMesh(MeshKind::Capsule, {0, CapsuleAspectOfVariant(i)}));
}

void MeshSet::Add(MeshData data) {
  Slot s;
  for (const MeshVertex& v : data.vertices)
    s.radius = std::max(s.radius, std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz));
  // Kept apart from the data so that it outlives ReleaseData.
  s.indexCount = static_cast<int>(data.indices.size());
  s.data = std::move(data);
  slots_.push_back(std::move(s));
}

uint32_t MeshSet::SlotOf(const MeshRenderer& r, const Mat4& model) const {
  // A kind outside the enum draws as a box instead of indexing past the slots.
  if (static_cast<int>(r.mesh) >= kKindCount) return static_cast<uint32_t>(MeshKind::Box);
  switch (r.mesh) {
    case MeshKind::Ramp: return rampBase_ + static_cast<uint32_t>(RampVariant(r.rampLow));
    case MeshKind::Capsule: {
      // The wider of x and z counts as the diameter: column lengths 1, 2, 1 give aspect 2, variant
      // 4. Zero width falls back to aspect 1, avoiding a division by zero.
      float wide = std::max(model.Column(0).Length(), model.Column(2).Length());
      float tall = model.Column(1).Length();
      return capsuleBase_ + static_cast<uint32_t>(CapsuleVariant(wide > 0 ? tall / wide : 1));
    }
    default: return static_cast<uint32_t>(r.mesh);
  }
}

void MeshSet::ReleaseData() {
  for (Slot& s : slots_) s.data = {};
}

}  // namespace engine::render
