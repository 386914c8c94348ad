/*
 * Adds the host's pieces to a main menu that already exists. PlaceMenuShortcuts takes over the
 * more-games button, then hangs a privacy button and a prompt on the main panel and a hidden
 * dialog on the canvas. One VivoScript on the prompt serves the prompt's button and both dialog
 * buttons. ShortcutButton gives new buttons their look and leaves the listener to its caller;
 * listeners name their methods as strings, so renaming a script's method means changing the string
 * here too.
 */
#include "content/MenuShortcuts.h"

#include <string>

#include "content/InterfacePieces.h"
#include "content/MenuSprites.h"
#include "content/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/lang/Chinese_show.h"
#include "game/publisher/MoreScript.h"
#include "game/publisher/VivoScript.h"
#include "game/publisher/YszcScripte.h"
#include "game/screens/MenuKeys.h"

namespace brisko::content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Anchors are fractions of the parent's box, so {0, 0.5} is the middle of its left edge.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};
constexpr Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};
constexpr Color kDim{0.04f, 0.06f, 0.16f, 0.62f};
constexpr Color kCard{0.92f, 0.96f, 1.0f, 1};
constexpr Color kGoldRibbon{1.0f, 0.72f, 0.16f, 1};

engine::Text* AddLabel(GameObject* o, const char* text, int fontSize, Color color, Color shadow) {
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->shadowColor = shadow;
  t->bestFit = true;
  // Integer arithmetic: a label of size 28 may shrink to 56 / 3 = 18 to fit its box.
  t->minFontSize = fontSize * 2 / 3;
  return t;
}

// A button as the menu draws them, with the focus mark the menu's keys look for; the
// caller binds what it does.
engine::Button* ShortcutButton(GameObject* parent, const std::string& name, const char* label, ButtonColor color,
                               Vec2 anchor, Vec2 position, Vec2 size, int fontSize) {
  GameObject* o = parent->CreateChild(name);
  Place(o, anchor, position, size);
  ButtonSpriteNames s = ButtonSprites(color);
  AddImage(o, s.normal, kWhite, true);
  auto* b = o->AddComponent<engine::Button>();
  b->SetSprites(s.normal, s.highlighted, s.pressed, s.disabled);
  AddLabel(o, label, fontSize, kWhite, kShadow);
  // Starts hidden; its name is built from the button's, so the two stay paired when a button is
  // renamed.
  GameObject* focus = o->CreateChild(name + MenuKeys::kFocusSuffix, false);
  Place(focus, kCentre, {}, {})->Stretch(-7);
  AddImage(focus, menusprites::kFocus, kWhite);
  return b;
}

// Shown in Chinese display only, like the rest of the market's own pieces.
void ChineseOnly(GameObject* o) { o->AddComponent<Chinese_show>()->chinaShow = Chinese_show::showType::chinese_show; }

}  // namespace

GameObject* PlaceMenuShortcuts(GameObject* canvas, GameObject* mainPanel, engine::Button* moreButton) {
  // More games: the host's page, there only when the host offers one.
  GameObject* more = moreButton->gameObject();
  auto* moreScript = more->AddComponent<MoreScript>();
  // Drops the listeners the button came with, or a click would run them as well as clickMore.
  moreButton->onClick.clear();
  moreButton->AddListener(moreScript, "clickMore");

  // Privacy policy, beside it.
  engine::Button* privacy = ShortcutButton(mainPanel, "PrivacyButton", "Privacy policy", ButtonColor::Blue, kCentre,
                                           {104, -248}, {196, 76}, 28);
  ChineseOnly(privacy->gameObject());
  privacy->AddListener(privacy->gameObject()->AddComponent<YszcScripte>(), "clickMore");

  // The daily game-centre prompt on the left of the stage, and its dialog over everything.
  GameObject* prompt = mainPanel->CreateChild("GameCenterPrompt");
  // Stretched over the panel so that the button's left anchor means the panel's left edge, not the
  // centre where a zero-size object would sit.
  Place(prompt, kCentre, {}, {})->Stretch();
  ChineseOnly(prompt);
  auto* vivo = prompt->AddComponent<VivoScript>();
  engine::Button* btn1 =
      ShortcutButton(prompt, "GameCenterButton", "Game centre", ButtonColor::Orange, kLeft, {80, 110}, {140, 84}, 26);
  btn1->AddListener(vivo, "clickbtn");

  GameObject* dialog = canvas->CreateChild("gamecenterLayer", false);
  Place(dialog, kCentre, {}, {})->Stretch();
  // The dim takes taps itself, which keeps them off the menu underneath while the dialog is open.
  AddImage(dialog, nullptr, kDim, true);
  GameObject* card = dialog->CreateChild("gamecenterLayerCard");
  Place(card, kCentre, {0, -10}, {450, 420});
  AddImage(card, sprites::kPanel, kCard, true);
  GameObject* title = dialog->CreateChild("gamecenterLayerTitle");
  // The card's top edge is at -10 + 420 / 2 = 200 and the ribbon spans 148 to 236, so it straddles
  // that edge.
  Place(title, kCentre, {0, 192}, {330, 88});
  AddImage(title, sprites::kBadge, kGoldRibbon);
  AddLabel(title, "Game centre", 42, kWhite, kShadow);
  GameObject* text = dialog->CreateChild("gamecenterLayerText");
  Place(text, kCentre, {0, 70}, {390, 110});
  AddLabel(text, "Enter the game centre once a day\nfor a reward.", 30, kInk, {0, 0, 0, 0});
  engine::Button* btn2 =
      ShortcutButton(dialog, "GameCenterEnterButton", "Enter", ButtonColor::Green, kCentre, {0, -50}, {300, 92}, 40);
  btn2->AddListener(vivo, "open");
  ShortcutButton(dialog, "GameCenterBackButton", "Back", ButtonColor::Blue, kCentre, {0, -150}, {220, 76}, 32)
      ->AddListener(vivo, "close");

  // Filled in last because the script is made before the dialog and its buttons.
  vivo->gamecenterLayer = dialog;
  vivo->btn1 = btn1->gameObject();
  vivo->btn2 = btn2->gameObject();
  return dialog;
}

}  // namespace brisko::content
