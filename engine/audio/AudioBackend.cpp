/*
 * Holds the process-wide back end pointer and the vibration switch; Audio() looks the pointer up
 * on each call, so a swap takes effect from the next call through it.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/RecordingAudio.h"

namespace engine {

namespace {

AudioBackend* gBackend = nullptr;
bool gVibrationEnabled = true;

}  // namespace

AudioBackend& Audio() { return gBackend ? *gBackend : HeadlessAudio(); }

void SetAudioBackend(AudioBackend* backend) { gBackend = backend; }

namespace Handheld {
void Vibrate() {
  if (gVibrationEnabled) Audio().Vibrate();
}
void SetVibrationEnabled(bool enabled) { gVibrationEnabled = enabled; }
bool VibrationEnabled() { return gVibrationEnabled; }
}  // namespace Handheld

}  // namespace engine
