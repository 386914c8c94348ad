/*
 * Turns a source's settings into calls on the back end in use and keeps the returned voice id, 0
 * meaning no voice. Play, SetMute and SetChannelMuted all take their level from EffectiveVolume,
 * so they agree on when a source is silent. Sources link themselves into one list without a lock,
 * so they must be made, muted and destroyed on one thread.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Vec.h"

namespace engine {

ENGINE_DEFINE_METHODS(AudioSource, Component, ENGINE_OP(AudioSource, Play), ENGINE_OP(AudioSource, Stop))

namespace {

void ReportUnplayable(const AudioSource& s, const char* why) {
  std::string line = "audio source on '";
  line += s.gameObject() ? s.gameObject()->name() : std::string("?");
  line += "' ";
  line += why;
  line += "; '";
  line += s.clip;
  line += "' is not played";
  Debug::LogError(line);
}

AudioSource* gFirstSource = nullptr;
// Indexed by the AudioChannel value: Effects is 0, Music is 1.
bool gMutedChannels[2] = {false, false};

}  // namespace

AudioSource::AudioSource() {
  nextSource_ = gFirstSource;
  if (gFirstSource) gFirstSource->prevSource_ = this;
  gFirstSource = this;
}

AudioSource::~AudioSource() {
  // No previous link means this source is the list's head, so the head moves on.
  if (prevSource_)
    prevSource_->nextSource_ = nextSource_;
  else
    gFirstSource = nextSource_;
  if (nextSource_) nextSource_->prevSource_ = prevSource_;
}

void AudioSource::SetChannelMuted(AudioChannel channel, bool muted) {
  bool& flag = gMutedChannels[static_cast<size_t>(channel)];
  if (flag == muted) return;
  // Set before the walk, since EffectiveVolume reads this flag for each source's new level.
  flag = muted;
  for (AudioSource* s = gFirstSource; s; s = s->nextSource_)
    if (s->channel == channel && s->voice_ != 0 && Audio().IsPlaying(s->voice_))
      Audio().SetVolume(s->voice_, s->EffectiveVolume());
}

bool AudioSource::ChannelMuted(AudioChannel channel) { return gMutedChannels[static_cast<size_t>(channel)]; }

// A volume of 1.5 plays at 1; either kind of mute gives 0 whatever the volume.
float AudioSource::EffectiveVolume() const { return mute || ChannelMuted(channel) ? 0.0f : mathf::Clamp01(volume); }

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
  // Counted before the checks, so calls refused below count too.
  ++timesPlayed_;
  if (!isActiveAndEnabled()) {
    ReportUnplayable(*this, "is inactive");
    return;
  }
  if (clip.empty()) {
    ReportUnplayable(*this, "has no clip");
    return;
  }
  AudioBackend& out = Audio();
  // A source has one voice: playing again starts the clip over.
  if (voice_ != 0) out.Stop(voice_);
  // A muted source still plays, silently, as it does on the phone, so that unmuting
  // brings its sound back in the middle.
  voice_ = out.Play(clip, EffectiveVolume(), loop);
}

void AudioSource::Stop() {
  // A repeated stop ends here, as when OnDestroy follows OnDisable.
  if (voice_ == 0) return;
  Audio().Stop(voice_);
  voice_ = 0;
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (voice_ != 0 && Audio().IsPlaying(voice_)) Audio().SetVolume(voice_, EffectiveVolume());
}

bool AudioSource::isPlaying() const { return voice_ != 0 && Audio().IsPlaying(voice_); }

}  // namespace engine
