// Saves numbered screenshots at four times the screen's size when K is pressed, for
// store images.
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class CaptureScreen : public engine::Behaviour {
  ENGINE_COMPONENT(CaptureScreen)
 public:
  static constexpr int kSuperSize = 4;

  void Start() override;
  void Update() override;
  int nextNumber() const { return num; }

 private:
  int num = 1;
};

}  // namespace brisko
