// The six pools of a run scene, reached through `instance`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ObjectPooling.h"

namespace brisko {

class ObjectPoolingManager : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectPoolingManager)
 public:
  // Filled in by Awake, so it is empty until a manager has woken; a manager that wakes later takes
  // the place of the earlier one. Another object's Awake cannot count on it unless the order is
  // known.
  static inline engine::Ref<ObjectPoolingManager> instance;

  engine::Ref<ObjectPooling> coinPool;
  engine::Ref<ObjectPooling> redTrainPool;
  engine::Ref<ObjectPooling> greenTrainPool;
  engine::Ref<ObjectPooling> slantTrainPool;
  engine::Ref<ObjectPooling> smallBarigadePool;
  engine::Ref<ObjectPooling> largeBarigadePool;

  void Awake() override { instance = this; }
};

}  // namespace brisko
