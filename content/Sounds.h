// The game's sounds, made at start-up: the run's music loop and its effects.
#pragma once

namespace brisko::content {

// Makes the clips once per process and hands them to the audio layer.
void RegisterSounds();

}  // namespace brisko::content
