/*
 * Builds the error line only when the flag is false, so a passed check costs no string work.
 * RequireFlag hands the flag back and stops nothing itself: the caller has to return on false.
 */
#include "game/core/Require.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace brisko {

namespace {
std::string Describe(const engine::Component& self, std::string_view what) {
  std::string line(self.TypeName());
  // A component without an object is named by its class alone.
  if (const engine::GameObject* o = self.gameObject()) line += " on '" + o->name() + "'";
  line += ": no ";
  line += what;
  return line;
}
}  // namespace

bool RequireFlag(const engine::Component& self, bool present, std::string_view what) {
  if (!present) engine::Debug::LogError(Describe(self, what) + "; it steps aside");
  return present;
}

void NoteFlag(const engine::Component& self, bool present, std::string_view what) {
  if (!present) engine::Debug::LogError(Describe(self, what) + "; it goes on without");
}

}  // namespace brisko
