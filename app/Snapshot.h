// State snapshots of the scenario runner: one JSON object per line. Fields that exist keep
// their names; new ones are added as the game grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace brisko::app {

using Json = nlohmann::ordered_json;

// `logCursor` is the sequence number of the last log line already reported; it moves on.
Json MakeSnapshot(engine::World& world, const std::vector<std::string>& objectNames, uint64_t& logCursor);

// One snapshot as one line of JSON; bytes that are not UTF-8 are replaced, never thrown on.
std::string SnapshotLine(const Json& snapshot);

}  // namespace brisko::app
