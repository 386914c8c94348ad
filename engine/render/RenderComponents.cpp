/*
 * Keeps global lists of the enabled cameras, lights, looks and renderers, and answers which of
 * them a world should use. OnEnable and OnDisable maintain the lists and the destructors clear
 * leftovers, so a list holds no pointer to a destroyed component. The lists span all worlds, so
 * lookups filter by world and take the first match. Materials keep named vectors in a small list
 * searched by name, and the camera's screen queries go through the same View as drawing.
 */
#include "engine/render/RenderComponents.h"

#include <algorithm>

#include "engine/core/GameObject.h"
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
  // A missing name gives a default Vec4, which looks like a stored one, so callers that care ask
  // HasVector first.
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

// Cameras, lights and looks come and go rarely and there are one or two of each, so they
// are kept in the order they were enabled (which decides the "first" one) and erased in
// place. Renderers are many and toggle often (pooled track objects): swap-removed by slot.
std::vector<Camera*> gCameras;
std::vector<Light*> gLights;
std::vector<SceneLook*> gLooks;
std::vector<MeshRenderer*> gRenderers;

template <typename T>
void Add(std::vector<T*>& list, T* item) {
  // Enabling twice adds nothing and keeps the item's first position.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

template <typename T, typename Accept>
T* FirstIn(const std::vector<T*>& list, const World& world, Accept&& accept) {
  for (T* t : list)
    if (&t->world() == &world && accept(*t)) return t;
  return nullptr;
}

render::View ViewOf(const Camera& camera, Vec2 screenSize) {
  const Transform& t = camera.transform();
  return render::View::Make(render::Pose::From(t.position(), t.rotation()), camera.fieldOfView, camera.nearClip,
                            camera.farClip, screenSize.x, screenSize.y);
}

}  // namespace

void MeshRenderer::OnEnable() {
  // enabledSlot_ is this renderer's index in gRenderers, with UINT32_MAX meaning it is not listed.
  if (enabledSlot_ != UINT32_MAX) return;
  enabledSlot_ = static_cast<uint32_t>(gRenderers.size());
  gRenderers.push_back(this);
}

void MeshRenderer::OnDisable() {
  if (enabledSlot_ == UINT32_MAX) return;
  // The last renderer moves into the freed slot: disabling slot 1 of four moves slot 3 to 1. When
  // this is itself the last one, the two assignments change nothing, and only the reset at the end
  // marks it as gone, so that must stay last.
  MeshRenderer* last = gRenderers.back();
  gRenderers[enabledSlot_] = last;
  last->enabledSlot_ = enabledSlot_;
  gRenderers.pop_back();
  enabledSlot_ = UINT32_MAX;
}

// This is the live list, so enabling or disabling a renderer while walking it changes its order
// and length under the loop.
const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return gRenderers; }

MeshRenderer::~MeshRenderer() { MeshRenderer::OnDisable(); }

void Camera::OnEnable() { Add(gCameras, this); }
void Camera::OnDisable() { Erase(gCameras, this); }
Camera::~Camera() { Erase(gCameras, this); }
void Light::OnEnable() { Add(gLights, this); }
void Light::OnDisable() { Erase(gLights, this); }
Light::~Light() { Erase(gLights, this); }
void SceneLook::OnEnable() { Add(gLooks, this); }
void SceneLook::OnDisable() { Erase(gLooks, this); }
SceneLook::~SceneLook() { Erase(gLooks, this); }

Camera* Camera::mainOf(const World& world) {
  // A tagged camera wins even when an untagged one was enabled earlier. Without a tag the first
  // enabled camera of this world is used.
  if (Camera* tagged = FirstIn(gCameras, world, [](const Camera& c) { return c.gameObject()->CompareTag("MainCamera"); }))
    return tagged;
  return FirstIn(gCameras, world, [](const Camera&) { return true; });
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
  return FirstIn(gLights, world, [](const Light&) { return true; });
}

SceneLook* SceneLook::of(const World& world) {
  return FirstIn(gLooks, world, [](const SceneLook&) { return true; });
}

SceneLook* SceneLook::current() {
  World* w = World::Current();
  return w ? of(*w) : nullptr;
}

}  // namespace engine
