// The power-ups once taken: magnet, slow time in two stages, jetpack, and the bad bone
// that swaps left and right swipes. Owns the flags the runner, camera, coins and display
// read while an effect runs.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class GameSpeed;
class SwipeControl;
}  // namespace brisko

namespace engine {
class Animation;
class Animator;
}  // namespace engine

namespace brisko {

class PlayerPowerManager : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerPowerManager)
 public:
  static inline engine::Ref<PlayerPowerManager> instance;

  engine::Ref<engine::AudioSource> dogAudio;
  bool isMagnetEnabled = false;
  bool isJetpackEnabled = false;
  bool isJetPackJustTurnedOff = false;
  engine::Ref<SwipeControl> sc;
  // Published for the run's readers; the game's speed owner keeps them current.
  bool UsingSlowTimePowerup = false;
  float currentTimeScale = 1;

  void Awake() override { instance = this; }
  void Start() override;

  void EnableMagnet();
  void DisableMagnet();
  void EnableSlowTime();
  void DisableSlowTime1();
  void DisableSlowTime2();
  void EnableJetPack();
  void DisableJetPack();
  void EnableBadBone();
  void DisableBadBone();
  void resetRunAnim();

  // The runner's landing step ends the fall after the jetpack.
  void OnRunnerLanded();
  // Whether slow time is on, and the scale it returns to when it ends.
  void ShowSlowTime(bool on, float returnsTo);

  enum class Power { Magnet, SlowTime, JetPack };
  // Game seconds until the power-up ends; 0 while it is off. For the in-run display.
  float TimeLeft(Power power) const;
  // The full length of a power-up, in game seconds.
  float FullDuration() const;

 private:
  bool ready_ = false;
  // Game time at which each power-up's end call is due.
  float ends_[3] = {0, 0, 0};
  engine::Ref<GameSpeed> speed_;
  engine::Animator* model_ = nullptr;
  engine::Animation* runnerClips_ = nullptr;
};

}  // namespace brisko
