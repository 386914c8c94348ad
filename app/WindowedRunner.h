// The game in a window: the same run as headless (RunSession), with SDL's window, sound
// and input around each frame, the renderer drawing it, and screenshots taken.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "app/Options.h"

namespace brisko::app {

// What a windowed run measured, for `--verbose`, `--stats` and the render benchmark.
struct WindowedStats {
  int drawableWidth = 0;  // the GL drawable at the first frame, in pixels
  int drawableHeight = 0;
  double firstFrameMs = -1;  // from process start until the first frame was presented
  int64_t frames = 0;
  int screenshotsWritten = 0;
  // Wall time from one frame's start to the next's (the first frame has none).
  double frameMsMedian = 0, frameMsP99 = 0, frameMsMax = 0;
  int drawCalls = 0, maxDrawCalls = 0, triangles = 0;  // of the last frame; the most of any
  // Resident memory: after kEarlyResidentFrame frames (or at the end of a shorter run),
  // half-way through a run of a set number of frames (0 otherwise), at the end, and the
  // peak of the process. The driver's pools grow with the busiest frame seen so far, so
  // growth after the first minute, not before it, tells whether memory stays flat.
  int64_t residentEarlyKb = 0, residentHalfKb = 0, residentEndKb = 0, residentPeakKb = 0;
  int64_t halfFrame = 0;
};
inline constexpr int64_t kEarlyResidentFrame = 1000;

// The lines `--stats` prints, each starting "stats: ".
void PrintStats(const WindowedStats& stats, std::ostream& out);

// Returns the exit status: 0 for a completed run (or a closed window), 1 when no window
// or no OpenGL ES 3.0 context can be had, 2 for bad input as headless; the one-line reason
// goes to `err`.
int RunWindowed(const Options& options, std::ostream& err, WindowedStats* stats = nullptr);

// Milliseconds since the process started (from the static start-up of this program).
double MillisecondsSinceProcessStart();

}  // namespace brisko::app
