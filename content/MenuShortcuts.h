// The main menu's ways to the host's own pages in the Chinese market: the more-games and
// privacy-policy buttons and the daily game-centre prompt with its dialog.
#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace brisko::content {

// `moreButton` is the main panel's more-games button: it goes to the host's page instead
// of a web address. The privacy button stands beside it; neither shows in the English
// market, whose "Rate us" stands between their places. Returns the game-centre dialog, which the menu's keys must treat
// as the panel on top while it is open.
engine::GameObject* PlaceMenuShortcuts(engine::GameObject* canvas, engine::GameObject* mainPanel,
                                       engine::Button* moreButton);

}  // namespace brisko::content
