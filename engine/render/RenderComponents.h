// What the scene shows: meshes with materials, the camera, the light and the scene's look
// (sky, fog, ambient). These are plain data read by the renderer; rendering changes
// nothing in the scene. Headless runs have them too and simply never draw.
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLook.h"
