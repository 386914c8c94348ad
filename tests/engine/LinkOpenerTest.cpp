// Opening web addresses: the log line every run writes, and the opener the app installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"

TEST(LinkOpener, EachAddressIsLoggedAndHandedToTheInstalledOpenerOrOnlyLogged) {
  engine::GlobalLog().Clear();
  EXPECT_TRUE(engine::OpenURL("https://example.org/a")) << "without an opener the address is only logged";
  std::vector<std::string> opened;
  bool works = true;
  // The lambda holds references to the two locals above, so it must be uninstalled before they go
  // out of scope; SetLinkOpener(nullptr) below does that and restores logging only.
  engine::SetLinkOpener([&](std::string_view url) {
    opened.emplace_back(url);
    return works;
  });
  EXPECT_TRUE(engine::OpenURL("https://example.org/b"));
  works = false;
  EXPECT_FALSE(engine::OpenURL("https://example.org/c")) << "the opener's failure is the caller's answer";
  EXPECT_FALSE(engine::OpenURL("")) << "no address opens nothing";
  engine::SetLinkOpener(nullptr);
  EXPECT_TRUE(engine::OpenURL("https://example.org/d"));

  // "a" and "d" were opened with no opener installed, and the empty address never reached the one
  // that was.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/b", "https://example.org/c"}));
  for (const char* url : {"a", "b", "c", "d"})
    EXPECT_TRUE(engine::GlobalLog().Contains(std::string("open link: https://example.org/") + url)) << url;
  // Two calls returned false, yet only one error is logged.
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u);
}
