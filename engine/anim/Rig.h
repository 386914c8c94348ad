// Poses a jointed figure from the clip its object's clip player is playing: a rig
// definition (content data, shared by every figure built the same way) names the joints
// and keys their turns per clip; the poser samples the current clip each frame and eases
// out of the previous one after a switch.
#pragma once

#include "engine/anim/RigDefinition.h"
#include "engine/anim/RigPoser.h"
