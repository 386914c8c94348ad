// Sound sources and the device's vibration. A source plays a named clip through the
// audio back end: silent and recording when headless, SDL audio in the window.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudio.h"
