// What a finished download hands its requester: the picture, or why there is none.
#pragma once

#include <cstddef>
#include <string>

#include "engine/net/DecodedImage.h"
#include "engine/net/DownloadLimits.h"

namespace engine {

struct DownloadResult {
  std::string source;
  DownloadOutcome outcome = DownloadOutcome::Failed;
  std::string reason;  // empty when ok
  size_t bytes = 0;    // body (or file) bytes received
  DecodedImage image;  // filled when ok
  bool ok() const { return outcome == DownloadOutcome::Ok; }
};

}  // namespace engine
