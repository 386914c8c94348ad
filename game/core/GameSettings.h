// The player's music, sound-effect and vibration switches: kept in the preference store and
// handed to the engine's audio when they change and whenever a scene starts.
#pragma once

namespace brisko {

class GameSettings {
 public:
  enum class Switch { Music, Sound, Vibration };

  // Absent or any value but 0 reads as on.
  static bool IsOn(Switch which);
  // Stores the switch and applies it at once.
  static void Set(Switch which, bool on);
  // Applies the three stored switches to the engine.
  static void Apply();
};

}  // namespace brisko
