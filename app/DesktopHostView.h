// Draws the desktop host's screens over the game, as a phone's ad screens look: the house-ad
// banner, the interstitial card, the video with its progress bar and seconds left and its
// end card, the native icon and the toasts. It only reads the host's state, and lays it
// out with the same DesktopHost::Layout the host routes the pointer with. Its words are in
// the language the host answers "getLanguageType" with, as a phone's host draws them.
#pragma once

#include <string>
#include <vector>

#include "app/DesktopHost.h"
#include "engine/ui/UiOverlay.h"

namespace brisko::app {

class DesktopHostView final : public engine::UiOverlay {
 public:
  explicit DesktopHostView(const DesktopHost& host) : host_(host) {}

  void AppendQuads(engine::Vec2 screen, std::vector<engine::UiQuad>& out) override;

  // Every text the next draws put on screen goes into `sink` (replacing what it held), for
  // tests; null records nothing.
  void RecordTexts(std::vector<std::string>* sink) { texts_ = sink; }

 private:
  const DesktopHost& host_;
  std::vector<std::string>* texts_ = nullptr;
};

}  // namespace brisko::app
