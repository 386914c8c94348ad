// The game's sounds, made by code: the run's music loop and its effects.
#pragma once

namespace brisko::content {

// Hands the clips to the audio layer once per process; each clip's samples are made when
// it is first played (the window makes them all at start-up, off the main thread).
void RegisterSounds();

}  // namespace brisko::content
