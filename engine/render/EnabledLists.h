// The enabled cameras, lights, looks and renderers of every world, kept by the components'
// OnEnable and OnDisable: shared by their source files, not part of the engine's API.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class SceneLook;
class World;

namespace enabled {

// Cameras, lights and looks come and go rarely and there are one or two of each, so they
// are kept in the order they were enabled (which decides the "first" one) and erased in
// place. Renderers are many and toggle often (pooled track objects): swap-removed by slot.
std::vector<Camera*>& Cameras();
std::vector<Light*>& Lights();
std::vector<SceneLook*>& Looks();
std::vector<MeshRenderer*>& Renderers();

template <typename T>
void Add(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// The first in `list` that belongs to `world` and that `accept` takes.
template <typename T, typename Accept>
T* FirstIn(const std::vector<T*>& list, const World& world, Accept&& accept) {
  for (T* t : list)
    if (&t->world() == &world && accept(*t)) return t;
  return nullptr;
}

}  // namespace enabled
}  // namespace engine
