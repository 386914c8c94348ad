// The one owner of the run's time scale: the speed-up level reached by distance, the
// slow-time stage and the pause. Nothing else in the game sets the time scale.
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class GameSpeed : public engine::Behaviour {
  ENGINE_COMPONENT(GameSpeed)
 public:
  enum class SlowTime { Off, Half, ThreeQuarters };

  static inline engine::Ref<GameSpeed> instance;

  void Awake() override { instance = this; }

  // A run scene begins at normal speed, also after leaving a paused game.
  void StartAtNormalSpeed();
  // The distance score of this frame; when it reaches a speed-up score the level rises
  // and the time scale is written to the log, once per run for each speed-up.
  void OnDistanceScore(int score);
  // Slow time runs at half the level, then three quarters, then the level again. A
  // second pickup restarts the stages from the level, not from the slowed scale.
  void BeginSlowTime();
  void SlowTimeSecondStage();
  void EndSlowTime();
  // Pausing works at any speed; a resume brings that speed back. Slow time's stages
  // wait on game time, so they stand still while paused.
  void Pause();
  void Resume();

  bool paused() const { return paused_; }
  SlowTime slowTime() const { return slowTime_; }
  float speedUpLevel() const { return speedUpLevel_; }
  float timeScale() const { return paused_ ? 0.0f : running_; }

 private:
  // What a change of speed does while paused: it waits for the resume.
  void Run(float scale);
  // Tells the power-up manager the slow-time flag and the scale slow time returns to.
  void PublishSlowTime() const;

  float speedUpLevel_ = 1;
  std::size_t nextSpeedUp_ = 0;  // the first speed-up not yet reached this run
  SlowTime slowTime_ = SlowTime::Off;
  bool paused_ = false;
  float running_ = 1;  // the scale while not paused
};

}  // namespace brisko
