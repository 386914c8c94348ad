// The JNI host on a desktop JVM with checked JNI: real round trips through the Java host
// class, text both ways, errors, and long runs of calls.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/host/jni/JniHost.h"
#include "tests/jni/TestJvm.h"

using namespace engine;

namespace {

constexpr std::string_view kHostClass = "com.game.common.VelmarMainActivity";

// Stands in for the ad manager: keeps the host messages that reach it.
class JniInbox : public Component {
  ENGINE_COMPONENT(JniInbox)
 public:
  // Entries are kept in order of arrival, since the tests compare sequences and not just counts.
  std::vector<std::string> got;
  void onVideoShow() { got.push_back("onVideoShow"); }
  void onVideoComplete() { got.push_back("onVideoComplete"); }
  void onVideoClose() { got.push_back("onVideoClose"); }
  void onVideoFailed() { got.push_back("onVideoFailed"); }
  void enterVivoGameCenterSucccess() { got.push_back("enterVivoGameCenterSucccess"); }
  void onRetrurnBtnStr(std::string_view text) { got.push_back("onRetrurnBtnStr:" + std::string(text)); }
};
ENGINE_DEFINE_METHODS(JniInbox, Component, ENGINE_OP(JniInbox, onVideoShow), ENGINE_OP(JniInbox, onVideoComplete),
                      ENGINE_OP(JniInbox, onVideoClose), ENGINE_OP(JniInbox, onVideoFailed),
                      ENGINE_OP(JniInbox, enterVivoGameCenterSucccess), ENGINE_OP(JniInbox, onRetrurnBtnStr))

std::string Utf8(std::u16string_view s) {
  // Expects paired surrogates: the unit after a high surrogate is taken as its low half. The tests
  // use it on their own names and on the Java call record.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the low half, so
    // the loop does not encode it again.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Gives each test a fresh world, host and inbox on top of the one shared VM. State kept in the
// Java class's static fields outlives a test, so SetUp puts back the fields that change how the
// host answers, and TearDown checks that the test left neither a warning nor a pending exception.
class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testjvm::Vm(), nullptr);
    testjvm::TakeOutput();
    testjvm::CallStaticString(kHostClass, "takeCalls");
    // A test that stopped early may have left an operation set to throw; null switches that off.
    testjvm::SetStaticString(kHostClass, "throwOn", nullptr);
    const std::u16string complete = u"onVideoComplete";
    testjvm::SetStaticString(kHostClass, "videoOutcome", &complete);
    activity = testjvm::NewGlobalInstance(kHostClass);
    std::string error;
    host = JniHost::Open(testjvm::Vm(), activity, kHostClass, error);
    ASSERT_TRUE(host) << error;
    inbox = world.CreateObject("ADManager")->AddComponent<JniInbox>();
    // The list matches the six operations in the inbox's method table, and the object name matches
    // the one created just above.
    world.AllowHostMessages("ADManager", {"onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed",
                                          "onRetrurnBtnStr", "enterVivoGameCenterSucccess"});
    world.SetHostBridge(host.get());
  }
  void TearDown() override {
    // The world holds a plain pointer to the host, and it outlives this function, so it must let
    // go before the host is destroyed. The activity's global reference goes last, after the host
    // that was opened with it.
    world.SetHostBridge(nullptr);
    host.reset();
    testjvm::Env()->DeleteGlobalRef(activity);
    // Checked JNI says what it found on the VM's output; nothing may be there.
    const std::string printed = testjvm::TakeOutput();
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    EXPECT_FALSE(testjvm::Env()->ExceptionCheck());
  }

  // Clears the shared error text first, so a message printed by a failing assertion comes from
  // this call and not from an earlier one.
  bool Call(std::string_view operation, std::vector<HostArg> args = {}) {
    error.clear();
    return host->CallStatic(kHostClass, operation, args, error);
  }
  // Runs frames until `count` messages have arrived (the host answers on its own threads).
  void FramesUntil(size_t count) {
    // Returns at once if enough messages are already there, which is why tests clear the inbox
    // before waiting for new ones. On timeout it reports nothing; the caller has to check what
    // arrived.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (inbox->got.size() < count && std::chrono::steady_clock::now() < until) {
      world.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Taking the record also empties it, so each use sees just the calls made since the last one.
  // Calls are separated by newlines.
  std::string JavaCalls() { return Utf8(testjvm::CallStaticString(kHostClass, "takeCalls")); }
  // Sends a message from a new Java thread and returns Java's answer on whether it was taken. A
  // null pointer crosses as a Java null, which is not the same as an empty string.
  bool SendFromJava(const std::u16string* object, const std::u16string* operation, const std::u16string* text) {
    JNIEnv* env = testjvm::Env();
    auto make = [&](const std::u16string* s) -> jstring {
      // The length is passed along, so embedded zeros and unpaired surrogates reach Java as they
      // are.
      return s ? env->NewString(reinterpret_cast<const jchar*>(s->data()), static_cast<jsize>(s->size())) : nullptr;
    };
    jclass c = env->FindClass("com/game/common/VelmarMainActivity");
    jmethodID m =
        env->GetStaticMethodID(c, "sendFromNewThread", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z");
    jstring o = make(object), op = make(operation), t = make(text);
    const bool sent = env->CallStaticBooleanMethod(c, m, o, op, t);
    EXPECT_FALSE(env->ExceptionCheck());
    // Only arguments that were given made a reference, so the null ones are skipped.
    for (jobject r : {static_cast<jobject>(o), static_cast<jobject>(op), static_cast<jobject>(t)})
      if (r) env->DeleteLocalRef(r);
    env->DeleteLocalRef(c);
    return sent;
  }

  World world;
  jobject activity = nullptr;
  std::unique_ptr<JniHost> host;
  // Owned by its object in the world; valid as long as the world keeps that object.
  JniInbox* inbox = nullptr;
  std::string error;
};

}  // namespace

