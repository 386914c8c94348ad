// The runner's animation vocabulary: the clips of its legacy clip player and the
// parameters of the state machine on "Model". Content builds them, game code plays and
// sets them by these names.
#pragma once

namespace brisko::clips {

inline constexpr char kStepLeft[] = "StepLeft";
inline constexpr char kStepRight[] = "StepRight";
inline constexpr char kJump[] = "Jump";
inline constexpr char kRoll[] = "Roll";
inline constexpr char kFlying[] = "Flying";
inline constexpr char kRun[] = "Run";
inline constexpr char kRunMagnet[] = "RunMagnet";
inline constexpr char kDeathOne[] = "DeathOne";
inline constexpr char kDeathTwo[] = "DeathTwo";

}  // namespace brisko::clips

namespace brisko::params {

inline constexpr char kStepLeft[] = "StepLeft";
inline constexpr char kStepRight[] = "StepRight";
inline constexpr char kJump[] = "Jump";
inline constexpr char kSlide[] = "Slide";
inline constexpr char kFlying[] = "Flying";
inline constexpr char kDead[] = "Dead";
inline constexpr char kSpeed[] = "Speed";

}  // namespace brisko::params
