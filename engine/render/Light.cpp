/*
 * Lists a light while it is enabled, so a world's main light is found from that list alone.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/EnabledLists.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Light, Component)

void Light::OnEnable() { enabled::Add(enabled::Lights(), this); }
void Light::OnDisable() { enabled::Erase(enabled::Lights(), this); }
// A light destroyed while still enabled must not leave its pointer in the list.
Light::~Light() { enabled::Erase(enabled::Lights(), this); }

Light* Light::mainOf(const World& world) {
  return enabled::FirstIn(enabled::Lights(), world, [](const Light&) { return true; });
}

}  // namespace engine
