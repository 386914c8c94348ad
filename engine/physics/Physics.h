// The physics solver in one include: plain data in, plain data out, no scene objects.
#pragma once

#include "engine/physics/Aabb.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/CharacterMove.h"
#include "engine/physics/ColliderDesc.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/Triggers.h"
