// Teaches the moves on the player's first run: the first small barricade, large barricade
// and train the runner heads for each bring up their prompt (jump, roll, change lanes)
// while they approach. What the prompt says comes from what the block actually laid.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/LaidObstacle.h"

namespace brisko {

class FirstRunHints : public engine::Behaviour {
  ENGINE_COMPONENT(FirstRunHints)
 public:
  enum class Hint { Jump, Roll, ChangeLane };
  static constexpr int kHintCount = 3;

  static inline engine::Ref<FirstRunHints> instance;

  // One prompt object per hint, in the order of Hint; each is shown on its own.
  std::array<engine::Ref<engine::GameObject>, kHintCount> prompts;
  // How far before the obstacle its prompt comes up, in world units: about a second and a
  // half of running at the start speed.
  float lookAhead = 80;
  // A prompt starts at least `belowGap` canvas units under this object (the coin count),
  // which shows lower on taller screens.
  engine::Ref<engine::GameObject> below;
  float belowGap = 0;

  // The run is over: the prompt goes, and a first run stores that it was had. Called by
  // the run's bookkeeping, inside its commit.
  void OnRunEnded();

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;

  // The prompt on screen now, or -1.
  int showing() const { return showing_; }
  bool firstRun() const { return firstRun_; }

 private:
  // The nearest obstacle laid ahead of the runner in its lane within lookAhead, if any.
  bool NearestAhead(LaidObstacle& out) const;
  void Show(Hint h, const LaidObstacle& o);
  // The prompt on screen goes; when every move has been taught, the first run is over.
  void Hide();
  void HidePrompt();
  // The first run has nothing left to teach: later runs show nothing.
  void Finish();
  // Keeps the prompt on screen clear of `below`.
  void Place();

  bool ready_ = false;
  bool firstRun_ = false;
  bool done_ = true;
  std::array<bool, kHintCount> shown_{};
  int showing_ = -1;
  LaidObstacle target_;
  std::array<float, kHintCount> authoredY_{};
};

}  // namespace brisko
