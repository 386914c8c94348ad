// Sprites shipped in named resource folders: a folder's sprites are loaded together, in the
// order they were added, while each stays reachable by name in the sprite registry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Image.h"

namespace engine {

struct FolderSprite {
  std::string name;  // the sprite's own name inside its folder
  std::string key;   // its name in the sprite registry: folder + "/" + name
  int width = 0, height = 0;
};

// Registers `sprite` under folder + "/" + its name and lists it in the folder. Adding a
// name the folder already holds replaces the pixels and keeps the folder's order.
void AddSpriteToFolder(std::string_view folder, Sprite sprite);
// The folder's sprites in the order they were added; empty for an unknown folder.
std::vector<FolderSprite> LoadAllSprites(std::string_view folder);

}  // namespace engine
