// How a component that cannot work without something says so: at start it checks what it
// needs, the first missing piece gets one error line naming the component and its object,
// and the component then steps aside instead of failing on every frame.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace brisko {

bool RequireFlag(const engine::Component& self, bool present, std::string_view what);
void NoteFlag(const engine::Component& self, bool present, std::string_view what);

// Whether `needed` (a pointer, a reference handle or a flag) is there; when not, logs
// "<class> on '<object>': no <what>; it steps aside".
template <typename P>
bool Require(const engine::Component& self, const P& needed, std::string_view what) {
  return RequireFlag(self, static_cast<bool>(needed), what);
}

// The same for something a component can do without: one line, and it goes on.
template <typename P>
void Note(const engine::Component& self, const P& wanted, std::string_view what) {
  NoteFlag(self, static_cast<bool>(wanted), what);
}

// The component `T` on the active scene object of that name, or null.
template <typename T>
T* FindOnObject(const engine::Component& self, std::string_view objectName) {
  engine::GameObject* o = self.world().Find(objectName);
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace brisko
