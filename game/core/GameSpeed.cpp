#include "game/core/GameSpeed.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Format.h"
#include "game/runner/PlayerPowerManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(GameSpeed, engine::Component)

namespace {

struct SpeedUp {
  int score;
  float scale;
};
constexpr SpeedUp kSpeedUps[] = {{2200, 1.1f}, {4200, 1.3f}, {7300, 1.5f}};

constexpr float kFirstStage = 0.5f;
constexpr float kSecondStage = 0.75f;

}  // namespace

void GameSpeed::StartAtNormalSpeed() {
  speedUpLevel_ = 1;
  nextSpeedUp_ = 0;
  slowTime_ = SlowTime::Off;
  paused_ = false;
  Run(1);
}

void GameSpeed::OnDistanceScore(int score) {
  // A threshold fires on the frame the score reaches or passes it, once: at a low frame
  // rate the score steps over the exact value. A frame that passes several lands on the
  // highest of them.
  bool rose = false;
  while (nextSpeedUp_ < std::size(kSpeedUps) && score >= kSpeedUps[nextSpeedUp_].score) {
    speedUpLevel_ = kSpeedUps[nextSpeedUp_].scale;
    ++nextSpeedUp_;
    rose = true;
  }
  if (!rose) return;
  if (slowTime_ != SlowTime::Off) {
    PublishSlowTime();  // slow time brings the new level when it ends
  } else {
    Run(speedUpLevel_);
  }
  engine::Debug::Log(FormatFloat(timeScale()));
}

void GameSpeed::BeginSlowTime() {
  slowTime_ = SlowTime::Half;
  PublishSlowTime();
  Run(speedUpLevel_ * kFirstStage);
}

void GameSpeed::SlowTimeSecondStage() {
  slowTime_ = SlowTime::ThreeQuarters;
  Run(kSecondStage * speedUpLevel_);
}

void GameSpeed::EndSlowTime() {
  slowTime_ = SlowTime::Off;
  Run(speedUpLevel_);
  PublishSlowTime();
}

void GameSpeed::Pause() {
  paused_ = true;
  engine::Time::SetTimeScale(0);
}

void GameSpeed::Resume() {
  paused_ = false;
  engine::Time::SetTimeScale(running_);
}

void GameSpeed::Run(float scale) {
  running_ = scale;
  if (!paused_) engine::Time::SetTimeScale(running_);
}

void GameSpeed::PublishSlowTime() const {
  if (PlayerPowerManager* powers = PlayerPowerManager::instance.get())
    powers->ShowSlowTime(slowTime_ != SlowTime::Off, speedUpLevel_);
}

}  // namespace brisko
