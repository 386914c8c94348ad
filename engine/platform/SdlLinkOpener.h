// The window's way of opening a web address: SDL hands it to the system browser.
#pragma once

#include <string_view>

namespace engine {

// Opens `url` in the system's browser; false (logged) when the system would not.
bool SdlOpenURL(std::string_view url);

}  // namespace engine
