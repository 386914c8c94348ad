#include "content/RunInterface.h"

#include <string>

#include "content/AdPlacements.h"
#include "content/InterfacePieces.h"
#include "content/Sprites.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/lang/TranslateObject.h"
#include "game/screens/FirstRunHints.h"
#include "game/screens/GameOverPopupScript.h"
#include "game/screens/GamePlayGUI.h"
#include "game/screens/PowerUpDisplay.h"
#include "game/screens/ResumeCountdown.h"
#include "game/screens/ScreenFlash.h"

namespace brisko::content {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};      // values on light cards
constexpr Color kSoftInk{0.32f, 0.38f, 0.55f, 1};  // labels beside them
constexpr Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};

// Per character, the colour of the frame around the results.
constexpr Color kCharacterTints[] = {
    {0.36f, 0.70f, 1.00f, 1},
    {1.00f, 0.50f, 0.66f, 1},
    {0.46f, 0.86f, 0.40f, 1},
    {1.00f, 0.74f, 0.24f, 1},
};

engine::Image* AddIcon(GameObject* parent, const char* name, const char* sprite, Vec2 anchor, Vec2 position, float size,
                       Color color = kWhite) {
  GameObject* o = parent->CreateChild(name);
  Place(o, anchor, position, {size, size});
  engine::Image* image = AddImage(o, sprite, color);
  image->type = engine::ImageType::Simple;
  image->preserveAspect = true;
  return image;
}

void Style(engine::Text* t, int size, Color color, TextAnchor alignment = TextAnchor::MiddleCenter,
           Color shadow = {0, 0, 0, 0}) {
  t->fontSize = size;
  t->color = color;
  t->alignment = alignment;
  t->shadowColor = shadow;
}

// A chunky coloured button with a white, shadowed label that shrinks to fit.
engine::Button* Dress(engine::Button* b, ButtonColor color, Vec2 anchor, Vec2 position, Vec2 size, int fontSize) {
  GameObject* o = b->gameObject();
  Place(o, anchor, position, size);
  ButtonSpriteNames s = ButtonSprites(color);
  AddImage(o, s.normal, kWhite, true);
  b->SetSprites(s.normal, s.highlighted, s.pressed, s.disabled);
  auto* label = o->GetComponent<engine::Text>();
  Style(label, fontSize, kWhite, TextAnchor::MiddleCenter, kShadow);
  label->bestFit = true;
  label->minFontSize = fontSize * 2 / 3;
  return b;
}

engine::Text* MakeText(GameObject* parent, const char* name, const char* text, bool active = true) {
  GameObject* o = parent->CreateChild(name, active);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  return t;
}

// A title on a glossy ribbon, straddling the top edge of its card.
void Ribbon(engine::Text* title, Color tint, Vec2 position, Vec2 size, int fontSize) {
  GameObject* o = title->gameObject();
  Place(o, kCentre, position, size);
  AddImage(o, sprites::kBadge, tint);
  Style(title, fontSize, kWhite, TextAnchor::MiddleCenter, kShadow);
}

// One line of the results: a card, an icon, a label on the left; the value object (made
// by the caller, after this) sits on the right.
void ResultRow(GameObject* popup, const char* prefix, const char* label, const char* icon, Color iconTint, float y) {
  std::string p = prefix;
  GameObject* row = popup->CreateChild(p + "Row");
  Place(row, kCentre, {0, y}, {380, 70});
  AddImage(row, sprites::kRow, {0.92f, 0.96f, 1.0f, 1});
  AddIcon(popup, (p + "Icon").c_str(), icon, kCentre, {-152, y}, 50, iconTint);
  engine::Text* t = MakeText(popup, (p + "Label").c_str(), label);
  Place(t->gameObject(), kCentre, {-40, y}, {168, 60});
  Style(t, 28, kSoftInk, TextAnchor::MiddleLeft);
}

void PlaceValue(engine::Text* value, float y) {
  Place(value->gameObject(), kCentre, {92, y}, {176, 64});
  Style(value, 40, kInk, TextAnchor::MiddleRight);
  value->bestFit = true;
  value->minFontSize = 22;
}

