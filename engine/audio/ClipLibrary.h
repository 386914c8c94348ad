// Sound clips by name: mono samples the game makes (or loads) and the audio back end
// plays. A clip may be registered as a maker, run the first time the clip is looked up,
// so that a run that plays nothing (headless) never pays for making samples. The library
// belongs to one thread at a time (the game thread, or a start-up helper it joins).
#pragma once

#include <functional>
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

// Adds a clip, replacing one of the same name (made or still to be made).
void RegisterClip(SoundClip clip);
// Adds a clip made by `make` when first looked up; its name is the one given here.
void RegisterClipMaker(std::string name, std::function<SoundClip()> make);
// The clip, made now if it was still to be made; null for an unknown name.
const SoundClip* FindClip(std::string_view name);
// Whether a clip of that name is registered, made or not (makes nothing).
bool HasClip(std::string_view name);
// Makes every clip still to be made (start-up, before the frames begin).
void MakeAllClips();
size_t ClipCount();

}  // namespace engine
