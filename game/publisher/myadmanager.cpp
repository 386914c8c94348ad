/*
 * Update runs three countdowns, each armed by a positive value and idle at zero or below.
 * FirstIcon, scheduled by Start, shows the first icon and arms the repeat; other code can arm the
 * two interstitial delays by writing the public fields.
 */
#include "game/publisher/myadmanager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(myadmanager, engine::Component, ENGINE_OP(myadmanager, FirstIcon))

namespace {
constexpr std::string_view kInsertMarker = "===================";

void ShowInsert() {
  if (ADManager::_instance) ADManager::_instance->showInsert();
  engine::Debug::Log(kInsertMarker);
}
}  // namespace

void myadmanager::Awake() {
  if (!_instance) _instance = this;
}

void myadmanager::Start() { Invoke(&myadmanager::FirstIcon, kFirstIconDelay); }

void myadmanager::FirstIcon() {
  if (!ADManager::_instance || !ADManager::_instance->hasMore) return;
  // Armed before the first request; an interval of 0 leaves the countdown idle.
  icontime = icontimecd;
  ShowIcon();
}

void myadmanager::ShowIcon() {
  if (!ADManager::_instance) return;
  ADManager::_instance->showNative(x, y, s);
  iconShown_ = true;
}

void myadmanager::OnDestroy() {
  // Hides the icon only if this widget has asked for one.
  if (iconShown_ && ADManager::_instance) ADManager::_instance->hideNative();
}

void myadmanager::Update() {
  const float real = engine::Time::unscaledDeltaTime();
  if (icontime > 0) {
    icontime -= real;
    if (icontime <= 0) {
      ShowIcon();
      // Time past zero is dropped: with an interval of 30, reaching -0.02 still gives a full 30
      // next.
      icontime = icontimecd;
    }
  }
  if (insertdelay > 0) {
    insertdelay -= engine::Time::deltaTime();
    if (insertdelay <= 0) ShowInsert();
  }
  if (insertdelay1 > 0) {
    insertdelay1 -= real;
    if (insertdelay1 <= 0) ShowInsert();
  }
}

}  // namespace brisko
