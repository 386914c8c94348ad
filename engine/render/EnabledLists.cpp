/*
 * Holds one process-wide list per component kind, each built on first call, so static initialisers
 * elsewhere can already use it.
 */
#include "engine/render/EnabledLists.h"

namespace engine::enabled {

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}

std::vector<Light*>& Lights() {
  static std::vector<Light*> list;
  return list;
}

std::vector<SceneLook*>& Looks() {
  static std::vector<SceneLook*> list;
  return list;
}

std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> list;
  return list;
}

}  // namespace engine::enabled
