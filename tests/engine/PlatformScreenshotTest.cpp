/*
 * Checks the screenshot queue, which hands requests back in the order they were made with their
 * size brought into range, and the rule that joins a file name to a folder only when the name
 * cannot lead out of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ScreenshotQueue.h"

TEST(PlatformScreenshotTest, RequestsComeOutInOrderWithTheirSizeKeptInRange) {
  // The queue is shared by the whole process, so leftovers from another test would upset the count
  // and the order.
  engine::ClearScreenshotRequests();
  engine::RequestScreenshot("Screenshot1.png", 4);
  engine::RequestScreenshot("Screenshot2.png", 0);
  engine::RequestScreenshot("Screenshot3.png", 99);
  EXPECT_EQ(engine::PendingScreenshotRequests(), 3u);
  engine::ScreenshotRequest r;
  const std::pair<const char*, int> want[] = {
      {"Screenshot1.png", 4}, {"Screenshot2.png", 1}, {"Screenshot3.png", engine::kMaxScreenshotSuperSize}};
  // 0 is raised to 1 and 99 is cut to the maximum when the requests come out.
  for (const auto& [name, size] : want) {
    ASSERT_TRUE(engine::TakeScreenshotRequest(r));
    EXPECT_EQ(r.fileName, name);
    EXPECT_EQ(r.superSize, size);
  }
  // An empty queue answers false.
  EXPECT_FALSE(engine::TakeScreenshotRequest(r));
}

TEST(PlatformScreenshotTest, OnlyPlainFileNamesAreJoinedToTheFolder) {
  struct Case {
    std::string dir, name;
    bool ok;
    std::string path;
  };
  const Case cases[] = {
      {"", "Screenshot1.png", true, "Screenshot1.png"},
      {"shots", "Screenshot1.png", true, "shots/Screenshot1.png"},
      {"/tmp/a/", "x.png", true, "/tmp/a/x.png"},
      {"shots", "", false, ""},
      {"shots", ".", false, ""},
      {"shots", "..", false, ""},
      {"shots", "../x.png", false, ""},
      {"shots", "/etc/x.png", false, ""},
      {"shots", "sub\\x.png", false, ""},
  };
  for (const Case& c : cases) {
    std::string path = "unchanged", error;
    EXPECT_EQ(engine::ScreenshotPath(c.dir, c.name, path, error), c.ok) << c.dir << " + " << c.name;
    if (c.ok) {
      EXPECT_EQ(path, c.path);
    } else {
      // The message has to quote the refused name. An empty name is found in whatever text there
      // is, so that row checks only the refusal.
      EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
  }
}
