/*
 * Carries play, stop and volume commands from the game thread to the audio thread, which sums the
 * voices, and carries the ids of finished voices back. Play lists a voice as live and queues it;
 * Mix applies the queued commands, renders, then reports what ended, and the next game-side call
 * collects that. The mutex is held just to swap or append these lists, not during rendering.
 * Sample copies belong to the game side and have to outlive the voices that read them.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Plenty for a frame's worth of commands and endings, so neither side allocates in a
// running game.
constexpr size_t kQueueCapacity = 256;

// std::clamp would let NaN through, so non-finite volumes, infinity included, become 0.
float CleanVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// ---------------------------------------------------------------------------------------
// Mixer, game thread

SoftwareMixer::SoftwareMixer(int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 48000),
      rampStep_(1.0f / (kRampSeconds * static_cast<float>(outputRate_))) {
  pending_.reserve(kQueueCapacity);
  released_.reserve(kQueueCapacity);
  live_.reserve(kQueueCapacity);
  releasedScratch_.reserve(kQueueCapacity);
  commands_.reserve(kQueueCapacity);
  releasing_.reserve(kQueueCapacity);
}

SoftwareMixer::~SoftwareMixer() = default;

void SoftwareMixer::Push(const Command& c) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(c);
}

void SoftwareMixer::Collect() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The scratch list is empty at this point, so the swap empties the shared list while both keep
    // their capacity.
    releasedScratch_.swap(released_);
  }
  if (releasedScratch_.empty()) return;
  for (int id : releasedScratch_) {
    auto it = std::find_if(live_.begin(), live_.end(), [id](const Live& l) { return l.id == id; });
    if (it != live_.end()) live_.erase(it);
  }
  releasedScratch_.clear();
  // A replaced clip's copy can go once the mixer holds no voice of it.
  std::erase_if(clips_, [this](const std::unique_ptr<ClipData>& c) {
    // live_ also covers plays still waiting in the queue, so a copy that a pending command points
    // at is kept too.
    return c->retired && std::none_of(live_.begin(), live_.end(), [&](const Live& l) { return l.clip == c.get(); });
  });
}

const SoftwareMixer::ClipData* SoftwareMixer::ClipFor(const SoundClip& clip) {
  for (auto& c : clips_) {
    if (c->retired || c->name != clip.name) continue;
    if (c->source == clip.samples.data() && c->sourceSize == clip.samples.size() && c->sampleRate == clip.sampleRate)
      return c.get();
    // Not erased here, since voices may still be reading it; later plays of this name use the new
    // copy.
    c->retired = true;
    break;
  }
  auto data = std::make_unique<ClipData>();
  data->name = clip.name;
  data->source = clip.samples.data();
  data->sourceSize = clip.samples.size();
  data->sampleRate = clip.sampleRate;
  data->samples = clip.samples;
  // Each copy has its own allocation, so the pointers held by voices survive clips_ growing or
  // shrinking.
  clips_.push_back(std::move(data));
  return clips_.back().get();
}

int SoftwareMixer::Play(const SoundClip& clip, float volume, bool loop) {
  Collect();
  if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
  const ClipData* data = ClipFor(clip);
  const int id = nextId_;
  nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
  live_.push_back({id, data});
  Push({Command::Kind::Play, id, data, CleanVolume(volume), loop});
  return id;
}

void SoftwareMixer::Stop(int voice) {
  Collect();
  if (voice != 0) Push({Command::Kind::Stop, voice, nullptr, 0, false});
}

void SoftwareMixer::SetVolume(int voice, float volume) {
  Collect();
  if (voice != 0) Push({Command::Kind::Volume, voice, nullptr, CleanVolume(volume), false});
}

bool SoftwareMixer::IsPlaying(int voice) {
  Collect();
  return voice != 0 && std::any_of(live_.begin(), live_.end(), [voice](const Live& l) { return l.id == voice; });
}

// ---------------------------------------------------------------------------------------
// Mixer, audio thread

void SoftwareMixer::Release(Voice& v) {
  // The id has to be saved before the reset, which sets it to 0 and thereby frees the slot.
  releasing_.push_back(v.id);
  v = Voice{};
}

void SoftwareMixer::Apply(const Command& c) {
  if (c.kind == Command::Kind::Play) {
    Voice* slot = nullptr;
    for (Voice& v : voices_)
      if (v.id == 0) {
        slot = &v;
        break;
      }
    if (!slot) {
      for (Voice& v : voices_)
        if (!v.loop && (!slot || v.order < slot->order)) slot = &v;
      if (!slot) {
        // Play has already returned this id and listed it as live; reporting it as released is
        // what makes IsPlaying turn false.
        releasing_.push_back(c.id);  // every voice is a loop: the new sound is dropped
        return;
      }
      Release(*slot);
    }
    slot->id = c.id;
    slot->clip = c.clip;
    slot->position = 0;
    // A 22050 Hz clip on a 44100 Hz output advances half a sample per frame, which keeps its
    // pitch.
    slot->step = static_cast<double>(c.clip->sampleRate) / outputRate_;
    // No fade-in: the clip's own attack is part of its sound.
    slot->gain = slot->target = c.volume;
    slot->loop = c.loop;
    slot->stopping = false;
    slot->order = nextOrder_++;
    return;
  }
  for (Voice& v : voices_) {
    if (v.id != c.id) continue;
    if (c.kind == Command::Kind::Stop) {
      // The voice keeps its slot until Render has faded it to 0. Later volume commands are
      // ignored, so they can't bring it back.
      v.stopping = true;
      v.target = 0;
    } else if (!v.stopping) {
      v.target = c.volume;
    }
    return;
  }
}

// Adds the voice into `stereo`; false when it has finished.
bool SoftwareMixer::Render(Voice& v, float* stereo, int frames) {
  const std::vector<float>& s = v.clip->samples;
  const double n = static_cast<double>(s.size());
  for (int f = 0; f < frames; ++f) {
    if (v.gain != v.target) {
      const float d = v.target - v.gain;
      // At 48000 Hz the 5 ms ramp is 240 frames, so going from 1 to 0 takes about 240 steps of
      // 1/240. Landing on the target once it is within a step stops the gain from swinging around
      // it.
      v.gain = std::fabs(d) <= rampStep_ ? v.target : v.gain + (d > 0 ? rampStep_ : -rampStep_);
    }
    if (v.stopping && v.gain <= 0) return false;
    const size_t i = static_cast<size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i));
    const float a = s[i];
    // After the last sample a loop leads into its first one and a one-shot into silence. With a =
    // 0.4, b = 0.8 and frac = 0.25, the value before gain is 0.5.
    const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
    const float sample = (a + (b - a) * frac) * v.gain;
    stereo[2 * f] += sample;
    stereo[2 * f + 1] += sample;
    v.position += v.step;
    if (v.position >= n) {
      if (!v.loop) return false;
      // Keeping the overshoot avoids a timing slip at each turn: in a 100-sample loop, 100.5
      // becomes 0.5. It also handles a step longer than the whole clip.
      v.position = std::fmod(v.position, n);
    }
  }
  return true;
}

float SoftwareMixer::SoftLimit(float x) {
  // Straight up to the knee, then a tanh curve that reaches full scale only at infinity.
  constexpr float kKnee = 0.75f;
  constexpr float kRoom = 1.0f - kKnee;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // An input of 1 gives 0.75 + 0.25 * tanh(1), about 0.94. The curve leaves the knee with slope 1,
  // so there is no corner in the response.
  const float y = kKnee + kRoom * std::tanh((a - kKnee) / kRoom);
  return x < 0 ? -y : y;
}

void SoftwareMixer::Mix(float* stereo, int frames) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.swap(pending_);
  }
  // Commands run in the order they were pushed, so a voice's Play takes effect before its Stop.
  for (const Command& c : commands_) Apply(c);
  commands_.clear();

  // Render adds to what is there, so the buffer has to start at zero.
  std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
  for (Voice& v : voices_)
    if (v.id != 0 && !Render(v, stereo, frames)) Release(v);
  // Limiting waits for the full sum, because voices that are each in range can exceed it together.
  for (int i = 0; i < 2 * frames; ++i) stereo[i] = SoftLimit(stereo[i]);

  if (!releasing_.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_.insert(released_.end(), releasing_.begin(), releasing_.end());
  }
  releasing_.clear();
}

}  // namespace engine
