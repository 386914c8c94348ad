#include "game/runner/PlayerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/AnimationNames.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/GameSpeed.h"
#include "game/core/LogMarkers.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/SoundFxManager.h"
#include "game/core/Tags.h"
#include "game/runner/PlayerAnimationController.h"
#include "game/runner/PlayerPowerManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(PlayerScript, engine::Component, ENGINE_OP(PlayerScript, LeftSwiped),
                      ENGINE_OP(PlayerScript, RightSwiped), ENGINE_OP(PlayerScript, UpSwiped),
                      ENGINE_OP(PlayerScript, DownSwiped), ENGINE_OP(PlayerScript, PlayRun),
                      ENGINE_OP(PlayerScript, DisableSideStep))

void PlayerScript::Awake() {
  instance = this;
  myTransform = &transform();
}

void PlayerScript::Start() {
  model_ = FindOnObject<engine::Animator>(*this, names::kModel);
  clips_ = playerFBX ? playerFBX->GetComponent<engine::Animation>() : nullptr;
  ready_ = Require(*this, GameManager::instance, "run manager") &&
           Require(*this, PlayerPowerManager::instance, "power-up manager") &&
           Require(*this, PlayerAnimationController::instance, "run clip controller") &&
           Require(*this, SoundFxManager::instance && SoundFxManager::instance->jumpSound, "jump sound") &&
           Require(*this, model_, "state machine on \"Model\"") && Require(*this, clips_, "clip player on the model") &&
           Require(*this, controller, "character controller") &&
           Require(*this, magnetObject && jetPackObject, "magnet and jetpack attachments");
  if (!ready_) return;
  magnetObject->SetActive(false);
  jetPackObject->SetActive(false);
  previousLane = currentLane;
  gravity = GameManager::instance->gravity;
  speed = GameManager::instance->playerStartSpeed;
}

void PlayerScript::KeyboardCommands() {
  using engine::Key;
  using engine::Input::GetKeyDown;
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
  if (!ready_) return;
  // The pause panel keeps presses from the game; keys wait for the resume as well.
  if (!(GameSpeed::instance && GameSpeed::instance->paused())) KeyboardCommands();
  if (Game::gameState != GameState::Playing) return;

  const GameManager& gm = *GameManager::instance;
  const PlayerPowerManager& powers = *PlayerPowerManager::instance;
  const float dt = engine::Time::deltaTime();

  isGrounded = controller->isGrounded();
  if (controller->isGrounded() || powers.isJetpackEnabled) baseHeight = myTransform->position().y;
  // The jetpack's flight takes over at once, also when it is taken in the air: keeping the
  // speed of a jump or a fall until the next touch of ground made it rise slowly, or drop.
  if ((controller->isGrounded() || powers.isJetpackEnabled) && !jumpJustPressed) {
    engine::Vec3 local{0, 0.4f * static_cast<float>(isJetPackActive) * speedBoostDueToJetPack, speedBoostDueToJetPack};
    moveDirection = myTransform->TransformDirection(local) * speed;
  }
  jumpJustPressed = false;
  if (!powers.isJetpackEnabled) moveDirection.y -= gravity * dt;
  moveDirection.y = std::max(moveDirection.y, -80.0f);
  yPos = moveDirection.y;
  controller->Move(moveDirection * dt);

  SlideTowardsLane(gm.lanePositions[currentLane], gm.playerLeftRightSpeed * dt);
  engine::Vec3 p = myTransform->position();
  p.y = engine::mathf::Clamp(p.y, 0.0f, gm.jetPackHeight);
  myTransform->SetPosition(p);

  if (hasJumpedFromGround && controller->isGrounded()) {
    engine::Debug::Log(logmarkers::kTouchedGround);
    hasJumpedFromGround = false;
    if (gravity == gm.gravity) PlayerAnimationController::instance->PlayRunAnimation();
    model_->SetBool(params::kJump, false);
    PlayerPowerManager::instance->OnRunnerLanded();
  }
  // Any landing ends a roll's fast drop, also one begun after running off an edge.
  if (controller->isGrounded()) gravity = gm.gravity;
}

void PlayerScript::SlideTowardsLane(float laneX, float maxStep) {
  const float x = myTransform->position().x;
  const float to = engine::mathf::MoveTowards(x, laneX, maxStep);
  if (to == x) {
    // On the lane's line: the step is over, and a refused lane may be tried again.
    refusedLane_ = -1;
    stepSounded_ = false;
    return;
  }
  // The slide goes through the controller: a train's flank stops it instead of letting the
  // runner into the body, and a roof edge caught by a hair while crossing from roof to
  // roof is stepped onto rather than sunk into.
  controller->Move({to - x, 0, 0});
  engine::Vec3 p = myTransform->position();
  if (std::fabs(p.x - to) < 1e-4f) {
    p.x = to;  // arrive on the lane's line exactly, as an unblocked slide does
    myTransform->SetPosition(p);
  }
}

void PlayerScript::StartJetPack(float boost) {
  if (!ready_) return;
  hasJumpedFromGround = true;
  // Flight ends a roll and its fast drop: the runner flies upright, and the fall after the
  // flight is an ordinary one that lands on the run clip.
  EndRoll();
  gravity = GameManager::instance->gravity;
  model_->SetBool(params::kSlide, false);
  speedBoostDueToJetPack = boost;
  jetPackObject->SetActive(true);
  isJetPackActive = 1;
}

