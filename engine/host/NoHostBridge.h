// The bridge of a world with no host installed: every call and query fails with "no host",
// so a caller takes its failure path instead of dereferencing nothing.
#pragma once

#include "engine/host/HostBridge.h"

namespace engine {

class NoHostBridge final : public HostBridge {
 public:
  static constexpr std::string_view kError = "no host";

  bool CallStatic(std::string_view, std::string_view, std::span<const HostArg>, std::string& error) override {
    error = kError;
    return false;
  }
  bool QueryInt(std::string_view, int&, std::string& error) override {
    error = kError;
    return false;
  }

  // One shared instance: it has no state.
  static NoHostBridge& Instance() {
    static NoHostBridge bridge;
    return bridge;
  }
};

}  // namespace engine
