// The menu's live 3D previews: a small turning diorama of each map for the map carousel,
// and each character standing on a lit turntable for the character carousel.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"

namespace brisko::content {

// Every preview stands on its parent's origin, its front towards -z (a camera at -z looking
// along +z sees it as the run's camera sees the track), and fits in a box this wide (x),
// tall (y) and deep (z), centred on the origin in x and z.
inline constexpr engine::Vec3 kPreviewBounds{6.4f, 5.2f, 6.4f};
// Where a camera with a 60° field of view sees a whole preview, from its parent's origin;
// look at kPreviewFocus.
inline constexpr engine::Vec3 kPreviewCameraOffset{0, 3.4f, -9.5f};
inline constexpr engine::Vec3 kPreviewFocus{0, 1.6f, 0};
// One full turn of the turntables, in game seconds.
inline constexpr float kPreviewTurnSeconds = 14;

// Map `map`'s diorama, a child of `parent` named "Map Preview N": a turning platform with a
// stretch of that map's track, a train on it and the map's scenery beside it, in front of
// a backdrop in the map's sky colours. It turns for as long as it is active; it starts
// active when `active`. Out-of-range indices wrap as MapStyleFor does. The world's bend is
// left flat.
engine::GameObject* BuildMapPreview(engine::GameObject& parent, int map, bool active = true);

// Character `character`'s figure ("Figure", standing easy) on a turning, lit disc, a child
// of `parent` named "Character Preview N". Out-of-range indices wrap as Character does.
engine::GameObject* BuildCharacterTurntable(engine::GameObject& parent, int character, bool active = true);

}  // namespace brisko::content
