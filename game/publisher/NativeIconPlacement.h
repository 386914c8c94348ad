// Keeps the timed native icon at the same corner of every screen. The host is told the
// icon's place in the screen's own pixels; the scene gives it in pixels of the 540x960
// reference screen, measured from the corner it keeps to, and this scales them the way
// an interface canvas that expands to fit the whole reference screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/publisher/myadmanager.h"

namespace brisko {

class NativeIconPlacement : public engine::Behaviour {
  ENGINE_COMPONENT(NativeIconPlacement)
 public:
  static constexpr engine::Vec2 kReferenceScreen{540, 960};

  // The icon's top left corner and size on the reference screen, from its top left.
  int x = 0, y = 0, s = 0;
  // Which screen edges it keeps its distance to: the right one (else the left) and the
  // bottom one (else the top).
  bool fromRight = true, fromBottom = true;

  void Awake() override;
  void Update() override;

  // The place on a screen of `screen` pixels; a screen of no size gets the reference place.
  struct Place {
    int x, y, s;
  };
  Place For(engine::Vec2 screen) const;

 private:
  void Apply();

  // The widget on the same object whose place this keeps.
  engine::Ref<myadmanager> timed_;
};

}  // namespace brisko
