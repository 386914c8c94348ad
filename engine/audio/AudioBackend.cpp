/*
 * Routes sound and vibration calls to one process-wide back end, held by a plain pointer that owns
 * nothing.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/RecordingAudio.h"

namespace engine {

namespace {

AudioBackend* gBackend = nullptr;

}  // namespace

AudioBackend& Audio() { return gBackend ? *gBackend : HeadlessAudio(); }

void SetAudioBackend(AudioBackend* backend) { gBackend = backend; }

namespace Handheld {
void Vibrate() { Audio().Vibrate(); }
}  // namespace Handheld

}  // namespace engine
