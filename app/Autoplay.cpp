#include "app/Autoplay.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko::app {

namespace {

// How far behind the runner obstacles still matter (a train it is passing), and how far
// ahead the bot looks: past where its look-ahead reaches at the jetpack's speed.
constexpr float kSeenBehind = 30;
constexpr float kSeenAhead = 220;
// The roll's run clip is taken as due this much early: the bot's picture of the roll
// must never outlast the real one.
constexpr double kRollEndsEarly = 0.02;

}  // namespace

void Autoplay::TapToStart(engine::World& world) {
  engine::InputState& input = world.input();
  // Outside a run scene (the menu), Enter every half second goes through the panels'
  // first buttons: Play, the chosen runner, the chosen map's start.
  if (!PlayerScript::instance) {
    if (++menuFrames_ % kMenuPressFrames == 0) input.PressKey(engine::Key::Return);
    return;
  }
  menuFrames_ = 0;
  if (tapHeld_) {
    input.pointerCameUp = true;
    input.pointerHeld = false;
    input.pointerPosition = {kTapX, kTapY};
    tapHeld_ = false;
    return;
  }
  if (Game::gameState != GameState::Start || !PlayerScript::instance) return;
  input.pointerWentDown = true;
  input.pointerHeld = true;
  input.pointerPosition = {kTapX, kTapY};
  tapHeld_ = true;
  ++presses_;
}

void Autoplay::Play(engine::World& world, double realDt) {
  TapToStart(world);
  const PlayerScript* player = PlayerScript::instance.get();
  const PlayerPowerManager* powers = PlayerPowerManager::instance.get();
  if (!player || !powers || Game::gameState != GameState::Playing) {
    last_ = bot::BotCommand::None;
    sawJetpack_ = false;
    return;
  }
  // The bot remembers when its roll's run clip and the jetpack's end are due: a player
  // knows how long a roll and a power-up last.
  const double now = world.time().time;
  if (!player->isRolling || last_ == bot::BotCommand::Jump)
    rollEnds_ = bot::RunnerModel::kNever;
  else if (last_ == bot::BotCommand::Roll)
    rollEnds_ = now + bot::RunnerModel{}.rollSeconds - kRollEndsEarly;
  else if (rollEnds_ >= bot::RunnerModel::kNever && !player->hasJumpedFromGround)
    rollEnds_ = now;  // a roll the bot did not give: trust it no further
  if (powers->isJetpackEnabled && !sawJetpack_)
    jetEnds_ = now + (GameManager::instance ? GameManager::instance->powerDuration : 0);
  if (!powers->isJetpackEnabled) jetEnds_ = bot::RunnerModel::kNever;
  sawJetpack_ = powers->isJetpackEnabled;

  // Planned at the longest frame of the last second: where frames vary (a window), a press
  // then comes early rather than late.
  const double clamped = std::min(realDt, static_cast<double>(engine::TimeState::kMaximumDeltaTime));
  recentDts_[recentNext_++ % recentDts_.size()] = clamped;
  const double longest = *std::max_element(recentDts_.begin(), recentDts_.end());
  // And at the speed slow time gives back when it ends: a plan that waits for its last
  // frame at the lowered speed would find that frame gone once the speed comes back.
  float scale = world.time().timeScale;
  if (powers->UsingSlowTimePowerup) scale = std::max(scale, powers->currentTimeScale);
  const float dt = static_cast<float>(longest) * scale;

  last_ = bot::BotCommand::None;
  if (!bot_.ChoosesNext(dt) || !view_.Look(world, kSeenBehind, kSeenAhead)) {
    bot_.Wait();
    return;
  }
  bot::RunnerModel runner = view_.runner();
  runner.rollEnds = rollEnds_;
  runner.jetEnds = std::max(jetEnds_, runner.time);

  last_ = bot_.Decide(runner, view_.track(), dt);
  if (!bot_.lastChoiceSafe()) ++unsafeChoices_;

  engine::InputState& input = world.input();
  switch (last_) {
    case bot::BotCommand::None: return;
    case bot::BotCommand::Left: input.PressKey(engine::Key::Left); break;
    case bot::BotCommand::Right: input.PressKey(engine::Key::Right); break;
    case bot::BotCommand::Jump: input.PressKey(engine::Key::Up); break;
    case bot::BotCommand::Roll: input.PressKey(engine::Key::Down); break;
  }
  ++presses_;
}

}  // namespace brisko::app
