// The download facility's worker against a local web server: good pictures in each
// format, and the hostile answers an ad reply's addresses can lead to. Every one ends in a
// logged outcome on the main thread, and nothing crashes or hangs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/Downloads.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/engine/net/TestPictures.h"

using namespace engine;
using testnet::LocalHttpServer;

namespace {

// Has no behaviour of its own. A request needs a component as its requester, and destroying that
// component drops the request.
class WebAsker : public Component {
  ENGINE_COMPONENT(WebAsker)
};
ENGINE_DEFINE_NO_METHODS(WebAsker, Component)

constexpr size_t kCap = 64 * 1024;

// A port nothing listens on.
int ClosedPort() {
  // Binding with port 0 lets the system choose a free port. The socket never listens and is closed
  // again, so a connection to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Must hold the size of the buffer before the call, which reads it and then writes the real
  // length.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port comes back in network byte order and has to be converted before it goes into an
  // address as text.
  return ntohs(addr.sin_port);
}

// Sets up one route for each kind of answer, then configures the worker with small limits so that
// each bad answer ends quickly.
class DownloadsWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    using Route = LocalHttpServer::Route;
    using Kind = LocalHttpServer::Kind;
    server_.Add("/good.png", Route{200, "Content-Type: image/png\r\n", testpictures::Png()});
    // No content type is given for this route or the next, so the picture must be recognised
    // without that header.
    server_.Add("/good.jpg", Route{200, "", testpictures::Jpeg()});
    server_.Add("/good.webp", Route{200, "", testpictures::Webp()});
    // The first address is plain http and the redirect leads to another scheme, so the scheme has
    // to be checked again at each redirect.
    server_.Add("/to-file", Route{302, "Location: file:///etc/passwd\r\n", ""});
    server_.Add("/loop", Route{302, "Location: /loop\r\n", ""});
    // The number in the path is how many redirects lie ahead. With the limit of 3, "/chain/3" just
    // arrives and "/chain/4" needs one too many.
    for (int i = 1; i <= 4; ++i)
      server_.Add("/chain/" + std::to_string(i), Route{302, "Location: /chain/" + std::to_string(i - 1) + "\r\n", ""});
    server_.Add("/chain/0", Route{200, "", testpictures::Png()});
    // One byte over the cap, the smallest body that has to be refused.
    server_.Add("/big", Route{200, "", std::string(kCap + 1, 'x')});
    server_.Add("/endless", Route{200, "", "", Kind::Endless});
    server_.Add("/stall", Route{200, "", "\x89PNG", Kind::Stall});
    server_.Add("/truncated.png", Route{200, "", testpictures::Cut(testpictures::Png(), 0.6)});
    // The file is small but claims 10,000,000,000 pixels, about 40 GB at four bytes each. It has
    // to be refused by its stated size before memory for the pixels is set aside.
    server_.Add("/huge.png", Route{200, "", testpictures::PngClaiming(100000, 100000)});

    Downloads::Settings s;
    s.mode = Downloads::Mode::Worker;
    s.limits.maxBytes = kCap;
    // Short limits let the stalled route fail well within the 30 seconds that Await allows.
    s.limits.connectTimeoutMs = 2000;
    s.limits.totalTimeoutMs = 4000;
    s.limits.lowSpeedBytesPerSecond = 1000;
    s.limits.lowSpeedSeconds = 1;
    Downloads::Of(world_).Configure(s);
    asker_ = world_.CreateObject("asker")->AddComponent<WebAsker>();
  }

  // Runs frames until every ticket is done (or a generous bound passes: the test then
  // fails instead of hanging).
  void Await(const std::vector<DownloadTicket>& tickets) {
    // Wall-clock time is needed here because the worker runs in real time, while the frames
    // advance the World by a fixed step however long they take.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto allDone = [&] {
      for (const DownloadTicket& t : tickets)
        if (!t.done()) return false;
      return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < until) {
      // Results are handed over inside Frame, so waiting without running frames would never
      // complete a ticket.
      world_.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed ASSERT leaves this function but not the test that called it.
    ASSERT_TRUE(allDone()) << "downloads did not finish";
  }

  // Declared before the World, so the World is destroyed first and its worker ends while the
  // server is still there.
  LocalHttpServer server_;
  World world_;
  WebAsker* asker_ = nullptr;
};

