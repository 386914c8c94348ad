#include "content/MainMenuScene.h"

#include <algorithm>
#include <string>

#include "content/AdPlacements.h"
#include "content/InterfacePieces.h"
#include "content/Looks.h"
#include "content/MenuPreviews.h"
#include "content/MenuShortcuts.h"
#include "content/MenuSprites.h"
#include "content/Roster.h"
#include "content/Scenery.h"
#include "content/Sounds.h"
#include "content/Sprites.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameSpeed.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/Tags.h"
#include "game/lang/Chinese_show.h"
#include "game/lang/TranslateObject.h"
#include "game/screens/CaptureScreen.h"
#include "game/screens/KeepViewWidth.h"
#include "game/screens/MainMenuScreen.h"
#include "game/screens/MenuKeys.h"
#include "game/screens/PurchaseCoins.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/SnowBallStarter.h"
#include "game/track/DestroySnowBall.h"
#include "game/track/RotationScript.h"
#include "game/track/SimpleTranslation.h"

namespace brisko::content {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};
constexpr Vec2 kTop{0.5f, 1};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.13f, 0.17f, 0.32f, 1};
constexpr Color kShadow{0.05f, 0.08f, 0.20f, 0.45f};
// Partly transparent, so the panel behind an offer stays visible at reduced strength.
constexpr Color kDim{0.04f, 0.06f, 0.16f, 0.62f};
constexpr Color kCard{0.92f, 0.96f, 1.0f, 1};
constexpr Color kGoldRibbon{1.0f, 0.72f, 0.16f, 1};
constexpr Color kBlueRibbon{0.36f, 0.66f, 1.0f, 1};
constexpr Color kRedRibbon{0.95f, 0.38f, 0.34f, 1};

// Where the 3D part of the menu stands: the map's diorama, the character's turntable in
// front of it, and the camera that sees both between the title and the buttons.
constexpr Vec3 kMapPreviewAt{0, 0, 0};
constexpr Vec3 kTurntableAt{0, 0, -4.8f};
// The runner a little larger than in the run, close to the player.
constexpr float kTurntableScale = 1.15f;
constexpr Vec3 kMenuCameraAt{0, 4.4f, -14.5f};
constexpr float kMenuCameraPitch = 18;
// The sideways view of the reference 9:16 screen (half of the 60 degree view's height
// times 9/16): taller phones see the stage at the same size, not zoomed in and cut.
constexpr float kMenuMinHalfWidthTan = 0.3248f;

// Makes a square box of `size` and fits the sprite inside it without distortion. The image is
// returned so that a caller can reach its object, as the lock icons do to start hidden.
engine::Image* Icon(GameObject* parent, const std::string& name, const char* sprite, Vec2 anchor, Vec2 position,
                    float size, Color color = kWhite) {
  GameObject* o = parent->CreateChild(name);
  Place(o, anchor, position, {size, size});
  engine::Image* image = AddImage(o, sprite, color);
  // Set after AddImage so that it overrides whatever type that call chose for the sprite.
  image->type = engine::ImageType::Simple;
  image->preserveAspect = true;
  return image;
}

// Makes a centred text that may shrink to fit its box, which helps when a translation is longer
// than the English. Callers change alignment or line spacing through the returned pointer.
engine::Text* Label(GameObject* parent, const std::string& name, const char* text, Vec2 anchor, Vec2 position,
                    Vec2 size, int fontSize, Color color = kWhite, Color shadow = kShadow) {
  GameObject* o = parent->CreateChild(name);
  Place(o, anchor, position, size);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->shadowColor = shadow;
  t->bestFit = true;
  // Half the asked size is the floor: a 42 point title can go down to 21 and no further.
  t->minFontSize = fontSize / 2;
  return t;
}

