/*
 * An enabled look sits in a shared list until it is disabled or destroyed; both lookups search
 * that list, and the destructor's erase keeps a dead look from being found there.
 */
#include "engine/render/SceneLook.h"

#include "engine/core/World.h"
#include "engine/render/EnabledLists.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(SceneLook, Component)

void SceneLook::OnEnable() { enabled::Add(enabled::Looks(), this); }
void SceneLook::OnDisable() { enabled::Erase(enabled::Looks(), this); }
SceneLook::~SceneLook() { enabled::Erase(enabled::Looks(), this); }

SceneLook* SceneLook::of(const World& world) {
  return enabled::FirstIn(enabled::Looks(), world, [](const SceneLook&) { return true; });
}

SceneLook* SceneLook::current() {
  World* w = World::Current();
  return w ? of(*w) : nullptr;
}

}  // namespace engine
