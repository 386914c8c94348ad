#include "content/ADManagerObject.h"

#include "content/InterfacePieces.h"
#include "content/Sprites.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/lang/TranslateObject.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/HostNames.h"

namespace brisko::content {

namespace {
// Above every screen of the game: the logo covers the start, and the host's ads sit on top.
constexpr int kAdCanvasOrder = 100;
constexpr engine::Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Vec2 kBottom{0.5f, 0};
constexpr int kStartAdtime = 2;
}  // namespace

void PlaceADManager(engine::World& world) {
  RegisterGameSprites();
  engine::GameObject* object = world.CreateObject(host::kADManagerObject);
  engine::GameObject* canvasObject = object->CreateChild("Canvas_AD");
  canvasObject->AddComponent<engine::Canvas>()->sortingOrder = kAdCanvasOrder;

  // The game's name on the publisher's orange, high on the screen: in the Chinese market it
  // stays 2.5 s, above the healthy-play notice's card, which it leaves readable, and exactly
  // over the loading cover's own title (same place, size and canvas scaling), so the two
  // never show as two.
  canvasObject->GetComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
  engine::GameObject* logo = canvasObject->CreateChild("Image");
  logo->AddComponent<engine::RectTransform>()->Place(kCentre, kLoadingTitleAt, kLoadingTitleSize);
  auto* logoImage = logo->AddComponent<engine::Image>();
  logoImage->sprite = sprites::kBadge;
  logoImage->color = {1.0f, 0.55f, 0.15f, 1};
  logoImage->raycastTarget = false;
  engine::GameObject* name = logo->CreateChild("LogoText");
  name->AddComponent<engine::RectTransform>()->Stretch();
  auto* nameText = name->AddComponent<engine::Text>();
  nameText->text = "Brisko Run";
  nameText->fontSize = 64;
  nameText->color = {1, 1, 1, 1};
  nameText->alignment = engine::TextAnchor::MiddleCenter;
  nameText->shadowColor = {0.05f, 0.08f, 0.20f, 0.45f};
  nameText->bestFit = true;
  nameText->minFontSize = 32;
  canvasObject->AddComponent<TranslateObject>();

  // Placeholders of the ads the host draws itself; they stay hidden and take no presses.
  engine::GameObject* test = canvasObject->CreateChild("ADTest");
  test->AddComponent<engine::RectTransform>()->Stretch();
  for (const char* name : {"native", "nativeImg", "InsertTest", "videoTest", "InsertVideo", "gameCenterDialog"})
    test->CreateChild(name, false)->AddComponent<engine::RectTransform>()->Stretch();
  // The banner's placeholder is centred on the bottom edge; the manager lifts it onto the
  // screen when it starts.
  auto* banner = test->CreateChild("bannerTest", false)->AddComponent<engine::RectTransform>();
  banner->Place(kBottom, {0, 0}, {540, 84});
  banner->pivot = kCentre;

  // Last, so that it wakes to a finished object. The phone's host of this build has a
  // more-games page (and the native icon that goes with it). The interstitial widgets start
  // asking from their second opening: no interstitial over a launch's menu or its first
  // game over.
  auto* ads = object->AddComponent<ADManager>();
  ads->hasMore = true;
  ads->startAdtime = kStartAdtime;
}

}  // namespace brisko::content
