// The snapshot's `downloads` field: each download that ended since the previous snapshot,
// once, with its source, outcome, bytes and (unless it went well) the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Snapshot.h"
#include "engine/core/World.h"
#include "engine/net/Downloads.h"
#include "tests/engine/net/TestPictures.h"

namespace fs = std::filesystem;

namespace {

// Drives one world through three snapshots that share a single cursor: before any request, after a
// frame that follows two requests, and after a further frame with none. The component declared
// here adds no behaviour; it is only the requester handed to Request.
class SnapshotAsker : public engine::Component {
  ENGINE_COMPONENT(SnapshotAsker)
};
ENGINE_DEFINE_NO_METHODS(SnapshotAsker, engine::Component)

TEST(SnapshotDownloads, ListsEachEndedDownloadOnce) {
  const fs::path dir = fs::temp_directory_path() / ("snapshot-downloads-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string png = testpictures::Png();
  // The temporary stream closes at the end of this statement, so the picture is fully written
  // before it is requested.
  std::ofstream(dir / "button.png", std::ios::binary) << png;

  engine::World world;
  engine::Downloads::Settings settings;
  settings.assetFolder = dir.string();
  engine::Downloads::Of(world).Configure(settings);
  auto* asker = world.CreateObject("asker")->AddComponent<SnapshotAsker>();
  uint64_t cursor = 0;
  // With nothing requested the field must still be an empty array; a missing key would read as
  // null and fail this comparison.
  EXPECT_EQ(brisko::app::MakeSnapshot(world, {}, cursor)["downloads"], brisko::app::Json::array());

  engine::Downloads::Of(world).Request(*asker, dir.string() + "/button.png");
  engine::Downloads::Of(world).Request(*asker, "http://example.invalid/ad.webp");
  world.Frame(1.0f / 60);
  const brisko::app::Json first = brisko::app::MakeSnapshot(world, {}, cursor);
  const brisko::app::Json& d = first["downloads"];
  // Stops the test here on a wrong count, since the indexing below needs both entries.
  ASSERT_EQ(d.size(), 2u) << d.dump();
  EXPECT_EQ(d[0]["source"], dir.string() + "/button.png");
  EXPECT_EQ(d[0]["outcome"], "ok");
  EXPECT_EQ(d[0]["bytes"], png.size());
  EXPECT_FALSE(d[0].contains("reason"));
  EXPECT_EQ(d[1]["outcome"], "refused");
  EXPECT_EQ(d[1]["bytes"], 0);
  EXPECT_NE(d[1]["reason"].get<std::string>().find("not fetched"), std::string::npos);

  world.Frame(1.0f / 60);
  EXPECT_TRUE(brisko::app::MakeSnapshot(world, {}, cursor)["downloads"].empty());
  fs::remove_all(dir);
}

}  // namespace
