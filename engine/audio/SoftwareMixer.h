// A software mixer of mono clips into interleaved stereo float, for an audio device whose
// callback runs on a thread of its own. Everything it shares between the game thread and
// that thread passes through one short-held mutex: commands go one way, finished voices the
// other.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

}  // namespace engine
