/*
 * Polls the pointer once a frame and turns a press and its release into one of four directions,
 * which Swiped passes to the runner. The press stores the starting point, and the release compares
 * its own position with it by length and angle. Swapping left and right happens last, in Swiped,
 * so the sorting and the logged name keep the direction as drawn. Presses and releases count as
 * swipes only while the game is playing.
 */
#include "game/runner/SwipeControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/AnimationNames.h"
#include "game/core/Format.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SwipeControl, engine::Component)

const char* SwipeDirectionName(SwipeDirection d) {
  switch (d) {
    case SwipeDirection::Up: return "Up";
    case SwipeDirection::Left: return "Left";
    case SwipeDirection::Right: return "Right";
    case SwipeDirection::Down: return "Down";
  }
  // Reached only by a value outside the enum.
  return "Up";
}

void SwipeControl::Start() {
  // Overrides a value set in the scene, so a run begins with normal swipes.
  invertDirection = false;
  model_ = FindOnObject<engine::Animator>(*this, names::kModel);
  ready_ = Require(*this, GameManager::instance, "run manager") && Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, model_, "state machine on \"Model\"");
}

void SwipeControl::Update() {
  if (!ready_) return;
  // Return or Space starts the run as a tap does, so the game can be played from the
  // keyboard alone.
  if (Game::gameState == GameState::Start &&
      (engine::Input::GetKeyDown(engine::Key::Return) || engine::Input::GetKeyDown(engine::Key::Space))) {
    StartRun();
    // Leaves before the pointer is read, so a press in this same frame does not begin a swipe.
    return;
  }
  // A press and a release in the same frame: only the press counts.
  if (engine::Input::GetMouseButtonDown(0))
    OnMouseDown1();
  else if (engine::Input::GetMouseButtonUp(0))
    OnMouseUp1();
}

void SwipeControl::StartRun() {
  GameManager::instance->StartGame();
  model_->SetFloat(params::kSpeed, 0.5f);
}

void SwipeControl::OnMouseDown1() {
  if (Game::gameState == GameState::Start) StartRun();
  // The press that starts the run also begins the first swipe.
  if (Game::gameState == GameState::Playing) {
    touchStartingTime = engine::Time::time();
    touchStartingPos = engine::Input::mousePosition();
  }
}

void SwipeControl::OnMouseUp1() {
  if (Game::gameState != GameState::Playing) return;
  touchEndingPos = engine::Input::mousePosition();
  touchEndingTime = engine::Time::time();
  engine::Vec2 swipe = touchEndingPos - touchStartingPos;
  // Also keeps a swipe of zero length, which has no direction, away from the angle below.
  if (swipe.Length() < kMinSwipePixels) return;  // a tap
  // Measured from straight left: 0 is left, 90 vertical, 180 right. Up and down give the same
  // angle, so `higher` has to tell them apart.
  float theta = engine::Vec2::Angle(swipe, {-1, 0});
  bool higher = touchEndingPos.y > touchStartingPos.y;
  SwipeDirection d;
  // A swipe of (-30, 40) has an angle of about 53 and goes up; (-30, -40) has the same angle but
  // is logged and dropped. Its mirror image (30, -40) has about 127 and goes down.
  if (theta < 45) {
    d = SwipeDirection::Left;
  } else if (theta < 67.5f) {
    // The down sector is narrower on the left than on the right.
    if (!higher) {
      engine::Debug::LogError(FormatFloat(theta));
      return;
    }
    d = SwipeDirection::Up;
  } else if (theta < 135) {
    d = higher ? SwipeDirection::Up : SwipeDirection::Down;
  } else {
    d = SwipeDirection::Right;
  }
  Swiped(d);
}

void SwipeControl::Swiped(SwipeDirection swipedDirection) {
  if (!ready_) return;
  engine::Debug::Log(SwipeDirectionName(swipedDirection));
  PlayerScript& runner = *PlayerScript::instance;
  switch (swipedDirection) {
    case SwipeDirection::Up: runner.UpSwiped(); break;
    case SwipeDirection::Down: runner.DownSwiped(); break;
    case SwipeDirection::Left:
      // Only left and right look at the inversion; up and down stay as they are.
      if (invertDirection)
        runner.RightSwiped();
      else
        runner.LeftSwiped();
      break;
    case SwipeDirection::Right:
      if (invertDirection)
        runner.LeftSwiped();
      else
        runner.RightSwiped();
      break;
  }
}

}  // namespace brisko
