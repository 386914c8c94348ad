/*
 * Hooks press routing into the frame: once required, the system forwards BeforeFrame to
 * RoutePointerPress.
 */
#include "engine/input/WorldPressPass.h"

#include "engine/input/PointerPress.h"

namespace engine {

void WorldPressPass::Require(World& world) { world.GetOrCreateSystem<WorldPressPass>(); }

void WorldPressPass::BeforeFrame(World& world) { RoutePointerPress(world); }

}  // namespace engine
