// Lookups of the scene objects the game finds by name ("Model", "Main Camera", ...). A
// lookup is remembered while its object stays alive and active.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace brisko {

class NamedObject {
 public:
  explicit constexpr NamedObject(std::string_view name) : name_(name) {}
  engine::GameObject* get() {
    engine::GameObject* o = cached_.get();
    if (!o || !o->activeInHierarchy()) {
      o = engine::World::Current()->Find(name_);
      cached_ = o;
    }
    if (!o) throw engine::MissingReference("no active scene object named '" + std::string(name_) + "'");
    return o;
  }
  template <typename T>
  T& Get() {
    T* c = get()->GetComponent<T>();
    if (!c) throw engine::MissingReference("scene object '" + std::string(name_) + "' lacks a component the game needs");
    return *c;
  }
  std::string_view name() const { return name_; }

 private:
  std::string_view name_;
  engine::Ref<engine::GameObject> cached_;
};

}  // namespace brisko

namespace brisko {

// Runs one step of a longer sequence; a missing scene object there is logged and the
// sequence goes on, so a lost sound cannot stop a run from ending or a coin from counting.
template <typename F>
void Tolerant(const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string(step) + ": " + e.what());
  }
}

}  // namespace brisko
