// What the looks share: their materials (each made once and reused, since the renderer
// draws one batch per mesh and material) and the helper that adds one drawn part. The
// scenery beside the track is built here too (BuildSceneryFor, declared in Looks.h).
#pragma once

#include "content/Looks.h"
#include "engine/render/RenderComponents.h"

namespace brisko::content::looks {

engine::Color ColorOf(Rgb c, float alpha = 1);

// Makes a material and keeps it in the list that the world's bend is handed to. Callers
// keep what they get (function-local statics, per-map tables), so each look is made once.
engine::MaterialRef NewMaterial(engine::Color color,
                                engine::ProceduralTexture texture = engine::ProceduralTexture::None);
// Hands the world's bend to every look material, made or still to come.
void BendAll(engine::Vec4 curve);

// One drawn part on `o`: a mesh at a local offset, turned by Euler degrees, of a size.
engine::MeshRenderer& AddMesh(engine::GameObject& o, engine::MeshKind mesh, engine::Vec3 offset, engine::Vec3 size,
                              const engine::MaterialRef& material, engine::Vec3 euler = {});

// A long piece along z (a rail, a pavement) drawn as pieces of at most kBendPiece: the
// world's bend moves vertices, so a piece must have corners often enough to follow it.
// Returns the length of each piece.
inline constexpr float kBendPiece = 25;
float AlongTrack(engine::GameObject& o, engine::MeshKind mesh, engine::Vec3 nearCentre, engine::Vec2 crossSize,
                 float length, const engine::MaterialRef& material);
// The length AlongTrack cuts `length` into.
float PieceLength(float length);

// Materials that every map and character shares.
struct CommonMaterials {
  engine::MaterialRef dark, white, metal, headlight, flame;
  engine::MaterialRef magnetRed, clockBlue, glass, tankOrange;
  engine::MaterialRef glowRed, glowBlue, glowOrange;
  engine::MaterialRef hazard, sign, rampDeck;
  engine::MaterialRef trainRed, trainGreen, windowsRed, windowsGreen;
};
const CommonMaterials& Common();

// Materials of one map's ground and scenery.
struct MapMaterials {
  engine::MaterialRef ground, rail, kerb;
  // Each map makes only its own (the others' stay null): the city's, the snowy map's, the
  // canyon's.
  engine::MaterialRef brickRed, brickSand, plaster, facade;
  engine::MaterialRef snow, pine, wood, cabin;
  engine::MaterialRef sand, rockRed, rockBand, rockPale, cactus, timber;
};
const MapMaterials& ForMap(const MapStyle& style);

}  // namespace brisko::content::looks
