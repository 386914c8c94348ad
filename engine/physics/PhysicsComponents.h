// Colliders and the character controller as scene components, and the world's physics
// system that keeps them in the broad phase, moves characters and reports trigger
// contacts once per entry, to both sides.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/RampCollider.h"

namespace engine {

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  Vec3 point{};
};

namespace Physics {
// Nearest collider hit by the ray within `maxDistance`.
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers = true);
// Whether a collider (trigger or solid) on an object tagged `tag` overlaps the box
// [min, max]. For a look ahead on a player's command, not for per-frame polling: it
// brings the broad phase up to date first. Never allocates.
bool CheckBoxTagged(Vec3 min, Vec3 max, std::string_view tag);
}  // namespace Physics

}  // namespace engine
