#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The usual back overshoot: about 10% past the end points.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Linear until the game says otherwise: a bare MoveTo then reads as a steady slide, and
// no move overshoots unless someone asked for it.
Ease gDefaultEase = Ease::Linear;

// Carries one object's move; added to the object on its first move and reused after, so
// a move allocates nothing once the object has moved once.
class TweenMover final : public Component {
  ENGINE_COMPONENT(TweenMover)
 public:
  void Begin(Vec3 target, float seconds, Ease ease) {
    from_ = transform().position();
    to_ = target;
    duration_ = seconds;
    elapsed_ = 0;
    ease_ = ease;
    moving_ = true;
  }
  void Cancel() { moving_ = false; }
  bool moving() const { return moving_; }

  void Update() override {
    if (!moving_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= duration_) {
      moving_ = false;
      transform().SetPosition(to_);  // exactly the target, whatever the ease's rounding
      return;
    }
    transform().SetPosition(Vec3::Lerp(from_, to_, Evaluate(ease_, elapsed_ / duration_)));
  }

 private:
  Vec3 from_, to_;
  float duration_ = 0;
  float elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  bool moving_ = false;
};
ENGINE_DEFINE_NO_METHODS(TweenMover, Component)

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseInQuad: return t * t;
    case Ease::EaseOutQuad: return t * (2 - t);
    case Ease::EaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::EaseInBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::EaseOutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::EaseInOutBack: {
      if (t < 0.5f) {
        const float u = 2 * t;
        return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
      }
      const float u = 2 * t - 2;
      return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
    }
  }
  return t;
}

namespace Tween {

void SetDefaultEase(Ease ease) { gDefaultEase = ease; }

Ease DefaultEase() { return gDefaultEase; }

void MoveTo(GameObject* object, Vec3 target, float seconds) { MoveTo(object, target, seconds, gDefaultEase); }

void MoveTo(GameObject* object, Vec3 target, float seconds, Ease ease) {
  if (!object) {
    Debug::LogError("tween: MoveTo of a missing object is ignored");
    return;
  }
  auto* mover = object->GetComponent<TweenMover>();
  if (!(seconds > 0)) {
    // A move of no time lands at once, and still replaces the one in progress.
    if (mover) mover->Cancel();
    object->transform().SetPosition(target);
    return;
  }
  if (!mover) mover = object->AddComponent<TweenMover>();
  mover->Begin(target, seconds, ease);
}

bool IsTweening(const GameObject* object) {
  if (!object) return false;
  const auto* mover = object->GetComponent<TweenMover>();
  return mover && mover->moving();
}

}  // namespace Tween

}  // namespace engine
