// Screenshots the game asks for. The game only names the file; the executable decides
// where it goes and whether it can be taken at all (a headless run has nothing to show),
// so a request is queued here and picked up after the frame is presented.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct ScreenshotRequest {
  std::string fileName;  // a plain file name such as "Screenshot3.png"
  int superSize = 1;     // the picture is this many times the drawable size in each direction
};

inline constexpr int kMaxScreenshotSuperSize = 8;

// Queues a screenshot of the frame being run. `superSize` is clamped to 1..8.
void RequestScreenshot(std::string fileName, int superSize = 1);
// Takes the oldest request; false when none is waiting.
bool TakeScreenshotRequest(ScreenshotRequest& out);
size_t PendingScreenshotRequests();
void ClearScreenshotRequests();

// `dir` joined with `fileName` ("" or no dir: the current directory). False, with the
// reason in `error`, when the name is not a plain file name: empty, "." or "..", or with a
// path separator, since a name from the game must never write outside the folder.
bool ScreenshotPath(const std::string& dir, const std::string& fileName, std::string& path, std::string& error);

}  // namespace engine
