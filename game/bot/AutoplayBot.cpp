#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/bot/TrackShape.h"

namespace brisko::bot {

namespace {

constexpr size_t kSeenSlots = size_t{1} << 16;
constexpr size_t kMostStretches = 256;
// The grid of the look-ahead, in game seconds: every choice for the first 0.13 s, then
// every 1/15 s to 0.4 s, then every 2/15 s (at 60 frames a second: every other frame to
// the 8th, every fourth to the 24th, every eighth beyond).
constexpr float kFineSeconds = 8.0f / 60, kMiddleSeconds = 24.0f / 60;
constexpr float kMiddleStep = 4.0f / 60, kFarStep = 8.0f / 60;

uint64_t Mix(uint64_t h, int64_t v) {
  h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

int64_t Bucket(double v, double step) { return static_cast<int64_t>(std::floor(v / step)); }

int64_t NextMultiple(int64_t v, int64_t m) { return (v / m + 1) * m; }

}  // namespace

AutoplayBot::AutoplayBot() {
  stretches_.reserve(kMostStretches);
  plan_.reserve(kMostStretches);
  path_.resize(kMostStretches);
  longest_.resize(kMostStretches);
  seenKeys_.resize(kSeenSlots);
  seenStamps_.resize(kSeenSlots);
}

void AutoplayBot::LayStretches(int64_t now, float dt) {
  stretches_.clear();
  // Each step a whole multiple of the one before, so that the grid of a later choice
  // holds every frame of an earlier one.
  const int64_t fine = FramesPerChoice(dt);
  const int64_t middle = fine * std::max<int64_t>(1, std::lround(kMiddleStep / (dt * static_cast<float>(fine))));
  const int64_t far = middle * std::max<int64_t>(1, std::lround(kFarStep / (dt * static_cast<float>(middle))));
  // Less a hair, so that 8/60 s at 1/60 s frames is 8 frames, not 9.
  auto frames = [dt](float seconds) { return static_cast<int64_t>(std::ceil(seconds / dt - 1e-3f)); };
  const int64_t fineFrames = frames(kFineSeconds), middleFrames = frames(kMiddleSeconds);
  const int64_t lookAhead = frames(kLookAheadSeconds);
  int64_t f = now;
  while (f - now < lookAhead && stretches_.size() < kMostStretches) {
    const int64_t ahead = f - now;
    const int64_t next = ahead < fineFrames     ? f + fine
                         : ahead < middleFrames ? NextMultiple(f, middle)
                                                : NextMultiple(f, far);
    stretches_.push_back({f, static_cast<int>(next - f)});
    f = next;
  }
}

BotCommand AutoplayBot::Planned(int64_t frame) const {
  for (const Press& p : plan_)
    if (p.frame == frame) return p.command;
  return BotCommand::None;
}

bool AutoplayBot::Visit(const RunnerModel& s, size_t depth) {
  uint64_t h = Mix(0, static_cast<int64_t>(depth));
  h = Mix(h, s.lane);
  h = Mix(h, Bucket(s.position.x, 0.05));
  h = Mix(h, Bucket(s.position.y, 0.05));
  h = Mix(h, Bucket(s.position.z, 0.1));
  h = Mix(h, Bucket(s.move.y, 0.5));
  h = Mix(h, (s.grounded ? 1 : 0) | (s.rolling ? 2 : 0) | (s.jumped ? 4 : 0) | (s.jetpack ? 8 : 0) |
                 (s.jetFalling ? 16 : 0) | (s.gravity > s.baseGravity ? 32 : 0));
  h = Mix(h, s.rollEnds >= RunnerModel::kNever ? -1 : Bucket(s.rollEnds - s.time, 0.05));
  if (h == 0) h = 1;
  // Past three quarters full, every state counts as new: slower, never wrong.
  if (seenCount_ * 4 > kSeenSlots * 3) return true;
  for (size_t i = h & (kSeenSlots - 1);; i = (i + 1) & (kSeenSlots - 1)) {
    if (seenStamps_[i] != stamp_) {
      seenStamps_[i] = stamp_;
      seenKeys_[i] = h;
      ++seenCount_;
      return true;
    }
    if (seenKeys_[i] == h) return false;
  }
}

bool AutoplayBot::Search(const RunnerModel& state, size_t depth) {
  if (depth > deepest_) {
    deepest_ = depth;
    std::copy(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(depth), longest_.begin());
  }
  if (depth >= stretches_.size() || state.position.z >= goalZ_) {
    lineLength_ = depth;
    return true;
  }
  if (budget_ == 0 || !Visit(state, depth)) return false;

  // The last plan's press first, so that a plan that still holds costs one line; then
  // waiting, so that nothing is pressed before it is needed; then every command.
  const Stretch& stretch = stretches_[depth];
  std::array<BotCommand, 6> order{};
  size_t n = 0;
  auto add = [&](BotCommand c) {
    for (size_t i = 0; i < n; ++i)
      if (order[i] == c) return;
    order[n++] = c;
  };
  add(Planned(stretch.frame));
  for (BotCommand c : {BotCommand::None, BotCommand::Jump, BotCommand::Roll, BotCommand::Left, BotCommand::Right})
    add(c);

  for (size_t i = 0; i < n; ++i) {
    RunnerModel s = state;
    if (!s.Step(order[i], dt_, *track_)) continue;
    for (int f = 1; f < stretch.frames && !s.dead; ++f) s.Step(dt_, *track_);
    const uint32_t spent = std::min<uint32_t>(budget_, static_cast<uint32_t>(stretch.frames));
    budget_ -= spent;
    framesTried_ += spent;
    if (s.dead) continue;
    path_[depth] = order[i];
    if (Search(s, depth + 1)) return true;
    if (budget_ == 0) return false;
  }
  return false;
}

BotCommand AutoplayBot::Decide(const RunnerModel& runner, const TrackShape& track, float dt) {
  const int64_t now = frame_++;
  if (!(dt > 0) || now % FramesPerChoice(dt) != 0) return BotCommand::None;

  track_ = &track;
  dt_ = dt;
  LayStretches(now, dt);
  goalZ_ = runner.position.z + runner.speed * std::max(runner.boost, 1.0f) * kLookAheadSeconds;
  budget_ = kFrameBudget;
  deepest_ = 0;
  lineLength_ = 0;
  if (++stamp_ == 0) {
    std::fill(seenStamps_.begin(), seenStamps_.end(), 0u);
    stamp_ = 1;
  }
  seenCount_ = 0;

  lastSafe_ = Search(runner, 0);
  const std::vector<BotCommand>& line = lastSafe_ ? path_ : longest_;
  const size_t length = lastSafe_ ? lineLength_ : deepest_;
  plan_.clear();
  for (size_t i = 0; i < length; ++i)
    if (line[i] != BotCommand::None) plan_.push_back({stretches_[i].frame, line[i]});
  return Planned(now);
}

}  // namespace brisko::bot
