// Reads files from the app's own asset folder, and from nowhere else: a path that climbs
// out with "..", an absolute path, or a symbolic link that points outside the folder is
// refused, whatever the caller was handed by a third party.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetFolder {
 public:
  AssetFolder() = default;
  explicit AssetFolder(std::string root) : root_(std::move(root)) {}

  // The folder as it was given (what callers put in front of a file name).
  const std::string& root() const { return root_; }

  // Whether `relative` is a path a caller may ask for at all (not empty, not absolute, no
  // ".." or empty step, no NUL); `error` says why not.
  static bool CheckRelative(std::string_view relative, std::string& error);

  // Reads the regular file at `relative` under the folder into `bytes`, at most
  // `maxBytes` of it (a larger file is refused, not cut). The path is resolved through
  // every link first and must still lie inside the folder.
  bool Read(std::string_view relative, size_t maxBytes, std::vector<unsigned char>& bytes, std::string& error) const;

 private:
  std::string root_;
};

}  // namespace engine
