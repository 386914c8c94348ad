// State snapshots of the scenario runner: one JSON object per line. Fields that exist keep
// their names; new ones are added as the game grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
class RecorderHost;
}  // namespace engine

namespace brisko::app {

using Json = nlohmann::ordered_json;

// `logCursor` is the sequence number of the last log line already reported; it moves on.
// `host` (may be null) gives the host calls and toasts since the previous snapshot, and
// is marked read.
Json MakeSnapshot(engine::World& world, const std::vector<std::string>& objectNames, uint64_t& logCursor,
                  engine::RecorderHost* host = nullptr);

// One snapshot as one line of JSON; bytes that are not UTF-8 are replaced, never thrown on.
std::string SnapshotLine(const Json& snapshot);

}  // namespace brisko::app
