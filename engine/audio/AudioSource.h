// A sound source on an object: it plays its named clip through the audio back end in use,
// one voice at a time, and stops when the object is disabled or destroyed.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  std::string clip;  // name of the clip this source plays
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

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
  int voice_ = 0;
  int timesPlayed_ = 0;
};

}  // namespace engine
