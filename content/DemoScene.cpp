/*
 * Builds a scene whose buttons each call one ad or host operation on a single Demo component. A
 * table supplies the name, operation, label and optional argument of each button in the grid, and
 * a loop turns its rows into two columns under a panel that can be hidden. The hide and show
 * buttons and the native image ad hang from the canvas instead, so they do not depend on that
 * panel being visible. Demo is created before the interface because the buttons need it as their
 * listener, and it receives its pointers to the panel and the ad last, once both exist.
 */
#include "content/DemoScene.h"

#include <array>
#include <optional>
#include <string>

#include "content/InterfacePieces.h"
#include "content/Looks.h"
#include "content/Sprites.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/Tags.h"
#include "game/lang/TranslateObject.h"
#include "game/publisher/Demo.h"
#include "game/publisher/Native_Selfad.h"
#include "game/screens/CaptureScreen.h"

namespace brisko::content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};

// One entry of the button grid. The operation is passed to the button's listener as a string, so a
// misspelt one still compiles; check it against Demo when adding or renaming an entry.
struct TestButton {
  const char* object;
  const char* operation;
  const char* label;
  std::optional<const char*> text;  // what the press passes, for an operation that takes one
  ButtonColor color;                // green for ads, blue for the host's other pages
};

// In the order of the ad manager's operations: interstitials, videos, banners, native
// ads, events and shortcuts.
constexpr std::array kButtons = {
    TestButton{"InsertButton", "showInsert", "Interstitial", {}, ButtonColor::Green},
    TestButton{"InsertIdButton", "showInsertid", "Interstitial by id", "1", ButtonColor::Green},
    TestButton{"InsertSizeButton", "showInsertSize", "Interstitial, size 50", {}, ButtonColor::Green},
    TestButton{"InsertVideoButton", "showInsertVideo", "Full-screen video", {}, ButtonColor::Green},
    TestButton{"VideoButton", "showVideo", "Rewarded video", {}, ButtonColor::Green},
    TestButton{"ShowBannerButton", "showBanner", "Show banner", {}, ButtonColor::Green},
    TestButton{"HideBannerButton", "hideBanner", "Hide banner", {}, ButtonColor::Green},
    TestButton{"ShowNativeButton", "showNative", "Show native ad", {}, ButtonColor::Green},
    TestButton{"HideNativeButton", "hidNative", "Hide native ad", {}, ButtonColor::Green},
    TestButton{"NativeImageButton", "showNativeImg", "Native image ad", {}, ButtonColor::Green},
    TestButton{"NativeClickButton", "nativeImageBtnClicked", "Native ad click", {}, ButtonColor::Green},
    TestButton{"EventButton", "onEvent", "Game event", {}, ButtonColor::Blue},
    TestButton{"RateGameButton", "haoping", "Rate the game", {}, ButtonColor::Blue},
    TestButton{"AgeNoticeButton", "slts", "Age notice", {}, ButtonColor::Blue},
    TestButton{"MoreGamesButton", "more", "More games", {}, ButtonColor::Blue},
    TestButton{"PrivacyButton", "yszc", "Privacy policy", {}, ButtonColor::Blue},
    TestButton{"ExitButton", "exitgame", "Exit game", {}, ButtonColor::Blue},
    TestButton{"GameCenterButton", "enterGameCenter", "Game centre", {}, ButtonColor::Blue},
};

// Two columns from the top, clear of the banner along the bottom.
constexpr float kColumnX = 126;
// Units from the canvas centre, y upwards. Buttons 62 high on a step of 72 leave 10 units between
// rows, and columns at -126 and 126 with a width of 236 leave 16 between them.
constexpr float kFirstRowY = 290;
constexpr float kRowStep = 72;
constexpr Vec2 kButtonSize{236, 62};
constexpr int kFontSize = 24;

// Adds one button to the panel or directly to the canvas; image, button and label all sit on the
// same object.
engine::Button* Button(GameObject* parent, const char* name, Demo* demo, const char* operation, const char* label,
                       std::optional<const char*> text, ButtonColor color, Vec2 position) {
  GameObject* o = parent->CreateChild(name);
  Place(o, kCentre, position, kButtonSize);
  ButtonSpriteNames s = ButtonSprites(color);
  AddImage(o, s.normal, kWhite, true);
  auto* b = o->AddComponent<engine::Button>();
  b->SetSprites(s.normal, s.highlighted, s.pressed, s.disabled);
  // An empty optional stays empty, so the listener can tell "no argument" from a string; only
  // "showInsertid" in the table passes one, "1".
  b->AddListener(demo, operation, text ? std::optional<std::string>(*text) : std::nullopt);
  auto* t = o->AddComponent<engine::Text>();
  t->text = label;
  t->fontSize = kFontSize;
  t->color = kWhite;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->shadowColor = kShadow;
  t->bestFit = true;
  // Multiplying first matters in integer arithmetic: 24 * 2 / 3 is 16, while 2 / 3 on its own
  // would be 0.
  t->minFontSize = kFontSize * 2 / 3;
  return b;
}

