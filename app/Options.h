// Command-line options of the `brisko` executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"

namespace brisko::app {

// The market a run plays as: the ad manager's region, and with it the host's language.
enum class AdRegion { EN, CN, APP };
// The host's answer to "getLanguageType" in a region: 1 Chinese, 2 English.
inline int HostLanguageType(AdRegion region) { return region == AdRegion::EN ? 2 : 1; }

inline constexpr int kMinWindowSide = 120;
inline constexpr int kMaxWindowSide = 4096;

struct Options {
  bool headless = false;
  bool help = false;
  bool verbose = false;           // echo log lines to stderr
  bool stats = false;             // --stats: frame times and memory when a windowed run ends
  bool autoplay = false;          // --autoplay: the bot plays the run
  std::optional<int> scene;       // --scene N: build index, >= 0
  uint64_t seed = 0;              // --seed N: unsigned decimal
  std::optional<double> fixedDt;  // --fixed-dt S: seconds, > 0 and <= 1
  std::optional<double> seconds;  // --seconds T: > 0; never set together with `frames`
  std::optional<int64_t> frames;  // --frames N: > 0
  std::string scriptPath;         // --script FILE
  std::string dumpPath;           // --dump FILE, "-" for stdout
  std::string prefsPath;          // --prefs PATH, ":memory:" for none
  std::string screenshotDir;      // --screenshot-dir DIR
  std::string testBlocksPath;     // --test-blocks FILE
  // What the phone's host answers and plays, the same for the headless recorder and the
  // window's desktop host.
  int ggtype = 0;                  // --ggtype N: the host's ad type (0: no ads), >= 0
  AdRegion region = AdRegion::EN;  // --region EN|CN|APP: the ad manager's market
  bool adsFail = false;            // --ads fail: every video fails to play
  // --date YYYY-MM-DD: the device calendar's today (default: the system clock's).
  std::optional<engine::CalendarDate> date;
  // --window WxH: the window's size in screen units, each side kMinWindowSide to kMaxWindowSide.
  int windowWidth = 540;
  int windowHeight = 960;
  // --pref KEY=VALUE, repeatable: written into the store before the first scene is built.
  std::vector<std::pair<std::string, int32_t>> prefs;
};

// Parses argv[1..argc). Values may be given as `--flag value` or `--flag=value`; a flag given
// twice keeps the last value. On failure returns false, leaves `out` untouched and sets `error`
// to a message naming the offending flag or argument.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// The full --help text, including the scenario-script verbs.
std::string UsageText();

}  // namespace brisko::app
