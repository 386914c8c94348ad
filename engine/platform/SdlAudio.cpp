#include "engine/platform/SdlAudio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// SDL device

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Callback(void* self, uint8_t* stream, int length) {
  auto* audio = static_cast<SdlAudio*>(self);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  audio->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudio::OpenDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms: a jump sounds with the jump
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Asked for exactly: the mixer runs before the device is there, so its rate is fixed.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    return false;
  }
  device_ = device;
  // The callback cannot run before the device is unpaused, and the mixer is in place.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool SdlAudio::Open(std::string& error) {
  Close();
  mixer_ = std::make_unique<SoftwareMixer>(kOutputRate);
  if (OpenDevice(error)) return true;
  Close();
  return false;
}

void SdlAudio::OpenInBackground() {
  Close();
  mixer_ = std::make_unique<SoftwareMixer>(kOutputRate);
  opening_ = true;
  opened_ = false;
  opener_ = std::thread([this] {
    std::string error;
    if (!OpenDevice(error)) openError_ = error.empty() ? "no audio device" : error;
    // SDL keeps its error text per thread; this thread is not SDL's, so free it here.
    SDL_TLSCleanup();
    opened_.store(true, std::memory_order_release);
  });
}

SdlAudio::State SdlAudio::Settle(std::string& error, bool wait) {
  if (opening_) {
    if (!wait && !opened_.load(std::memory_order_acquire)) return State::Opening;
    opener_.join();
    opening_ = false;
    if (!openError_.empty()) {
      error = openError_;
      Close();
      return State::Failed;
    }
  }
  return device_ != 0 ? State::Open : mixer_ ? State::Opening : State::Closed;
}

void SdlAudio::Close() {
  if (opener_.joinable()) opener_.join();
  opening_ = false;
  openError_.clear();
  // Closing waits for a callback that is running, so the mixer can go after it.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.reset();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

int SdlAudio::Play(std::string_view clip, float volume, bool loop) {
  if (!mixer_) return 0;
  const SoundClip* c = FindClip(clip);
  if (!c) {
    if (std::find(missingReported_.begin(), missingReported_.end(), clip) == missingReported_.end()) {
      missingReported_.emplace_back(clip);
      Debug::LogError("audio: no clip named '" + std::string(clip) + "'");
    }
    return 0;
  }
  return mixer_->Play(*c, volume, loop);
}

void SdlAudio::Stop(int voice) {
  if (mixer_) mixer_->Stop(voice);
}

void SdlAudio::SetVolume(int voice, float volume) {
  if (mixer_) mixer_->SetVolume(voice, volume);
}

bool SdlAudio::IsPlaying(int voice) const { return mixer_ && mixer_->IsPlaying(voice); }

void SdlAudio::Vibrate() { Debug::Log("vibrate"); }

}  // namespace engine
