// Sound through SDL: one output device fed by the software mixer, which runs on SDL's
// audio thread. The device may be opened in the background, so that start-up does not wait
// for the sound server.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoftwareMixer.h"

namespace engine {

// The AudioBackend of the windowed game: the default output device, 48 kHz stereo float
// (SDL converts when the device wants another rate).
class SdlAudio final : public AudioBackend {
 public:
  static constexpr int kOutputRate = 48000;

  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device and starts it. False, with SDL's reason, when there is none; the
  // caller then keeps the silent back end.
  bool Open(std::string& error);
  // Starts opening the device on a thread of its own and returns at once. Sounds played
  // meanwhile wait in the mixer and start when the device does. Needs SDL's video (and
  // so its event queue) to be up already. Settle() tells how it went.
  void OpenInBackground();
  enum class State : uint8_t { Closed, Opening, Open, Failed };
  // Game thread, cheap enough for every frame: the state of the device. The first call
  // that finds a background open finished joins its thread; on failure the mixer goes
  // (Play returns 0 from then on) and `error` gets SDL's reason, once. With `wait` it
  // waits for the opener instead of answering Opening.
  State Settle(std::string& error, bool wait = false);
  void Close();
  bool isOpen() const { return !opening_ && device_ != 0; }
  int sampleRate() const { return mixer_ ? mixer_->outputRate() : 0; }

  int Play(std::string_view clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  // A desktop cannot shake; the log shows it was asked for.
  void Vibrate() override;

 private:
  static void Callback(void* self, uint8_t* stream, int length);
  // Any thread: SDL's part of opening. The mixer must exist already.
  bool OpenDevice(std::string& error);

  uint32_t device_ = 0;
  bool subsystem_ = false;
  std::unique_ptr<SoftwareMixer> mixer_;
  std::vector<std::string> missingReported_;
  bool opening_ = false;  // a background open has not been settled yet
  std::thread opener_;
  std::atomic<bool> opened_{false};  // the opener has finished (either way)
  std::string openError_;            // written by the opener before `opened_`
};

}  // namespace engine
