// The game in a window: the same run as headless (RunSession), with SDL's window, sound
// and input around each frame, the renderer drawing it, and screenshots taken.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "app/Options.h"

namespace brisko::app {

// What a windowed run measured, for the render benchmark and `--verbose`.
struct WindowedStats {
  int drawableWidth = 0;   // the GL drawable at the first frame, in pixels
  int drawableHeight = 0;
  double firstFrameMs = -1;  // from process start until the first frame was presented
  int64_t frames = 0;
  int screenshotsWritten = 0;
};

// Returns the exit status: 0 for a completed run (or a closed window), 1 when no window
// or no OpenGL ES 3.0 context can be had, 2 for bad input as headless; the one-line reason
// goes to `err`.
int RunWindowed(const Options& options, std::ostream& err, WindowedStats* stats = nullptr);

// Milliseconds since the process started (from the static start-up of this program).
double MillisecondsSinceProcessStart();

}  // namespace brisko::app
