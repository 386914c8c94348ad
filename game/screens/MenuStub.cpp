/*
 * Waits for a press and loads the scene one place after the saved map number.
 */
#include "game/screens/MenuStub.h"

#include "engine/core/Input.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"
#include "game/core/PrefKeys.h"

namespace brisko {

ENGINE_DEFINE_METHODS(MenuStub, engine::Component, ENGINE_OP(MenuStub, Play))

void MenuStub::Update() {
  using engine::Input::GetKeyDown;
  if (engine::Input::GetMouseButtonDown(0) || GetKeyDown(engine::Key::Return) || GetKeyDown(engine::Key::Space)) Play();
}

void MenuStub::Play() {
  int map = engine::PlayerPrefs::GetInt(prefkeys::kCurrentMap, 0);
  int scenes = static_cast<int>(world().sceneList().size());
  // With three scenes a saved map 2 would ask for scene 3, past the last, so 0 is used.
  if (map < 0 || map + 1 >= scenes) map = 0;
  engine::SceneManager::LoadScene(map + 1);
}

}  // namespace brisko