// The coin count's 3D text shows this far above the top of the power-up rows and the
// move prompts on the reference screen; on taller screens the text shows lower and they
// follow it down.
constexpr float kPowerRowsBelowCoins = 79;
constexpr float kPromptBelowCoins = 37;

// Under the score and coins on the left: per power-up, a dark pill with its icon and a
// bar in its colour that drains with the time left.
void BuildPowerUpDisplay(GameObject* canvas, GameObject* tint, GameObject* coins) {
  auto* display = canvas->AddComponent<PowerUpDisplay>();
  struct Row {
    const char* name;
    const char* icon;
    Color bar;
  };
  constexpr Row kRows[] = {
      {"MagnetPowerUp", sprites::kIconMagnet, {1.0f, 0.32f, 0.30f, 1}},
      {"SlowTimePowerUp", sprites::kIconSlowTime, {0.40f, 0.70f, 1.0f, 1}},
      {"JetPackPowerUp", sprites::kIconJetPack, {1.0f, 0.66f, 0.16f, 1}},
  };
  // Narrow enough to end short of the move prompts' pill on the right (196 units in).
  constexpr float kTop = -268, kWidth = 176, kHeight = 56, kBarWidth = 96;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    GameObject* row = canvas->CreateChild(kRows[i].name, false);
    Place(row, kTopLeft, {16, kTop}, {kWidth, kHeight});
    AddImage(row, sprites::kBadge, {0.08f, 0.10f, 0.22f, 0.60f});
    engine::Image* icon = AddIcon(row, "Icon", kRows[i].icon, kLeft, {4, 0}, 52);
    GameObject* track = row->CreateChild("BarTrack");
    Place(track, kLeft, {62, 0}, {kBarWidth + 6, 20});
    AddImage(track, sprites::kBadge, {0.02f, 0.03f, 0.08f, 0.70f});
    GameObject* bar = track->CreateChild("Bar");
    engine::RectTransform* barRect = Place(bar, kLeft, {3, 0}, {kBarWidth, 14});
    AddImage(bar, nullptr, kRows[i].bar);
    display->slots[i] = {row, icon, barRect};
  }
  display->rowSpacing = kHeight + 8;
  display->slowTimeTint = tint;
  display->below = coins;
  display->belowGap = kPowerRowsBelowCoins;
}

// On the first run, one prompt per move, each on a dark pill with its swipe's arrow: on
// the right above the horizon, clear of the track the obstacle comes along, of the score
// and coins and of the power-up rows on the left.
void BuildFirstRunHints(GameObject* canvas, GameObject* coins) {
  auto* hints = canvas->AddComponent<FirstRunHints>();
  hints->below = coins;
  hints->belowGap = kPromptBelowCoins;
  struct Prompt {
    FirstRunHints::Hint hint;
    const char* name;
    const char* text;
    const char* arrow;
  };
  constexpr Prompt kPrompts[] = {
      {FirstRunHints::Hint::Jump, "JumpHint", "Swipe up to jump", sprites::kIconSwipeUp},
      {FirstRunHints::Hint::Roll, "RollHint", "Swipe down to roll", sprites::kIconSwipeDown},
      {FirstRunHints::Hint::ChangeLane, "LaneHint", "Swipe to change lanes", sprites::kIconSwipeSides},
  };
  for (const Prompt& p : kPrompts) {
    GameObject* pill = canvas->CreateChild(p.name, false);
    Place(pill, kTopRight, {-14, -226}, {330, 78})->pivot = {1, 1};
    AddImage(pill, sprites::kBadge, {0.06f, 0.08f, 0.20f, 0.78f});
    AddIcon(pill, "Arrow", p.arrow, kLeft, {30, 2}, 48);
    engine::Text* t = MakeText(pill, "HintText", p.text);
    // The words start clear of the arrow.
    Place(t->gameObject(), kRight, {-14, 0}, {230, 66})->pivot = {1, 0.5f};
    Style(t, 30, kWhite);
    t->outlineColor = {0.02f, 0.03f, 0.10f, 0.9f};
    t->bestFit = true;
    t->minFontSize = 20;
    hints->prompts[static_cast<size_t>(p.hint)] = pill;
  }
}

}  // namespace

