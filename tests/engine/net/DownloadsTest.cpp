// The download facility without a network: asset-folder sources in the mode headless runs
// use (served at the start of the next frame), the confinement to the folder, requesters
// that go away first, and a sequence that waits for its picture.
#include "engine/net/Downloads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "tests/engine/net/TestPictures.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Asks for a picture in one of two ways: with a callback from Start, or with a ticket that a
// sequence checks once a frame.
class Asker : public Component {
  ENGINE_COMPONENT(Asker)
 public:
  std::string source;
  bool destroySelf = false;
  // Points at a flag owned by the test, which must outlive the frames that can deliver. Null means
  // that nobody wants to know.
  bool* called = nullptr;
  // What the sequence saw: the width it got and the frame it resumed in.
  int seenWidth = -1;
  uint64_t resumedFrame = 0;

  void Start() override {
    // Lets tests use the component purely as a requester without a second request from Start.
    if (source.empty()) return;
    // The lambda copies the pointer and does not capture the component, so it never depends on the
    // Asker still being there.
    Downloads::Of(*World::Current()).Request(*this, source, [flag = called](DownloadResult&) {
      if (flag) *flag = true;
    });
    // Destruction waits for the end of this frame and the delivery for the start of the next, so
    // the request is still open when its requester goes.
    if (destroySelf) Object::Destroy(gameObject());
  }
  // Taking the string by value keeps a copy in the coroutine, which stays valid across waits even
  // if the caller passed a temporary.
  Sequence WaitForPicture(std::string from) {
    DownloadTicket t = Downloads::Of(*World::Current()).Request(*this, from);
    while (!t.done()) co_await NextFrame{};
    seenWidth = t.result().image.width;
    resumedFrame = Time::frameCount();
  }
};
ENGINE_DEFINE_NO_METHODS(Asker, Component)

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Builds a real folder tree for each test: pictures inside the asset folder, one picture beside it
// that must stay out of reach, and links that lead to both.
class DownloadsAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    // The process id keeps test processes that run at the same time apart, and the removal below
    // clears what an interrupted run may have left.
    dir_ = fs::temp_directory_path() / ("engine-downloads-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    assets_ = dir_ / "StreamingAssets";
    fs::create_directories(assets_ / "sub");
    Write(assets_ / "ok.png", testpictures::Png());
    Write(assets_ / "sub" / "b.webp", testpictures::Webp());
    Write(assets_ / "broken.png", testpictures::Cut(testpictures::Png(), 0.5));
    // Twice the limit of 1000 bytes set below. Its content is no picture either, so the expected
    // reason shows that size is checked before decoding.
    Write(assets_ / "big.png", std::string(2000, 'x'));
    Write(dir_ / "secret.png", testpictures::Png());
    // A relative link is resolved from the folder that holds it, so this one leads to the picture
    // just outside the asset folder.
    fs::create_symlink("../secret.png", assets_ / "out.png");
    // A path through this link leaves the folder without containing "..", so checking the text of
    // the path alone would not catch it.
    fs::create_symlink(dir_, assets_ / "outdir");
    // Stays inside the folder, so it must be served: links as such are not refused.
    fs::create_symlink("ok.png", assets_ / "in.png");

    Downloads::Settings s;
    s.mode = Downloads::Mode::NextFrame;
    s.assetFolder = assets_.string();
    s.limits.maxBytes = 1000;
    Downloads::Of(world_).Configure(s);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Asker* NewAsker() { return world_.CreateObject("asker")->AddComponent<Asker>(); }

  // Asks for `source` and runs one frame; returns what came.
  DownloadResult Fetch(const std::string& source) {
    // Each fetch adds a new requester that stays alive in the World, so the request is not dropped
    // before its delivery.
    Asker* a = NewAsker();
    DownloadTicket t = Downloads::Of(world_).Request(*a, source);
    EXPECT_FALSE(t.done()) << "nothing is delivered inside Request";
    world_.Frame(1.0f / 60);
    // EXPECT is used because ASSERT returns without a value, which a function with a result does
    // not allow.
    EXPECT_TRUE(t.done()) << "served at the start of the next frame";
    return t.result();
  }

  World world_;
  fs::path dir_, assets_;
};

