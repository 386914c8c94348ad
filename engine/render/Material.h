// A surface look shared by mesh renderers: colour, emission, an optional procedural
// texture, and named vectors such as the curved-world bend "_QOffset".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace engine {

// Textures drawn by code at start-up; no image files.
enum class ProceduralTexture : uint8_t {
  None,
  Checker,  // two-tone squares
  Stripes,  // horizontal bands
  Windows,  // a row of lit windows on a train's flank
  Bricks,   // building walls
  Planks,   // sleepers of a rail track
  Noise,    // soft grain (snow, gravel)
  Glow,     // radial falloff, for halos
};

// A surface look. Shared materials are held by shared_ptr: every renderer holding the
// same material follows a change of it (the track's curved-world bend).
class Material {
 public:
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};  // added unlit, for glowing pickups and lit windows
  ProceduralTexture texture = ProceduralTexture::None;
  Color textureTint{0, 0, 0, 1};  // second colour of two-tone textures
  Vec2 textureScale{1, 1};
  float specular = 0.2f;
  bool unlit = false;
  bool transparent = false;
  // Bends the drawn geometry as the track recedes, by the vector "_QOffset".
  bool curvedWorld = true;

  void SetVector(std::string_view name, Vec4 value);
  Vec4 GetVector(std::string_view name) const;
  bool HasVector(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, Vec4>> vectors_;
};

using MaterialRef = std::shared_ptr<Material>;
MaterialRef MakeMaterial(Color color, ProceduralTexture texture = ProceduralTexture::None);

}  // namespace engine
