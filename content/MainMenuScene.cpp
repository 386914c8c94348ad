#include "content/MainMenuScene.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/MenuStub.h"

namespace brisko::content {

void BuildMainMenuScene(engine::World& world) {
  engine::GameObject* menu = world.CreateObject("Menu");
  auto* stub = menu->AddComponent<MenuStub>();
  engine::GameObject* play = menu->CreateChild("PlayButton");
  play->AddComponent<engine::Text>()->text = "Tap to play";
  play->AddComponent<engine::Button>()->AddListener(stub, "Play");
}

}  // namespace brisko::content
