#include "content/AdPlacements.h"

#include "content/InterfacePieces.h"
#include "content/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/ADGGType.h"
#include "game/publisher/InertEnable.h"
#include "game/publisher/NativeIconPlacement.h"
#include "game/publisher/Native_Selfad.h"
#include "game/publisher/loadingEnable.h"
#include "game/publisher/myadmanager.h"
#include "game/publisher/showinertad.h"

namespace brisko::content {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};
constexpr Vec2 kTopLeft{0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};
constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};

// The strip hangs under the popup's card (its frame ends 339 units below the popup's
// centre) and stays clear of the banner along the screen's bottom edge.
constexpr float kStripY = -366;
constexpr Vec2 kStripSize{460, 48};
// The host draws the timed native icon at these pixels of the reference screen (from the
// top left; kept to its bottom right corner on other screens) over whatever panel is up:
// beside the Back buttons and above the banner, where no panel of the menu has a button
// or a text (beside the turntable it would take the carousels' Next presses).
constexpr int kMenuIconX = 440, kMenuIconY = 782, kMenuIconSize = 84;
constexpr float kMenuIconEvery = 30;

engine::Text* AddText(GameObject* o, const char* text, int fontSize, Color color) {
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->bestFit = true;
  t->minFontSize = fontSize / 2;
  return t;
}

}  // namespace

void PlaceGameOverAds(GameObject* popup) {
  popup->AddComponent<showinertad>();

  // The widget's object holds the ad; its picture object is the visible ad, with the
  // logo, the "Ad" mark and the click button on it, shown or hidden as one.
  GameObject* ad = popup->CreateChild("NativeAd", false);
  Place(ad, kCentre, {0, kStripY}, kStripSize);
  GameObject* picture = ad->CreateChild("NativeAdPicture");
  Place(picture, kCentre, {}, {})->Stretch();
  engine::Image* bg = AddImage(picture, sprites::kRow, {0.92f, 0.96f, 1.0f, 1}, true);

  GameObject* logo = picture->CreateChild("NativeAdLogo");
  // Clear of the "Ad" mark in the corner, which is wider in Chinese.
  Place(logo, kLeft, {64, 0}, {40, 40});
  // The game's play mark until the host's logo arrives.
  engine::Image* logoImage = AddImage(logo, sprites::kIconPlay, {1.0f, 0.55f, 0.15f, 1});
  logoImage->type = engine::ImageType::Simple;
  logoImage->preserveAspect = true;

  GameObject* mark = picture->CreateChild("NativeAdMark");
  Place(mark, kTopLeft, {4, -2}, {34, 18})->pivot = {0, 1};
  AddImage(mark, sprites::kBadge, {0.10f, 0.14f, 0.32f, 0.7f});
  AddText(mark, "Ad", 14, kWhite);

  GameObject* button = picture->CreateChild("NativeAdButton");
  Place(button, kRight, {-62, 0}, {112, 38});
  AddImage(button, sprites::kBadge, {0.30f, 0.78f, 0.30f, 1}, true)->type = engine::ImageType::Simple;
  GameObject* label = button->CreateChild("NativeAdButtonText");
  Place(label, kCentre, {}, {})->Stretch(4);
  engine::Text* text = AddText(label, "", 22, kWhite);
  text->shadowColor = kShadow;

  auto* widget = ad->AddComponent<Native_Selfad>();
  widget->bg = bg;
  widget->logo = logoImage;
  widget->adtext = text;
  widget->clickBtn = button;
  widget->posid = "gameover";
  widget->btnbgname = "adbtn_green";
  button->AddComponent<engine::Button>()->AddListener(widget, "onAdClick");
  ad->AddComponent<ADGGType>();
  ad->SetActive(true);
}

void PlaceMenuAds(GameObject* loading, GameObject* canvas, GameObject* mainPanel) {
  // Back on the main panel (from a run, or from the character panel): an interstitial.
  mainPanel->AddComponent<InertEnable>()->isdelay = true;

  // On the interface, so that the first icon comes once the menu shows, not over the cover.
  // Its place is given on the reference screen; the placement sets the widget's screen
  // pixels from it, kept to the bottom right corner of whatever screen the phone has.
  auto* timed = canvas->AddComponent<myadmanager>();
  timed->icontimecd = kMenuIconEvery;
  auto* place = canvas->AddComponent<NativeIconPlacement>();
  place->x = kMenuIconX;
  place->y = kMenuIconY;
  place->s = kMenuIconSize;

  // The launch splash: the healthy-play notice over the loading cover for its first two
  // seconds. The cover itself stays the menu's (it goes when the menu shows, and comes
  // back while a run loads); the splash goes once and stays gone.
  GameObject* splash = loading->CreateChild("LoadingSplash");
  Place(splash, kCentre, {}, {})->Stretch(-400);
  AddImage(splash, nullptr, {0.10f, 0.30f, 0.70f, 1}, true);
  GameObject* card = splash->CreateChild("LoadingSplashCard");
  Place(card, kCentre, {0, 0}, {470, 360});
  AddImage(card, sprites::kPanel, {0.92f, 0.96f, 1.0f, 1}, true);
  GameObject* title = card->CreateChild("LoadingSplashTitle");
  Place(title, kCentre, {0, 130}, {400, 60});
  AddText(title, "Healthy gaming advice", 34, kInk);
  GameObject* advice = card->CreateChild("LoadingSplashText");
  Place(advice, kCentre, {0, -30}, {420, 230});
  AddText(advice,
          "Say no to bad games and to pirated copies.\nLook after yourself and beware of scams.\n"
          "Play in moderation: too much harms you.\nPlan your time and enjoy a healthy life.",
          24, kInk)
      ->lineSpacing = 1.3f;
  splash->AddComponent<loadingEnable>();
}

}  // namespace brisko::content
