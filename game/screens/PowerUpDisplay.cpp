/*
 * Polls the power manager every frame and gives each power-up with time left a row, packing the
 * visible rows so that none leaves a gap. Start records the first row's height and the full bar
 * widths, which Update scales from, and Update does nothing unless Start found its references.
 * Rows and tint are switched only when their remembered state changes.
 */
#include "game/screens/PowerUpDisplay.h"

#include <algorithm>
#include <cmath>

#include "game/core/Require.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/screens/ClearBelow.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(PowerUpDisplay, engine::Component)

using Power = PlayerPowerManager::Power;

namespace {
// Paired by index with `slots`, so the two orders must change together.
constexpr Power kPowers[] = {Power::Magnet, Power::SlowTime, Power::JetPack};
// Blinks a few times a second: fast enough to alarm, slow enough to count.
constexpr float kBlinkPeriod = 0.25f;
}  // namespace

void PowerUpDisplay::Start() {
  bool slotsSet = std::all_of(slots.begin(), slots.end(), [](const Slot& s) { return s.root && s.icon && s.bar; });
  ready_ = Require(*this, PlayerPowerManager::instance, "power manager") && Require(*this, slotsSet, "power-up rows");
  if (!ready_) return;
  topY_ = slots[0].root->GetComponent<engine::RectTransform>()
              ? slots[0].root->GetComponent<engine::RectTransform>()->anchoredPosition.y
              : 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    barWidth_[i] = slots[i].bar->sizeDelta.x;
    slots[i].root->SetActive(false);
  }
  if (slowTimeTint) slowTimeTint->SetActive(false);
}

void PowerUpDisplay::Update() {
  if (!ready_) return;
  const PlayerPowerManager& powers = *PlayerPowerManager::instance;
  const float full = powers.FullDuration();
  int row = 0;
  float top = topY_;
  for (size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    float left = powers.TimeLeft(kPowers[i]);
    bool on = left > 0;
    if (on != shown_[i]) {
      slot.root->SetActive(on);
      shown_[i] = on;
    }
    if (!on) continue;
    if (auto* rt = slot.root->GetComponent<engine::RectTransform>()) {
      // Only the first visible row works out the top; later rows step down from it.
      if (row == 0) top = ClearBelowY(topY_, below.get(), belowGap, *rt);
      rt->anchoredPosition.y = top - rowSpacing * static_cast<float>(row);
    }
    ++row;
    // With 10 seconds full and 2.5 left, the bar is a quarter of its width. A zero duration
    // empties it instead of dividing.
    slot.bar->sizeDelta.x = full > 0 ? barWidth_[i] * std::clamp(left / full, 0.0f, 1.0f) : 0;
    // At 0.30 seconds left the remainder is 0.05, so the icon dims; at 0.20 it is bright.
    bool blinkOff =
        kPowers[i] == Power::JetPack && left < blinkSeconds && std::fmod(left, kBlinkPeriod) < kBlinkPeriod * 0.5f;
    slot.icon->color.a = blinkOff ? 0.15f : 1.0f;
  }
  bool tint = powers.UsingSlowTimePowerup;
  if (slowTimeTint && tint != tintShown_) {
    slowTimeTint->SetActive(tint);
    tintShown_ = tint;
  }
}

}  // namespace brisko
