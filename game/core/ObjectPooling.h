// One pool of reusable objects (coins, train units, barricades). An object is free while
// its own active flag is off; the pool hands out the oldest free one or makes a new copy.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace brisko {

class ObjectPooling : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectPooling)
 public:
  // What this pool makes copies of; may be replaced before the first request.
  const engine::Template* objectToPool = nullptr;
  // Copies made ready, switched off, at the first request (0: none), so that the most the
  // run ever has in use at once is there before play and steady play makes no object.
  // The scene sets it from what its track can have out at once.
  size_t reserve = 0;
  // Every object the pool has made, oldest first. Pools never shrink.
  std::vector<engine::Ref<engine::GameObject>> objectArrayList;

  void Awake() override;
  // Chooses what the pool makes; the run manager sets the chosen character's coin.
  void SetTemplate(const engine::Template* t) { objectToPool = t; }
  // A free object, the oldest first. When none is free the pool grows by a batch of
  // inactive copies (a quarter of its size, at least eight), so that a run reaches the
  // most it needs at once after a few growths instead of one copy at a time. The caller
  // positions and activates it.
  engine::GameObject* GetObject();

 private:
  static constexpr size_t kMinimumGrowth = 8;
  void Grow();
  void Reserve();
  // Appends `count` copies of the template, switched off, but for the first when
  // `keepFirst`: that one is about to be handed out and keeps the template's flag.
  void AddCopies(size_t count, bool keepFirst);
  // Copies never handed out yet are the tail of the list from `firstSpare_`; a new template
  // replaces them, so a change of template still reaches every object handed out after it.
  void DropSpares();
  size_t firstSpare_ = 0;
  const engine::Template* sparesFrom_ = nullptr;
};

}  // namespace brisko