TEST_F(JniHostTest, AVideoIsAnsweredOnTheHostsThreadAndDeliveredOnTheMainThreadInOrder) {
  for (const char16_t* outcome : {u"onVideoComplete", u"onVideoClose", u"onVideoFailed"}) {
    const std::u16string o = outcome;
    SCOPED_TRACE(Utf8(o));
    inbox->got.clear();
    testjvm::SetStaticString(kHostClass, "videoOutcome", &o);
    ASSERT_TRUE(Call("showVideo")) << error;
    // Nothing reaches the game outside frame step 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(inbox->got.empty());
    // Two messages are due for each video: the show notice, then the outcome chosen above.
    FramesUntil(2);
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"onVideoShow", Utf8(o)}));
  }
  ASSERT_TRUE(Call("enterVivoGameCenter"));
  // Removes the last video's two entries, which would otherwise satisfy the wait at once. The new
  // answer cannot be lost here even if it has already been sent, because it enters the inbox only
  // during a frame.
  inbox->got.clear();
  FramesUntil(1);
  EXPECT_EQ(inbox->got, std::vector<std::string>{"enterVivoGameCenterSucccess"});
}

TEST_F(JniHostTest, EveryOperationOfTheHostClassTakesItsArgumentsInOrder) {
  struct Case {
    const char* operation;
    std::vector<HostArg> args;
    const char* recorded;
  };
  // The record puts a comma and a space between arguments, so "1,2,3,4" can be seen to have
  // crossed as one string. The values within a row differ, so swapped arguments would show.
  const std::vector<Case> cases = {
      {"showBanner", {}, "showBanner()"},
      {"hideBanner", {}, "hideBanner()"},
      {"showInsert", {}, "showInsert()"},
      {"showInsertIdIndex", {3}, "showInsertIdIndex(3)"},
      {"showInsertId", {std::string("home")}, "showInsertId(home)"},
      {"showInsertSzie", {2}, "showInsertSzie(2)"},
      {"showVideo", {}, "showVideo()"},
      {"FullScreenVideo", {}, "FullScreenVideo()"},
      {"showNative", {10, -20, 300}, "showNative(10, -20, 300)"},
      {"hideNative", {}, "hideNative()"},
      {"showNativeImage_self", {}, "showNativeImage_self()"},
      {"showNativeImage_selfId",
       {std::string("id"), std::string("1,2,3,4"), std::string("5,6,7,8,btn"), 1},
       "showNativeImage_selfId(id, 1,2,3,4, 5,6,7,8,btn, 1)"},
      {"nativeImageBtnClicked_self", {}, "nativeImageBtnClicked_self()"},
      {"androidToast", {std::string("hi")}, "androidToast(hi)"},
      {"onEvent", {std::string("start")}, "onEvent(start)"},
      {"enterVivoGameCenter", {}, "enterVivoGameCenter()"},
      {"more", {}, "more()"},
      {"yszc", {}, "yszc()"},
      {"haoping", {}, "haoping()"},
      {"slts", {12, std::string("rest")}, "slts(12, rest)"},
      {"exitGame", {}, "exitGame()"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Call(c.operation, c.args)) << c.operation << ": " << error;
    // Reading the record after each call leaves it empty for the next row, so an extra call would
    // show up as a mismatch.
    EXPECT_EQ(JavaCalls(), c.recorded);
  }
  // The replies of showVideo (two), showNativeImage_selfId and enterVivoGameCenter come on
  // the host's threads; they must not reach the next test's world.
  FramesUntil(4);
  EXPECT_EQ(inbox->got.size(), 4u);
}

