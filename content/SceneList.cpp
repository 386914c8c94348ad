#include "content/SceneList.h"

#include "content/DemoScene.h"

namespace brisko::content {

engine::SceneList BuildSceneList() {
  return {
      {"Engine Demo", BuildDemoScene},
  };
}

}  // namespace brisko::content
