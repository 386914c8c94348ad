/*
 * Turns a pointer press into a ray from the main camera and runs OnMouseDown on the active
 * components of the nearest object hit, trigger colliders included.
 */
#include "engine/physics/PointerPress.h"

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RoutePointerPress(World& world) {
  if (!world.input().pointerWentDown) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  Camera::Ray ray = camera->ScreenPointToRay(world.input().pointerPosition, Canvas::screenSize);
  auto hit = Physics::Raycast(ray.origin, ray.direction, camera->farClip, true);
  if (!hit || !hit->collider) return;
  GameObject* o = hit->collider->gameObject();
  ObjectId id = o->Id();
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    world.Guard(c, "OnMouseDown", [&] { c->OnMouseDown(); });
    // A handler may destroy its own object, so the id taken beforehand is looked up before the
    // component list is read again.
    if (!world.Resolve(id)) return;
  }
}

}  // namespace engine
