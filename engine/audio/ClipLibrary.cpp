#include "engine/audio/ClipLibrary.h"

#include <memory>

namespace engine {

namespace {
std::vector<std::unique_ptr<SoundClip>>& Clips() {
  static std::vector<std::unique_ptr<SoundClip>> clips;
  return clips;
}
}  // namespace

void RegisterClip(SoundClip clip) {
  for (auto& c : Clips())
    if (c->name == clip.name) {
      *c = std::move(clip);
      return;
    }
  Clips().push_back(std::make_unique<SoundClip>(std::move(clip)));
}

const SoundClip* FindClip(std::string_view name) {
  for (auto& c : Clips())
    if (c->name == name) return c.get();
  return nullptr;
}

size_t ClipCount() { return Clips().size(); }

}  // namespace engine
