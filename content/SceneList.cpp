#include "content/SceneList.h"

#include "content/Looks.h"
#include "content/MainMenuScene.h"
#include "content/Roster.h"
#include "content/RunScene.h"
#include "game/core/SceneObjectNames.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  engine::SceneList scenes{{names::kMainMenuScene, BuildMainMenuScene}};
  for (int map = 0; map < kMapCount; ++map)
    scenes.push_back({MapStyleFor(map).name + " Run", [map](engine::World& w) { BuildRunScene(w, map); }});
  return scenes;
}

}  // namespace brisko::content
