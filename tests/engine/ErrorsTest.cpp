/*
 * Makes the failure macros, GuardedCall and a component's own contract fail on purpose, then
 * compares the exact text they report. The global log is shared, so the tests that count its
 * errors clear it first. The death test reads the error output of a child process instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Loose : public Component {
  ENGINE_COMPONENT(Loose)
};
ENGINE_DEFINE_NO_METHODS(Loose, Component)

int Halve(int n) {
  // The condition describes the failure, not the requirement: 7 % 2 is 1, so Halve(7) logs and
  // returns -1, while 8 goes on to give 4.
  ENGINE_FAIL_IF_V(n % 2 != 0, -1, "Halve: " + std::to_string(n) + " is odd");
  return n / 2;
}

void Store(int* into, int n) {
  // Returns before the dereference below, so a null target costs a log line.
  ENGINE_FAIL_IF(!into, "Store: nowhere to put " + std::to_string(n));
  *into = n;
}

}  // namespace

TEST(ErrorsTest, FailuresLogTheirMessageAndReturn) {
  GlobalLog().Clear();
  EXPECT_EQ(Halve(8), 4);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
  EXPECT_EQ(Halve(7), -1);
  Store(nullptr, 3);
  int kept = 0;
  Store(&kept, 5);
  EXPECT_EQ(kept, 5);
  ASSERT_EQ(GlobalLog().ErrorCount(), 2u);
  EXPECT_EQ(GlobalLog().At(0).text, "Halve: 7 is odd");
  EXPECT_EQ(GlobalLog().At(1).text, "Store: nowhere to put 3");
}

TEST(ErrorsTest, EveryGuardCatchesAnythingThrownAndNamesTheComponent) {
  GlobalLog().Clear();
  World world;
  Loose* c = world.CreateObject("Holder")->AddComponent<Loose>();
  GuardedCall(c, "Update", [] { throw std::runtime_error("bad state"); });
  // An int carries no message, hence "unknown exception" in the log.
  GuardedCall(c, "Start", [] { throw 42; });
  GuardedCall(nullptr, "event", [] { throw std::logic_error("no target"); });
  bool ran = false;
  GuardedCall(c, "Update", [&] { ran = true; });
  EXPECT_TRUE(ran);
  ASSERT_EQ(GlobalLog().ErrorCount(), 3u);
  EXPECT_EQ(GlobalLog().At(0).text, "exception in Loose on 'Holder' (Update): bad state");
  EXPECT_EQ(GlobalLog().At(1).text, "exception in Loose on 'Holder' (Start): unknown exception");
  EXPECT_EQ(GlobalLog().At(2).text, "exception in engine (event): no target");
}

TEST(ErrorsDeathTest, AContractBrokenByTheCallerStopsWithWhatItForgot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Built directly rather than through AddComponent, so it has no world to return.
  EXPECT_DEATH(
      {
        Loose loose;
        (void)loose.world();
      },
      "Did you use it in its constructor instead of Awake");
}
