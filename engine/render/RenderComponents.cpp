#include "engine/render/RenderComponents.h"

#include "engine/core/World.h"
#include "engine/render/RenderMath.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(MeshRenderer, Component)
ENGINE_DEFINE_NO_METHODS(Camera, Component)
ENGINE_DEFINE_NO_METHODS(Light, Component)
ENGINE_DEFINE_NO_METHODS(SceneLook, Component)

void Material::SetVector(std::string_view name, Vec4 value) {
  for (auto& [key, v] : vectors_)
    if (key == name) {
      v = value;
      return;
    }
  vectors_.emplace_back(std::string(name), value);
}

Vec4 Material::GetVector(std::string_view name) const {
  for (const auto& [key, v] : vectors_)
    if (key == name) return v;
  return {};
}

bool Material::HasVector(std::string_view name) const {
  for (const auto& entry : vectors_)
    if (entry.first == name) return true;
  return false;
}

MaterialRef MakeMaterial(Color color, ProceduralTexture texture) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->texture = texture;
  return m;
}

namespace {

// The first active and enabled component of type T in hierarchy order that `accept`
// takes, walking the tree without building any list.
template <typename T, typename Accept>
T* FirstActive(const World& world, Accept&& accept) {
  T* found = nullptr;
  world.ForEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled() && accept(o)) {
        found = t;
        return;
      }
  });
  return found;
}

render::View ViewOf(const Camera& camera, Vec2 screenSize) {
  const Transform& t = camera.transform();
  return render::View::Make(render::Pose::From(t.position(), t.rotation()), camera.fieldOfView, camera.nearClip,
                            camera.farClip, screenSize.x, screenSize.y);
}

}  // namespace

Camera* Camera::mainOf(const World& world) {
  if (Camera* tagged = FirstActive<Camera>(world, [](GameObject& o) { return o.CompareTag("MainCamera"); }))
    return tagged;
  return FirstActive<Camera>(world, [](GameObject&) { return true; });
}

Camera* Camera::main() {
  World* w = World::Current();
  return w ? mainOf(*w) : nullptr;
}

Camera::Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const {
  Ray ray;
  ViewOf(*this, screenSize).ScreenRay(pixel, screenSize.x, screenSize.y, ray.origin, ray.direction);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  return ViewOf(*this, screenSize).WorldToScreen(world, screenSize.x, screenSize.y);
}

Light* Light::mainOf(const World& world) {
  return FirstActive<Light>(world, [](GameObject&) { return true; });
}

SceneLook* SceneLook::of(const World& world) {
  return FirstActive<SceneLook>(world, [](GameObject&) { return true; });
}

SceneLook* SceneLook::current() {
  World* w = World::Current();
  return w ? of(*w) : nullptr;
}

}  // namespace engine
