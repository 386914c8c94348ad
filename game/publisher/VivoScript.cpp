/*
 * A stored day of the month decides whether btn1 shows, and the ad manager's callback updates it.
 * Start makes that comparison once; open passes OnEntered along with the request, and OnEntered
 * hides both buttons and stores today. Showing and hiding the dialog is separate and touches no
 * stored state.
 */
#include "game/publisher/VivoScript.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/Require.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(VivoScript, engine::Component, ENGINE_OP(VivoScript, clickbtn), ENGINE_OP(VivoScript, open),
                      ENGINE_OP(VivoScript, close))

namespace {
// Only the day of the month is kept and compared: going in on the 5th also counts for
// the 5th of the next month.
int TodaysDay() { return engine::Clock::Device().Today().day; }

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}
}  // namespace

void VivoScript::Start() {
  // The default 0 matches no day of the month, so with nothing stored the button shows.
  const int recorded = engine::PlayerPrefs::GetInt(prefkeys::kVivoGameCenterDay, 0);
  engine::Debug::Log("=======recourdday:" + std::to_string(recorded));
  SetActive(btn1, TodaysDay() != recorded);
}

void VivoScript::clickbtn() { SetActive(gamecenterLayer, true); }

void VivoScript::close() { SetActive(gamecenterLayer, false); }

void VivoScript::open() {
  if (!Require(*this, ADManager::_instance, "ad manager")) return;
  // The day is stored in the callback, not here, so a request that never calls back leaves the
  // prompt available.
  ADManager::_instance->enterVivoGameCenter(AdAction::Of<&VivoScript::OnEntered>(*this));
}

void VivoScript::OnEntered() {
  engine::Debug::Log(" == enter==");
  SetActive(btn1, false);
  SetActive(btn2, false);
  if (ADManager::_instance) ADManager::_instance->androidToast("恭喜获得奖励");
  engine::PlayerPrefs::SetInt(prefkeys::kVivoGameCenterDay, TodaysDay());
}

}  // namespace brisko
