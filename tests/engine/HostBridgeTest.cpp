/*
 * Exercises the two-way channel between a World and its host. Calls and queries go out through the
 * installed HostBridge; messages come back through the world's HostMessageQueue, which
 * SetHostBridge attaches to the bridge. Sending only queues a message: a World::Frame delivers it
 * by object and operation name, if the pair is allowed and the frame's limits leave room. Tests of
 * delivery therefore send, run a frame, then read HostInbox::got or the global log, while others
 * drive the queue or RecorderHost directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/host/HostMessageQueue.h"
#include "engine/host/NoHostBridge.h"
#include "engine/host/RecorderHost.h"

using namespace engine;

namespace {

// Stands in for the host's receiver: keeps what reaches it, in order.
class HostInbox : public Component {
  ENGINE_COMPONENT(HostInbox)
 public:
  std::vector<std::string> got;
  void onVideoShow() { got.push_back("onVideoShow"); }
  void onVideoComplete() { got.push_back("onVideoComplete"); }
  void onRetrurnBtnStr(std::string_view text) { got.push_back("onRetrurnBtnStr:" + std::string(text)); }
  // Registered below like the other operations but absent from the allowed list in SetUp, so only
  // that list keeps a host message from reaching it.
  void Secret() { got.push_back("Secret"); }
};
ENGINE_DEFINE_METHODS(HostInbox, Component, ENGINE_OP(HostInbox, onVideoShow), ENGINE_OP(HostInbox, onVideoComplete),
                      ENGINE_OP(HostInbox, onRetrurnBtnStr), ENGINE_OP(HostInbox, Secret))

// Counts its ticks and keeps the queue it was given.
class TickingBridge : public HostBridge {
 public:
  bool CallStatic(std::string_view, std::string_view, std::span<const HostArg>, std::string&) override { return true; }
  // Answers 1 to every name, which lets the last test recognise an answer that came through the
  // recorder from its inner bridge.
  bool QueryInt(std::string_view, int& result, std::string&) override {
    result = 1;
    return true;
  }
  void Tick(double) override {
    ++ticks;
    // A message sent in the tick is delivered in the same frame's step 1.
    if (queue && sendInTick) queue->Push("ADManager", "onVideoShow");
  }
  // Receives the queue on installation and null on release, so the stored pointer also shows
  // whether the bridge is attached.
  void AttachMessages(HostMessageQueue* q) override { queue = q; }
  int ticks = 0;
  bool sendInTick = false;
  HostMessageQueue* queue = nullptr;
};

class HostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    inbox = world.CreateObject("ADManager")->AddComponent<HostInbox>();
    // "Unheard" is allowed although HostInbox has no such method; it separates a missing receiver
    // from a refusal by the list.
    world.AllowHostMessages("ADManager", {"onVideoShow", "onVideoComplete", "onRetrurnBtnStr", "Unheard"});
    world.SetHostBridge(&host);
  }
  // The host is declared after the world and so is destroyed first; uninstalling it here leaves
  // that order of destruction to the HostBridgeOwnership test.
  void TearDown() override { world.SetHostBridge(nullptr); }
  // Whether a kept line contains `text`.
  static bool LogHas(std::string_view text) {
    for (const LogLine& l : GlobalLog().Lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }

  World world;
  RecorderHost host;
  HostInbox* inbox = nullptr;
};

}  // namespace

TEST_F(HostBridgeTest, NoBridgeInstalledFailsEveryCallWithNoHost) {
  // Null still leaves a bridge behind: hostBridge() returns an object that can be called and
  // answers each call with an error.
  world.SetHostBridge(nullptr);
  std::string error;
  // A value no answer would set here, so the check below shows that a failed query leaves the
  // result untouched.
  int answer = 7;
  const HostArg args[] = {1, std::string("x")};
  EXPECT_FALSE(world.hostBridge().CallStatic("com.game.common.VelmarMainActivity", "showBanner", args, error));
  EXPECT_EQ(error, "no host");
  error.clear();
  EXPECT_FALSE(world.hostBridge().QueryInt("getGGtype", answer, error));
  EXPECT_EQ(error, "no host");
  EXPECT_EQ(answer, 7);
  // A replaced bridge lets go of the queue: it can no longer send.
  EXPECT_FALSE(host.Send("ADManager", "onVideoShow"));
}

TEST_F(HostBridgeTest, MessagesArriveInStepOneOfTheNextFrameInOrder) {
  std::vector<std::string> seenAtStart;
  // Copies the inbox when the "time" step is announced. Finding all three messages in the copy
  // proves they arrived before that step, not just somewhere in the frame.
  world.onFrameStep = [&](const char* step) {
    if (std::string_view(step) == "time") seenAtStart = inbox->got;
  };
  host.Send("ADManager", "onVideoShow");
  host.Send("ADManager", "onRetrurnBtnStr", std::string_view("a|b"));
  host.Send("ADManager", "onVideoComplete");
  EXPECT_TRUE(inbox->got.empty());
  world.Frame(1.0f / 60);
  const std::vector<std::string> expected = {"onVideoShow", "onRetrurnBtnStr:a|b", "onVideoComplete"};
  EXPECT_EQ(seenAtStart, expected);
  EXPECT_EQ(inbox->got, expected);
}

TEST_F(HostBridgeTest, OnlyAllowedOperationsOfAllowedObjectsAreReached) {
  // This object carries the same component as the allowed one, so its refusal can only come from
  // the object's name, not from a missing operation.
  GameObject* other = world.CreateObject("GamePlayGUI");
  auto* otherInbox = other->AddComponent<HostInbox>();
  struct Case {
    const char* target;
    const char* operation;
    bool delivered;
    const char* logged;
  };
  const Case cases[] = {
      {"ADManager", "onVideoComplete", true, nullptr},
      {"ADManager", "Secret", false, "host message ADManager.Secret: not one the host may send; dropped"},
      {"GamePlayGUI", "onVideoComplete", false, "host message GamePlayGUI.onVideoComplete: not one the host may send"},
      {"@HostInbox", "onVideoComplete", false, "host message @HostInbox.onVideoComplete: not one"},
      // Allowed, but the receiver has no such operation: the object's own error.
      {"ADManager", "Unheard", false, "SendMessage Unheard has no receiver on 'ADManager'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + "." + c.operation);
    GlobalLog().Clear();
    inbox->got.clear();
    otherInbox->got.clear();
    host.Send(c.target, c.operation);
    world.Frame(1.0f / 60);
    // Adding both inboxes also catches a message that was delivered to the wrong object.
    EXPECT_EQ(inbox->got.size() + otherInbox->got.size(), c.delivered ? 1u : 0u);
    if (c.logged) {
      EXPECT_TRUE(LogHas(c.logged)) << GlobalLog().Back().text;
    }
  }
  // The scenario runner's channel is not the host's: it reaches any operation.
  world.PostMessage("GamePlayGUI", "Secret");
  world.Frame(1.0f / 60);
  // The last pass of the loop cleared this inbox, so "Secret" can only come from PostMessage.
  EXPECT_EQ(otherInbox->got, std::vector<std::string>{"Secret"});
}

TEST_F(HostBridgeTest, ABurstIsSpreadOverFramesWithOrderKept) {
  // Must be no smaller than kHostMessagesPerFrame for the first frame to fill its limit, and no
  // larger than kMaxPending or a Send would be refused.
  constexpr int kBurst = 5000;
  for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(host.Send("ADManager", "onRetrurnBtnStr", std::to_string(i)));
  world.Frame(1.0f / 60);
  EXPECT_EQ(inbox->got.size(), World::kHostMessagesPerFrame);
  int frames = 1;
  // The frame limit turns a queue that never drains into a failed size check instead of an endless
  // loop.
  while (world.hostMessages().Pending() > 0 && frames < 100) {
    world.Frame(1.0f / 60);
    ++frames;
  }
  ASSERT_EQ(inbox->got.size(), static_cast<size_t>(kBurst));
  for (int i = 0; i < kBurst; ++i) ASSERT_EQ(inbox->got[i], "onRetrurnBtnStr:" + std::to_string(i));
}

TEST_F(HostBridgeTest, LargeTextsAreBudgetedPerFrameButAlwaysMoveOn) {
  const std::string big(HostMessageQueue::kMaxTextBytes, 'x');
  for (int i = 0; i < 8; ++i) host.Send("ADManager", "onRetrurnBtnStr", big);
  world.Frame(1.0f / 60);
  // Each text is exactly at the cap and so is not cut; the quotient is the number of whole texts
  // that fit in one frame's budget.
  EXPECT_EQ(inbox->got.size(), World::kHostMessageTextPerFrame / HostMessageQueue::kMaxTextBytes);
  // A single message larger than the budget still goes, alone.
  std::vector<HostMessage> batch;
  HostMessageQueue q;
  q.Push("a", "b", big);
  // The budget is 10 messages and 16 bytes of text. If the oversized message were held back for
  // lack of budget, it would block the queue for good.
  EXPECT_EQ(q.Take(batch, 10, 16), 1u);
}

TEST_F(HostBridgeTest, TextsKeepTheirBytesAndAreCutAtTheCap) {
  // The explicit length keeps the bytes after the embedded zero, where a plain literal would end
  // at "a". The last two bytes are not valid UTF-8, so re-encoding would show.
  const std::string bytes("a\0b\xff\xfe", 5);
  host.Send("ADManager", "onRetrurnBtnStr", bytes);
  // One byte below the cap plus a 3-byte character makes 65535 + 3 = 65538 bytes. A cut at 65536
  // would keep only the character's first byte, so the cut moves back to 65535.
  std::string longText(HostMessageQueue::kMaxTextBytes - 1, 'y');
  longText += "\xe4\xb8\xad";  // a Chinese character across the cap is cut whole
  host.Send("ADManager", "onRetrurnBtnStr", longText);
  world.Frame(1.0f / 60);
  ASSERT_EQ(inbox->got.size(), 2u);
  EXPECT_EQ(inbox->got[0], "onRetrurnBtnStr:" + bytes);
  EXPECT_EQ(inbox->got[1], "onRetrurnBtnStr:" + longText.substr(0, HostMessageQueue::kMaxTextBytes - 1));
  EXPECT_TRUE(LogHas("host message ADManager.onRetrurnBtnStr: text of 65538 bytes cut to 65535"));
}

TEST(HostMessageQueue, CutStepsBackOverASplitSequenceOnly) {
  struct Case {
    std::string text;
    size_t max;
    size_t kept;
  };
  // In the fourth case the bytes are 61 62 e4 b8 ad, and a cut at 4 would separate ad from its
  // sequence; going back to before the lead e4 keeps 2. A limit beyond the end, as in the first
  // case, keeps the whole text.
  const Case cases[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab\xe4\xb8\xad", 3, 2},            // 3-byte sequence split after its lead
      {"ab\xe4\xb8\xad", 4, 2},            // ... or inside
      {"ab\xe4\xb8\xad", 5, 5},            // fits
      {"a\xf0\x9f\x98\x80z", 4, 1},        // emoji split
      {"a\xf0\x9f\x98\x80z", 5, 5},        // emoji whole
      {"\x80\x80\x80\x80\x80\x80", 3, 3},  // not UTF-8: cut where asked
      {"a\xc3\xa9", 2, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(HostMessageQueue::CutLength(c.text, c.max), c.kept) << c.text << " " << c.max;
}

TEST_F(HostBridgeTest, BadNamesAndAFullQueueAreCountedAndLogged) {
  HostMessageQueue& q = world.hostMessages();
  EXPECT_FALSE(q.Push("", "onVideoShow"));
  EXPECT_FALSE(q.Push("ADManager", std::string(HostMessageQueue::kMaxNameBytes + 1, 'o')));
  // Fills the queue exactly, which also shows that the two refused names took up no room; the next
  // push is the first one too many.
  for (size_t i = 0; i < HostMessageQueue::kMaxPending; ++i) ASSERT_TRUE(q.Push("ADManager", "onVideoShow"));
  EXPECT_FALSE(q.Push("ADManager", "onVideoComplete"));
  world.Frame(1.0f / 60);
  // Refusals are counted by cause: one for the full queue, two for the bad names.
  EXPECT_TRUE(LogHas("host messages: 1 dropped, the queue was full"));
  EXPECT_TRUE(LogHas("host messages: 2 dropped, an object or operation name was empty or too long"));
  // Room again once delivered.
  while (q.Pending() > 0) world.Frame(1.0f / 60);
  EXPECT_TRUE(q.Push("ADManager", "onVideoComplete"));
}

TEST_F(HostBridgeTest, PushesFromManyThreadsKeepEachThreadsOrder) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The number encodes both thread and position: 1203 is thread 1203 / 500 = 2, message 1203 %
      // 500 = 203.
      for (int i = 0; i < kEach; ++i) host.Send("ADManager", "onRetrurnBtnStr", std::to_string(t * kEach + i));
    });
  // Frames run while the threads push.
  for (int f = 0; f < 3; ++f) world.Frame(1.0f / 60);
  // Joining comes before draining: once no thread can push, an empty queue stays empty and the
  // total is final.
  for (auto& th : threads) th.join();
  while (world.hostMessages().Pending() > 0) world.Frame(1.0f / 60);
  ASSERT_EQ(inbox->got.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> last(kThreads, -1);
  for (const std::string& g : inbox->got) {
    const int n = std::stoi(g.substr(g.find(':') + 1));
    // Threads may interleave freely, so order is checked per thread. Strictly greater also rejects
    // duplicates, and the start value of -1 lets message 0 pass.
    EXPECT_GT(n % kEach, last[n / kEach]);
    last[n / kEach] = n % kEach;
  }
}

TEST_F(HostBridgeTest, TheBridgeTicksOnceAFrameBeforeDeliveryAndLetsGoWhenReplaced) {
  TickingBridge ticking;
  ticking.sendInTick = true;
  world.SetHostBridge(&ticking);
  EXPECT_EQ(ticking.queue, &world.hostMessages());
  world.Frame(1.0f / 60);
  world.Frame(1.0f / 60);
  EXPECT_EQ(ticking.ticks, 2);
  // Two frames give two messages only because the tick precedes delivery; the other way round, the
  // second message would still be waiting.
  EXPECT_EQ(inbox->got, (std::vector<std::string>{"onVideoShow", "onVideoShow"}));
  world.SetHostBridge(&host);
  EXPECT_EQ(ticking.queue, nullptr);
  {
    // Here the world dies before the bridge, and it must clear the bridge's queue pointer, which
    // would otherwise point into a destroyed world.
    World other;
    other.SetHostBridge(&ticking);
    EXPECT_EQ(ticking.queue, &other.hostMessages());
  }
  EXPECT_EQ(ticking.queue, nullptr);
}

TEST(HostBridgeOwnership, ABridgeDestroyedBeforeItsWorldLeavesTheWorldWithNoHost) {
  World world;
  {
    // The opposite order: the bridge dies while still installed, and the world must fall back to
    // having no host.
    RecorderHost host;
    world.SetHostBridge(&host);
    EXPECT_EQ(&world.hostBridge(), &host);
  }
  int answer = 0;
  std::string error;
  EXPECT_FALSE(world.hostBridge().QueryInt("getGGtype", answer, error));
  EXPECT_EQ(error, "no host");
  // A frame ticks the installed bridge, so this would reach the destroyed host if the world still
  // held it.
  world.Frame(1.0f / 60);
}

TEST(RecorderHost, RecordsCallsAndQueriesInOrderAndAnswersFromSettings) {
  RecorderHost host;
  host.SetAnswer("getGGtype", 1);
  std::string error;
  const HostArg native[] = {10, 20, 3};
  // The quotes inside the third text show that Describe escapes them, while numbers are printed
  // bare.
  const HostArg selfId[] = {std::string("id"), std::string("0,0,100,50"), std::string("btn\"1\""), 2};
  EXPECT_TRUE(host.CallStatic("com.game.common.VelmarMainActivity", "showBanner", {}, error));
  EXPECT_TRUE(host.CallStatic("com.game.common.VelmarMainActivity", "showNative", native, error));
  int ggtype = -1, language = -1;
  EXPECT_TRUE(host.QueryInt("getGGtype", ggtype, error));
  EXPECT_EQ(ggtype, 1);
  EXPECT_FALSE(host.QueryInt("getLanguageType", language, error));
  EXPECT_EQ(error, "the host has no answer to getLanguageType");
  EXPECT_EQ(language, -1);
  EXPECT_TRUE(host.CallStatic("com.game.common.VelmarMainActivity", "showNativeImage_selfId", selfId, error));

  std::vector<std::string> described;
  for (const RecordedHostCall& c : host.Unread()) described.push_back(RecorderHost::Describe(c));
  EXPECT_EQ(described,
            (std::vector<std::string>{"showBanner()", "showNative(10, 20, 3)", "getGGtype()", "getLanguageType()",
                                      R"(showNativeImage_selfId("id", "0,0,100,50", "btn\"1\"", 2))"}));
  // Entry 3 is getLanguageType: a query without an answer is recorded too, marked as failed.
  EXPECT_TRUE(host.Unread()[3].query && host.Unread()[3].failed);
  EXPECT_EQ(host.Unread()[1].hostClass, "com.game.common.VelmarMainActivity");

  host.MarkRead();
  EXPECT_TRUE(host.Unread().empty());
  EXPECT_TRUE(host.CallStatic("c", "hideBanner", {}, error));
  ASSERT_EQ(host.Unread().size(), 1u);
  EXPECT_EQ(host.Unread()[0].operation, "hideBanner");
  EXPECT_TRUE(host.Unread()[0].args.empty());
  // MarkRead empties the unread list but not this total: five calls before it and one after.
  EXPECT_EQ(host.CallCount(), 6u);
}

TEST(RecorderHost, FailsWhatItIsToldToFailAndRepliesThroughTheHook) {
  World world;
  RecorderHost host;
  world.SetHostBridge(&host);
  host.Fail("showVideo", "no fill");
  // The hook runs inside CallStatic, so its reply is already pending when the call returns. No
  // frame runs in this test, so the reply stays queued.
  host.onCall = [&](const RecordedHostCall& c) {
    if (c.operation == "showInsert") host.Send("ADManager", "onVideoClose");
  };
  std::string error;
  EXPECT_FALSE(host.CallStatic("c", "showVideo", {}, error));
  EXPECT_EQ(error, "no fill");
  EXPECT_TRUE(host.Unread().back().failed);
  host.Succeed("showVideo");
  EXPECT_TRUE(host.CallStatic("c", "showVideo", {}, error));
  EXPECT_EQ(world.hostMessages().Pending(), 0u);
  EXPECT_TRUE(host.CallStatic("c", "showInsert", {}, error));
  EXPECT_EQ(world.hostMessages().Pending(), 1u);
  world.SetHostBridge(nullptr);
}

TEST(RecorderHost, KeepsAtMostItsCapUnreadAndPassesCallsOn) {
  // Declared before the recorder, which holds a pointer to it, so that it outlives the recorder.
  TickingBridge inner;
  RecorderHost host(&inner);
  std::string error;
  int answer = 0;
  for (size_t i = 0; i < RecorderHost::kMaxUnread + 10; ++i) host.CallStatic("c", "showBanner", {}, error);
  EXPECT_EQ(host.Unread().size(), RecorderHost::kMaxUnread);
  // Ten calls beyond the cap are counted as dropped, and MarkRead resets that count along with the
  // list.
  EXPECT_EQ(host.UnreadDropped(), 10u);
  host.MarkRead();
  EXPECT_EQ(host.UnreadDropped(), 0u);
  // Without a setting the inner bridge answers.
  EXPECT_TRUE(host.QueryInt("getGGtype", answer, error));
  EXPECT_EQ(answer, 1);
  HostMessageQueue q;
  // Attaching and ticking are both passed on to the inner bridge.
  host.AttachMessages(&q);
  EXPECT_EQ(inner.queue, &q);
  host.Tick(0.1);
  EXPECT_EQ(inner.ticks, 1);
}
