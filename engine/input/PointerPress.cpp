/*
 * Turns a press into OnMouseDown calls: casts a ray from the main camera, as far as its far clip,
 * and walks the enabled components of the object hit.
 */
#include "engine/input/PointerPress.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"

namespace engine {

void RoutePointerPress(World& world) {
  const InputState& input = world.input();
  if (!input.pointerWentDown) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  Camera::Ray ray = camera->ScreenPointToRay(input.pointerPosition, input.screenSize);
  auto hit = Physics::Raycast(ray.origin, ray.direction, camera->farClip, true);
  if (!hit || !hit->collider) return;
  GameObject* o = hit->collider->gameObject();
  ObjectId id = o->Id();
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    world.Guard(c, "OnMouseDown", [&] { c->OnMouseDown(); });
    // A handler may destroy the object, so `o` is not touched again unless its id still resolves.
    if (!world.Resolve(id)) return;
  }
}

}  // namespace engine
