// Reads a file the user names on the command line (a script, a block file), refusing what
// is not a regular file or is too large, so a device or a FIFO can neither hang the run
// nor exhaust its memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisko::app {

// The largest input file read, in bytes.
inline constexpr size_t kMaxInputFileBytes = 16u << 20;

// Reads all of `path` into `data`; on failure, `error` names the path and says why, with
// `what` naming the kind of file ("script", "block layouts").
bool ReadInputFile(const std::string& path, std::string_view what, std::string& data, std::string& error);

}  // namespace brisko::app
