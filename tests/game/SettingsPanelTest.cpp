// The settings panel: each switch is stored, shown and applied at once; the switches hold
// across a restart, and a run with music and sound off plays nothing audible and does not
// vibrate.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/screens/MainMenuScreen.h"

namespace fs = std::filesystem;
using namespace brisko;

namespace {

constexpr float kDt = 1.0f / 60;

// The engine's switches as a fresh process has them.
void FreshProcessAudio() {
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Music, false);
  engine::AudioSource::SetChannelMuted(engine::AudioChannel::Effects, false);
  engine::Handheld::SetVibrationEnabled(true);
  engine::HeadlessAudio().events.clear();
  engine::HeadlessAudio().vibrations = 0;
}

// A scene in a world of its own over a store the test owns.
struct Scene {
  Scene(engine::PrefStore& store, int index) : world{{1, &store}} {
    host.SetAnswer("getGGtype", 0);
    world.SetHostBridge(&host);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    loaded = world.LoadSceneImmediately(index);
    Frame();
  }
  ~Scene() {
    world.SetHostBridge(nullptr);
    Game::ResetStatics();
  }
  void Frame() {
    world.Frame(kDt);
    world.input().BeginFrame();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }
  bool Click(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    const bool pressed = o && o->GetComponent<engine::Button>() && o->GetComponent<engine::Button>()->Press();
    Frame();
    return pressed;
  }
  std::string Text(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->text : "<none>";
  }
  std::string Top() {
    engine::GameObject* top = MainMenuScreen::instance->TopPanel();
    return top ? top->name() : "";
  }

  engine::RecorderHost host;
  engine::World world;
  bool loaded = false;
};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GlobalLog().Clear();
    Game::ResetStatics();
    FreshProcessAudio();
    std::string made = (fs::path(::testing::TempDir()) / "brisko-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    dir = made;
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
  }
  void TearDown() override {
    content::SetTestBlockTemplates({});
    FreshProcessAudio();
    fs::remove_all(dir);
  }
  std::string StorePath() const { return (dir / "prefs.db").string(); }
  fs::path dir;
};

}  // namespace

TEST_F(Settings, EachSwitchIsStoredShownAndAppliedAtOnceAndBackCloses) {
  engine::SqlitePrefStore store(StorePath());
  Scene menu(store, 0);
  ASSERT_TRUE(menu.loaded);
  menu.Seconds(3.1f);  // past the loading cover
  ASSERT_TRUE(menu.Click("SettingsButton"));
  EXPECT_EQ(menu.Top(), "SettingsPanel");

  struct Case {
    const char* button;
    const char* key;
    bool (*applied)();  // what the engine holds for the switch being on
  };
  const Case cases[] = {
      {"MusicSwitch", "MusicOn", [] { return !engine::AudioSource::ChannelMuted(engine::AudioChannel::Music); }},
      {"SoundSwitch", "SoundOn", [] { return !engine::AudioSource::ChannelMuted(engine::AudioChannel::Effects); }},
      {"VibrationSwitch", "VibrationOn", [] { return engine::Handheld::VibrationEnabled(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string state = std::string(c.button) + "State";
    EXPECT_EQ(menu.Text(state), "On");
    EXPECT_EQ(store.GetInt(c.key, -1), -1) << "nothing is stored before the player chooses";
    ASSERT_TRUE(menu.Click(c.button));
    EXPECT_EQ(store.GetInt(c.key, -1), 0);
    EXPECT_EQ(menu.Text(state), "Off");
    EXPECT_FALSE(c.applied());
    ASSERT_TRUE(menu.Click(c.button));
    EXPECT_EQ(store.GetInt(c.key, -1), 1);
    EXPECT_EQ(menu.Text(state), "On");
    EXPECT_TRUE(c.applied());
  }
  // Only the switch itself changes: the two others stay where they were.
  ASSERT_TRUE(menu.Click("SoundSwitch"));
  EXPECT_TRUE(cases[0].applied());
  EXPECT_FALSE(cases[1].applied());
  EXPECT_TRUE(cases[2].applied());

  menu.world.input().PressKey(engine::Key::Escape);
  menu.Frame();
  EXPECT_EQ(menu.Top(), "MainMenuPanel");
  // Opened again, the panel shows what is stored.
  ASSERT_TRUE(menu.Click("SettingsButton"));
  EXPECT_EQ(menu.Text("SoundSwitchState"), "Off");
  ASSERT_TRUE(menu.Click("SettingsPanelBackButton"));
  EXPECT_EQ(menu.Top(), "MainMenuPanel");
}

// The switches are set on the menu; the process ends; the next launch goes straight into a
// run over the same store, jumps and dies. Every sound it plays must be silent and nothing
// vibrates; with the switches left on, the same run is heard and vibrates once.
TEST_F(Settings, SwitchesHoldAcrossARestartAndAMutedRunPlaysNoSound) {
  for (bool off : {false, true}) {
    SCOPED_TRACE(off ? "switched off" : "left on");
    fs::remove(StorePath());
    {
      engine::SqlitePrefStore store(StorePath());
      Scene menu(store, 0);
      menu.Seconds(3.1f);
      ASSERT_TRUE(menu.Click("SettingsButton"));
      if (off) {
        for (const char* b : {"MusicSwitch", "SoundSwitch", "VibrationSwitch"}) ASSERT_TRUE(menu.Click(b));
      }
    }
    FreshProcessAudio();

    engine::SqlitePrefStore store(StorePath());
    Scene run(store, 1);
    ASSERT_TRUE(run.loaded);
    run.world.input().pointerWentDown = true;
    run.world.input().pointerPosition = {270, 300};
    run.Frame();
    run.world.input().pointerCameUp = true;
    run.Frame();
    run.Seconds(0.5f);
    run.world.input().PressKey(engine::Key::Up);
    run.Seconds(0.5f);
    GameManager::instance->GameIsOver();
    run.Seconds(1.5f);

    const engine::RecordingAudio& audio = engine::HeadlessAudio();
    EXPECT_GT(audio.Count("play", "music"), 0u);
    EXPECT_GT(audio.Count("play", "jump"), 0u);
    EXPECT_GT(audio.Count("play", "death"), 0u);
    for (const engine::RecordingAudio::Event& e : audio.events)
      if (e.what == "play") {
        EXPECT_EQ(e.muted, off) << e.clip;
      }
    EXPECT_EQ(audio.vibrations, off ? 0 : 1);
  }
}