TEST_F(DownloadsWeb, GoodPicturesArriveDecodedOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  int onMain = 0;
  std::vector<DownloadTicket> tickets;
  for (const char* path : {"/good.png", "/good.jpg", "/good.webp"})
    tickets.push_back(Downloads::Of(world_).Request(*asker_, server_.Url(path), [&](DownloadResult&) {
      // A plain int is enough, because it is changed on the main thread alone. A callback on
      // another thread would leave the count below 3.
      if (std::this_thread::get_id() == mainThread) ++onMain;
    }));
  Await(tickets);
  // In the order of the requests, because tickets are matched to sizes by index. The result counts
  // the encoded bytes received.
  const size_t sizes[] = {testpictures::Png().size(), testpictures::Jpeg().size(), testpictures::Webp().size()};
  for (size_t i = 0; i < tickets.size(); ++i) {
    const DownloadResult& r = tickets[i].result();
    SCOPED_TRACE(r.source);
    EXPECT_EQ(r.outcome, DownloadOutcome::Ok) << r.reason;
    EXPECT_EQ(r.image.width, testpictures::kWidth);
    EXPECT_EQ(r.image.height, testpictures::kHeight);
    EXPECT_EQ(r.bytes, sizes[i]);
  }
  // Compared for the PNG alone, whose compression is lossless. A JPEG may decode to slightly
  // different values.
  EXPECT_EQ(tickets[0].result().image.rgba[0], testpictures::Packed(0, 0));
  EXPECT_EQ(onMain, 3);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(DownloadsWeb, HostileAnswersEndInALoggedRefusal) {
  struct Case {
    std::string url;
    DownloadOutcome outcome;
    // A part of the expected reason. An empty one is found in every string, so it leaves the
    // reason unchecked.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {server_.Url("/to-file"), DownloadOutcome::Refused, "not http or https"},
      {server_.Url("/loop"), DownloadOutcome::Refused, "more than 3 redirects"},
      {server_.Url("/chain/4"), DownloadOutcome::Refused, "more than 3 redirects"},
      {server_.Url("/chain/3"), DownloadOutcome::Ok, ""},
      {server_.Url("/big"), DownloadOutcome::Refused, "larger than the 65536 bytes"},
      {server_.Url("/endless"), DownloadOutcome::Refused, "grew past the 65536 bytes"},
      {server_.Url("/stall"), DownloadOutcome::Failed, "timed out"},
      {server_.Url("/truncated.png"), DownloadOutcome::Failed, "bad PNG"},
      {server_.Url("/huge.png"), DownloadOutcome::Refused, "100000x100000"},
      {server_.Url("/missing"), DownloadOutcome::Failed, "404"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/a.png", DownloadOutcome::Failed, ""},
      {"ftp://127.0.0.1/a.png", DownloadOutcome::Refused, "only http and https"},
  };
  std::vector<DownloadTicket> tickets;
  // All requests are made before any is awaited, so one bad answer must not keep the others from
  // finishing.
  for (const Case& c : cases) tickets.push_back(Downloads::Of(world_).Request(*asker_, c.url));
  Await(tickets);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const DownloadResult& r = tickets[i].result();
    SCOPED_TRACE(c.url);
    EXPECT_EQ(r.outcome, c.outcome) << r.reason;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    if (c.outcome == DownloadOutcome::Ok) continue;
    EXPECT_TRUE(r.image.rgba.empty());
    // The line gives the address, the outcome's name and the full reason, so a failure can be
    // traced from the log alone.
    EXPECT_TRUE(GlobalLog().Contains("download of '" + c.url + "' " + OutcomeName(c.outcome) + ": " + r.reason));
  }
  // Of the twelve cases, "/chain/3" alone succeeds and logs nothing, which leaves eleven errors.
  EXPECT_EQ(GlobalLog().ErrorCount(), cases.size() - 1);
}

TEST_F(DownloadsWeb, ARequesterDestroyedMidTransferIsDroppedAndTheWorkerMovesOn) {
  bool called = false;
  DownloadTicket stalled =
      Downloads::Of(world_).Request(*asker_, server_.Url("/stall"), [&](DownloadResult&) { called = true; });
  world_.Destroy(asker_->gameObject());
  // Destruction takes effect at the end of this frame, while the stalled transfer is still open.
  world_.Frame(1.0f / 60);
  // The component behind asker_ no longer exists, so the second request needs a requester of its
  // own.
  auto* next = world_.CreateObject("next")->AddComponent<WebAsker>();
  DownloadTicket good = Downloads::Of(world_).Request(*next, server_.Url("/good.png"));
  // The stalled ticket is left out, because a dropped request never becomes done and waiting for
  // it would use up the whole 30 seconds.
  Await({good});
  EXPECT_TRUE(good.result().ok());
  EXPECT_FALSE(called);
  EXPECT_FALSE(stalled.done());
  EXPECT_EQ(Downloads::Of(world_).Pending(), 0u);
  const auto& records = Downloads::Of(world_).Unread();
  ASSERT_EQ(records.size(), 2u);
  // The drop is recorded first, since the worker reaches the good picture after it is finished
  // with the stalled one.
  EXPECT_EQ(records[0].outcome, DownloadOutcome::Dropped);
  EXPECT_EQ(records[1].outcome, DownloadOutcome::Ok);

  // A world torn down during a stalled transfer does not wait for it to time out.
  Downloads::Of(world_).Request(*next, server_.Url("/stall"));
}

}  // namespace
