/*
 * Lists a camera while it is enabled, picks a world's main camera from that list, and answers
 * screen queries. The queries go through ViewFor, as the frame builder does, so both follow the
 * same pose and lens values.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/EnabledLists.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Camera, Component)

void Camera::OnEnable() { enabled::Add(enabled::Cameras(), this); }
void Camera::OnDisable() { enabled::Erase(enabled::Cameras(), this); }
// Erases again in case the camera is destroyed while still listed; an absent entry is ignored.
Camera::~Camera() { enabled::Erase(enabled::Cameras(), this); }

Camera* Camera::mainOf(const World& world) {
  // A tagged camera wins even when an untagged one was enabled earlier.
  if (Camera* tagged = enabled::FirstIn(enabled::Cameras(), world,
                                        [](const Camera& c) { return c.gameObject()->CompareTag("MainCamera"); }))
    return tagged;
  return enabled::FirstIn(enabled::Cameras(), world, [](const Camera&) { return true; });
}

Camera* Camera::main() {
  World* w = World::Current();
  return w ? mainOf(*w) : nullptr;
}

render::View Camera::ViewFor(Vec2 screenSize) const {
  const Transform& t = transform();
  return render::View::Make(render::Pose::From(t.position(), t.rotation()), fieldOfView, nearClip, farClip,
                            screenSize.x, screenSize.y);
}

Camera::Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const {
  Ray ray;
  ViewFor(screenSize).ScreenRay(pixel, screenSize.x, screenSize.y, ray.origin, ray.direction);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  return ViewFor(screenSize).WorldToScreen(world, screenSize.x, screenSize.y);
}

}  // namespace engine
