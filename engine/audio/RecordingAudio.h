// The headless audio back end: silent, it remembers what played (for tests and
// snapshots) and is the one in use until the platform sets another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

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

// The process-wide recording back end.
RecordingAudio& HeadlessAudio();

}  // namespace engine