void PlayerScript::EndJetPack() {
  if (!ready_) return;
  speedBoostDueToJetPack = 1;
  isJetPackActive = 0;
  jetPackObject->SetActive(false);
}

void PlayerScript::ShowMagnet(bool shown) {
  if (ready_) magnetObject->SetActive(shown);
}

void PlayerScript::BounceBackToPreviousLane() {
  if (currentLane == previousLane) return;
  refusedLane_ = currentLane;
  currentLane = previousLane;
  // The look ahead missed this zone: the refused step falls silent all the same.
  if (stepSounded_ && ready_) SoundFxManager::instance->jumpSound->Stop();
  stepSounded_ = false;
}

void PlayerScript::EndRoll() { isRolling = false; }

void PlayerScript::StopAtFace(const engine::Collider& obstacle) {
  if (!ready_) return;
  const float face = obstacle.WorldMin().z;
  const float front = controller->WorldMax().z;
  if (front <= face) return;
  engine::Vec3 p = myTransform->position();
  p.z -= front - face;
  myTransform->SetPosition(p);
}

bool PlayerScript::SideZoneOnTheWay(int target) const {
  const GameManager& gm = *GameManager::instance;
  engine::Vec3 lo, hi;
  controller->WorldBounds(lo, hi);
  const float dx = gm.lanePositions[target] - myTransform->position().x;
  const float dist = std::fabs(dx);
  if (dist == 0 || gm.playerLeftRightSpeed <= 0) return false;
  // The runner's box along the way it will take: sideways at the slide's speed, forward at
  // its current speed. Side zones are a unit wide; half a unit apart, no sample skips one.
  const int samples = static_cast<int>(std::ceil(dist / 0.5f));
  for (int i = 1; i <= samples; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(samples);
    const engine::Vec3 at{dx * f, 0, moveDirection.z * dist * f / gm.playerLeftRightSpeed};
    if (engine::Physics::CheckBoxTagged(lo + at, hi + at, tags::kSideCollider)) return true;
  }
  return false;
}

void PlayerScript::SideStep(int direction) {
  if (!ready_) return;
  const int target = currentLane + direction;
  if (target < 0 || target > 2) return;
  // Still beside the flank that has just sent it back: that zone will not report the
  // runner again while it is inside, so the repeated swipe is refused here.
  if (target == refusedLane_) return;
  // A step that a side zone is about to send back makes no sound; the look ahead sees the
  // zones the slide will meet, so an accepted step sounds at once.
  stepSounded_ = !SideZoneOnTheWay(target);
  if (stepSounded_) SoundFxManager::instance->jumpSound->Play();
  previousLane = currentLane;
  currentLane = target;
  // A roll keeps its own clip and its 0.7 s: the step's early run clip would end it.
  if (isGrounded && !isRolling) {
    const char* step = direction < 0 ? params::kStepLeft : params::kStepRight;
    const char* other = direction < 0 ? params::kStepRight : params::kStepLeft;
    model_->SetBool(other, false);
    model_->SetBool(step, true);
    clips_->Play(step);
    PlayerAnimationController::instance->Invoke(&PlayerAnimationController::PlayRunAnimation, 0.2f);
  }
  Invoke(&PlayerScript::DisableSideStep, 0.2f);
}

void PlayerScript::LeftSwiped() { SideStep(-1); }
void PlayerScript::RightSwiped() { SideStep(+1); }

void PlayerScript::UpSwiped() {
  if (!ready_ || !controller->isGrounded()) return;
  SoundFxManager::instance->jumpSound->Play();
  stepSounded_ = false;  // the source now plays the jump
  jumpJustPressed = true;
  moveDirection.y = GameManager::instance->jumpHeight;
  model_->SetBool(params::kStepRight, false);
  model_->SetBool(params::kStepLeft, false);
  model_->SetBool(params::kJump, true);
  PlayerAnimationController::instance->CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  clips_->Play(clips::kJump);
  hasJumpedFromGround = true;
}

void PlayerScript::DownSwiped() {
  if (!ready_) return;
  if (clips_->IsPlaying(clips::kFlying) || PlayerPowerManager::instance->isJetPackJustTurnedOff) return;
  SoundFxManager::instance->jumpSound->Play();
  stepSounded_ = false;
  if (!controller->isGrounded()) gravity = 1000;  // a fast drop to the ground
  isRolling = true;
  model_->SetBool(params::kStepRight, false);
  model_->SetBool(params::kStepLeft, false);
  model_->SetBool(params::kSlide, true);
  clips_->Play(clips::kRoll);
  Invoke(&PlayerScript::PlayRun, 0.5f);
  PlayerAnimationController& anim = *PlayerAnimationController::instance;
  anim.CancelInvoke(&PlayerAnimationController::PlayRunAnimation);
  anim.Invoke(&PlayerAnimationController::PlayRunAnimation, 0.7f);
}

void PlayerScript::PlayRun() {
  if (!ready_) return;
  model_->SetBool(params::kSlide, false);
  DisableSideStep();
}

void PlayerScript::DisableSideStep() {
  if (!ready_) return;
  model_->SetBool(params::kStepRight, false);
  model_->SetBool(params::kStepLeft, false);
}

}  // namespace brisko
