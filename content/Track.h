// The track's templates (trains, slanted trains, barricades, coins, pickups) and the
// track itself.
#pragma once

#include <vector>

#include "content/Looks.h"
#include "engine/core/Template.h"

namespace engine {
class World;
}

namespace brisko::content {

const engine::Template& TrainTemplate(const MapStyle& style, bool green);
const engine::Template& SlantTrainTemplate(const MapStyle& style);
const engine::Template& SmallBarigadeTemplate(const MapStyle& style);
const engine::Template& LargeBarigadeTemplate(const MapStyle& style);
const engine::Template& CoinTemplate(const CharacterLook& look);
std::vector<const engine::Template*> PowerUpTemplates(const MapStyle& style);

// Lays the ground the runner runs on.
void BuildTrack(engine::World& world, const MapStyle& style);

}  // namespace brisko::content
