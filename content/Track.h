// The track's templates (platforms, trains, slanted trains, barricades, coins, pickups,
// blocks) and the managers that lay it.
#pragma once

#include <vector>

#include "content/Looks.h"
#include "engine/core/Template.h"
#include "game/track/BlockLayout.h"

namespace engine {
class World;
}

namespace brisko::content {

// A platform is nine 20-unit slots long with the 20-unit gap before its first slot.
inline constexpr float kPlatformLength = 200;
// The first platform starts behind the runner so that the opening block is in view.
inline constexpr engine::Vec3 kTrackStart{0, 0, -30};

const engine::Template& TrainTemplate(const MapStyle& style, bool green);
const engine::Template& SlantTrainTemplate(const MapStyle& style);
const engine::Template& SmallBarigadeTemplate(const MapStyle& style);
const engine::Template& LargeBarigadeTemplate(const MapStyle& style);
const engine::Template& PlatformTemplate(const MapStyle& style);
const engine::Template& CoinTemplate(const CharacterLook& look);
std::vector<const engine::Template*> PowerUpTemplates(const MapStyle& style);

// Blocks made from the designer's layouts (content/data/blocks.txt).
const engine::Template& FirstBlockTemplate();
std::vector<const engine::Template*> BlockTemplates();
// A fixed sequence of blocks for tests and `--test-blocks`; empty: the normal track.
void SetTestBlockLayouts(std::vector<BlockLayout> layouts);
// How many copies each pool makes ready at its first request: the most the track's
// layouts can have in use at once, plus a jetpack trail of `upperCoins` coins.
struct PoolReserves {
  size_t coins = 0, redTrains = 0, greenTrains = 0, slantTrains = 0, smallBarigades = 0, largeBarigades = 0;
};
PoolReserves TrackPoolReserves(int upperCoins);
void SetTestBlockTemplates(std::vector<engine::Template> templates);
std::vector<const engine::Template*> TestBlockTemplates();

// Moving scenery beside a platform: a swinging sign, a turning fan.
void AddSceneryMovers(engine::GameObject& platform, const MapStyle& style);

// The block manager and the platform loop of a run scene.
void BuildTrack(engine::World& world, const MapStyle& style);

}  // namespace brisko::content
