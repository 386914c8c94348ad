// Sound through SDL: one output device fed by a software mixer. The mixer runs on SDL's
// audio thread, the only other thread of the game, so everything it shares with the game
// passes through one short-held mutex: commands go one way, finished voices the other.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLibrary.h"

namespace engine {

// Mixes mono clips, each at its own sample rate, into interleaved stereo float. Play,
// Stop, SetVolume and IsPlaying belong to the game thread, Mix to the audio thread.
class SoftwareMixer {
 public:
  static constexpr int kMaxVoices = 24;
  // Volume changes and stops glide over this long, so they do not click.
  static constexpr float kRampSeconds = 0.005f;

  explicit SoftwareMixer(int outputRate);
  ~SoftwareMixer();
  SoftwareMixer(const SoftwareMixer&) = delete;
  SoftwareMixer& operator=(const SoftwareMixer&) = delete;

  // Returns a voice id, 0 when the clip has nothing to play. With every voice busy the
  // oldest one-shot gives way; a looping voice never does.
  int Play(const SoundClip& clip, float volume, bool loop);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  // True until the mixer has let the voice go (its clip ended, or it was stopped).
  bool IsPlaying(int voice);

  // Fills `frames` stereo frames.
  void Mix(float* stereo, int frames);

  int outputRate() const { return outputRate_; }
  // The limiter that keeps a sum of loud voices inside -1..1 (exposed for tests).
  static float SoftLimit(float x);

 private:
  // The mixer's own copy of a clip's samples: the clip library may replace a clip while a
  // voice still plays it.
  struct ClipData {
    std::string name;
    const float* source = nullptr;  // identity of the library's buffer this was copied from
    size_t sourceSize = 0;
    int sampleRate = 0;
    bool retired = false;  // replaced in the library; freed once no voice uses it
    std::vector<float> samples;
  };
  struct Command {
    enum class Kind : uint8_t { Play, Stop, Volume } kind;
    int id;
    const ClipData* clip;
    float volume;
    bool loop;
  };
  struct Voice {
    int id = 0;  // 0: free
    const ClipData* clip = nullptr;
    double position = 0;
    double step = 1;
    float gain = 0, target = 0;
    bool loop = false;
    bool stopping = false;
    uint64_t order = 0;
  };
  struct Live {
    int id;
    const ClipData* clip;
  };

  const ClipData* ClipFor(const SoundClip& clip);
  void Collect();  // game thread: forget voices the mixer has let go
  void Push(const Command& c);
  void Apply(const Command& c);
  void Release(Voice& v);
  bool Render(Voice& v, float* stereo, int frames);

  const int outputRate_;
  const float rampStep_;

  std::mutex mutex_;
  std::vector<Command> pending_;  // guarded
  std::vector<int> released_;     // guarded

  // Game thread.
  std::vector<Live> live_;
  std::vector<int> releasedScratch_;
  std::vector<std::unique_ptr<ClipData>> clips_;
  int nextId_ = 1;

  // Audio thread.
  std::vector<Command> commands_;
  std::vector<int> releasing_;
  Voice voices_[kMaxVoices];
  uint64_t nextOrder_ = 1;
};

// The AudioBackend of the windowed game: the default output device, 48 kHz (or what the
// device offers) stereo float.
class SdlAudio final : public AudioBackend {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device and starts it. False, with SDL's reason, when there is none; the
  // caller then keeps the silent back end.
  bool Open(std::string& error);
  void Close();
  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return mixer_ ? mixer_->outputRate() : 0; }

  int Play(std::string_view clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  // A desktop cannot shake; the log shows it was asked for.
  void Vibrate() override;

 private:
  static void Callback(void* self, uint8_t* stream, int length);

  uint32_t device_ = 0;
  bool subsystem_ = false;
  std::unique_ptr<SoftwareMixer> mixer_;
  std::vector<std::string> missingReported_;
};

}  // namespace engine
