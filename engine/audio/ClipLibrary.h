// Sound clips by name: mono samples the game makes (or loads) at start-up and the audio
// back end plays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1..1
  float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};

// Adds a clip, replacing one of the same name.
void RegisterClip(SoundClip clip);
const SoundClip* FindClip(std::string_view name);
size_t ClipCount();

}  // namespace engine
