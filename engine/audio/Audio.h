// Sound sources and the device's vibration. A source plays a named clip through the
// audio back end: silent and recording when headless, SDL audio in the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// What actually makes the sound. Clips are referred to by name; the back end owns their
// samples.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns a voice id (0 when nothing plays).
  virtual int Play(std::string_view clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void Vibrate() = 0;
};

// Headless back end: silent, remembers what played (for tests and snapshots).
class RecordingAudio final : public AudioBackend {
 public:
  struct Event {
    std::string what;  // "play", "stop" or "vibrate"
    std::string clip;
    bool muted = false;
  };
  int Play(std::string_view clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void Vibrate() override;

  std::vector<Event> events;
  int vibrations = 0;
  size_t Count(std::string_view what, std::string_view clip = {}) const;

 private:
  struct Voice {
    int id;  // 0: a free slot
    bool loop;
    float volume;
    std::string clip;
  };
  void Record(std::string_view what, std::string_view clip, bool muted);
  std::vector<Voice> voices_;
  std::vector<std::string> spare_;  // clip strings with their buffers, reused by Record
  int nextVoice_ = 1;
};

// The back end in use (a process-wide RecordingAudio until the platform sets another).
AudioBackend& Audio();
void SetAudioBackend(AudioBackend* backend);  // null: back to the recording one
RecordingAudio& HeadlessAudio();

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

namespace Handheld {
void Vibrate();
}

}  // namespace engine
