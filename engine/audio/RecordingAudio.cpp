#include "engine/audio/RecordingAudio.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

// A long headless run keeps the newest events only; the vibration count goes on.
constexpr size_t kMaxEvents = 10000;
// Clip names up to this long are recorded into buffers made once, at the first event, so
// that recording allocates nothing afterwards.
constexpr size_t kClipNameCapacity = 31;

}  // namespace

void RecordingAudio::Record(std::string_view what, std::string_view clip, bool muted) {
  if (events.capacity() < kMaxEvents) {
    events.reserve(kMaxEvents);
    spare_.reserve(kMaxEvents);
    while (spare_.size() + events.size() < kMaxEvents) spare_.emplace_back().reserve(kClipNameCapacity);
  }
  if (events.size() >= kMaxEvents) {
    // Dropping the older half at once keeps this amortised O(1); the dropped strings go
    // back to the spare pool with their buffers.
    const size_t keep = kMaxEvents / 2;
    std::rotate(events.begin(), events.end() - static_cast<std::ptrdiff_t>(keep), events.end());
    for (size_t i = keep; i < events.size(); ++i) spare_.push_back(std::move(events[i].clip));
    events.resize(keep);
  }
  std::string name;
  if (!spare_.empty()) {
    name = std::move(spare_.back());
    spare_.pop_back();
  }
  name.assign(clip);
  events.push_back(Event{std::string(what), std::move(name), muted});
}

int RecordingAudio::Play(std::string_view clip, float volume, bool loop) {
  Record("play", clip, !(volume > 0));
  const int id = nextVoice_;
  nextVoice_ = nextVoice_ == INT_MAX ? 1 : nextVoice_ + 1;
  // One-shots count as over at once, so only looping voices are kept.
  if (loop) {
    auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
    if (slot == voices_.end()) slot = voices_.insert(voices_.end(), Voice{0, false, 0, {}});
    slot->id = id;
    slot->loop = true;
    slot->volume = volume;
    slot->clip.assign(clip);
  }
  return id;
}

void RecordingAudio::Stop(int voice) {
  if (voice == 0) return;
  for (Voice& v : voices_)
    if (v.id == voice) {
      Record("stop", v.clip, false);
      v.id = 0;  // the slot and its clip buffer are reused by the next looping voice
      return;
    }
}

void RecordingAudio::SetVolume(int voice, float volume) {
  if (voice == 0) return;
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = volume;
}

bool RecordingAudio::IsPlaying(int voice) const {
  if (voice == 0) return false;
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void RecordingAudio::Vibrate() {
  ++vibrations;
  Record("vibrate", {}, false);
}

size_t RecordingAudio::Count(std::string_view what, std::string_view clip) const {
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
    return e.what == what && (clip.empty() || e.clip == clip);
  }));
}

RecordingAudio& HeadlessAudio() {
  static RecordingAudio recorder;
  return recorder;
}

}  // namespace engine
