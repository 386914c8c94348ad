/*
 * Logs a widget's opening, then compares its count with the ad manager's threshold; without a
 * manager it logs an error and asks for nothing.
 */
#include "game/publisher/InsertCheck.h"

#include <string>

#include "engine/core/Log.h"
#include "game/publisher/ADManager.h"

namespace brisko {

void CheckOpeningInsert(std::string_view objectName, int count) {
  engine::Debug::Log(std::string(objectName) + "==onenable" + std::to_string(count));
  if (!ADManager::_instance) {
    engine::Debug::LogError(std::string(objectName) + ": no ad manager to ask for an interstitial");
    return;
  }
  // The count is not reset here, so with a startAdtime of 3 the openings counted 3, 4, 5 and on
  // all ask.
  if (count >= ADManager::_instance->startAdtime) ADManager::_instance->showInsert();
}

}  // namespace brisko
