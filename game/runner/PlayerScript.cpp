#include "game/runner/PlayerScript.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/SceneObjects.h"
#include "game/runner/PlayerAnimationController.h"
#include "game/runner/PlayerPowerManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerScript, engine::Component, ENGINE_OP(PlayerScript, LeftSwiped),
                      ENGINE_OP(PlayerScript, RightSwiped), ENGINE_OP(PlayerScript, UpSwiped),
                      ENGINE_OP(PlayerScript, DownSwiped), ENGINE_OP(PlayerScript, PlayRun),
                      ENGINE_OP(PlayerScript, DisableSideStep))

namespace {
engine::Animator& Model() {
  static NamedObject model("Model");
  return model.Get<engine::Animator>();
}

engine::Animation& Clips(const engine::Ref<engine::GameObject>& fbx) {
  auto* a = fbx->GetComponent<engine::Animation>();
  if (!a) throw engine::MissingReference("the runner model has no clip player");
  return *a;
}
}  // namespace

void PlayerScript::Awake() {
  instance = this;
  myTransform = &transform();
}

void PlayerScript::Start() {
  magnetObject->SetActive(false);
  jetPackObject->SetActive(false);
  previousLane = currentLane;
  gravity = GameManager::instance->gravity;
  speed = GameManager::instance->playerStartSpeed;
}

void PlayerScript::KeyboardCommands() {
  using engine::Input::GetKeyDown;
  using engine::Key;
  if (GetKeyDown(Key::A) || GetKeyDown(Key::Left))
    LeftSwiped();
  else if (GetKeyDown(Key::D) || GetKeyDown(Key::Right))
    RightSwiped();
  if (GetKeyDown(Key::W) || GetKeyDown(Key::Up))
    UpSwiped();
  else if (GetKeyDown(Key::S) || GetKeyDown(Key::Down))
    DownSwiped();
}

void PlayerScript::Update() {
  KeyboardCommands();
  if (Game::gameState != GameState::Playing) return;

  const GameManager& gm = *GameManager::instance;
  const PlayerPowerManager& powers = *PlayerPowerManager::instance;
  const float dt = engine::Time::deltaTime();

  isGrounded = controller->isGrounded();
  if (controller->isGrounded() || powers.isJetpackEnabled) baseHeight = myTransform->position().y;
  if (controller->isGrounded() && !jumpJustPressed) {
    engine::Vec3 local{0, 0.4f * static_cast<float>(isJetPackActive) * speedBoostDueToJetPack, speedBoostDueToJetPack};
    moveDirection = myTransform->TransformDirection(local) * speed;
  }
  jumpJustPressed = false;
  if (!powers.isJetpackEnabled) moveDirection.y -= gravity * dt;
  moveDirection.y = std::max(moveDirection.y, -80.0f);
  yPos = moveDirection.y;
  controller->Move(moveDirection * dt);

  // The sideways slide sets the position directly, outside the controller's collision.
  engine::Vec3 p = myTransform->position();
  engine::Vec3 lane{gm.lanePositions[currentLane], p.y, p.z};
  p = engine::Vec3::MoveTowards(p, lane, gm.playerLeftRightSpeed * dt);
  p.y = engine::mathf::Clamp(p.y, 0.0f, gm.jetPackHeight);
  myTransform->SetPosition(p);

  if (hasJumpedFromGround && controller->isGrounded()) {
    engine::Debug::Log("Has Touched Ground");
    hasJumpedFromGround = false;
    if (gravity == gm.gravity) PlayerAnimationController::instance->PlayRunAnimation();
    Model().SetBool("Jump", false);
    PlayerPowerManager::instance->OnRunnerLanded();
    gravity = gm.gravity;
  }
}

void PlayerScript::StartJetPack(float boost) {
  hasJumpedFromGround = true;
  speedBoostDueToJetPack = boost;
  jetPackObject->SetActive(true);
  isJetPackActive = 1;
}

void PlayerScript::EndJetPack() {
  speedBoostDueToJetPack = 1;
  isJetPackActive = 0;
  jetPackObject->SetActive(false);
}

void PlayerScript::BounceBackToPreviousLane() { currentLane = previousLane; }

void PlayerScript::EndRoll() { isRolling = false; }

void PlayerScript::SideStep(int direction) {
  const int target = currentLane + direction;
  if (target < 0 || target > 2) return;
  SoundFxManager::instance->jumpSound->Play();
  previousLane = currentLane;
  currentLane = target;
  if (isGrounded) {
    const char* step = direction < 0 ? "StepLeft" : "StepRight";
    const char* other = direction < 0 ? "StepRight" : "StepLeft";
    Model().SetBool(other, false);
    Model().SetBool(step, true);
    Clips(playerFBX).Play(step);
    PlayerAnimationController::instance->Invoke(&PlayerAnimationController::PlayRunAnimation, 0.2f);
  }
  Invoke(&PlayerScript::DisableSideStep, 0.2f);
}

void PlayerScript::LeftSwiped() { SideStep(-1); }
void PlayerScript::RightSwiped() { SideStep(+1); }

void PlayerScript::UpSwiped() {
  if (!controller->isGrounded()) return;
  SoundFxManager::instance->jumpSound->Play();
  jumpJustPressed = true;
  moveDirection.y = GameManager::instance->jumpHeight;
  engine::Animator& model = Model();
  model.SetBool("StepRight", false);
  model.SetBool("StepLeft", false);
  model.SetBool("Jump", true);
  PlayerAnimationController::instance->CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  Clips(playerFBX).Play("Jump");
  hasJumpedFromGround = true;
}

void PlayerScript::DownSwiped() {
  if (Clips(playerFBX).IsPlaying("Flying") || PlayerPowerManager::instance->isJetPackJustTurnedOff) return;
  SoundFxManager::instance->jumpSound->Play();
  if (!controller->isGrounded()) gravity = 1000;  // a fast drop to the ground
  isRolling = true;
  engine::Animator& model = Model();
  model.SetBool("StepRight", false);
  model.SetBool("StepLeft", false);
  model.SetBool("Slide", true);
  Clips(playerFBX).Play("Roll");
  Invoke(&PlayerScript::PlayRun, 0.5f);
  PlayerAnimationController& anim = *PlayerAnimationController::instance;
  anim.CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  anim.Invoke(&PlayerAnimationController::PlayRunAnimation, 0.7f);
}

void PlayerScript::PlayRun() {
  Model().SetBool("Slide", false);
  DisableSideStep();
}

void PlayerScript::DisableSideStep() {
  engine::Animator& model = Model();
  model.SetBool("StepRight", false);
  model.SetBool("StepLeft", false);
}

}  // namespace brisko
