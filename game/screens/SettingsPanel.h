// The main menu's settings panel: music, sound effects and vibration, each turned on or off
// by its button. A press stores the switch and applies it at once; each button shows where
// its switch stands.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/GameSettings.h"

namespace brisko {

class SettingsPanel : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsPanel)
 public:
  // The "On"/"Off" text of each switch, and the colours it is shown in (the scene's).
  engine::Ref<engine::Text> musicState, soundState, vibrationState;
  engine::Color onColor, offColor;

  void OnEnable() override { ShowAll(); }

  void ToggleMusic() { Toggle(GameSettings::Switch::Music); }
  void ToggleSound() { Toggle(GameSettings::Switch::Sound); }
  void ToggleVibration() { Toggle(GameSettings::Switch::Vibration); }

 private:
  void Toggle(GameSettings::Switch which);
  void ShowAll();
  void Show(engine::Text* state, bool on) const;
};

}  // namespace brisko
