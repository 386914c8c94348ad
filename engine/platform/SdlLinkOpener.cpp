/*
 * Hands an address to SDL and logs the reason when that fails.
 */
#include "engine/platform/SdlLinkOpener.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool SdlOpenURL(std::string_view url) {
  // SDL needs a null-terminated string, which a string_view need not be.
  const std::string address(url);
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  Debug::LogError("open link: the system could not open " + address + ": " + SDL_GetError());
  return false;
}

}  // namespace engine
