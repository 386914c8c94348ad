#include "engine/core/LinkOpener.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
LinkOpener& Installed() {
  static LinkOpener opener;
  return opener;
}
}  // namespace

void SetLinkOpener(LinkOpener opener) { Installed() = std::move(opener); }

bool OpenURL(std::string_view url) {
  if (url.empty()) {
    Debug::LogError("open link: no address given");
    return false;
  }
  // The same line with or without a browser, so a windowed run logs what a headless one does.
  Debug::Log("open link: " + std::string(url));
  const LinkOpener& opener = Installed();
  return opener ? opener(url) : true;
}

}  // namespace engine
