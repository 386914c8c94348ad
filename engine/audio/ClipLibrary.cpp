/*
 * Keeps one process-wide list of clips, where an entry holds either finished samples or the
 * function that will make them, run once and then dropped. Entries are never removed and each has
 * its own allocation, so a clip pointer handed out stays valid as the list grows, though
 * registering that name again changes what it points at.
 */
#include "engine/audio/ClipLibrary.h"

#include <memory>

namespace engine {

namespace {

struct Entry {
  SoundClip clip;
  std::function<SoundClip()> make;  // set while the clip is still to be made
};

std::vector<std::unique_ptr<Entry>>& Clips() {
  static std::vector<std::unique_ptr<Entry>> clips;
  return clips;
}

Entry* Find(std::string_view name) {
  for (auto& c : Clips())
    if (c->clip.name == name) return c.get();
  return nullptr;
}

void Make(Entry& e) {
  if (!e.make) return;
  // The maker's result replaces the whole clip, so the registered name is set aside and put back.
  std::string name = std::move(e.clip.name);
  e.clip = e.make();
  e.clip.name = std::move(name);
  e.make = nullptr;
}

Entry& Slot(const std::string& name) {
  if (Entry* e = Find(name)) return *e;
  Clips().push_back(std::make_unique<Entry>());
  Clips().back()->clip.name = name;
  return *Clips().back();
}

}  // namespace

void RegisterClip(SoundClip clip) {
  Entry& e = Slot(clip.name);
  e.make = nullptr;
  e.clip = std::move(clip);
}

void RegisterClipMaker(std::string name, std::function<SoundClip()> make) {
  Entry& e = Slot(name);
  e.clip = SoundClip{std::move(name), e.clip.sampleRate, {}};
  e.make = std::move(make);
}

const SoundClip* FindClip(std::string_view name) {
  Entry* e = Find(name);
  if (!e) return nullptr;
  Make(*e);
  return &e->clip;
}

bool HasClip(std::string_view name) { return Find(name) != nullptr; }

void MakeAllClips() {
  for (auto& c : Clips()) Make(*c);
}

size_t ClipCount() { return Clips().size(); }

}  // namespace engine
