/*
 * Maps each switch to its preference key and hands the stored values to the engine. Set stores
 * first, then Apply reads all three switches back, so the new value is included.
 */
#include "game/core/GameSettings.h"

#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace brisko {

namespace {

std::string_view Key(GameSettings::Switch which) {
  switch (which) {
    case GameSettings::Switch::Music: return prefkeys::kMusicOn;
    case GameSettings::Switch::Sound: return prefkeys::kSoundOn;
    case GameSettings::Switch::Vibration: break;
  }
  // Vibration breaks out to here, so the function ends in a return on every path.
  return prefkeys::kVibrationOn;
}

}  // namespace

bool GameSettings::IsOn(Switch which) { return engine::PlayerPrefs::GetInt(Key(which), 1) != 0; }

void GameSettings::Set(Switch which, bool on) {
  engine::PlayerPrefs::SetInt(Key(which), on ? 1 : 0);
  Apply();
}

void GameSettings::Apply() {
  // The engine takes a muted flag, so the switch is negated: a stored 0 mutes the channel.
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Music, !IsOn(Switch::Music));
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Effects, !IsOn(Switch::Sound));
  engine::Handheld::SetVibrationEnabled(IsOn(Switch::Vibration));
}

}  // namespace brisko