// A title on a glossy ribbon.
void Ribbon(GameObject* parent, const std::string& name, const char* text, Color tint, Vec2 position, Vec2 size,
            int fontSize) {
  // The label's own object also carries the ribbon image, so the two share one position and size
  // and cannot drift apart.
  engine::Text* t = Label(parent, name, text, kCentre, position, size, fontSize);
  AddImage(t->gameObject(), sprites::kBadge, tint);
}

// A chunky button that calls `method` on the menu, with its label and, for the keys, a
// focus mark (hidden) named after it.
engine::Button* MenuButton(GameObject* parent, const std::string& name, engine::Component* target, const char* method,
                           const char* label, ButtonColor color, Vec2 position, Vec2 size, int fontSize) {
  GameObject* o = parent->CreateChild(name);
  Place(o, kCentre, position, size);
  ButtonSpriteNames s = ButtonSprites(color);
  // The last argument lets the image take taps, as it does for the overlay's dim. Plain icons and
  // ribbons leave it out.
  AddImage(o, s.normal, kWhite, true);
  auto* b = o->AddComponent<engine::Button>();
  b->SetSprites(s.normal, s.highlighted, s.pressed, s.disabled);
  // The method is bound by its name as a string, so the compiler does not catch a misspelling or a
  // renamed method. Check the callers below when a method of the target changes its name.
  b->AddListener(target, method);
  auto* t = o->AddComponent<engine::Text>();
  t->text = label;
  t->fontSize = fontSize;
  t->color = kWhite;
  t->alignment = TextAnchor::MiddleCenter;
  t->shadowColor = kShadow;
  t->bestFit = true;
  // Multiplied before dividing because these are whole numbers: 28 * 2 / 3 gives 18, while 28 * (2
  // / 3) would give 0.
  t->minFontSize = fontSize * 2 / 3;
  // The suffix comes from MenuKeys, so the key handling and this builder agree on the mark's name.
  // The mark starts inactive.
  GameObject* focus = o->CreateChild(name + MenuKeys::kFocusSuffix, false);
  // A negative inset makes the mark 7 units larger than the button on each side, so it shows as a
  // frame around it.
  Place(focus, kCentre, {}, {})->Stretch(-7);
  AddImage(focus, menusprites::kFocus, kWhite);
  return b;
}

// A round arrow button for a carousel.
engine::Button* ArrowButton(GameObject* parent, const std::string& name, engine::Component* target, const char* method,
                            bool right, Vec2 position) {
  engine::Button* b =
      MenuButton(parent, name, target, method, right ? ">" : "<", ButtonColor::Blue, position, {92, 92}, 40);
  // MenuButton always writes a label, so it is made fully transparent here instead of being left
  // out.
  b->GetComponent<engine::Text>()->color.a = 0;  // the icon draws the sign
  Icon(b->gameObject(), name + "Icon", right ? menusprites::kArrowRight : menusprites::kArrowLeft, kCentre, {0, 4}, 60);
  return b;
}

// A price with the coin before it.
void Price(GameObject* parent, const std::string& name, const char* amount, Vec2 position, int fontSize) {
  GameObject* row = parent->CreateChild(name);
  Place(row, kCentre, position, {220, 70});
  AddImage(row, sprites::kRow, {1.0f, 0.97f, 0.86f, 1});
  Icon(row, name + "Coin", sprites::kIconCoin, kLeft, {40, 0}, 50);
  engine::Text* t = Label(row, name + "Amount", amount, kCentre, {46, 0}, {116, 60}, fontSize, kInk, {0, 0, 0, 0});
  t->alignment = TextAnchor::MiddleLeft;
}

// A full-screen dim that takes every tap, with a card: the frame of each offer and notice.
GameObject* Overlay(GameObject* canvas, const char* name, float cardHeight) {
  // Starts inactive and is returned to the caller, which hands it to the menu to be shown later.
  GameObject* panel = canvas->CreateChild(name, false);
  Place(panel, kCentre, {}, {})->Stretch();
  // Taps that miss the card end here and do not reach the buttons of the panel underneath.
  AddImage(panel, nullptr, kDim, true);
  GameObject* card = panel->CreateChild(std::string(name) + "Card");
  // The card sits 10 below the centre, so at a height of 480 it covers y from 230 down to -250.
  // Callers place their content on the panel, not on the card, so their positions count from the
  // screen's centre: a title at 222 straddles the card's top edge.
  Place(card, kCentre, {0, -10}, {450, cardHeight});
  AddImage(card, sprites::kPanel, kCard, true);
  return panel;
}

