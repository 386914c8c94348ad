/*
 * Collects method tables by address as they register and finds those carrying a given class name.
 */
#include "engine/core/Methods.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Created on first use, because tables register during static initialization, whose order across
// source files is not fixed.
std::vector<const MethodTable*>& Registry() {
  static std::vector<const MethodTable*> tables;
  return tables;
}
}  // namespace

bool RegisterMethodTable(const MethodTable& table) {
  Registry().push_back(&table);
  return true;
}

ClassesNamed FindMethodTables(std::string_view className) {
  ClassesNamed found;
  for (const MethodTable* t : Registry()) {
    if (t->className != className) continue;
    // A fifth match is logged and ends the search; the first four are still returned.
    if (found.count == ClassesNamed::kMax) {
      Debug::LogError("more than " + std::to_string(ClassesNamed::kMax) + " classes are named '" +
                      std::string(className) + "'; some are not found by name");
      break;
    }
    found.tables[found.count++] = t;
  }
  return found;
}

}  // namespace engine
