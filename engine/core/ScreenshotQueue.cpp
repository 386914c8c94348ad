/*
 * Keeps screenshot requests in one process-wide queue, oldest first, until the executable takes
 * them, and turns a requested name into a path. Names are queued unchecked; ScreenshotPath does
 * the checking, so it must be called before a name is used for writing.
 */
#include "engine/core/ScreenshotQueue.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>

namespace engine {

namespace {
std::deque<ScreenshotRequest>& Queue() {
  static std::deque<ScreenshotRequest> queue;
  return queue;
}
}  // namespace

void RequestScreenshot(std::string fileName, int superSize) {
  // A factor of 0 is queued as 1, and 20 as 8.
  Queue().push_back({std::move(fileName), std::clamp(superSize, 1, kMaxScreenshotSuperSize)});
}

bool TakeScreenshotRequest(ScreenshotRequest& out) {
  if (Queue().empty()) return false;
  out = std::move(Queue().front());
  Queue().pop_front();
  return true;
}

size_t PendingScreenshotRequests() { return Queue().size(); }

void ClearScreenshotRequests() { Queue().clear(); }

// On failure `path` keeps its old value; on success `error` is emptied.
bool ScreenshotPath(const std::string& dir, const std::string& fileName, std::string& path, std::string& error) {
  if (fileName.empty() || fileName == "." || fileName == "..") {
    error = "'" + fileName + "' is not a file name";
    return false;
  }
  // A backslash is refused too: the same game data may be used on a system where it is a
  // separator.
  if (fileName.find_first_of("/\\") != std::string::npos || fileName.find('\0') != std::string::npos) {
    error = "'" + fileName + "' is not a plain file name (it has a path separator)";
    return false;
  }
  path = dir.empty() ? fileName : (std::filesystem::path(dir) / fileName).string();
  error.clear();
  return true;
}

}  // namespace engine
