/*
 * Creates the single instance on the first call to getInstance and returns that same object
 * afterwards.
 */
#include "game/publisher/SDKPlatformManager.h"

namespace brisko {

SDKPlatformManager& SDKPlatformManager::getInstance() {
  static SDKPlatformManager instance;
  return instance;
}

}  // namespace brisko
