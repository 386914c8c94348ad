// Shows its object in one display language only: region-only buttons and notices.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace brisko {

class Chinese_show : public engine::Behaviour {
  ENGINE_COMPONENT(Chinese_show)
 public:
  enum class showType : uint8_t { chinese_show = 0, english_show = 1 };
  showType chinaShow = showType::chinese_show;

  // Runs on every activation; an object it hides runs again only when something else
  // activates it.
  void OnEnable() override { showorhide(); }
  void showorhide();
};

}  // namespace brisko
