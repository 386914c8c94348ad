/*
 * Counts down in real time, then resumes the game speed. Begin sets the time left, Update drains
 * it and redraws through Show, and at zero Stop hides the digit before the resume. Stop called
 * alone ends the count without resuming.
 */
#include "game/screens/ResumeCountdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "game/core/GameSpeed.h"
#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_METHODS(ResumeCountdown, engine::Component, ENGINE_OP(ResumeCountdown, Begin),
                      ENGINE_OP(ResumeCountdown, Stop))

void ResumeCountdown::Start() {
  ready_ = Require(*this, shown && digit, "countdown digit") && Require(*this, GameSpeed::instance, "game speed");
  if (!ready_) return;
  // Kept as the base size, because Show overwrites the digit's own on every call.
  fontSize_ = digit->fontSize;
  shown->SetActive(false);
}

void ResumeCountdown::Begin() {
  if (!ready_) return;
  if (from <= 0 || secondsPerDigit <= 0) {
    GameSpeed::instance->Resume();
    return;
  }
  left_ = static_cast<float>(from) * secondsPerDigit;
  // Zero matches no digit shown, so Show must write the text again.
  showing_ = 0;
  shown->SetActive(true);
  Show(from);
}

void ResumeCountdown::Stop() {
  left_ = 0;
  if (ready_) shown->SetActive(false);
}

void ResumeCountdown::Show(int value) {
  if (value != showing_) {
    showing_ = value;
    digit->text = std::to_string(value);
  }
  // How far into its own second the shown digit is, 0 to 1.
  const float into = 1 - (left_ - static_cast<float>(value - 1) * secondsPerDigit) / secondsPerDigit;
  // The pop fades over the digit's first quarter: an eighth of the way in, half of it remains.
  const float settle = std::clamp(into * 4, 0.0f, 1.0f);
  digit->fontSize = static_cast<int>(std::lround(static_cast<float>(fontSize_) * (1 + pop * (1 - settle))));
}

void ResumeCountdown::Update() {
  if (!counting()) return;
  // Real time: the count is the player's to read, whatever the game's speed.
  left_ -= engine::Time::unscaledDeltaTime();
  if (left_ <= 0) {
    Stop();
    if (GameSpeed::instance) GameSpeed::instance->Resume();
    return;
  }
  // Rounding up holds each digit for its full time: at one second each, 2.4 left shows 3.
  Show(std::clamp(static_cast<int>(std::ceil(left_ / secondsPerDigit)), 1, from));
}

}  // namespace brisko
