// What the looks share: their materials (each made once and reused, since the renderer
// draws one batch per mesh and material) and the helper that adds one drawn part. The
// scenery beside the track is built here too (BuildSceneryFor, declared in Looks.h).
#pragma once

#include <vector>

#include "content/Looks.h"
#include "engine/render/RenderComponents.h"

namespace brisko::content::looks {

engine::Color ColorOf(Rgb c, float alpha = 1);

// Makes a material and keeps it in the list that the world's bend is handed to. Callers
// keep what they get (function-local statics, per-map tables), so each look is made once.
engine::MaterialRef NewMaterial(engine::Color color, engine::ProceduralTexture texture = engine::ProceduralTexture::None);
// Hands the world's bend to every look material, made or still to come.
void BendAll(engine::Vec4 curve);
// Every material the looks have made so far.
const std::vector<engine::MaterialRef>& AllLookMaterials();

// One drawn part on `o`: a mesh at a local offset, turned by Euler degrees, of a size.
engine::MeshRenderer& Part(engine::GameObject& o, engine::MeshKind mesh, engine::Vec3 offset, engine::Vec3 size,
                           const engine::MaterialRef& material, engine::Vec3 euler = {});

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
  engine::MaterialRef rail, kerb;
  // City
  engine::MaterialRef brickRed, brickSand, plaster, facade;
  // Snow
  engine::MaterialRef snow, pine, wood, cabin;
};
const MapMaterials& ForMap(const MapStyle& style);

}  // namespace brisko::content::looks