TEST_F(JniHostTest, QueriesAskTheRunningActivity) {
  // The two values differ, so an answer taken from the wrong query would be noticed.
  testjvm::SetStaticInt(kHostClass, "ggtype", 3);
  testjvm::SetStaticInt(kHostClass, "languageType", 1);
  // Starts at -1, which neither field holds, and lets the test see that a failed query leaves its
  // output untouched.
  int ggtype = -1, language = -1, other = -1;
  ASSERT_TRUE(host->QueryInt("getGGtype", ggtype, error)) << error;
  ASSERT_TRUE(host->QueryInt("getLanguageType", language, error)) << error;
  EXPECT_EQ(ggtype, 3);
  EXPECT_EQ(language, 1);
  EXPECT_FALSE(host->QueryInt("getNothing", other, error));
  EXPECT_EQ(error, "the activity has no query getNothing()I");
  EXPECT_EQ(other, -1);
  // The failed query adds no line, as it ends at the method lookup.
  EXPECT_EQ(JavaCalls(), "getGGtype()\ngetLanguageType()");

  // A host without an activity cannot be asked, but still calls and hears.
  world.SetHostBridge(nullptr);
  host.reset();
  host = JniHost::Open(testjvm::Vm(), nullptr, kHostClass, error);
  ASSERT_TRUE(host) << error;
  world.SetHostBridge(host.get());
  EXPECT_FALSE(host->QueryInt("getGGtype", ggtype, error));
  EXPECT_EQ(error, "no running activity to ask getGGtype");
  EXPECT_TRUE(Call("showBanner")) << error;
  EXPECT_EQ(JavaCalls(), "showBanner()");
}

