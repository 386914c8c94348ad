// Where the publisher's ad widgets sit on the game's screens: a native image ad and an
// interstitial on the game-over popup, and on the menu an interstitial on returning to
// the main panel, the timed native icon and the launch splash over the loading cover.
#pragma once

#include "engine/core/GameObject.h"

namespace brisko::content {

// The popup's interstitial, and the native image ad as a strip under its card.
void PlaceGameOverAds(engine::GameObject* popup);

// `loading` is the menu's loading cover, `canvas` its interface (shown once the cover
// goes) and `mainPanel` the main panel on it.
void PlaceMenuAds(engine::GameObject* loading, engine::GameObject* canvas, engine::GameObject* mainPanel);

}  // namespace brisko::content
