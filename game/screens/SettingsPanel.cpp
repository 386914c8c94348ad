#include "game/screens/SettingsPanel.h"

#include "engine/core/World.h"
#include "game/core/SceneObjectNames.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(SettingsPanel, engine::Component, ENGINE_OP(SettingsPanel, ToggleMusic),
                      ENGINE_OP(SettingsPanel, ToggleSound), ENGINE_OP(SettingsPanel, ToggleVibration))

void SettingsPanel::Toggle(GameSettings::Switch which) {
  GameSettings::Set(which, !GameSettings::IsOn(which));
  ShowAll();
  // After the switch, so that turning the sound back on is heard and turning it off is not.
  if (engine::GameObject* tap = world().Find(names::kTapButton))
    if (auto* sound = tap->GetComponent<engine::AudioSource>()) sound->Play();
  if (which == GameSettings::Switch::Vibration && GameSettings::IsOn(which)) engine::Handheld::Vibrate();
}

void SettingsPanel::ShowAll() {
  Show(musicState.get(), GameSettings::IsOn(GameSettings::Switch::Music));
  Show(soundState.get(), GameSettings::IsOn(GameSettings::Switch::Sound));
  Show(vibrationState.get(), GameSettings::IsOn(GameSettings::Switch::Vibration));
}

void SettingsPanel::Show(engine::Text* state, bool on) const {
  if (!state) return;
  // Set after the screen was translated, so it is looked up in the text table itself.
  const char* word = on ? "On" : "Off";
  state->text = LanguageManager::_instance ? LanguageManager::getLanguageText(word) : word;
  state->color = on ? onColor : offColor;
}

}  // namespace brisko
