#include "game/screens/MyButtonScript.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/input/WorldPressPass.h"
#include "game/core/PrefKeys.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(MyButtonScript, engine::Component)

// Presses on 3D objects reach their components only in a world that routes them.
void MyButtonScript::Awake() { engine::WorldPressPass::Require(world()); }

void MyButtonScript::OnMouseDown() {
  engine::Component* target = scriptToCall.get();
  if (!target) return;
  if (soundOnClick) soundOnClick->Play();
  target->Invoke(methodToInvoke, 0.2f);
}

}  // namespace brisko
