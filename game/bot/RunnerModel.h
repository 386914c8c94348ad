// The autoplay bot's picture of the runner: what a player knows of how the runner moves
// (forward at its speed, sideways to its lane, up and down under a jump and gravity, the
// roll's protection, the jetpack's flight and the fall after it), stepped frame by frame
// against a TrackShape to try a line of presses before giving them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Vec.h"
#include "engine/physics/CharacterMove.h"

namespace brisko::bot {

class TrackShape;

// What the bot can press: the four runner commands a player has.
enum class BotCommand : uint8_t { None, Left, Right, Jump, Roll };

struct RunnerModel {
  // How the runner moves: the run manager's tuning and the runner's controller.
  std::array<float, 3> lanes{-7, 0, 7};
  float speed = 50;
  float sideSpeed = 30;
  float jumpSpeed = 40;
  float baseGravity = 120;
  float fastDropGravity = 1000;
  float ceiling = 30;
  float lowestVerticalSpeed = -80;
  float jetLift = 0.4f;
  float rollSeconds = 0.7f;
  engine::Vec3 bodyCenter{0, 1.5f, 0};  // the controller's box, from the runner's position
  engine::Vec3 bodyHalf{0.6f, 1.5f, 0.6f};
  engine::physics::MoveSettings settings{};

  // Where it is and what it is doing.
  double time = 0;  // game seconds
  engine::Vec3 position{};
  engine::Vec3 move{};  // the velocity kept from the last grounded frame, less gravity since
  bool grounded = false;
  bool sampledGrounded = false;  // the flag the runner sampled at its last movement step
  int lane = 1;
  int previousLane = 1;
  float gravity = 120;
  bool rolling = false;
  double rollEnds = kNever;  // game time the roll's run clip is due, kNever when none is
  bool jumped = false;       // in a jump (or the jetpack's flight) until a landing
  bool jetpack = false;
  bool jetFalling = false;  // the fall after the jetpack, until the landing
  float boost = 1;
  double jetEnds = kNever;
  bool dead = false;  // touched a zone it was not protected against (or was sent back)

  static constexpr double kNever = 1e300;

  // One frame of `dt` game seconds in which `command` is pressed: the command as the
  // runner takes it, the movement step, the contacts of the move, then the calls due.
  // Returns false, changing nothing, when the command would do nothing (a jump in the
  // air, a lane change past the edge, a roll during the jetpack): the bot need not try it.
  bool Step(BotCommand command, float dt, const TrackShape& track);
  void Step(float dt, const TrackShape& track) { Step(BotCommand::None, dt, track); }

  // Whether the runner would take the command now.
  bool Takes(BotCommand command) const;

 private:
  // The controller's move: slides along the solids, climbs ramps, knows the ground.
  void MoveBy(engine::Vec3 delta, const TrackShape& track);
};

}  // namespace brisko::bot
