// What the scene shows: meshes with materials, the camera, the light and the scene's look
// (sky, fog, ambient). These are plain data read by the renderer; rendering changes
// nothing in the scene. Headless runs have them too and simply never draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// Every mesh is centred on the object and fills the cube -0.5..0.5 scaled by `size`:
// Cylinder, Capsule and Cone stand along y (the cone's tip up), CoinDisc faces +-z with a
// raised rim, Quad lies in the xy plane facing -z (towards a camera looking down the
// track), Torus rings the y axis with a tube 0.3 of its diameter.
enum class MeshKind : uint8_t { Box, Ramp, Cylinder, Sphere, Capsule, CoinDisc, Quad, Cone, Torus };

// Textures drawn by code at start-up; no image files.
enum class ProceduralTexture : uint8_t {
  None,
  Checker,      // two-tone squares
  Stripes,      // horizontal bands
  Windows,      // a row of lit windows on a train's flank
  Bricks,       // building walls
  Planks,       // sleepers of a rail track
  Noise,        // soft grain (snow, gravel)
  Glow,         // radial falloff, for halos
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

// The camera the scene is seen through; of the enabled cameras, the first enabled one
// tagged "MainCamera" (or else the first enabled) is the main one.
class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 400;
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;
  static Camera* main();
  // The main camera of `world` (same rule as main(), for a world that is not running).
  static Camera* mainOf(const World& world);

  struct Ray {
    Vec3 origin, direction;  // direction normalised
  };
  // The ray through a screen pixel (origin bottom left) for a screen of `screenSize`.
  Ray ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const;
  // World point to screen pixel (origin bottom left); z is the distance along the view.
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

// The directional light; its object's forward axis is the light's direction.
class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  Color color{1, 0.97f, 0.92f, 1};
  float intensity = 1.0f;
  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
  // The first enabled light of `world`; null when it has none.
  static Light* mainOf(const World& world);
};

// The scene's sky, fog and ambient light (one per scene).
class SceneLook : public Component {
  ENGINE_COMPONENT(SceneLook)
 public:
  Color skyTop{0.3f, 0.6f, 1.0f, 1};
  Color skyHorizon{0.8f, 0.9f, 1.0f, 1};
  Color fogColor{0.8f, 0.9f, 1.0f, 1};
  float fogStart = 120;
  float fogEnd = 330;
  Color ambient{0.45f, 0.48f, 0.55f, 1};
  ~SceneLook() override;
  void OnEnable() override;
  void OnDisable() override;
  static SceneLook* current();
  // The first enabled look of `world`; null when it has none.
  static SceneLook* of(const World& world);
};

}  // namespace engine
