#include "content/SceneList.h"

#include "content/ADManagerObject.h"
#include "content/MainMenuScene.h"
#include "content/RunScene.h"
#include "game/core/SceneObjectNames.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  // Every scene carries the ad manager, so whichever one a launch starts in has it: the
  // first copy lives on and the copies of later scenes remove themselves.
  return {
      {names::kMainMenuScene,
       [](engine::World& w) {
         BuildMainMenuScene(w);
         PlaceADManager(w);
       }},
      {"City Run",
       [](engine::World& w) {
         BuildRunScene(w, 0);
         PlaceADManager(w);
       }},
      {"Snow Run",
       [](engine::World& w) {
         BuildRunScene(w, 1);
         PlaceADManager(w);
       }},
  };
}

}  // namespace brisko::content
