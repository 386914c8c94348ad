// Tweening: move an object to a position over a time with an ease. The eases are the
// usual set; the facility keeps a global default ease that a move uses when none is given.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

enum class Ease { Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseInBack, EaseOutBack, EaseInOutBack };

float Evaluate(Ease ease, float t);  // t in 0..1; back eases overshoot outside 0..1

namespace Tween {
void SetDefaultEase(Ease ease);
Ease DefaultEase();
// Moves `object` (world position) to `target` over `seconds` of game time with the
// default ease. A new move of the same object replaces the one in progress.
void MoveTo(GameObject* object, Vec3 target, float seconds);
void MoveTo(GameObject* object, Vec3 target, float seconds, Ease ease);
bool IsTweening(const GameObject* object);
}  // namespace Tween

}  // namespace engine
