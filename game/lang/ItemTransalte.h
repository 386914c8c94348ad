// One object's own translation: the text and picture it shows when the display language is
// not the one the screens were authored in.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace brisko {

class ItemTransalte : public engine::Behaviour {
  ENGINE_COMPONENT(ItemTransalte)
 public:
  std::string transstr;
  std::string trancsprite;  // a sprite name; empty for none

  void Start() override;
};

}  // namespace brisko
