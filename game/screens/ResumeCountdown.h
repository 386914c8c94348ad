// The count before a paused run moves again: 3, 2, 1 in big digits over the run, on real
// time, then the game speed resumes. A pause during the count stops it; the next resume
// counts from the top.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace brisko {

class ResumeCountdown : public engine::Behaviour {
  ENGINE_COMPONENT(ResumeCountdown)
 public:
  static inline engine::Ref<ResumeCountdown> instance;

  // Shown while counting: the digit, on an object (content may lay a dim under it that
  // takes the taps meant for the track) that is hidden otherwise.
  engine::Ref<engine::GameObject> shown;
  engine::Ref<engine::Text> digit;
  int from = 3;
  float secondsPerDigit = 1;
  // Each digit comes in this much larger and settles in its first quarter.
  float pop = 0.35f;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;

  void Begin();
  void Stop();
  bool counting() const { return left_ > 0; }

 private:
  void Show(int value);

  bool ready_ = false;
  float left_ = 0;
  int showing_ = 0;
  int fontSize_ = 0;
};

}  // namespace brisko
