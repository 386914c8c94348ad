/*
 * Plays one named clip at a time and keeps the clip name and time that a renderer poses from.
 * Playing, updating and looking up a clip's state first call Sync, which rebuilds the per-clip
 * states once `clips` points to another set. Play picks the state and its start time; Update then
 * moves the time on and drops a one-shot clip when it runs out.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_METHODS(Animation, Component, ENGINE_OP(Animation, Stop))

namespace {

std::string Where(const Component& c) {
  std::string where = "clip player on '";
  where += c.gameObject() ? c.gameObject()->name() : std::string("?");
  where += "'";
  return where;
}

}  // namespace

void Animation::Awake() { Sync(); }

void Animation::Start() {
  Sync();
  if (!playAutomatically.empty()) Play(playAutomatically);
}

void Animation::Sync() {
  // Compares pointers, not contents. Taking up another set stops playback and puts each clip's
  // speed back to 1, so speeds must be set again.
  if (bound_ == clips) return;
  bound_ = clips;
  states_.clear();
  playing_ = nullptr;
  last_ = {};
  previous_ = {};
  time_ = 0;
  sinceSwitch_ = 0;
  if (!bound_) return;
  states_.reserve(bound_->clips.size());
  for (const ClipInfo& info : bound_->clips) states_.push_back(ClipState{&info, 1});
}

Animation::ClipState* Animation::Find(std::string_view clip) {
  for (ClipState& s : states_)
    if (s.info->name == clip) return &s;
  return nullptr;
}

const Animation::ClipState* Animation::Find(std::string_view clip) const {
  for (const ClipState& s : states_)
    if (s.info->name == clip) return &s;
  return nullptr;
}

bool Animation::HasClip(std::string_view clip) const {
  if (!clips) return false;
  for (const ClipInfo& info : clips->clips)
    if (info.name == clip) return true;
  return false;
}

bool Animation::Play(std::string_view clip) {
  Sync();
  ClipState* s = Find(clip);
  if (!s) {
    Debug::LogError(Where(*this) + (clips ? " has no clip '" : " has no clips; cannot play '") + std::string(clip) +
                    "'");
    return false;
  }
  // Must be read before `playing_` changes; after a stop it still gives the last clip's name.
  previous_ = currentClip();
  playing_ = s;
  last_ = s->info->name;
  time_ = s->speed < 0 ? std::max(0.0f, s->info->length) : 0.0f;
  sinceSwitch_ = 0;
  return true;
}

// The renderer keeps the stopped clip's pose: its name and time stay.
void Animation::Stop() { playing_ = nullptr; }

bool Animation::IsPlaying(std::string_view clip) const {
  // A const call cannot Sync, so a clip of a newly assigned set counts as not playing, without an
  // error.
  if (bound_ == clips && Find(clip)) return playing_ && playing_->info->name == clip;
  if (!HasClip(clip))
    Debug::LogError(Where(*this) + (clips ? " has no clip '" : " has no clips; cannot check '") + std::string(clip) +
                    "'");
  return false;
}

Animation::ClipState& Animation::operator[](std::string_view clip) {
  Sync();
  if (ClipState* s = Find(clip)) return *s;
  Debug::LogError(Where(*this) + (clips ? " has no clip '" : " has no clips; cannot set up '") + std::string(clip) +
                  "'");
  // Reset on each miss, so that what one caller wrote to the dummy does not reach the next.
  dummy_ = ClipState{};
  return dummy_;
}

void Animation::Update() {
  Sync();
  const float dt = Time::deltaTime();
  // Counts on even with nothing playing, so a blend can finish after a short clip has ended.
  sinceSwitch_ += dt;
  if (!playing_) return;
  const ClipInfo& info = *playing_->info;
  const float rate = playing_->speed;
  const float length = std::max(0.0f, info.length);
  time_ += dt * rate;
  if (info.loop) {
    if (length > 0) {
      time_ = std::fmod(time_, length);
      if (time_ < 0) time_ += length;
      if (time_ >= length) time_ = 0;  // -tiny + length rounds up to length
    } else {
      time_ = 0;
    }
    return;
  }
  // At speed 0 a clip with a length never finishes. With length 2, a step from 1.9 to 2.1 is
  // clamped to 2 and ends it.
  const bool done = length <= 0 || (rate > 0 && time_ >= length) || (rate < 0 && time_ <= 0);
  time_ = std::clamp(time_, 0.0f, length);
  if (done) playing_ = nullptr;  // last_ keeps the name, so the final pose holds
}

}  // namespace engine
