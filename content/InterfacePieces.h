// The two smallest steps of building a screen, shared by the run's interface and the menu:
// placing an object's rectangle and giving it a picture.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace brisko::content {

// Places `o` (adding its rectangle if it has none) at `position` from `anchor`.
engine::RectTransform* Place(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

// Decoration lets taps through to the game unless it is meant to block them.
engine::Image* AddImage(engine::GameObject* o, const char* sprite, engine::Color color, bool blocksPointer = false);

// The loading cover's title ribbon, from the screen's centre: the publisher's logo stands
// exactly over it, so that the two never show as two.
inline constexpr engine::Vec2 kLoadingTitleAt{0, 330};
inline constexpr engine::Vec2 kLoadingTitleSize{440, 130};

}  // namespace brisko::content
