#include "engine/core/DataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string UserDataFolder(std::string_view folder) {
  namespace fs = std::filesystem;
  // A relative XDG_DATA_HOME is invalid by the XDG rules and would follow the working folder.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / folder).string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local/share" / folder).string();
  return {};
}

}  // namespace engine
