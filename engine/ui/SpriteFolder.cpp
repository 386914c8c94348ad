/*
 * Keeps an ordered list of sprite descriptions per folder, while the pixels go to the sprite
 * registry under a folder-prefixed key. LoadAllSprites returns a copy, so later additions do not
 * disturb a caller's list.
 */
#include "engine/ui/SpriteFolder.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::vector<FolderSprite>, std::less<>>& Folders() {
  static auto* folders = new std::map<std::string, std::vector<FolderSprite>, std::less<>>();
  return *folders;
}
}  // namespace

void AddSpriteToFolder(std::string_view folder, Sprite sprite) {
  // Built before the sprite is renamed and moved away, since it needs the short name and the size.
  FolderSprite entry{sprite.name, std::string(folder) + "/" + sprite.name, sprite.width, sprite.height};
  sprite.name = entry.key;
  RegisterSprite(std::move(sprite));
  if (!FindSprite(entry.key)) return;  // refused and logged by the registry
  auto& list = Folders()[std::string(folder)];
  for (FolderSprite& s : list)
    if (s.name == entry.name) {
      s = std::move(entry);
      return;
    }
  list.push_back(std::move(entry));
}

std::vector<FolderSprite> LoadAllSprites(std::string_view folder) {
  auto it = Folders().find(folder);
  return it == Folders().end() ? std::vector<FolderSprite>{} : it->second;
}

}  // namespace engine