TEST_F(DownloadsAssets, ServesPicturesInsideTheFolder) {
  const std::string root = Downloads::Of(world_).StreamingAssetsPath();
  // An absolute path is accepted when it starts with the folder's own path. Other absolute paths
  // are refused in the next test.
  for (const std::string& source : {std::string("ok.png"), root + "/ok.png", std::string("sub/b.webp"),
                                    std::string("in.png"), std::string("./ok.png")}) {
    SCOPED_TRACE(source);
    const DownloadResult r = Fetch(source);
    EXPECT_EQ(r.outcome, DownloadOutcome::Ok) << r.reason;
    EXPECT_EQ(r.image.width, testpictures::kWidth);
    EXPECT_EQ(r.image.height, testpictures::kHeight);
    // The result repeats the source as it was asked for, so "./ok.png" is not shortened to
    // "ok.png".
    EXPECT_EQ(r.source, source);
    EXPECT_GT(r.bytes, 0u);
  }
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(DownloadsAssets, RefusesWhatLeavesTheFolderOrIsNoPicture) {
  const std::string root = Downloads::Of(world_).StreamingAssetsPath();
  struct Case {
    std::string source;
    DownloadOutcome outcome;
    // A part of the expected reason, enough to tell which check refused the source.
    const char* reason;
  };
  const Case cases[] = {
      {"../secret.png", DownloadOutcome::Refused, ".."},
      {"sub/../../secret.png", DownloadOutcome::Refused, ".."},
      {root + "/../secret.png", DownloadOutcome::Refused, ".."},
      {(dir_ / "secret.png").string(), DownloadOutcome::Refused, "absolute"},
      {"file://" + root + "/ok.png", DownloadOutcome::Refused, "http"},
      {"out.png", DownloadOutcome::Refused, "out of the asset folder"},
      {"outdir/secret.png", DownloadOutcome::Refused, "out of the asset folder"},
      {"sub//b.webp", DownloadOutcome::Refused, "empty step"},
      {"", DownloadOutcome::Refused, "empty"},
      {"missing.png", DownloadOutcome::Refused, "no such asset"},
      {"sub", DownloadOutcome::Refused, "not a regular file"},
      {"big.png", DownloadOutcome::Refused, "more than the 1000"},
      {"broken.png", DownloadOutcome::Failed, "bad PNG"},
      {"https://example.invalid/a.png", DownloadOutcome::Refused, "headless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Cleared for each case, so the count of one below belongs to this source alone.
    GlobalLog().Clear();
    const DownloadResult r = Fetch(c.source);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    EXPECT_TRUE(r.image.rgba.empty());
    // One error line that names the source and the reason.
    ASSERT_EQ(GlobalLog().ErrorCount(), 1u);
    const std::string& line = GlobalLog().Back().text;
    EXPECT_NE(line.find("'" + c.source + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(r.reason), std::string::npos) << line;
  }
}

TEST_F(DownloadsAssets, RecordsEveryOutcomeUntilRead) {
  Fetch("ok.png");
  Fetch("../x.png");
  const auto& records = Downloads::Of(world_).Unread();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source, "ok.png");
  EXPECT_EQ(records[0].outcome, DownloadOutcome::Ok);
  // Counts the encoded bytes of the file, not the size of the decoded pixels.
  EXPECT_EQ(records[0].bytes, testpictures::Png().size());
  EXPECT_EQ(records[1].outcome, DownloadOutcome::Refused);
  Downloads::Of(world_).MarkRead();
  EXPECT_TRUE(Downloads::Of(world_).Unread().empty());
  // A hostile source of any length is shown cut, never whole.
  Fetch(std::string(5000, 'a') + ".png");
  ASSERT_EQ(Downloads::Of(world_).Unread().size(), 1u);
  // The source is 5004 characters long. The record may exceed the limit by three characters at
  // most.
  EXPECT_LE(Downloads::Of(world_).Unread()[0].source.size(), Downloads::kMaxShownSource + 3);
}

TEST_F(DownloadsAssets, ARequesterGoneFirstGetsNoCallback) {
  bool called = false;
  Asker* a = NewAsker();
  a->source = "ok.png";
  a->destroySelf = true;
  a->called = &called;
  world_.Frame(1.0f / 60);  // Start asks, then the object goes at the end of the frame
  world_.Frame(1.0f / 60);  // the delivery finds nobody
  EXPECT_FALSE(called);
  EXPECT_EQ(Downloads::Of(world_).Pending(), 0u);
  ASSERT_EQ(Downloads::Of(world_).Unread().size(), 1u);
  // A dropped delivery is still recorded and logged, although no callback runs.
  EXPECT_EQ(Downloads::Of(world_).Unread()[0].outcome, DownloadOutcome::Dropped);
  EXPECT_TRUE(GlobalLog().Contains("download of 'ok.png' dropped: its requester is gone"));

  // The same request whose requester stays gets its callback.
  Asker* b = NewAsker();
  b->source = "ok.png";
  b->called = &called;
  world_.Frame(1.0f / 60);
  world_.Frame(1.0f / 60);
  EXPECT_TRUE(called);
}

TEST_F(DownloadsAssets, AWaitingSequenceResumesInTheFrameOfDelivery) {
  Asker* a = NewAsker();
  world_.Frame(1.0f / 60);
  a->StartCoroutine(a->WaitForPicture("ok.png"));
  // StartCoroutine runs up to the first wait at once, so the request has been made in the frame
  // counted here. Delivery comes before waiting sequences resume, which is why the result is seen
  // in the very next frame and not one later.
  const uint64_t asked = world_.time().frameCount;
  world_.Frame(1.0f / 60);
  EXPECT_EQ(a->seenWidth, testpictures::kWidth);
  EXPECT_EQ(a->resumedFrame, asked + 1);

  // A sequence whose object goes inactive ends with it; the delivery then reaches nobody.
  Asker* b = NewAsker();
  world_.Frame(1.0f / 60);
  b->StartCoroutine(b->WaitForPicture("ok.png"));
  b->gameObject()->SetActive(false);
  world_.Frame(1.0f / 60);
  // The first frame covers the delivery, and this one would show a late resume.
  world_.Frame(1.0f / 60);
  EXPECT_EQ(b->seenWidth, -1);
}

}  // namespace
