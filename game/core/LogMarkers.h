// Fixed lines the game writes to the log. Recorded runs and tests look for them, so they
// keep their exact text.
#pragma once

namespace brisko::logmarkers {

inline constexpr char kRunStarted[] = "star========";
inline constexpr char kTouchedGround[] = "Has Touched Ground";
inline constexpr char kShowAdMob[] = "ShowAdMob";
inline constexpr char kRestart[] = "Restart";

}  // namespace brisko::logmarkers
