/*
 * Each Update steps the position by direction times speed times frame time; direction's length
 * counts too.
 */
#include "game/track/SimpleTranslation.h"

#include "engine/core/World.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SimpleTranslation, engine::Component)

void SimpleTranslation::Update() {
  transform().SetPosition(transform().position() + direction * speed * engine::Time::deltaTime());
}

}  // namespace brisko