// What differs between one offer and the next. `buy` and `back` are names of MainMenuScreen
// methods, and `price` is display text only: nothing here turns it into a number or charges it.
struct Offer {
  const char* panel;
  const char* title;
  const char* text;
  const char* price;
  const char* buy;  // the confirm operation
  const char* back;
  Color ribbon;
};

GameObject* OfferPanel(GameObject* canvas, MainMenuScreen* menu, const Offer& o) {
  GameObject* panel = Overlay(canvas, o.panel, 480);
  // Each child is named after its panel, such as UnlockMapPanelBuy, which keeps the names of the
  // three offers apart.
  const std::string p = o.panel;
  Ribbon(panel, p + "Title", o.title, o.ribbon, {0, 222}, {330, 88}, 42);
  engine::Text* text = Label(panel, p + "Text", o.text, kCentre, {0, 120}, {380, 80}, 30, kInk, {0, 0, 0, 0});
  text->bestFit = true;
  Price(panel, p + "Price", o.price, {0, 30}, 40);
  MenuButton(panel, p + "Buy", menu, o.buy, "Buy", ButtonColor::Green, {0, -80}, {300, 92}, 40);
  MenuButton(panel, p + "Back", menu, o.back, "Back", ButtonColor::Blue, {0, -182}, {220, 76}, 32);
  return panel;
}

// Tells the player that the balance is too short and offers a way to the coin panel. All the
// notices use the same two methods, so nothing passed from here tells the menu which notice is
// open.
GameObject* CantPanel(GameObject* canvas, MainMenuScreen* menu, const char* name, const char* need) {
  GameObject* panel = Overlay(canvas, name, 480);
  const std::string p = name;
  Ribbon(panel, p + "Title", "Not enough coins", kRedRibbon, {0, 222}, {360, 88}, 38);
  Label(panel, p + "Text", need, kCentre, {0, 100}, {390, 120}, 30, kInk, {0, 0, 0, 0})->lineSpacing = 1.1f;
  MenuButton(panel, p + "GetCoins", menu, "BuyPanelButton", "Get coins", ButtonColor::Orange, {0, -70}, {300, 92}, 38);
  MenuButton(panel, p + "Back", menu, "CantUnlockPanelBackButton", "Back", ButtonColor::Blue, {0, -176}, {220, 76}, 32);
  return panel;
}

// One switch of the settings panel: a wide button with its name on the left and, in a
// badge on the right, the "On"/"Off" text it returns for the panel to keep up to date.
engine::Text* SwitchButton(GameObject* parent, const std::string& name, SettingsPanel* settings, const char* method,
                           const char* label, float y) {
  engine::Button* b = MenuButton(parent, name, settings, method, label, ButtonColor::Blue, {0, y}, {360, 88}, 34);
  // The button's own text spans the button: the name is a label of its own, clear of the badge.
  b->GetComponent<engine::Text>()->color.a = 0;
  Label(b->gameObject(), name + "Label", label, kLeft, {28, 0}, {210, 60}, 34)->alignment = TextAnchor::MiddleLeft;
  GameObject* badge = b->gameObject()->CreateChild(name + "Badge");
  Place(badge, kRight, {-14, 0}, {104, 58});
  AddImage(badge, sprites::kRow, {0.08f, 0.10f, 0.22f, 0.55f});
  return Label(badge, name + "State", "On", kCentre, {}, {92, 48}, 30);
}

