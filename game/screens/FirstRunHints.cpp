#include "game/screens/FirstRunHints.h"

#include <algorithm>

#include "engine/core/PlayerPrefs.h"
#include "game/core/Game.h"
#include "game/core/PrefKeys.h"
#include "game/core/Require.h"
#include "game/runner/PlayerScript.h"
#include "game/screens/ClearBelow.h"
#include "game/track/BlockManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(FirstRunHints, engine::Component)

namespace {

// Above this height over the ground the runner is on a roof or flying: what stands in its
// lane below is no threat to teach about.
constexpr float kOffTheGround = 3;
// How far beyond its near end the runner must be to have passed an obstacle: a train unit
// or a ramp runs one slot long (on a ramp the runner is still meeting the ramp, not the
// train it leads onto); a barricade is a board.
float LengthOf(ObstacleKind k) {
  return k == ObstacleKind::Train || k == ObstacleKind::SlantTrain ? BlockScript::trainLength : 1;
}

// The move that gets past an obstacle, or -1 for one that needs none (a ramp).
int HintFor(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::SmallBarigade: return static_cast<int>(FirstRunHints::Hint::Jump);
    case ObstacleKind::LargeBarigade: return static_cast<int>(FirstRunHints::Hint::Roll);
    case ObstacleKind::Train: return static_cast<int>(FirstRunHints::Hint::ChangeLane);
    default: return -1;
  }
}

}  // namespace

void FirstRunHints::Start() {
  const bool promptsSet = std::all_of(prompts.begin(), prompts.end(), [](const auto& p) { return bool(p); });
  ready_ = Require(*this, promptsSet, "hint prompts");
  if (ready_) {
    for (size_t i = 0; i < prompts.size(); ++i) {
      if (const auto* rt = prompts[i]->GetComponent<engine::RectTransform>()) authoredY_[i] = rt->anchoredPosition.y;
      prompts[i]->SetActive(false);
    }
  }
  firstRun_ = engine::PlayerPrefs::GetInt(prefkeys::kFirstRunHintsDone, 0) == 0;
  done_ = !ready_ || !firstRun_;
}

void FirstRunHints::Update() {
  if (done_ || Game::gameState != GameState::Playing || !PlayerScript::instance || !BlockManager::instance) return;
  const PlayerScript& runner = *PlayerScript::instance;
  const float z = runner.transform().position().z;
  if (showing_ >= 0) {
    // Up until the runner is past it, or has left its lane.
    if (z > target_.z + LengthOf(target_.kind) || runner.currentLane != target_.lane)
      Hide();
    else
      Place();
    return;
  }
  LaidObstacle ahead;
  if (!NearestAhead(ahead)) return;
  const int hint = HintFor(ahead.kind);
  if (hint >= 0 && !shown_[static_cast<size_t>(hint)]) Show(static_cast<Hint>(hint), ahead);
}

bool FirstRunHints::NearestAhead(LaidObstacle& out) const {
  const PlayerScript& runner = *PlayerScript::instance;
  const engine::Vec3 at = runner.transform().position();
  if (at.y > kOffTheGround) return false;
  bool found = false;
  BlockManager::instance->ForEachLaidBlock([&](const BlockScript& block) {
    for (const LaidObstacle& o : block.laidObstacles) {
      if (o.lane != runner.currentLane || o.z + LengthOf(o.kind) < at.z || o.z > at.z + lookAhead) continue;
      if (!found || o.z < out.z) out = o;
      found = true;
    }
  });
  return found;
}

void FirstRunHints::Show(Hint h, const LaidObstacle& o) {
  const auto i = static_cast<size_t>(h);
  shown_[i] = true;
  showing_ = static_cast<int>(h);
  target_ = o;
  prompts[i]->SetActive(true);
  Place();
}

void FirstRunHints::Place() {
  const auto i = static_cast<size_t>(showing_);
  if (auto* rt = prompts[i]->GetComponent<engine::RectTransform>())
    rt->anchoredPosition.y = ClearBelowY(authoredY_[i], below.get(), belowGap, *rt);
}

void FirstRunHints::Hide() {
  HidePrompt();
  if (std::all_of(shown_.begin(), shown_.end(), [](bool s) { return s; })) Finish();
}

void FirstRunHints::HidePrompt() {
  if (showing_ >= 0) prompts[static_cast<size_t>(showing_)]->SetActive(false);
  showing_ = -1;
}

void FirstRunHints::Finish() {
  HidePrompt();
  if (!done_) engine::PlayerPrefs::SetInt(prefkeys::kFirstRunHintsDone, 1);
  done_ = true;
}

void FirstRunHints::OnRunEnded() { Finish(); }

}  // namespace brisko
