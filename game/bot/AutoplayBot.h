// The autoplay bot's choice of what to press: from the runner and the track ahead as seen
// at the start of a frame, it looks for a line of presses that keeps the runner alive for
// the next stretch of track (trying its last plan first, then waiting, then each command),
// and gives the first press of that line. It chooses every other frame, as a quick player
// would, and re-plans from what it sees each time.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bot/RunnerModel.h"

namespace brisko::bot {

class TrackShape;

class AutoplayBot {
 public:
  // Frames between two choices at frames of this many game seconds or less (60 frames a
  // second at the top speed): a press can come at most every other frame; at longer
  // frames (30 a second, a slow window), every frame.
  static constexpr float kShortFrame = 0.03f;
  // How far ahead a line of presses must keep the runner alive, in game seconds.
  static constexpr float kLookAheadSeconds = 1.6f;
  // Frames of the runner's picture tried per choice before the bot takes the line that
  // lived longest.
  static constexpr uint32_t kFrameBudget = 40000;

  AutoplayBot();

  // Whether the coming frame, of `dt` game seconds, is one the bot chooses a press in; in
  // the others it waits.
  bool ChoosesNext(float dt) const { return frame_ % FramesPerChoice(dt) == 0; }
  static int FramesPerChoice(float dt) { return dt <= kShortFrame ? 2 : 1; }
  // The press for the coming frame of `dt` game seconds (none in a frame it waits in).
  BotCommand Decide(const RunnerModel& runner, const TrackShape& track, float dt);
  // A frame passes in which the bot does not look: it presses nothing.
  void Wait() { ++frame_; }

  // Whether the last choice found a line that lives to the end of its look-ahead.
  bool lastChoiceSafe() const { return lastSafe_; }
  // Frames of the runner's picture stepped since the bot was made.
  uint64_t framesTried() const { return framesTried_; }

 private:
  // A press of a line, at a frame counted from the bot's start.
  struct Press {
    int64_t frame;
    BotCommand command;
  };
  // A stretch of the look-ahead within which nothing more is pressed after its first
  // frame: fine close to the runner, coarser further on, on a grid fixed to the frame
  // count so that a plan made earlier falls on the same frames.
  struct Stretch {
    int64_t frame;
    int frames;
  };

  void LayStretches(int64_t now, float dt);
  bool Search(const RunnerModel& state, size_t depth);
  // Marks the state seen at `depth`; false when it was seen before.
  bool Visit(const RunnerModel& state, size_t depth);
  BotCommand Planned(int64_t frame) const;

  const TrackShape* track_ = nullptr;
  float dt_ = 0;
  float goalZ_ = 0;
  uint32_t budget_ = 0;
  size_t deepest_ = 0;
  size_t lineLength_ = 0;
  int64_t frame_ = 0;
  bool lastSafe_ = true;
  uint64_t framesTried_ = 0;

  std::vector<Stretch> stretches_;
  std::vector<Press> plan_;          // the presses of the line chosen last
  std::vector<BotCommand> path_;     // the line being tried, one command per stretch
  std::vector<BotCommand> longest_;  // the line that lived longest, when none lives
  std::vector<uint64_t> seenKeys_;
  std::vector<uint32_t> seenStamps_;
  uint32_t stamp_ = 0;
  size_t seenCount_ = 0;
};

}  // namespace brisko::bot
