// The run manager of a run scene: the run's tuning values, the chosen character, the
// start of the run on the first press and its end on a fatal contact.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
}  // namespace engine

namespace brisko {

class GameManager : public engine::Behaviour {
  ENGINE_COMPONENT(GameManager)
 public:
  static inline engine::Ref<GameManager> instance;

  engine::Vec4 platformCurveAmount{};
  int powerDuration = 7;
  std::array<float, 3> lanePositions{};
  float jumpHeight = 40;
  float gravity = 120;
  float jetPackHeight = 30;
  float playerStartSpeed = 50;
  float speedBoostDueToJetPack = 2;
  float playerLeftRightSpeed = 30;
  float gapBetweenCoins = 6;
  int numberOfUpperCoins = 0;
  int currentCharacterNumber = 0;
  std::vector<engine::Ref<engine::GameObject>> characters;
  engine::Ref<engine::GameObject> player;
  std::vector<const engine::Template*> coinObjects;
  float damping = 0;
  bool startDeathLerp = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void StartGame();
  void GameIsOver();

 private:
  // What the end of a run plays and sets; each may be missing, the run still ends.
  engine::AudioSource* cameraSound_ = nullptr;
  engine::AudioSource* gameOverSound_ = nullptr;
  engine::AudioSource* runnerSound_ = nullptr;
  engine::Animator* model_ = nullptr;
  engine::AudioSource* music_ = nullptr;
};

}  // namespace brisko
