/*
 * Adds each opening to a count shared by all instances and hands it to CheckOpeningInsert, at once
 * or after kDelay.
 */
#include "game/publisher/InertEnable.h"

#include "engine/core/GameObject.h"
#include "game/publisher/InsertCheck.h"

namespace brisko {

ENGINE_DEFINE_METHODS(InertEnable, engine::Component, ENGINE_OP(InertEnable, CheckInsert))

void InertEnable::OnEnable() {
  ++intime;
  if (isdelay)
    Invoke(&InertEnable::CheckInsert, kDelay);
  else
    CheckInsert();
}

// The count is read when the check runs, so a delayed check also includes openings made during the
// delay.
void InertEnable::CheckInsert() { CheckOpeningInsert(gameObject()->name(), intime); }

}  // namespace brisko
