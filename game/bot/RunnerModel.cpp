#include "game/bot/RunnerModel.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vec.h"
#include "game/bot/TrackShape.h"

namespace brisko::bot {

using engine::Vec3;
using engine::physics::Aabb;

bool RunnerModel::Takes(BotCommand command) const {
  switch (command) {
    case BotCommand::None: return true;
    case BotCommand::Left: return lane > 0;
    case BotCommand::Right: return lane < 2;
    case BotCommand::Jump: return grounded;
    case BotCommand::Roll: return !jetpack && !jetFalling;
  }
  return false;
}

void RunnerModel::MoveBy(Vec3 delta, const TrackShape& track) {
  engine::physics::CharacterBody body;
  const Vec3 lift{0, settings.skinWidth, 0};
  body.position = position + bodyCenter + lift;
  body.halfExtents = bodyHalf;
  body.grounded = grounded;
  const engine::physics::MoveResult r = engine::physics::MoveCharacter(track.solids(), body, delta, settings);
  position = position + (r.position - body.position);
  grounded = r.grounded;
}

bool RunnerModel::Step(BotCommand command, float dt, const TrackShape& track) {
  if (!Takes(command)) return false;
  time += dt;
  bool jumpJustPressed = false;
  switch (command) {
    case BotCommand::None: break;
    case BotCommand::Left:
    case BotCommand::Right:
      previousLane = lane;
      lane += command == BotCommand::Left ? -1 : 1;
      break;
    case BotCommand::Jump:
      jumpJustPressed = true;
      move.y = jumpSpeed;
      jumped = true;
      rollEnds = kNever;  // the jump cancels the roll's run clip; its landing plays one
      break;
    case BotCommand::Roll:
      if (!grounded) gravity = fastDropGravity;
      rolling = true;
      rollEnds = time + rollSeconds;
      break;
  }

  // The movement step.
  const Vec3 before = position;
  sampledGrounded = grounded;
  if (grounded && !jumpJustPressed) {
    const float active = jetpack ? 1.0f : 0.0f;
    move = Vec3{0, jetLift * active * boost, boost} * speed;
  }
  if (!jetpack) move.y -= gravity * dt;
  move.y = std::max(move.y, lowestVerticalSpeed);

  MoveBy(move * dt, track);
  // The sideways slide goes through the controller too: a roof edge caught while crossing
  // from roof to roof is stepped onto, a flank stops it.
  const float laneX = lanes[static_cast<size_t>(lane)];
  const float to = engine::mathf::MoveTowards(position.x, laneX, sideSpeed * dt);
  if (to != position.x) {
    MoveBy({to - position.x, 0, 0}, track);
    if (std::fabs(position.x - to) < 1e-4f) position.x = to;
  }
  position.y = engine::mathf::Clamp(position.y, 0.0f, ceiling);

  if (jumped && grounded) {
    jumped = false;
    if (gravity == baseGravity) {
      rolling = false;
      rollEnds = kNever;
    }
    jetFalling = false;
  }
  if (grounded) gravity = baseGravity;

  // The contacts of this frame's move: the box where it was and where it is now.
  const Aabb was = Aabb::FromCenter(before + bodyCenter, bodyHalf);
  const Aabb now = Aabb::FromCenter(position + bodyCenter, bodyHalf);
  if (track.Hurts(Aabb::Union(was, now), rolling, jetpack)) dead = true;

  // The calls due this frame.
  if (time >= rollEnds) {
    rolling = false;
    rollEnds = kNever;
  }
  if (jetpack && time >= jetEnds) {
    jetpack = false;
    jetFalling = true;
    boost = 1;
    jetEnds = kNever;
  }
  return true;
}

}  // namespace brisko::bot