// The snowball that rolls across behind the turntable now and then.
const engine::Template& SnowBallTemplate() {
  // Built once and kept for the life of the program, because the menu stores its address. A local
  // that ended with this function would leave that pointer dangling.
  static const engine::Template kSnowBall{
      "SnowBall", true, [](GameObject& root) {
        // Starts to the left of the stage and drifts along +x. The ball is 1.2 across, so a centre
        // at 0.6 makes it touch y = 0.
        root.transform().SetPosition({-9, 0.6f, 3});
        auto* drift = root.AddComponent<SimpleTranslation>();
        drift->direction = {1, 0, 0};
        drift->speed = 6;
        // The spin is on a child so that only the ball turns. The root keeps its axes, and with
        // them a steady direction of travel.
        GameObject* ball = root.CreateChild("SnowBallLook");
        auto* spin = ball->AddComponent<RotationScript>();
        spin->rotate = true;
        spin->speed = -9;
        // Static, so every snowball made from the template shares one material and none creates
        // its own.
        static const engine::MaterialRef kSnow = looks::NewMaterial({0.96f, 0.98f, 1.0f, 1});
        looks::AddMesh(*ball, engine::MeshKind::Sphere, {}, {1.2f, 1.2f, 1.2f}, kSnow);
        root.AddComponent<DestroySnowBall>();
      }};
  return kSnowBall;
}

// The stage behind the panels: each map's turning diorama, and in front of it each
// character on a lit turntable; only the entries the carousels show are active.
void BuildStage(engine::World& world, MainMenuScreen* menu) {
  GameObject* stage = world.CreateObject("MenuStage");
  for (int i = 0; i < kMapCount; ++i) {
    GameObject* preview = BuildMapPreview(*stage, i, false);
    preview->transform().SetLocalPosition(kMapPreviewAt);
    // Added in map order, so the position in the list is the map's number. The character list
    // below follows the same rule, and inserting or skipping an entry would shift the ones after
    // it.
    menu->maps.push_back(preview);
  }
  for (int i = 0; i < kCharacterCount; ++i) {
    GameObject* turntable = BuildCharacterTurntable(*stage, i, false);
    turntable->transform().SetLocalPosition(kTurntableAt);
    // Scales the disc along with the figure: a runner 3 units tall stands 4.2 here, on a disc of
    // radius 1.75.
    turntable->transform().SetLocalScale({kTurntableScale, kTurntableScale, kTurntableScale});
    menu->characters.push_back(turntable);
  }
}

}  // namespace

