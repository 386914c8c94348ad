#include "app/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brisko::app {

namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

}  // namespace

bool ReadInputFile(const std::string& path, std::string_view what, std::string& data, std::string& error) {
  const std::string prefix = path + ": cannot read the " + std::string(what) + ": ";
  // O_NONBLOCK so that opening a FIFO with no writer returns at once; the type is then
  // checked on the open descriptor, so the file cannot be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open the " + std::string(what) + ": " + ErrnoText(errno);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = prefix + ErrnoText(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = prefix + "it is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = prefix + "it is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxInputFileBytes) {
    error = prefix + "it is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB";
    return false;
  }
  std::string buffer;
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // The file may grow after the stat; reading stops at the size seen and one byte more
  // tells that it did.
  while (true) {
    if (got == buffer.size()) {
      if (buffer.size() > kMaxInputFileBytes) {
        error = prefix + "it is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB";
        return false;
      }
      buffer.resize(buffer.size() + 4096);
    }
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = prefix + ErrnoText(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  buffer.resize(got);
  data = std::move(buffer);
  return true;
}

}  // namespace brisko::app
