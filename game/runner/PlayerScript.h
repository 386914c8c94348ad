// The runner: forward at a constant speed, sideways towards its lane, up and down under
// a jump speed and gravity, up to a ceiling with the jetpack; and the four commands that
// swipes and keys give.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsComponents.h"

namespace engine {
class Animation;
class Animator;
}  // namespace engine

namespace brisko {

class PlayerScript : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerScript)
 public:
  static inline engine::Ref<PlayerScript> instance;

  engine::Transform* myTransform = nullptr;
  engine::Ref<engine::GameObject> playerFBX;
  engine::Ref<engine::GameObject> magnetObject;
  engine::Ref<engine::GameObject> jetPackObject;
  engine::Ref<engine::CharacterController> controller;
  float speed = 0;
  bool isGrounded = false;
  int currentLane = 1;
  int previousLane = 1;
  float baseHeight = 0;
  int isJetPackActive = 0;
  float speedBoostDueToJetPack = 1;
  bool isRolling = false;
  float yPos = 0;
  float gravity = 0;
  engine::Ref<engine::GameObject> dog;  // kept with the field list scenes are written against; nothing reads it
  engine::Vec3 moveDirection{};
  bool hasJumpedFromGround = false;
  bool jumpJustPressed = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void LeftSwiped();
  void RightSwiped();
  void UpSwiped();
  void DownSwiped();
  void PlayRun();
  void DisableSideStep();

  // The jetpack lifts the runner and speeds it up by `boost` until it ends.
  void StartJetPack(float boost);
  void EndJetPack();
  // The magnet attachment, shown by the magnet and by the bad bone.
  void ShowMagnet(bool shown);
  // A side collider sends the runner back to the lane it came from.
  void BounceBackToPreviousLane();
  // The run clip ends a roll.
  void EndRoll();
  // A fatal hit: the contact is found after the frame's move, so the body is already in
  // the obstacle's zone. It is put back along the track to stand against the zone's near
  // face; one that stands before the face stays.
  void StopAtFace(const engine::Collider& obstacle);

  // The clip player of `playerFBX`, found at start; null until then.
  engine::Animation* clips() const { return clips_; }

 private:
  void KeyboardCommands();
  void SideStep(int direction);
  void SlideTowardsLane(float laneX, float maxStep);
  bool SideZoneOnTheWay(int target) const;

  bool ready_ = false;
  int refusedLane_ = -1;      // the lane a side zone has just sent the runner back from
  bool stepSounded_ = false;  // the step under way has played its sound
  engine::Animator* model_ = nullptr;
  engine::Animation* clips_ = nullptr;
};

}  // namespace brisko
