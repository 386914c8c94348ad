// Where a program keeps the user's own files (saved progress, development aids): the
// platform's per-user data folder, the one place the engine reads the environment for it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/<folder> when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/<folder>; empty when neither is known.
std::string UserDataFolder(std::string_view folder);

}  // namespace engine
