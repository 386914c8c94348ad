/*
 * Loads one asset in stages: the path's text is checked, root and file are resolved and compared,
 * then the opened file's type and size are checked before its bytes are read. Each stage relies on
 * the one before. On a refusal or failed read `bytes` is left empty and `error` says why.
 */
#include "engine/net/AssetFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// realpath() of `path`, or empty with errno set.
std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool AssetFolder::CheckRelative(std::string_view relative, std::string& error) {
  if (relative.empty()) {
    error = "the asset path is empty";
    return false;
  }
  // c_str() ends at the first NUL, so the system would see a shorter path than the one checked
  // here.
  if (relative.find('\0') != std::string_view::npos) {
    error = "the asset path holds a NUL byte";
    return false;
  }
  if (relative.front() == '/') {
    error = "an absolute path is not an asset path";
    return false;
  }
  size_t start = 0;
  // `<=` catches a trailing slash: "a/" has size 2, and the second round starts at 2 and finds an
  // empty step. Whole steps are compared, so "a..b" passes.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view step = relative.substr(start, end - start);
    if (step == "..") {
      error = "the asset path climbs out of the asset folder (\"..\")";
      return false;
    }
    if (step.empty()) {
      error = "the asset path has an empty step";
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool AssetFolder::Read(std::string_view relative, size_t maxBytes, std::vector<unsigned char>& bytes,
                       std::string& error) const {
  bytes.clear();
  if (!CheckRelative(relative, error)) return false;
  if (root_.empty()) {
    error = "no asset folder is set";
    return false;
  }
  // The root may itself lie behind a link, so both sides of the comparison are resolved.
  const std::string realRoot = RealPath(root_);
  if (realRoot.empty()) {
    error = "the asset folder '" + root_ + "' cannot be opened: " + std::strerror(errno);
    return false;
  }
  const std::string realFile = RealPath(root_ + "/" + std::string(relative));
  if (realFile.empty()) {
    error = std::string("no such asset: ") + std::strerror(errno);
    return false;
  }
  // Links are followed by realpath; what they lead to must still be inside the folder.
  const std::string prefix = realRoot == "/" ? realRoot : realRoot + "/";
  // The slash that ends the prefix keeps a sibling out: with root /app, /app2/x does not match
  // "/app/".
  if (realFile.compare(0, prefix.size(), prefix) != 0) {
    error = "the asset path leads out of the asset folder (a link to '" + realFile + "')";
    return false;
  }
  // The resolved path holds no links, so O_NOFOLLOW refuses one swapped in meanwhile.
  Fd file{::open(realFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    error = std::string("the asset cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks the open descriptor, so the answer is about the very file read below. O_NONBLOCK kept the
  // open from waiting on a FIFO, which is turned away here.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the asset is not a regular file";
    return false;
  }
  // Comes before the resize, so a huge file costs no memory.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "the asset has " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
            " allowed";
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early, for instance because it shrank after fstat; the count below
    // then reports it.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != bytes.size()) {
    bytes.clear();
    error = "the asset could not be read in full";
    return false;
  }
  return true;
}

}  // namespace engine
