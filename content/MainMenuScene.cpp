#include "content/MainMenuScene.h"

#include "content/Looks.h"
#include "content/Sprites.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/Tags.h"
#include "game/screens/CaptureScreen.h"
#include "game/screens/MenuStub.h"
#include "game/screens/MyButtonScript.h"

namespace brisko::content {

using engine::GameObject;
using engine::Vec2;

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};

engine::Text* Label(GameObject* parent, const char* name, const char* text, Vec2 position, Vec2 size, int fontSize) {
  GameObject* o = parent->CreateChild(name);
  o->AddComponent<engine::RectTransform>()->Place(kCentre, position, size);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = kWhite;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->shadowColor = kShadow;
  return t;
}
}  // namespace

// Until the main menu is built: the game's name and a Play button that starts the chosen
// map, over the first map's sky.
void BuildMainMenuScene(engine::World& world) {
  RegisterGameSprites();
  const MapStyle& style = MapStyleFor(0);
  GameObject* camera = world.CreateObject(names::kMainCamera);
  camera->SetTag(tags::kMainCamera);
  camera->transform().SetPosition({0, 9, -14});
  AttachCamera(*camera, style);

  GameObject* menu = world.CreateObject("Menu");
  auto* stub = menu->AddComponent<MenuStub>();
  menu->AddComponent<engine::Canvas>();

  GameObject* title = menu->CreateChild("Title");
  title->AddComponent<engine::RectTransform>()->Place(kCentre, {0, 220}, {420, 120});
  auto* badge = title->AddComponent<engine::Image>();
  badge->sprite = sprites::kBadge;
  badge->color = {1.0f, 0.55f, 0.15f, 1};
  badge->raycastTarget = false;
  Label(title, "TitleText", "Brisko Run", {0, 0}, {400, 100}, 60);

  GameObject* play = menu->CreateChild("PlayButton");
  play->AddComponent<engine::RectTransform>()->Place(kCentre, {0, -60}, {300, 110});
  ButtonSpriteNames s = ButtonSprites(ButtonColor::Green);
  auto* image = play->AddComponent<engine::Image>();
  image->sprite = s.normal;
  auto* button = play->AddComponent<engine::Button>();
  button->SetSprites(s.normal, s.highlighted, s.pressed, s.disabled);
  button->AddListener(stub, "Play");
  auto* label = play->AddComponent<engine::Text>();
  label->text = "Play";
  label->fontSize = 48;
  label->color = kWhite;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->shadowColor = kShadow;

  Label(menu, "Hint", "Tap anywhere to run", {0, -200}, {420, 60}, 28);
  world.CreateObject("Screenshots")->AddComponent<CaptureScreen>();
}

}  // namespace brisko::content
