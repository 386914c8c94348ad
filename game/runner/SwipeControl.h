// Turns the primary pointer into runner commands: the first press starts the run; while
// playing, a press and release 20 pixels or more apart is sorted into a direction.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
}  // namespace engine

namespace brisko {

enum class SwipeDirection : int32_t { Up = 0, Left = 1, Right = 2, Down = 3 };

class SwipeControl : public engine::Behaviour {
  ENGINE_COMPONENT(SwipeControl)
 public:
  // These three are kept with the field list scenes are written against; nothing reads
  // them (a swipe has no time limit, and its length limit is the fixed 20 pixels).
  float maxTimeToConsiderSwipe = 1;
  float minDistanceToConsiderSwipe = 0.5f;
  std::string goSound;
  bool invertDirection = false;
  float touchStartingTime = 0;
  float touchEndingTime = 0;
  engine::Vec2 touchStartingPos{};
  engine::Vec2 touchEndingPos{};

  static constexpr float kMinSwipePixels = 20;

  void Start() override;
  void Update() override;

  void OnMouseDown1();
  void OnMouseUp1();
  void Swiped(SwipeDirection swipedDirection);
  // Swaps left and right swipes (the bad bone) or puts them back.
  void InvertDirection(bool invert) { invertDirection = invert; }

 private:
  void StartRun();

  bool ready_ = false;
  engine::Animator* model_ = nullptr;
};

const char* SwipeDirectionName(SwipeDirection d);

}  // namespace brisko