void BuildMainMenuScene(engine::World& world) {
  RegisterGameSprites();
  RegisterMenuSprites();
  RegisterSounds();

  GameObject* camera = world.CreateObject(names::kMainCamera);
  camera->SetTag(tags::kMainCamera);
  camera->transform().SetPosition(kMenuCameraAt);
  camera->transform().SetLocalRotation(engine::Quat::Euler({kMenuCameraPitch, 0, 0}));
  AttachCamera(*camera, MapStyleFor(0));
  camera->AddComponent<KeepViewWidth>()->minHalfWidthTan = kMenuMinHalfWidthTan;
  world.CreateObject("Screenshots")->AddComponent<CaptureScreen>();

  GameObject* menuObject = world.CreateObject("MainMenu");
  menuObject->AddComponent<GameSpeed>();
  auto* menu = menuObject->AddComponent<MainMenuScreen>();
  menu->snowBall = &SnowBallTemplate();
  menuObject->AddComponent<MenuKeys>()->menu = menu;

  auto* tap = world.CreateObject(names::kTapButton)->AddComponent<engine::AudioSource>();
  tap->clip = "tap";
  world.CreateObject(names::kController)->AddComponent<engine::Leaderboard>();

  BuildStage(world, menu);

  // --- The loading cover, over everything until the interface shows. -------------------
  GameObject* loading = world.CreateObject("Loading");
  auto* coverCanvas = loading->AddComponent<engine::Canvas>();
  coverCanvas->screenMatchMode = engine::ScreenMatchMode::Expand;
  coverCanvas->sortingOrder = 10;
  GameObject* cover = loading->CreateChild("LoadingCover");
  Place(cover, kCentre, {}, {})->Stretch(-400);
  AddImage(cover, nullptr, {0.16f, 0.42f, 0.86f, 1}, true);
  // Where the menu's title stands, so the name stays in place when the menu shows.
  Ribbon(loading, "LoadingTitle", "Brisko Run", {1.0f, 0.55f, 0.15f, 1}, kLoadingTitleAt, kLoadingTitleSize, 64);
  Label(loading, "LoadingText", "Loading...", kCentre, {0, -40}, {360, 60}, 34);
  loading->AddComponent<TranslateObject>();
  menu->loading = loading;

  // --- The interface. --------------------------------------------------------------------
  GameObject* canvas = world.CreateObject(names::kCanvas, false);
  canvas->AddComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
  menu->canvasUI = canvas;
  // Translated once, every panel with it, when the interface first shows.
  canvas->AddComponent<TranslateObject>();

  // The balance, in the top left on every panel.
  GameObject* coins = canvas->CreateChild("CoinBalance");
  Place(coins, kTopLeft, {18, -18}, {210, 70})->pivot = {0, 1};
  AddImage(coins, sprites::kBadge, {0.10f, 0.14f, 0.32f, 0.75f});
  Icon(coins, "CoinBalanceIcon", sprites::kIconCoin, kLeft, {36, 0}, 50);
  engine::Text* balance = Label(coins, "TotalCoinsText", "0", kCentre, {52, 0}, {104, 56}, 36);
  balance->alignment = TextAnchor::MiddleLeft;
  menu->totalCoinsText = balance;

  // Main panel: the title, Play, the store links, the ad removal and the sign-in state.
  GameObject* main = canvas->CreateChild("MainMenuPanel");
  Place(main, kCentre, {}, {})->Stretch();
  Ribbon(main, "TitleText", "Brisko Run", {1.0f, 0.55f, 0.15f, 1}, {0, 330}, {440, 128}, 66);
  // Outlined: it stands over the pale sky above the diorama.
  Label(main, "TitleTagline", "Dash. Dodge. Collect.", kCentre, {0, 246}, {400, 48}, 28)->outlineColor = {0.05f, 0.08f,
                                                                                                          0.20f, 0.8f};
  MenuButton(main, "PlayButton", menu, "PlayButtonClicked", "Play", ButtonColor::Green, {0, -140}, {330, 112}, 54);
  // The maker's other games are listed in the Chinese market's stores only; the store page
  // to rate the game is the English market's. The two markets never show both, so the
  // English market's one button stands in the middle of the row.
  engine::Button* more =
      MenuButton(main, "MoreButton", menu, "More", "More games", ButtonColor::Blue, {-104, -248}, {196, 76}, 28);
  more->gameObject()->AddComponent<Chinese_show>()->chinaShow = Chinese_show::showType::chinese_show;
  engine::Button* rate =
      MenuButton(main, "RateButton", menu, "Rate", "Rate us", ButtonColor::Orange, {0, -248}, {196, 76}, 28);
  rate->gameObject()->AddComponent<Chinese_show>()->chinaShow = Chinese_show::showType::english_show;
  menu->dialogs.push_back(PlaceMenuShortcuts(canvas, main, more));
  engine::Button* removeAds = MenuButton(main, "RemoveAdsButton", menu, "RemoveAdsPanel", "No ads", ButtonColor::Blue,
                                         {0, -328}, {300, 66}, 30);
  menu->removeAdsButton = removeAds->gameObject();
  // The sign-in beside the balance, clear of the banner ads along the bottom.
  GameObject* signIn = main->CreateChild("SignInBadge");
  Place(signIn, kTopRight, {-18, -24}, {200, 56})->pivot = {1, 1};
  AddImage(signIn, sprites::kRow, {0.08f, 0.10f, 0.22f, 0.55f});
  menu->signInText = Label(signIn, "SignInText", "Not signed in", kCentre, {0, 0}, {184, 44}, 24);
  menu->mainMenuPanel = main;
  PlaceMenuAds(loading, canvas, main);

  // Character panel.
  GameObject* chars = canvas->CreateChild("CharSelectPanel", false);
  Place(chars, kCentre, {}, {})->Stretch();
  Ribbon(chars, "CharSelectTitle", "Choose your runner", kBlueRibbon, {0, 340}, {420, 96}, 42);
  engine::Button* select = MenuButton(chars, "SelectLevelButton", menu, "SelectLevelButton", "Select",
                                      ButtonColor::Green, {0, -232}, {320, 100}, 46);
  menu->selectLevelButton = select;
  engine::Button* unlockChar = MenuButton(chars, "UnlockCharacterButton", menu, "UnlockCharacterPanel", "Unlock",
                                          ButtonColor::Orange, {0, -132}, {260, 80}, 34);
  Icon(unlockChar->gameObject(), "UnlockCharacterButtonCoin", sprites::kIconCoin, kLeft, {18, 2}, 44);
  unlockChar->gameObject()->SetActive(false);
  menu->unlockCharacterButton = unlockChar->gameObject();
  ArrowButton(chars, "PreviousCharacterButton", menu, "PreviousCharacter", false, {-200, 40});
  ArrowButton(chars, "NextCharacterButton", menu, "NextCharacter", true, {200, 40});
  MenuButton(chars, "BackButtonCharacterSelect", menu, "BackButtonCharacterSelect", "Back", ButtonColor::Blue,
             {0, -334}, {220, 72}, 32);
  engine::Image* charLock = Icon(chars, "CharacterLockedSprite", menusprites::kLock, kCentre, {0, 40}, 150);
  charLock->gameObject()->SetActive(false);
  menu->characterLockedSprite = charLock->gameObject();
  menu->charSelectPanel = chars;

  // Map panel.
  GameObject* mapsPanel = canvas->CreateChild("MapSelectPanel", false);
  Place(mapsPanel, kCentre, {}, {})->Stretch();
  Ribbon(mapsPanel, "MapSelectTitle", "Choose a map", kBlueRibbon, {0, 340}, {400, 96}, 42);
  engine::Button* start =
      MenuButton(mapsPanel, "StartButton", menu, "StartButton", "Run!", ButtonColor::Green, {0, -232}, {320, 100}, 50);
  menu->startButton = start;
  engine::Button* unlockMap = MenuButton(mapsPanel, "UnlockMapButton", menu, "UnlockMapPanel", "Unlock",
                                         ButtonColor::Orange, {0, -132}, {260, 80}, 34);
  Icon(unlockMap->gameObject(), "UnlockMapButtonCoin", sprites::kIconCoin, kLeft, {18, 2}, 44);
  unlockMap->gameObject()->SetActive(false);
  menu->unlockMapButton = unlockMap->gameObject();
  ArrowButton(mapsPanel, "PreviousMapButton", menu, "PreviousMap", false, {-200, 40});
  ArrowButton(mapsPanel, "NextMapButton", menu, "NextMap", true, {200, 40});
  MenuButton(mapsPanel, "BackButtonMapSelect", menu, "BackButtonMapSelect", "Back", ButtonColor::Blue, {0, -334},
             {220, 80}, 32);
  engine::Image* mapLock = Icon(mapsPanel, "MapLockedSprite", menusprites::kLock, kCentre, {0, 40}, 150);
  mapLock->gameObject()->SetActive(false);
  menu->mapLockedSprite = mapLock->gameObject();
  menu->mapSelectPanel = mapsPanel;

  // Offers, the notices when the balance is short, and the coin panel, over the panels.
  menu->unlockCharacterPanel = OfferPanel(canvas, menu,
                                          {"UnlockCharacterPanel", "Unlock runner", "Unlock this runner for", "3000",
                                           "UnlockCharacter", "UnlockCharacterPanelBack", kGoldRibbon});
  menu->unlockMapPanel = OfferPanel(
      canvas, menu,
      {"UnlockMapPanel", "Unlock map", "Unlock this map for", "2000", "UnlockMap", "UnlockMapPanelBack", kGoldRibbon});
  menu->removeAdsPanel = OfferPanel(canvas, menu,
                                    {"RemoveAdsPanel", "Remove ads", "Play without the game's own ads for", "5000",
                                     "RemoveAds", "RemoveAdsPanelBack", kGoldRibbon});
  menu->cantUnlockCharacterPanel =
      CantPanel(canvas, menu, "CantUnlockCharacterPanel", "A new runner costs 3000 coins.\nRun for more, or get some.");
  menu->cantUnlockMapPanel =
      CantPanel(canvas, menu, "CantUnlockMapPanel", "A new map costs 2000 coins.\nRun for more, or get some.");
  menu->cantRemoveAdsPanel =
      CantPanel(canvas, menu, "CantRemoveAdsPanel", "Removing ads costs 5000 coins.\nRun for more, or get some.");

  GameObject* buy = Overlay(canvas, "BuyPanel", 480);
  Ribbon(buy, "BuyPanelTitle", "Get coins", kGoldRibbon, {0, 222}, {320, 88}, 42);
  Icon(buy, "BuyPanelCoin", sprites::kIconCoin, kCentre, {0, 92}, 110);
  Label(buy, "BuyPanelText", "Watch a short video\nfor 3000 coins", kCentre, {0, -10}, {390, 90}, 30, kInk,
        {0, 0, 0, 0});
  auto* purchase = buy->AddComponent<PurchaseCoins>();
  purchase->mainMenuScreen = menu;
  MenuButton(buy, "WatchVideoButton", purchase, "BuyCoins3000", "Watch video", ButtonColor::Green, {0, -112}, {320, 92},
             38);
  MenuButton(buy, "BuyPanelBackButton", menu, "BuyPanelBackButton", "Back", ButtonColor::Blue, {0, -208}, {220, 76},
             32);
  menu->buyPanel = buy;

  // The settings panel, opened by the gear in the top bar between the balance and the sign-in.
  engine::Button* gear =
      MenuButton(main, "SettingsButton", menu, "SettingsButton", "Settings", ButtonColor::Blue, {}, {60, 60}, 14);
  Place(gear->gameObject(), kTop, {0, -22}, {60, 60});
  gear->GetComponent<engine::Text>()->color.a = 0;  // the icon says it
  Icon(gear->gameObject(), "SettingsButtonIcon", menusprites::kGear, kCentre, {0, 2}, 44);
  GameObject* settingsPanel = Overlay(canvas, "SettingsPanel", 520);
  auto* settings = settingsPanel->AddComponent<SettingsPanel>();
  settings->onColor = {0.45f, 1.0f, 0.45f, 1};
  settings->offColor = {1.0f, 0.55f, 0.5f, 1};
  Ribbon(settingsPanel, "SettingsPanelTitle", "Settings", kBlueRibbon, {0, 242}, {320, 88}, 42);
  settings->musicState = SwitchButton(settingsPanel, "MusicSwitch", settings, "ToggleMusic", "Music", 120);
  settings->soundState = SwitchButton(settingsPanel, "SoundSwitch", settings, "ToggleSound", "Sound effects", 16);
  settings->vibrationState =
      SwitchButton(settingsPanel, "VibrationSwitch", settings, "ToggleVibration", "Vibration", -88);
  MenuButton(settingsPanel, "SettingsPanelBackButton", menu, "SettingsPanelBack", "Back", ButtonColor::Blue, {0, -198},
             {220, 76}, 32);
  menu->settingsPanel = settingsPanel;

  // The scene, not the menu's start-up, sets the snowballs rolling.
  world.CreateObject("SnowBalls")->AddComponent<SnowBallStarter>()->menu = menu;
}

}  // namespace brisko::content
