/*
 * Each physics step changes radius, reverses direction at the limit and places the object at
 * initialPoint plus the offset TranslatePoint gives along angle.
 */
#include "game/track/TranslationScript.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(TranslationScript, engine::Component)

void TranslationScript::Start() {
  if (randomDirection && engine::Random::value() < 0.5f) direction = -direction;
  engine::Vec3 p = transform().localPosition();
  initialPoint = {p.x, p.y};
  // Degrees to radians with the sign flipped: 90 becomes about -1.57, so a positive radius then
  // points down the y axis.
  angle = angle * -0.017453292f;
}

engine::Vec2 TranslationScript::TranslatePoint() const { return {radius * std::cos(angle), radius * std::sin(angle)}; }

void TranslationScript::FixedUpdate() {
  if (!translate) return;
  // At speed 3 a step is 0.01 units, so going from 0 to a distance of 1 takes about 100 steps.
  radius += speed * static_cast<float>(direction) / 300;
  if (std::fabs(radius) >= distance) {
    ++counter;
    if (startFromBeginning) {
      if (auto* r = GetComponent<engine::MeshRenderer>()) {
        // Shown, it hides at a turn; hidden, it shows again only at every sixth turn.
        if (r->enabled)
          r->enabled = false;
        else if (counter % 6 == 0)
          r->enabled = true;
      }
    }
    direction = -direction;
  }
  engine::Vec2 offset = TranslatePoint();
  engine::Vec3 p = transform().localPosition();
  transform().SetLocalPosition({initialPoint.x + offset.x, initialPoint.y + offset.y, p.z});
}

}  // namespace brisko
