/*
 * On each enabling, type picks the path: 1 counts the opening and then checks at once, after a
 * delay, or through the timed widget.
 */
#include "game/publisher/showinertad.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/publisher/InsertCheck.h"
#include "game/publisher/myadmanager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(showinertad, engine::Component, ENGINE_OP(showinertad, CheckInsert))

void showinertad::OnEnable() {
  switch (type) {
    case 1:
      ++intime;
      if (!isdelay) {
        CheckInsert();
      } else if (istime) {
        // Writing the shared countdown replaces one still running, so a second opening restarts
        // the wait.
        if (myadmanager::_instance)
          myadmanager::_instance->insertdelay1 = incd;
        else
          engine::Debug::LogError(engine::Who(this) + ": no timed ad widget to ask for the interstitial");
      } else {
        Invoke(&showinertad::CheckInsert, incd);
      }
      break;
    case 2:
    case 3:
      // From the next enabling on, openings take the counted path.
      type = 1;
      Invoke(&showinertad::CheckInsert, kFirstOpeningDelay);
      break;
    default: break;
  }
}

void showinertad::CheckInsert() { CheckOpeningInsert(gameObject()->name(), intime); }

}  // namespace brisko
