// What actually makes the sound and the vibration: clips are referred to by name and the
// back end owns their samples. One back end is in use for the whole process.
#pragma once

#include <string_view>

namespace engine {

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

// The back end in use (a process-wide RecordingAudio until the platform sets another).
AudioBackend& Audio();
void SetAudioBackend(AudioBackend* backend);  // null: back to the recording one

namespace Handheld {
// Does nothing while vibration is turned off (the player's setting; on at start).
void Vibrate();
void SetVibrationEnabled(bool enabled);
bool VibrationEnabled();
}  // namespace Handheld

}  // namespace engine
