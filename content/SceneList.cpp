#include "content/SceneList.h"

#include "content/MainMenuScene.h"
#include "content/RunScene.h"
#include "game/core/SceneObjectNames.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  return {
      {names::kMainMenuScene, BuildMainMenuScene},
      {"City Run", [](engine::World& w) { BuildRunScene(w, 0); }},
      {"Snow Run", [](engine::World& w) { BuildRunScene(w, 1); }},
  };
}

}  // namespace brisko::content
