#include "engine/net/HttpFetcher.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace engine {

const char* OutcomeName(DownloadOutcome outcome) {
  switch (outcome) {
    case DownloadOutcome::Ok: return "ok";
    case DownloadOutcome::Refused: return "refused";
    case DownloadOutcome::Failed: return "failed";
    case DownloadOutcome::Dropped: return "dropped";
  }
  return "failed";
}

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

#ifndef __EMSCRIPTEN__
struct Transfer {
  std::vector<unsigned char>* body;
  size_t maxBytes;
  const std::atomic<bool>* stop;
  bool tooLarge = false;
  bool stopped = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The body starts empty and grows only after this test, so it never exceeds maxBytes and the
  // subtraction cannot wrap. With a cap of 1000 and 900 bytes held, 100 more are taken and 101 are
  // not. This also covers responses that declare no length.
  if (n > t->maxBytes - t->body->size()) {
    // Returning less than was given aborts the transfer now, before the rest arrives.
    t->tooLarge = true;
    return 0;
  }
  t->body->insert(t->body->end(), data, data + n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->stop && t->stop->load(std::memory_order_relaxed)) {
    t->stopped = true;
    return 1;
  }
  return 0;
}

#endif

}  // namespace

bool HttpFetcher::IsWebAddress(std::string_view source) {
  return StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://");
}

bool HttpFetcher::HasScheme(std::string_view source) {
  const size_t colon = source.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(source[0]))) return false;
  return std::all_of(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

#ifdef __EMSCRIPTEN__
// The browser build has no web client of its own: the page's origin rules would refuse
// most addresses anyway, and downloads there run without a worker (asset folder only).
void HttpFetcher::GlobalInit() {}

DownloadOutcome HttpFetcher::Fetch(const std::string&, const DownloadLimits&, const std::atomic<bool>*,
                                   std::vector<unsigned char>& body, std::string& error) {
  body.clear();
  error = "web addresses are not fetched in the browser build";
  return DownloadOutcome::Refused;
}
#else
void HttpFetcher::GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadOutcome HttpFetcher::Fetch(const std::string& url, const DownloadLimits& limits, const std::atomic<bool>* stop,
                                   std::vector<unsigned char>& body, std::string& error) {
  body.clear();
  if (!IsWebAddress(url)) {
    error = "only http and https addresses are fetched";
    return DownloadOutcome::Refused;
  }
  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    error = "the web client did not start";
    return DownloadOutcome::Failed;
  }
  CURL* c = curl.get();
  Transfer transfer{&body, limits.maxBytes, stop};
  char curlError[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // The scheme rule holds for every hop, not only for the address we were given.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  // A declared length over the cap is refused before the body starts.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Timeouts by signal are not safe on a worker thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
  // No Accept-Encoding: a compressed body could unpack far past the cap.

  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return DownloadOutcome::Ok;
  body.clear();
  const std::string detail = curlError[0] ? curlError : curl_easy_strerror(rc);
  switch (rc) {
    case CURLE_WRITE_ERROR:
      if (transfer.tooLarge) {
        error = "the body grew past the " + std::to_string(limits.maxBytes) + " bytes allowed";
        return DownloadOutcome::Refused;
      }
      break;
    case CURLE_FILESIZE_EXCEEDED:
      error = "the body is larger than the " + std::to_string(limits.maxBytes) + " bytes allowed";
      return DownloadOutcome::Refused;
    case CURLE_ABORTED_BY_CALLBACK:
      if (transfer.stopped) {
        error = "stopped before it finished";
        return DownloadOutcome::Dropped;
      }
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      error = "a redirect led to an address that is not http or https (" + detail + ")";
      return DownloadOutcome::Refused;
    case CURLE_TOO_MANY_REDIRECTS:
      error = "more than " + std::to_string(limits.maxRedirects) + " redirects";
      return DownloadOutcome::Refused;
    case CURLE_OPERATION_TIMEDOUT: error = "timed out (" + detail + ")"; return DownloadOutcome::Failed;
    default: break;
  }
  error = detail;
  return DownloadOutcome::Failed;
}

#endif

}  // namespace engine
