/*
 * Runs the menu's snowball coroutine on the menu component itself, provided the reference to it is
 * set.
 */
#include "game/screens/SnowBallStarter.h"

#include "game/core/Require.h"
#include "game/screens/MainMenuScreen.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SnowBallStarter, engine::Component)

void SnowBallStarter::Start() {
  if (!Require(*this, menu, "main menu")) return;
  menu->StartCoroutine(menu->SnowBallAnimation1st());
}

}  // namespace brisko
