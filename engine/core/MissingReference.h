// Thrown when code dereferences a handle whose target was destroyed (or never set). The
// frame loop catches it, logs it with the component's name, and the game goes on.
#pragma once

#include <stdexcept>

namespace engine {

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
