// Turns a downloaded picture into an interface sprite covering the whole picture, so that a
// widget can show it as it came: a picture too large for an interface texture page is
// halved until it fits, and keeps its size on the canvas (its pixels per unit go down).
#pragma once

#include <string>

#include "engine/net/DecodedImage.h"
#include "engine/ui/Image.h"

namespace engine {

// The longest side a sprite may have: a 1024-texel page less the one-texel edge kept on
// each side of every sprite.
inline constexpr int kMaxPictureSpriteSide = 1022;

Sprite MakePictureSprite(std::string name, DecodedImage picture, int maxSide = kMaxPictureSpriteSide);

}  // namespace engine
