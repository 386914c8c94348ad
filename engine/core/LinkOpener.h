// Opening a web address outside the game (a store page, the maker's listing, a policy).
// The game only names the address; the app installs what opens it: the window hands it to
// the system browser, a headless run keeps the default, which only logs the address.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Opens `url`; false (already logged) when it could not be opened.
using LinkOpener = std::function<bool(std::string_view url)>;

// Installs the opener for the rest of the process; an empty one restores the default.
void SetLinkOpener(LinkOpener opener);

// Logs "open link: <url>", then hands the address to the installed opener. An empty
// address is an error line and opens nothing.
bool OpenURL(std::string_view url);

}  // namespace engine
