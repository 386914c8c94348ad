// Kinematic character controller: moves an upright box through the solid colliders of a
// BroadPhase, sliding along what blocks it, climbing small steps and ramps.
#pragma once

#include <cstdint>

#include "engine/physics/BroadPhase.h"
#include "engine/physics/CollisionFlags.h"

namespace engine::physics {

struct MoveSettings {
  // Gap kept between the character and what it rests on or slides along. Anything within
  // this distance that the move pushes towards counts as touched, which is what keeps a
  // character standing on a floor grounded under any downward delta, however small.
  float skinWidth = 0.01f;
  // Edges up to this height above the character's bottom are stepped onto instead of
  // blocking, in the air as well (catching a roof edge by a hair lands on the roof).
  float stepOffset = 0.3f;
  // A move that does not go up, by a character that was grounded before it or touched a
  // floor during it, ends by pulling the character down onto any floor within this
  // distance: stepping off a kerb keeps it grounded instead of floating for a few frames.
  float snapDistance = 0.3f;
  // Sweeps per move. Running up a ramp onto a roof in one move takes four.
  int maxIterations = 6;
};

struct CharacterBody {
  Vec3 position;  // centre of the box
  Vec3 halfExtents{0.4f, 0.9f, 0.4f};
  bool grounded = false;          // MoveResult::grounded of the previous move
  uint32_t selfId = kNoCollider;  // the character's own collider, if it has one, is ignored
};

struct MoveResult {
  Vec3 position;
  // The move was stopped from below by a floor (a box top or a ramp slope), or ended
  // snapped onto one.
  bool grounded = false;
  uint8_t flags = 0;                // CollisionFlags bits
  uint32_t groundId = kNoCollider;  // the floor under the end position, else the last touched
  Aabb swept;                       // bounds of every position the box passed through
};

// Moves `body` by `delta` against the solid colliders of `world`; triggers never block.
//
// The motion is swept continuously (no substeps, so no tunnelling at any speed) and
// slides: each contact removes the part of the remaining motion that goes into the face
// touched, and the rest carries on, for at most maxIterations sweeps.
//
// A ramp is a floor to walk on. Touching its slope starts a ride: for as long as the box
// stays over the ramp, the box's bottom follows the slope under the box's front edge
// while x and z proceed as asked (the climb costs no forward progress); past the ramp's
// far end the remaining motion carries on as asked, onto a roof level with the ramp's top
// or into the air. A ramp whose near edge is at most stepOffset high is walked onto from
// the ground; from its sides it is a wall as high as the slope there.
//
// Colliders the box already overlaps by more than skinWidth through every face do not
// block it, so a character caught inside a collider is never stuck.
MoveResult MoveCharacter(const BroadPhase& world, const CharacterBody& body, Vec3 delta,
                         const MoveSettings& settings = {});

}  // namespace engine::physics
