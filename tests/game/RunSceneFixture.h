// A run scene in a world of its own, driven frame by frame with pointer and key input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/runner/CameraEffects.h"
#include "game/runner/CameraFollowScript.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/screens/GamePlayGUI.h"
#include "game/screens/ResumeCountdown.h"

namespace brisko::testing {

class RunScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    engine::GlobalLog().Clear();
    engine::HeadlessAudio().events.clear();
    engine::HeadlessAudio().vibrations = 0;
    Game::ResetStatics();
    CameraEffects::shake = 0;
    BeforeLoad();
    // A phone without ads, as a headless run has.
    host.SetAnswer("getGGtype", 0);
    world.SetHostBridge(&host);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    ASSERT_TRUE(world.LoadSceneImmediately(1));
    Frame();  // set-up runs in the first frame
  }
  void TearDown() override {
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }
  // Runs before the scene is built: fill the store, choose the blocks. By default the
  // track is bare (blocks with nothing on them), so a run goes on for as long as a test
  // needs.
  virtual void BeforeLoad() { content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}}); }

  void Frame(float dt = kDt) {
    world.Frame(dt);
    world.input().BeginFrame();
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Runs frames until `done` or `maxSeconds` of real time; returns whether it happened.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds, float dt = kDt) {
    for (float t = 0; t < maxSeconds; t += dt) {
      Frame(dt);
      if (done()) return true;
    }
    return false;
  }
  void Seconds(float s, float dt = kDt) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

  void Down(float x, float y) {
    world.input().pointerWentDown = true;
    world.input().pointerHeld = true;
    world.input().pointerPosition = {x, y};
  }
  void Up(float x, float y) {
    world.input().pointerCameUp = true;
    world.input().pointerHeld = false;
    world.input().pointerPosition = {x, y};
  }
  // A press in one frame, the release in the next.
  void Swipe(engine::Vec2 from, engine::Vec2 to) {
    Down(from.x, from.y);
    Frame();
    Up(to.x, to.y);
    Frame();
  }
  void Key(engine::Key k) { world.input().PressKey(k); }
  void StartRun() {
    Down(270, 300);
    Frame();
    Up(270, 300);
    Frame();
  }

  // A resume counts down on real time before the run moves again: waits it out.
  void FinishResumeCount() {
    RunUntil([] { return !ResumeCountdown::instance || !ResumeCountdown::instance->counting(); }, 10);
  }

  PlayerScript& runner() { return *PlayerScript::instance; }
  PlayerPowerManager& powers() { return *PlayerPowerManager::instance; }
  GamePlayGUI& gui() { return *GamePlayGUI::instance; }
  GameManager& manager() { return *GameManager::instance; }
  engine::Vec3 runnerPos() { return runner().transform().position(); }
  engine::Animator& model() { return *world.Find("Model")->GetComponent<engine::Animator>(); }
  engine::Animation& clips() { return *runner().playerFBX->GetComponent<engine::Animation>(); }
  std::string clip() { return std::string(clips().currentClip()); }
  engine::Vec3 cameraPos() { return world.Find("Main Camera")->transform().position(); }
  float lane(int i) { return manager().lanePositions[i]; }

  engine::MemoryPrefStore store;
  engine::RecorderHost host;
  engine::World world{{1, &store}};
};

// The run scene with the designer's track: the first block, then random ones.
class RealTrack : public RunScene {
 protected:
  void BeforeLoad() override { content::SetTestBlockTemplates({}); }
};

}  // namespace brisko::testing
