// A full-screen picture that flashes up and fades out: the hit that ends a run. It fades on
// real time, so slow time does not drag it out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace brisko {

class ScreenFlash : public engine::Behaviour {
  ENGINE_COMPONENT(ScreenFlash)
 public:
  static inline engine::Ref<ScreenFlash> instance;

  // The picture, on an object of its own that is hidden between flashes; content sets its
  // colour, whose alpha is where the fade begins.
  engine::Ref<engine::Image> image;
  float seconds = 0.3f;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;

  void Flash();
  bool flashing() const { return left_ > 0; }

 private:
  bool ready_ = false;
  float startAlpha_ = 1;
  float left_ = 0;
};

}  // namespace brisko
