// The run tells the player when progress cannot be saved, and names a full disk.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"

using namespace brisko;
using Fault = engine::PrefStore::Fault;

namespace {

// A store that reports the trouble a test gives it: from the start, or from the first write.
class TroubledStore final : public engine::PrefStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  // The value is stored even when the write reports trouble. The fault stays once it is set, so
  // later writes return false as well.
  bool SetInt(std::string_view key, int32_t value) override {
    values_.insert_or_assign(std::string(key), value);
    if (failWritesWith != Fault::None) fault = failWritesWith;
    return fault == Fault::None;
  }
  bool DeleteAll() override {
    values_.clear();
    return true;
  }
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return values_; }
  bool IsWritable() const override { return writable; }
  Fault LastFault() const override { return fault; }

  bool writable = true;
  Fault fault = Fault::None;
  // None leaves `fault` as it is; anything else becomes the fault at the first SetInt. That
  // separates trouble found at launch from trouble met when the run is written.
  Fault failWritesWith = Fault::None;

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

struct Case {
  const char* what;
  bool writable;
  Fault fromStart, atGameOver;
  const char* atStart;  // the notice at the start of the scene, null for none
  const char* atEnd;    // the notice after the run's bookkeeping
};

class SaveNotice : public ::testing::TestWithParam<Case> {
 protected:
  // The store's trouble is set before OnLaunch and the scene load, so the start of the scene
  // already meets it.
  void SetUp() override {
    engine::GlobalLog().Clear();
    Game::ResetStatics();
    const Case& c = GetParam();
    store.writable = c.writable;
    store.fault = c.fromStart;
    store.failWritesWith = c.atGameOver;
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    ASSERT_TRUE(world.LoadSceneImmediately(1));
    Seconds(0.1f);
  }
  void TearDown() override {
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }
  // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.1 s gives 6 frames and 4.5 s
  // gives 270.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) {
      world.Frame(1.0f / 60);
      world.input().BeginFrame();
    }
  }
  // The notice's text while it shows, else null.
  const char* Shown() {
    engine::GameObject* o = world.Find("SaveNotice");
    // The pointer leads into the Text's own string, so it is good only while the notice lives.
    // Callers compare it before running another frame.
    return o ? o->GetComponent<engine::Text>()->text.c_str() : nullptr;
  }
  // A null `expected` means that no notice may show. A notice missing where one is expected fails
  // with its own message, before any string comparison.
  static void ExpectNotice(const char* shown, const char* expected) {
    if (!expected)
      EXPECT_EQ(shown, nullptr) << shown;
    else if (!shown)
      ADD_FAILURE() << "no notice; expected \"" << expected << "\"";
    else
      EXPECT_STREQ(shown, expected);
  }

  // Declared before `world`, which holds a pointer to it: members are built in this order and
  // destroyed in reverse, so the store outlives the world.
  TroubledStore store;
  engine::World world{{1, &store}};
};

}  // namespace

TEST_P(SaveNotice, ShowsBrieflyWhenProgressCannotBeSaved) {
  const Case& c = GetParam();
  ExpectNotice(Shown(), c.atStart);
  Seconds(4.5f);
  ExpectNotice(Shown(), nullptr);  // a short notice
  // The end of the run writes to the store, which is where `failWritesWith` takes effect; one more
  // frame is enough for the notice to show.
  GameManager::instance->GameIsOver();
  world.Frame(1.0f / 60);
  // Trouble already told at the start is not told again.
  ExpectNotice(Shown(), c.atEnd && c.atEnd != c.atStart ? c.atEnd : nullptr);
}

// The `what` strings become the test name suffixes, so they must be unique and made of letters,
// digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Store, SaveNotice,
    ::testing::Values(Case{"AllWell", true, Fault::None, Fault::None, nullptr, nullptr},
                      Case{"ReadOnly", false, Fault::ReadOnly, Fault::None, "Progress cannot be saved", nullptr},
                      Case{"HeldByAnotherGame", false, Fault::InUse, Fault::None,
                           "The game is open twice: progress cannot be saved", nullptr},
                      Case{"DiskFillsAtTheEnd", true, Fault::None, Fault::DiskFull, nullptr,
                           "Disk full: progress cannot be saved"},
                      Case{"DiskFailsAtTheEnd", true, Fault::None, Fault::Io, nullptr, "Progress cannot be saved"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });
