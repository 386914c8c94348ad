// Templates: builder functions that make a fresh object tree, and the active flag their
// copies start with. Copying a template runs its builder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

struct Template {
  std::string name;
  bool active = true;
  // Fills the fresh root object (named `name`) with children and components. Hooks of
  // what it builds run after it returns, so fields set here are seen by Awake.
  std::function<void(GameObject& root)> build;
};

// One entry of the scene list: build index <-> name <-> builder.
struct SceneDef {
  std::string name;
  std::function<void(World& world)> build;
};

using SceneList = std::vector<SceneDef>;

}  // namespace engine
