// Draws the desktop host's screens over the game, as a phone's ad screens look: the house-ad
// banner, the interstitial card, the video with its progress bar and seconds left and its
// end card, the native icon and the toasts. It only reads the host's state, and lays it
// out with the same DesktopHost::Layout the host routes the pointer with.
#pragma once

#include <vector>

#include "app/DesktopHost.h"
#include "engine/ui/UiOverlay.h"

namespace brisko::app {

class DesktopHostView final : public engine::UiOverlay {
 public:
  explicit DesktopHostView(const DesktopHost& host) : host_(host) {}

  void AppendQuads(engine::Vec2 screen, std::vector<engine::UiQuad>& out) override;

 private:
  const DesktopHost& host_;
};

}  // namespace brisko::app
