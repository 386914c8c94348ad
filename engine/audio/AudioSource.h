// A sound source on an object: it plays its named clip through the audio back end in use,
// one voice at a time, and stops when the object is disabled or destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The two groups a game's sounds fall in; the player can silence each as a whole.
enum class AudioChannel : uint8_t { Effects, Music };

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  std::string clip;  // name of the clip this source plays
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  AudioChannel channel = AudioChannel::Effects;

  AudioSource();
  ~AudioSource() override;

  // Silences or restores every source of a channel, the ones playing now included; a
  // silenced source still plays, at volume 0, as a muted one does. Process-wide.
  static void SetChannelMuted(AudioChannel channel, bool muted);
  static bool ChannelMuted(AudioChannel channel);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  void SetMute(bool m);
  bool isPlaying() const;
  // How many times Play was called on this source (tests and dumps).
  int timesPlayed() const { return timesPlayed_; }

 private:
  float EffectiveVolume() const;

  int voice_ = 0;
  int timesPlayed_ = 0;
  // Every source alive, so that silencing a channel reaches the voices already playing
  // without a walk of the world.
  AudioSource* prevSource_ = nullptr;
  AudioSource* nextSource_ = nullptr;
};

}  // namespace engine
