// The interface's part of the frame: the world's active canvases in drawing order, and the
// first input pass of frame step 1, which routes the pointer to buttons and panels and
// keeps the presses it takes from the game and from 3D objects.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Vec.h"

namespace engine {

class Button;
class Canvas;

class InterfacePass final : public WorldSystem {
 public:
  explicit InterfacePass(World& world);

  // The world's pass, made with its first canvas (null in a world that never had one).
  static InterfacePass* Of(World& world);

  InputPass inputPass() const override { return InputPass::Interface; }
  // Does nothing on a frame without pointer edges, motion or a press under way. A press
  // that goes down on an interface target is the interface's until it comes up: its down
  // and up edges are cleared from the input, so it is neither a tap or swipe for the game
  // nor a press on a 3D object. A release over the interface of a press that began
  // elsewhere still reaches the game.
  void BeforeFrame(World& world) override;

  // Kept by Canvas::OnEnable / OnDisable.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Active canvases, lowest sortingOrder first, ties in hierarchy order. Sorted on each
  // call (the order can change between frames), without allocating.
  const std::vector<Canvas*>& Canvases();

  // Pointer routing on its own, for one pointer state; returns whether the interface has
  // the pointer (see UiPointer).
  bool Route(bool wentDown, bool cameUp, bool held, Vec2 pixel);
  // The topmost raycast target under `pixel`, or null.
  GameObject* Raycast(Vec2 pixel);

 private:
  World& world_;
  std::vector<Canvas*> canvases_;
  Ref<Button> pressed_;
  Ref<Button> hovered_;
  // A press went down on the interface and has not come up.
  bool hasPress_ = false;
};

}  // namespace engine
