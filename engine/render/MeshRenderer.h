// One procedural mesh drawn with a material at its object's transform; the renderers
// enabled in any world are kept in a list, which is what a frame gathers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {

// Every mesh is centred on the object and fills the cube -0.5..0.5 scaled by `size`:
// Cylinder, Capsule and Cone stand along y (the cone's tip up), CoinDisc faces +-z with a
// raised rim, Quad lies in the xy plane facing -z (towards a camera looking down the
// track), Torus rings the y axis with a tube 0.3 of its diameter.
enum class MeshKind : uint8_t { Box, Ramp, Cylinder, Sphere, Capsule, CoinDisc, Quad, Cone, Torus };

// One mesh drawn at the object's transform, with a local offset, turn and size.
class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshKind mesh = MeshKind::Box;
  Vec3 offset{};
  Quat rotation{};
  Vec3 size{1, 1, 1};  // box: extents; cylinder/capsule/cone: diameter x, height y, diameter z
  float rampLow = 0;   // Ramp: height of the top at the near end, as a fraction of size.y
  MaterialRef sharedMaterial;
  // Whether it draws (scenery that blinks switches this, not the object).
  bool enabled = true;
  bool castShadow = true;

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;
  // Every renderer enabled in any world, in no particular order: what a frame gathers
  // instead of walking the world.
  static const std::vector<MeshRenderer*>& Enabled();

 private:
  uint32_t enabledSlot_ = UINT32_MAX;
};

}  // namespace engine