TEST_F(JniHostTest, TextCrossesIntoJavaAsUnicode) {
  struct Case {
    std::string utf8;
    std::u16string java;
  };
  // Each row pairs the bytes handed to the host with the UTF-16 that Java must hold. In the fourth
  // row FF becomes one U+FFFD and the cut E4 BD becomes one more, while the three bytes of the
  // encoded surrogate give one each.
  const std::vector<Case> cases = {
      {"\xe4\xbd\xa0\xe5\xa5\xbd", u"你好"},
      {"\xf0\x9f\x98\x80 coins", u"\U0001F600 coins"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // modified UTF-8 would lose this
      {"a\xff"
       "b\xe4\xbd",
       u"a\uFFFDb\uFFFD"},                      // invalid bytes, cut sequence
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
      {"", u""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Call("androidToast", {c.utf8})) << error;
    // Compared as UTF-16, so no second conversion in the test can hide a loss in the first.
    EXPECT_EQ(testjvm::StaticString(kHostClass, "lastToast"), c.java) << c.utf8;
  }
  JavaCalls();
}

TEST_F(JniHostTest, TextFromJavaArrivesAsUtf8) {
  struct Case {
    std::u16string java;
    std::string utf8;
  };
  // EF BF BD is U+FFFD in UTF-8. In the second row the letter y stands between the two halves, so
  // each half is replaced on its own and the y survives.
  const std::vector<Case> cases = {
      {u"中文\U0001F600", "\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80"},
      {std::u16string(u"x\xD83Dy\xDE00z"), "x\xef\xbf\xbdy\xef\xbf\xbdz"},  // unpaired surrogates
      {std::u16string(u"end\xD83D"), "end\xef\xbf\xbd"},
      {std::u16string(u"n\0l", 3), std::string("n\0l", 3)},
  };
  const std::u16string object = u"ADManager", operation = u"onRetrurnBtnStr";
  for (const Case& c : cases) EXPECT_TRUE(SendFromJava(&object, &operation, &c.java));
  FramesUntil(cases.size());
  ASSERT_EQ(inbox->got.size(), cases.size());
  // Messages are matched to cases by position, so this also requires them to arrive in the order
  // they were sent.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(inbox->got[i], "onRetrurnBtnStr:" + cases[i].utf8);

  // A text longer than the cap is cut on its way, without reading all of it.
  const std::u16string huge(1 << 20, u'\u4e2d');
  EXPECT_TRUE(SendFromJava(&object, &operation, &huge));
  inbox->got.clear();
  FramesUntil(1);
  ASSERT_EQ(inbox->got.size(), 1u);
  // Dividing and multiplying by 3 rounds the cap down to whole characters. With a cap of 100, for
  // example, 33 characters or 99 bytes would remain, and never a broken sequence at the end.
  EXPECT_EQ(inbox->got[0].size(), std::string("onRetrurnBtnStr:").size() + HostMessageQueue::kMaxTextBytes / 3 * 3);

  // No object or operation: refused. No text: a message without one.
  const std::u16string show = u"onVideoShow";
  EXPECT_FALSE(SendFromJava(nullptr, &show, nullptr));
  EXPECT_TRUE(SendFromJava(&object, &show, nullptr));
  inbox->got.clear();
  FramesUntil(1);
  EXPECT_EQ(inbox->got, std::vector<std::string>{"onVideoShow"});
  // Once the world lets the host go, Java hears that nothing took its message.
  world.SetHostBridge(nullptr);
  // The host object itself is still open here; it is the missing world that makes the answer
  // false.
  EXPECT_FALSE(SendFromJava(&object, &show, nullptr));
}

TEST_F(JniHostTest, FailuresAreClearedAndToldWithClassAndOperation) {
  struct Case {
    // Rows name their own class, so the loop calls the host directly instead of through Call,
    // which is tied to one class.
    std::string hostClass;
    const char* operation;
    std::vector<HostArg> args;
    std::string error;
  };
  const std::string cls(kHostClass);
  // The expected signature follows from the argument types: a string and two ints give
  // (Ljava/lang/String;II)V, which does not match the three-int operation. Nine arguments are one
  // over the limit and get their own message, not a failed lookup.
  const std::vector<Case> cases = {
      {"com.game.common.NoSuchActivity",
       "showBanner",
       {},
       "no host class com.game.common.NoSuchActivity (java.lang.ClassNotFoundException: "
       "com.game.common.NoSuchActivity)"},
      {cls, "showNothing", {}, "host class " + cls + " has no operation showNothing()V"},
      {cls,
       "showNative",
       {std::string("10"), 20, 30},
       "host class " + cls + " has no operation showNative(Ljava/lang/String;II)V"},
      {cls, "showBanner", {1, 2, 3, 4, 5, 6, 7, 8, 9}, cls + ".showBanner: more than 8 arguments"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(host->CallStatic(c.hostClass, c.operation, c.args, error));
    EXPECT_EQ(error, c.error);
    // An exception left pending would spoil the next JNI call on this thread.
    EXPECT_FALSE(testjvm::Env()->ExceptionCheck());
  }
  const std::u16string refuse = u"showBanner";
  // The Java class throws from the operation whose name is stored in this field, so these failures
  // come from inside a method that was found.
  testjvm::SetStaticString(kHostClass, "throwOn", &refuse);
  EXPECT_FALSE(Call("showBanner"));
  EXPECT_EQ(error, cls + ".showBanner threw java.lang.IllegalStateException: host refused showBanner");
  const std::u16string refuseQuery = u"getGGtype";
  testjvm::SetStaticString(kHostClass, "throwOn", &refuseQuery);
  int ggtype = 0;
  EXPECT_FALSE(host->QueryInt("getGGtype", ggtype, error));
  EXPECT_EQ(error, "activity.getGGtype threw java.lang.IllegalStateException: host refused getGGtype");
  testjvm::SetStaticString(kHostClass, "throwOn", nullptr);
  // The next call is not hurt by the last one's exception.
  EXPECT_TRUE(Call("showBanner")) << error;
  JavaCalls();

  std::string openError;
  // A missing class is found out when the host is opened, not at the first call: the result is
  // null and the reason is in the error text.
  EXPECT_EQ(JniHost::Open(testjvm::Vm(), activity, "com.game.common.Missing", openError), nullptr);
  EXPECT_NE(openError.find("no host class com.game.common.Missing"), std::string::npos) << openError;
}

TEST_F(JniHostTest, ALongRunOfCallsHoldsNoLocalReference) {
  // Checked JNI warns once a thread holds more local references than it planned for, so
  // one leaked reference a call would show on the VM's output (checked in TearDown).
  const std::vector<HostArg> text = {std::string("\xe4\xb8\xad")};
  for (int i = 0; i < 50000; ++i) {
    ASSERT_TRUE(host->CallStatic(kHostClass, "showBanner", {}, error)) << error;
    ASSERT_TRUE(host->CallStatic(kHostClass, "showInsertId", text, error)) << error;
    // Emptying the record every 1,000 rounds keeps it to about 2,000 lines. The output taken here
    // is gone for TearDown, so it has to be checked on the spot.
    if (i % 1000 == 0) {
      JavaCalls();
      const std::string printed = testjvm::TakeOutput();
      ASSERT_EQ(printed.find("WARNING"), std::string::npos) << "after " << i << " calls: " << printed;
    }
  }
  // The same for failing calls: their exceptions and classes are released too.
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(host->CallStatic(kHostClass, "showNothing", {}, error));
  JNIEnv* env = testjvm::Env();
  // The frame is still whole: a new local frame of the planned size fits.
  ASSERT_EQ(env->PushLocalFrame(16), 0);
  env->PopLocalFrame(nullptr);
  JavaCalls();
}

TEST_F(JniHostTest, AThreadTheVmHasNotSeenIsAttachedForItsCalls) {
  bool ok = false;
  std::string threadError;
  // The thread has an error string of its own, and both results are read only after the join, so
  // nothing is shared while it runs.
  std::thread t([&] { ok = host->CallStatic(kHostClass, "showInsertIdIndex", std::vector<HostArg>{7}, threadError); });
  t.join();
  EXPECT_TRUE(ok) << threadError;
  EXPECT_EQ(JavaCalls(), "showInsertIdIndex(7)");
}