void BuildRunInterface(engine::World& world, const RunInterfaceParts& parts) {
  RegisterGameSprites();

  GameObject* canvas = world.CreateObject("Canvas");
  // Expand keeps the whole 540x960 layout on screen, portrait phones of any height and
  // landscape windows alike; the edge-anchored parts follow the screen's edges.
  auto* layout = canvas->AddComponent<engine::Canvas>();
  layout->screenMatchMode = engine::ScreenMatchMode::Expand;
  auto* gui = canvas->AddComponent<GamePlayGUI>();
  gui->scoreText = parts.scoreText;
  gui->coinText = parts.coinText;
  // The run's screens are written in English; in Chinese display the whole canvas is
  // translated once, hidden panels included.
  canvas->AddComponent<TranslateObject>();

  // Slow time washes the scene in a cool blue; made first, it lies under every control.
  GameObject* slowTint = canvas->CreateChild("SlowTimeTint", false);
  Place(slowTint, kCentre, {}, {})->Stretch();
  AddImage(slowTint, nullptr, {0.30f, 0.52f, 1.0f, 0.22f});

  // The count before a resumed run moves: a light dim that keeps taps off the track, under
  // the pause button (which still pauses), and a big digit in the middle.
  GameObject* count = canvas->CreateChild("ResumeCountdown", false);
  Place(count, kCentre, {}, {})->Stretch();
  AddImage(count, nullptr, {0.04f, 0.06f, 0.16f, 0.25f}, true);
  engine::Text* digit = MakeText(count, "CountdownDigit", "3");
  Place(digit->gameObject(), kCentre, {0, 40}, {400, 400});
  Style(digit, 220, kWhite, TextAnchor::MiddleCenter, {0.05f, 0.08f, 0.20f, 0.7f});
  digit->shadowOffset = {0, -8};
  auto* counter = canvas->AddComponent<ResumeCountdown>();
  counter->shown = count;
  counter->digit = digit;

  engine::Button* pause = Dress(MakeButton(canvas, "PauseButton", gui, "PauseGame", "II"), ButtonColor::Blue, kTopRight,
                                {-18, -18}, {84, 84}, 34);
  // The icon draws the sign; the label keeps its text for anything that reads it.
  pause->GetComponent<engine::Text>()->color.a = 0;
  AddIcon(pause->gameObject(), "PauseIcon", sprites::kIconPause, kCentre, {0, 3}, 46);
  gui->pauseButton = pause->gameObject();

  engine::Text* tap = MakeText(canvas, "TapToStart", "Tap to start");
  Place(tap->gameObject(), kBottom, {0, 300}, {360, 84});
  AddImage(tap->gameObject(), sprites::kBadge, {1.0f, 0.60f, 0.16f, 1});
  Style(tap, 42, kWhite, TextAnchor::MiddleCenter, kShadow);
  gui->tapToStart = tap->gameObject();

  engine::Text* hint = MakeText(canvas, "TapToStart1", "Swipe to dodge, jump and roll");
  Place(hint->gameObject(), kBottom, {0, 222}, {470, 58});
  AddImage(hint->gameObject(), sprites::kRow, {0.08f, 0.10f, 0.22f, 0.55f});
  Style(hint, 26, kWhite, TextAnchor::MiddleCenter, kShadow);
  hint->bestFit = true;
  gui->tapToStart1 = hint->gameObject();

  // On the right under the pause button, narrow enough to leave a five-digit score and
  // the coin count beside it in view on every screen.
  engine::Text* record = MakeText(canvas, "HighscoreText", "New record!", false);
  Place(record->gameObject(), kTopRight, {-16, -116}, {240, 64})->pivot = {1, 1};
  AddImage(record->gameObject(), sprites::kBadge, {1.0f, 0.80f, 0.22f, 1});
  // The words between the two stars, clear of both.
  Style(record, 24, kWhite, TextAnchor::MiddleCenter, {0.55f, 0.25f, 0.0f, 0.6f});
  record->bestFit = true;
  record->minFontSize = 18;
  AddIcon(record->gameObject(), "RecordStarLeft", sprites::kIconStar, kLeft, {9, 3}, 30);
  AddIcon(record->gameObject(), "RecordStarRight", sprites::kIconStar, kRight, {-9, 3}, 30);
  gui->highscoreText = record->gameObject();

  engine::Text* notice = MakeText(canvas, "SaveNotice", "Progress cannot be saved", false);
  Place(notice->gameObject(), kTop, {0, -262}, {470, 58});
  AddImage(notice->gameObject(), sprites::kRow, {0.45f, 0.06f, 0.06f, 0.8f});
  Style(notice, 24, kWhite, TextAnchor::MiddleCenter, kShadow);
  notice->bestFit = true;
  gui->saveNotice = notice;

  GameObject* coins = parts.coinText ? parts.coinText->gameObject() : nullptr;
  BuildPowerUpDisplay(canvas, slowTint, coins);
  BuildFirstRunHints(canvas, coins);

  // The hit that ends a run: a white flash over the run, fading in 0.3 s. It takes no taps.
  GameObject* flash = canvas->CreateChild("DeathFlash", false);
  Place(flash, kCentre, {}, {})->Stretch();
  auto* flasher = canvas->AddComponent<ScreenFlash>();
  flasher->image = AddImage(flash, nullptr, {1.0f, 0.97f, 0.92f, 0.85f});
  flasher->seconds = 0.3f;

  // The pause panel dims the run and takes every tap; its card holds the choices.
  GameObject* pausePanel = canvas->CreateChild("PausePanel", false);
  Place(pausePanel, kCentre, {}, {})->Stretch();
  AddImage(pausePanel, nullptr, {0.04f, 0.06f, 0.16f, 0.55f}, true);
  GameObject* card = pausePanel->CreateChild("PauseCard");
  Place(card, kCentre, {0, -20}, {420, 440});
  AddImage(card, sprites::kPanel, {0.90f, 0.95f, 1.0f, 1}, true);
  Ribbon(MakeText(pausePanel, "PausedTitle", "Paused"), {0.36f, 0.66f, 1.0f, 1}, {0, 200}, {300, 86}, 44);
  engine::Button* resume = Dress(MakeButton(pausePanel, "ResumeButton", gui, "PauseGame", "Resume"), ButtonColor::Green,
                                 kCentre, {0, 65}, {320, 96}, 40);
  AddIcon(resume->gameObject(), "ResumeIcon", sprites::kIconPlay, kLeft, {24, 3}, 40);
  Dress(MakeButton(pausePanel, "PauseRestartButton", gui, "RestartButtonClicked", "Restart"), ButtonColor::Orange,
        kCentre, {0, -40}, {320, 88}, 36);
  Dress(MakeButton(pausePanel, "PauseMenuButton", gui, "MainMenuButtonClicked", "Menu"), ButtonColor::Blue, kCentre,
        {0, -145}, {320, 88}, 36);
  gui->PausePanel = pausePanel;

  // Behind the results, per character: a dim of the run in the character's colour and a
  // frame of it around the card.
  constexpr int kTints = static_cast<int>(std::size(kCharacterTints));
  for (int i = 0; i < parts.characterCount; ++i) {
    GameObject* bg = canvas->CreateChild("Background " + std::to_string(i), false);
    Color tint = kCharacterTints[i % kTints];
    Place(bg, kCentre, {}, {})->Stretch();
    AddImage(bg, nullptr, {tint.r * 0.25f, tint.g * 0.25f, tint.b * 0.30f, 0.55f}, true);
    GameObject* frame = bg->CreateChild("BackgroundFrame " + std::to_string(i));
    Place(frame, kCentre, {0, -6}, {478, 678});
    AddImage(frame, sprites::kPanel, tint, true);
    gui->background.push_back(bg);
  }

  GameObject* popup = canvas->CreateChild("GameOverPopup", false);
  Place(popup, kCentre, {0, -6}, {440, 640});
  AddImage(popup, sprites::kPanel, kWhite, true);
  auto* popupScript = popup->AddComponent<GameOverPopupScript>();
  Ribbon(MakeText(popup, "GameOverTitle", "Game over"), {1.0f, 0.55f, 0.16f, 1}, {0, 318}, {320, 90}, 44);
  constexpr float kCoinsY = 222, kDistanceY = 144, kBestY = 66, kBestDistanceY = -12;
  ResultRow(popup, "Coins", "Coins", sprites::kIconCoin, kWhite, kCoinsY);
  ResultRow(popup, "Distance", "Distance", sprites::kIconPlay, {0.25f, 0.56f, 0.98f, 1}, kDistanceY);
  ResultRow(popup, "Best", "Best coins", sprites::kIconStar, kWhite, kBestY);
  ResultRow(popup, "BestDistance", "Best distance", sprites::kIconPlay, {1.0f, 0.70f, 0.12f, 1}, kBestDistanceY);
  popupScript->coinsScore = MakeText(popup, "CoinsScore", "0");
  PlaceValue(popupScript->coinsScore.get(), kCoinsY);
  popupScript->distanceScore = MakeText(popup, "DistanceScore", "0");
  PlaceValue(popupScript->distanceScore.get(), kDistanceY);
  popupScript->highscore = MakeText(popup, "HighscoreValue", "0");
  PlaceValue(popupScript->highscore.get(), kBestY);
  popupScript->bestDistance = MakeText(popup, "BestDistanceValue", "0");
  PlaceValue(popupScript->bestDistance.get(), kBestDistanceY);
  // A gold sticker on the distance row's edge when this run set the best distance.
  engine::Text* newBest = MakeText(popup, "NewBestMark", "New best!", false);
  Place(newBest->gameObject(), kCentre, {132, kDistanceY + 34}, {136, 38});
  AddImage(newBest->gameObject(), sprites::kBadge, {1.0f, 0.80f, 0.22f, 1});
  Style(newBest, 22, kWhite, TextAnchor::MiddleCenter, {0.55f, 0.25f, 0.0f, 0.6f});
  newBest->bestFit = true;
  newBest->minFontSize = 14;
  popupScript->newBestMark = newBest->gameObject();
  popupScript->scoreText = parts.scoreText;
  Dress(MakeButton(popup, "RestartButton", popupScript, "RestartButtonClicked", "Restart"), ButtonColor::Green, kCentre,
        {0, -118}, {340, 96}, 40);
  Dress(MakeButton(popup, "MenuButton", popupScript, "MainMenuButtonClicked", "Menu"), ButtonColor::Blue, kCentre,
        {-100, -226}, {190, 84}, 32);
  gui->gameOverScreenPrefab = popup;

  GameObject* leaderboard = canvas->CreateChild("Leaderboard");
  auto* board = leaderboard->AddComponent<engine::Leaderboard>();
  gui->pse = board;
  Dress(MakeButton(popup, "LeaderboardButton", board, "SubmitScore", "Leaderboard"), ButtonColor::Orange, kCentre,
        {100, -226}, {190, 84}, 26);
  popupScript->leaderboard = board;
  // At the foot of the card, under the buttons: what the leaderboard was sent.
  engine::Text* sent = MakeText(popup, "LeaderboardNotice", "Score sent to the leaderboard", false);
  Place(sent->gameObject(), kCentre, {0, -294}, {400, 34});
  Style(sent, 22, kSoftInk, TextAnchor::MiddleCenter);
  sent->bestFit = true;
  sent->minFontSize = 14;
  popupScript->submittedNotice = sent;
  PlaceGameOverAds(popup);
}

engine::Button* MakeButton(GameObject* parent, const char* name, engine::Component* target, const char* method,
                           const char* label) {
  GameObject* o = parent->CreateChild(name);
  auto* b = o->AddComponent<engine::Button>();
  b->AddListener(target, method);
  o->AddComponent<engine::Text>()->text = label;
  return b;
}

}  // namespace brisko::content
