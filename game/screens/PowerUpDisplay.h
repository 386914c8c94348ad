// The run's power-up display: an icon and a draining bar for each power-up that is on,
// a tint over the scene while time runs slow, and a blinking jetpack icon in its last
// second, before the fall.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace brisko {

class PowerUpDisplay : public engine::Behaviour {
  ENGINE_COMPONENT(PowerUpDisplay)
 public:
  // One row of the display; the bar's full width is the one the scene gives it.
  struct Slot {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::RectTransform> bar;
  };
  // Magnet, slow time and jetpack, in that order.
  std::array<Slot, 3> slots;
  // Shown while time runs slow; content sets its colour.
  engine::Ref<engine::GameObject> slowTimeTint;
  // The rows that are on stack down from the first row's place, this far apart.
  float rowSpacing = 64;
  // The first row starts at least `belowGap` canvas units under this object (the coin
  // count), which shows lower on taller screens.
  engine::Ref<engine::GameObject> below;
  float belowGap = 0;
  float blinkSeconds = 1;

  void Start() override;
  void Update() override;

 private:
  bool ready_ = false;
  std::array<bool, 3> shown_{};
  std::array<float, 3> barWidth_{};
  float topY_ = 0;
  bool tintShown_ = false;
};

}  // namespace brisko
