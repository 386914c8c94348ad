// The autoplay bot at the controls (--autoplay): before each frame it looks at the run as
// a player sees it and presses what the bot chose into the frame's input, a tap to start
// the run and the arrow keys to steer, jump and roll. The run takes those presses as it
// takes a player's; nothing moves the runner but its own commands.
#pragma once

#include <array>
#include <cstdint>

#include "game/bot/AutoplayBot.h"
#include "game/bot/TrackView.h"

namespace engine {
class World;
}

namespace brisko::app {

class Autoplay {
 public:
  // Where the start tap goes: below the run's texts, clear of the pause button.
  static constexpr float kTapX = 270, kTapY = 300;
  // Frames between two presses of Enter in the menu.
  static constexpr int kMenuPressFrames = 30;

  // Presses this frame's input; `realDt` is the frame's real seconds, before the world's
  // clamp and time scale.
  void Play(engine::World& world, double realDt);

  // Presses given since the start, and choices that found no line that lives.
  uint64_t presses() const { return presses_; }
  uint64_t unsafeChoices() const { return unsafeChoices_; }
  const bot::AutoplayBot& bot() const { return bot_; }

 private:
  void TapToStart(engine::World& world);

  bot::TrackView view_;
  bot::AutoplayBot bot_;
  bot::BotCommand last_ = bot::BotCommand::None;
  double rollEnds_ = bot::RunnerModel::kNever;
  double jetEnds_ = bot::RunnerModel::kNever;
  bool sawJetpack_ = false;
  bool tapHeld_ = false;
  int menuFrames_ = 0;
  std::array<double, 60> recentDts_{};
  size_t recentNext_ = 0;
  uint64_t presses_ = 0;
  uint64_t unsafeChoices_ = 0;
};

}  // namespace brisko::app
