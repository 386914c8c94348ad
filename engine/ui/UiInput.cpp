/*
 * Forwards to the world's InterfacePass, creating it if needed, whereas building the draw list
 * only looks for one.
 */
#include "engine/ui/UiInput.h"

#include "engine/ui/InterfacePass.h"

namespace engine {

bool UiPointer(World& world, bool wentDown, bool cameUp, bool held, Vec2 pixel) {
  return world.GetOrCreateSystem<InterfacePass>().Route(wentDown, cameUp, held, pixel);
}

GameObject* UiRaycast(World& world, Vec2 pixel) { return world.GetOrCreateSystem<InterfacePass>().Raycast(pixel); }

}  // namespace engine
