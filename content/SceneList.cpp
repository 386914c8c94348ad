#include "content/SceneList.h"

#include "content/ADManagerObject.h"
#include "content/DemoScene.h"
#include "content/LanguageManagerObject.h"
#include "content/Looks.h"
#include "content/MainMenuScene.h"
#include "content/Roster.h"
#include "content/RunScene.h"
#include "game/core/SceneObjectNames.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  // Every scene carries the ad manager, so whichever one a launch starts in has it: the
  // first copy lives on and the copies of later scenes remove themselves. So does the
  // language manager, placed after it.
  engine::SceneList scenes{{names::kMainMenuScene, [](engine::World& w) {
                              BuildMainMenuScene(w);
                              PlaceADManager(w);
                              PlaceLanguageManager(w);
                            }}};
  for (int map = 0; map < kMapCount; ++map)
    scenes.push_back({MapStyleFor(map).name + " Run", [map](engine::World& w) {
                        BuildRunScene(w, map);
                        PlaceADManager(w);
                        PlaceLanguageManager(w);
                      }});
  scenes.push_back({kDemoSceneName, [](engine::World& w) {
                      BuildDemoScene(w);
                      PlaceADManager(w);
                      PlaceLanguageManager(w);
                    }});
  return scenes;
}

}  // namespace brisko::content
