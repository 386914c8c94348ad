// Fetches one web address with libcurl, under the download limits: http and https only on
// the first request and on every redirect, a few redirects at most, connect, total and
// stall timeouts, and a body cap checked as the bytes arrive. Blocking; run it on the
// download worker, never on the main thread.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/DownloadLimits.h"

namespace engine {

class HttpFetcher {
 public:
  // Whether `source` names a web address at all ("http://" or "https://", any case).
  static bool IsWebAddress(std::string_view source);
  // Whether `source` starts with some scheme ("name:"), web or not.
  static bool HasScheme(std::string_view source);

  // Fetches `url` into `body`. `stop` (may be null) is polled while the transfer runs; once
  // set, the transfer ends as Dropped. `error` says why when the outcome is not Ok.
  static DownloadOutcome Fetch(const std::string& url, const DownloadLimits& limits, const std::atomic<bool>* stop,
                               std::vector<unsigned char>& body, std::string& error);

  // Once per process, before any worker starts.
  static void GlobalInit();
};

}  // namespace engine
