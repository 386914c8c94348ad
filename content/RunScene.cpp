#include "content/RunScene.h"

#include <string>
#include <vector>

#include "content/Looks.h"
#include "content/RunInterface.h"
#include "content/RunnerAnimation.h"
#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/Track.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AnimationNames.h"
#include "game/core/GameManager.h"
#include "game/core/GameSpeed.h"
#include "game/core/ObjectPooling.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/SoundFxManager.h"
#include "game/core/Tags.h"
#include "game/lang/TranslateObject.h"
#include "game/runner/CameraEffects.h"
#include "game/runner/CameraFollowScript.h"
#include "game/runner/PlayerAnimationController.h"
#include "game/runner/PlayerCollisionDetector.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/screens/CaptureScreen.h"
#include "game/screens/GameOverPopupScript.h"
#include "game/screens/GamePlayGUI.h"
#include "game/screens/MyButtonScript.h"
#include "game/screens/PauseScreenScript.h"
#include "game/track/PowerUpGenerator.h"
#include "game/track/UpperCoinsScript.h"

namespace brisko::content {

using engine::GameObject;
using engine::Vec3;

namespace {

// The run camera's sideways view is never narrower than ±0.32 per unit of depth (about 35
// degrees across), which a 9:16 screen has at 60 degrees upright.
constexpr float kRunCameraHorizontalSpeed = 8;
constexpr float kRunCameraMinHalfWidthTan = 0.32f;
constexpr float kRunCameraHitShakeAmount = 0.4f;
constexpr float kRunCameraHitShakeSeconds = 0.35f;

engine::AudioSource* Sound(GameObject* o, const char* clip, bool loop = false, bool playOnAwake = false) {
  auto* s = o->AddComponent<engine::AudioSource>();
  s->clip = clip;
  s->loop = loop;
  s->playOnAwake = playOnAwake;
  return s;
}

// One playable character: the runner object with its controller and, under it, the model
// ("Model", with the state machine and the clips), the magnet and jetpack attachments and
// the coin collector zone.
GameObject* MakeCharacter(engine::World& world, const CharacterLook& look) {
  GameObject* runner = world.CreateObject(look.name, false);
  runner->SetTag("Player");
  runner->transform().SetPosition({0, 0, 0});
  auto* controller = runner->AddComponent<engine::CharacterController>();
  controller->size = kRunnerSize;
  controller->center = {0, kRunnerSize.y / 2, 0};
  Sound(runner, "death");

  GameObject* model = runner->CreateChild(names::kModel);
  auto* animator = model->AddComponent<engine::Animator>();
  animator->controller = RunnerStateMachine();
  auto* clips = model->AddComponent<engine::Animation>();
  clips->clips = RunnerClips();
  clips->playAutomatically = clips::kRun;
  model->AddComponent<PlayerAnimationController>();
  AttachRunnerLook(*model, look);

  GameObject* magnet = runner->CreateChild("Magnet");
  AttachMagnetLook(*magnet);
  GameObject* jetpack = runner->CreateChild("JetPack");
  AttachJetpackLook(*jetpack);

  GameObject* collector = runner->CreateChild("CoinCollector");
  collector->SetTag(tags::kCoinCollector);
  auto* zone = collector->AddComponent<engine::Collider>();
  zone->isTrigger = true;
  zone->continuous = true;
  zone->size = {3 * kLaneSpacing + 4, 8, 14};
  zone->center = {0, 3, 6};

  auto* player = runner->AddComponent<PlayerScript>();
  player->playerFBX = model;
  player->magnetObject = magnet;
  player->jetPackObject = jetpack;
  player->controller = controller;
  runner->AddComponent<PlayerCollisionDetector>();
  return runner;
}

}  // namespace

void BuildRunScene(engine::World& world, int map) {
  const MapStyle& style = MapStyleFor(map);
  RegisterSounds();

  // The run manager comes first: its set-up gives the coin pool the chosen character's
  // coin before any block asks for one.
  GameObject* managerObject = world.CreateObject("GameManager");
  auto* gm = managerObject->AddComponent<GameManager>();
  gm->lanePositions = {-kLaneSpacing, 0, kLaneSpacing};
  gm->platformCurveAmount = style.curve;
  gm->numberOfUpperCoins = 35;
  gm->damping = 4;
  managerObject->AddComponent<GameSpeed>();

  GameObject* cameraTarget = world.CreateObject("Camera Target");
  GameObject* camera = world.CreateObject(names::kMainCamera);
  camera->SetTag(tags::kMainCamera);
  camera->transform().SetPosition(kCameraStart);
  camera->transform().SetLocalRotation(engine::Quat::Euler({kCameraPitch, 0, 0}));
  engine::AudioSource* music = Sound(camera, "music", true, true);
  music->channel = engine::AudioChannel::Music;
  auto* follow = camera->AddComponent<CameraFollowScript>();
  follow->target = cameraTarget;
  // Fast enough that a double lane change keeps the runner in the middle of the view; with
  // the wider view of narrow screens, the far lane shows from about 40 units ahead of the runner
  // even from an outer lane.
  follow->horizontalSpeed = kRunCameraHorizontalSpeed;
  follow->minHalfWidthTan = kRunCameraMinHalfWidthTan;
  // A fatal hit jolts the view for a third of a second.
  auto* effects = camera->AddComponent<CameraEffects>();
  effects->shakeAmount = kRunCameraHitShakeAmount;
  effects->hitShake = kRunCameraHitShakeSeconds;
  world.CreateObject("Screenshots")->AddComponent<CaptureScreen>();
  AttachCamera(*camera, style);

  GameObject* sfx = world.CreateObject("SoundFx");
  auto* sounds = sfx->AddComponent<SoundFxManager>();
  sounds->gameMusic = music;
  sounds->jumpSound = Sound(sfx->CreateChild("Jump Sound"), "jump");
  sounds->coinCollectSound = Sound(sfx->CreateChild("Coin Sound"), "coin");
  sounds->whopSound = Sound(sfx->CreateChild("Whop Sound"), "whop");
  sounds->gameOverSound = Sound(world.CreateObject(names::kGameOverSound), "death");
  sounds->buttonTapSound = Sound(world.CreateObject(names::kButtonTapSound), "tap");
  Sound(world.CreateObject("TapButton"), "tap");

  // Pools: the coin template is set by the run manager; the track's templates here.
  GameObject* pools = world.CreateObject("Pools");
  auto* registry = pools->AddComponent<ObjectPoolingManager>();
  auto pool = [&](const char* name, const engine::Template* t, size_t reserve) {
    GameObject* o = pools->CreateChild(name);
    auto* p = o->AddComponent<ObjectPooling>();
    p->objectToPool = t;
    p->reserve = reserve;
    return p;
  };
  const PoolReserves reserves = TrackPoolReserves(gm->numberOfUpperCoins);
  registry->coinPool = pool("Coin Pooling", nullptr, reserves.coins);
  registry->redTrainPool = pool("Red Train Pool", &TrainTemplate(style, false), reserves.redTrains);
  registry->greenTrainPool = pool("Green Train Pool", &TrainTemplate(style, true), reserves.greenTrains);
  registry->slantTrainPool = pool("Slant Train Pool", &SlantTrainTemplate(style), reserves.slantTrains);
  registry->smallBarigadePool = pool("Small Barigade Pool", &SmallBarigadeTemplate(style), reserves.smallBarigades);
  registry->largeBarigadePool = pool("Large Barigade Pool", &LargeBarigadeTemplate(style), reserves.largeBarigades);

  GameObject* controllerObject = world.CreateObject("Controller");
  auto* swipes = controllerObject->AddComponent<SwipeControl>();
  auto* powers = controllerObject->AddComponent<PlayerPowerManager>();
  powers->sc = swipes;
  world.CreateObject("UpperCoins")->AddComponent<UpperCoinsScript>();
  auto* generator = world.CreateObject("PowerUpGenerator")->AddComponent<PowerUpGenerator>();
  for (const engine::Template* t : PowerUpTemplates(style)) generator->powerUps.push_back(t);

  for (int i = 0; i < kCharacterCount; ++i) {
    const CharacterLook& look = Character(i);
    gm->characters.push_back(MakeCharacter(world, look));
    gm->coinObjects.push_back(&CoinTemplate(look));
  }

  BuildTrack(world, style);

  // The 3D texts of the run ride with the camera: top left, clear of the pause button in
  // the top right corner, each number after its icon so that it grows away from it.
  GameObject* scoreObject = camera->CreateChild("Score Text", false);
  scoreObject->transform().SetLocalPosition({-2.3f, 3.55f, 8});
  auto* scoreText = scoreObject->AddComponent<engine::TextMesh>();
  GameObject* coinObject = camera->CreateChild("Coin Text");
  coinObject->transform().SetLocalPosition({-2.3f, 2.8f, 8});
  auto* coinText = coinObject->AddComponent<engine::TextMesh>();
  scoreText->characterSize = 0.9f;
  coinText->characterSize = 0.8f;
  coinText->color = {1.0f, 0.84f, 0.2f, 1};
  // A dark ring keeps white and gold digits readable on the snow map's pale sky too.
  for (engine::TextMesh* t : {scoreText, coinText}) {
    t->alignment = engine::TextMeshAlignment::Left;
    t->outlineColor = {0.06f, 0.09f, 0.22f, 0.9f};
    t->outlineWidth = 0.05f;
    t->iconSize = 0.95f;
  }
  scoreText->icon = sprites::kIconDistance;
  coinText->icon = sprites::kIconCoin;

  BuildRunInterface(world, {scoreText, coinText, kCharacterCount});

  // The tweened pause screen, parked out of view until something brings it forward.
  GameObject* pauseScreen = world.CreateObject("Pause Screen");
  auto* screen = pauseScreen->AddComponent<PauseScreenScript>();
  MakeButton(pauseScreen, "PauseScreenResume", screen, "ResumeButtonClicked", "Resume");
  MakeButton(pauseScreen, "PauseScreenRestart", screen, "RestartButtonClicked", "Restart");
  MakeButton(pauseScreen, "PauseScreenMenu", screen, "MainMenuButtonClicked", "Menu");
  pauseScreen->AddComponent<TranslateObject>();
}

}  // namespace brisko::content
