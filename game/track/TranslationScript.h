// Scenery that swings to and fro in its local x-y plane; optionally showing itself only
// one swing in six.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"

namespace brisko {

class TranslationScript : public engine::Behaviour {
  ENGINE_COMPONENT(TranslationScript)
 public:
  float speed = 3;
  bool translate = false;
  float angle = 0;
  float distance = 1;
  float radius = 0;
  int direction = -1;
  engine::Vec2 initialPoint{};
  bool startFromBeginning = false;
  bool randomDirection = true;
  int counter = 0;

  void Start() override;
  void FixedUpdate() override;
  // The offset along the swing for the current radius.
  engine::Vec2 TranslatePoint() const;
};

}  // namespace brisko
