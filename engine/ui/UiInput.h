// Pointer routing for the interface, one pointer state at a time. The frame runs it itself
// (InterfacePass, frame step 1); these calls drive it directly, as tests do.
#pragma once

#include "engine/math/Vec.h"

namespace engine {

class World;
class GameObject;

// A press on the topmost raycast target under the pointer holds the button it belongs to
// (the target's own Button or its nearest Button parent, when interactable) and shows it
// pressed while the pointer stays on it; a release over the same button clicks it
// (Button::Press). A release elsewhere, a press that started elsewhere, or a disabled
// button click nothing. Without a press the button under the pointer shows highlighted.
// `pixel`: screen pixels, origin bottom left, on a screen of world.input().screenSize.
// Returns true while the interface has the pointer (it is over an interface target or a
// press on a button is under way).
bool UiPointer(World& world, bool wentDown, bool cameUp, bool held, Vec2 pixel);

// The topmost raycast target under `pixel` (an active Image with raycastTarget, or an
// active Button), or null.
GameObject* UiRaycast(World& world, Vec2 pixel);

}  // namespace engine
