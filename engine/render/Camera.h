// The camera a scene is seen through, its screen queries, and the lookup of the main
// camera from the list of enabled cameras.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/RenderMath.h"

namespace engine {

class World;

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
  // What the camera sees on a screen of `screenSize`: the view the renderer draws with
  // and the screen queries above use.
  render::View ViewFor(Vec2 screenSize) const;
};

}  // namespace engine
