#include "content/SceneList.h"

#include "content/MainMenuScene.h"
#include "content/RunScene.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  return {
      {"Main Menu", BuildMainMenuScene},
      {"City Run", [](engine::World& w) { BuildRunScene(w, 0); }},
      {"Snow Run", [](engine::World& w) { BuildRunScene(w, 1); }},
  };
}

}  // namespace brisko::content