// The native image ad the panel's button shows, over the middle of the panel: the host's
// picture with its logo and click button on it, shown as one when the host answers.
GameObject* NativeImageAd(GameObject* canvas) {
  // Created inactive and returned that way, unlike the ad strip of the game-over popup, which is
  // activated once built. The widget added below therefore has all its fields set before anything
  // can activate the object.
  GameObject* ad = canvas->CreateChild("nativeImg", false);
  Place(ad, kCentre, {0, 0}, {480, 270});
  GameObject* picture = ad->CreateChild("nativeImgPicture");
  Place(picture, kCentre, {}, {})->Stretch();
  engine::Image* bg = AddImage(picture, sprites::kPanel, {0.92f, 0.96f, 1.0f, 1}, true);

  GameObject* logo = picture->CreateChild("nativeImgLogo");
  Place(logo, {0, 1}, {40, -40}, {56, 56});
  engine::Image* logoImage = AddImage(logo, sprites::kIconPlay, {1.0f, 0.55f, 0.15f, 1});
  logoImage->type = engine::ImageType::Simple;
  logoImage->preserveAspect = true;

  GameObject* button = picture->CreateChild("nativeImgButton");
  Place(button, {0.5f, 0}, {0, 44}, {200, 56});
  AddImage(button, sprites::kBadge, {0.30f, 0.78f, 0.30f, 1}, true)->type = engine::ImageType::Simple;
  GameObject* label = button->CreateChild("nativeImgButtonText");
  Place(label, kCentre, {}, {})->Stretch(4);
  // The text is left unset here; the widget gets this component through adtext.
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = kFontSize;
  text->color = kWhite;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->shadowColor = kShadow;
  text->bestFit = true;
  text->minFontSize = kFontSize / 2;

  auto* widget = ad->AddComponent<Native_Selfad>();
  widget->bg = bg;
  widget->logo = logoImage;
  widget->adtext = text;
  widget->clickBtn = button;
  widget->posid = "demo";
  widget->btnbgname = "adbtn_green";
  button->AddComponent<engine::Button>()->AddListener(widget, "onAdClick");
  return ad;
}

}  // namespace

void BuildDemoScene(engine::World& world) {
  // Comes first because the images below refer to the sprites by name.
  RegisterGameSprites();

  GameObject* camera = world.CreateObject(names::kMainCamera);
  camera->SetTag(tags::kMainCamera);
  AttachCamera(*camera, MapStyleFor(0));
  // K saves a screenshot here as on the menu: a tester sends it with the report.
  world.CreateObject("Screenshots")->AddComponent<CaptureScreen>();

  GameObject* screen = world.CreateObject("Demo");
  auto* demo = screen->AddComponent<Demo>();

  GameObject* canvas = world.CreateObject(names::kCanvas);
  canvas->AddComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
  canvas->AddComponent<TranslateObject>();

  GameObject* title = canvas->CreateChild("DemoTitle");
  Place(title, kCentre, {0, 392}, {360, 80});
  AddImage(title, sprites::kBadge, {1.0f, 0.55f, 0.15f, 1});
  auto* t = title->AddComponent<engine::Text>();
  t->text = "Ad test";
  t->fontSize = 44;
  t->color = kWhite;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->shadowColor = kShadow;

  // The panel hides itself for a while at start, so the buttons that bring it back sit
  // outside it, beside the title.
  GameObject* menu = canvas->CreateChild("menu");
  // The panel fills the canvas, so positions measured from its centre match those measured from
  // the canvas centre. The grid inside it and the two buttons outside it can then share rowY.
  Place(menu, kCentre, {}, {})->Stretch();
  constexpr size_t kColumns = 2;
  auto rowY = [](size_t row) { return kFirstRowY - kRowStep * static_cast<float>(row); };
  for (size_t i = 0; i < kButtons.size(); ++i) {
    const TestButton& b = kButtons[i];
    // Even indices go left and odd ones right, and each pair shares a row: index 3 gives column
    // 126 and row 1, at y = 290 - 72 = 218.
    const float x = i % kColumns == 0 ? -kColumnX : kColumnX;
    const size_t row = i / kColumns;
    Button(menu, b.object, demo, b.operation, b.label, b.text, b.color, {x, rowY(row)});
  }
  // Rounds up, so an odd last button still gets a row: 18 entries give (18 + 1) / 2 = 9 rows,
  // numbered 0 to 8. Row 9 is then the first free one, at y = 290 - 648 = -358, and it moves down
  // by itself as the table grows.
  const size_t rows = (kButtons.size() + kColumns - 1) / kColumns;
  const float lastRowY = rowY(rows);
  Button(canvas, "HidePanelButton", demo, "hide", "Hide panel", {}, ButtonColor::Orange, {-kColumnX, lastRowY});
  Button(canvas, "ShowPanelButton", demo, "show", "Show panel", {}, ButtonColor::Orange, {kColumnX, lastRowY});

  // A child of the canvas rather than of the panel, so hiding the panel leaves the ad as it is.
  GameObject* nativeImg = NativeImageAd(canvas);

  // Demo has neither pointer until this point, so nothing above may run an operation that uses
  // them.
  demo->menu = menu;
  demo->nativeImg = nativeImg;
}

}  // namespace brisko::content
