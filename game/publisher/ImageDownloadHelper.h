// A placeholder where scenes once put picture downloads; the ad widgets fetch their own
// pictures, so its steps do nothing. Kept so the scenes that carry it still build.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class ImageDownloadHelper : public engine::Behaviour {
  ENGINE_COMPONENT(ImageDownloadHelper)
 public:
  // No per-frame step: one that does nothing would still be called every frame.
  void Start() override {}
};

}  // namespace brisko
