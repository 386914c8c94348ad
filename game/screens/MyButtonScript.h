// Turns a 3D object with a collider into a button: a press on it plays a sound and calls
// a named operation of another component 0.2 seconds later.
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class MyButtonScript : public engine::Behaviour {
  ENGINE_COMPONENT(MyButtonScript)
 public:
  engine::Ref<engine::Component> scriptToCall;
  std::string methodToInvoke;
  engine::Ref<engine::AudioSource> soundOnClick;

  void Awake() override;
  void OnMouseDown() override;
};

}  // namespace brisko
