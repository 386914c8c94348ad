#include "game/screens/ScreenFlash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_METHODS(ScreenFlash, engine::Component, ENGINE_OP(ScreenFlash, Flash))

void ScreenFlash::Start() {
  ready_ = Require(*this, image, "flash picture");
  if (!ready_) return;
  startAlpha_ = image->color.a;
  image->gameObject()->SetActive(false);
}

void ScreenFlash::Flash() {
  if (!ready_ || seconds <= 0) return;
  left_ = seconds;
  image->color.a = startAlpha_;
  image->gameObject()->SetActive(true);
}

void ScreenFlash::Update() {
  if (left_ <= 0) return;
  left_ -= engine::Time::unscaledDeltaTime();
  if (left_ <= 0) {
    left_ = 0;
    image->gameObject()->SetActive(false);
    return;
  }
  // Bright at once, then an ease-out: most of the light goes in the first half.
  const float f = left_ / seconds;
  image->color.a = startAlpha_ * f * f;
}

}  // namespace brisko
