/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments, looks each name up in one table of flags, finds the value after '=' or in the next
 * argument, and hands both to Parser::Apply, which checks the value and stores it. Parsing stops
 * at the first mistake, and its message goes into the caller's error string, which Parser shares
 * by reference. Results collect in a local Options that reaches the caller only once the whole
 * line has passed.
 */
#include "app/Options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/core/Compat.h"

namespace brisko::app {
namespace {

// Every enumerator needs a row in kFlags, or the flag is unknown on the command line, and a case
// in Parser::Apply, or it is reported as not handled.
enum class Flag {
  Help,
  Headless,
  Verbose,
  Scene,
  Seed,
  FixedDt,
  Seconds,
  Frames,
  Script,
  Dump,
  Prefs,
  Pref,
  ScreenshotDir,
  TestBlocks,
  Stats,
  GgType,
  Region,
  Ads,
  Autoplay,
  Date,
  Window,
};

// The name includes its leading dashes and is compared whole. takesValue decides whether
// ParseOptions may consume the following argument, so a wrong setting here would also misread the
// argument after the flag.
struct FlagInfo {
  std::string_view name;
  Flag flag;
  bool takesValue;
};

// -h has no row because ParseOptions rewrites it to --help before the lookup. The order of the
// rows does not matter, as names are matched exactly.
constexpr std::array kFlags = {
    FlagInfo{"--help", Flag::Help, false},
    FlagInfo{"--headless", Flag::Headless, false},
    FlagInfo{"--verbose", Flag::Verbose, false},
    FlagInfo{"--scene", Flag::Scene, true},
    FlagInfo{"--seed", Flag::Seed, true},
    FlagInfo{"--fixed-dt", Flag::FixedDt, true},
    FlagInfo{"--seconds", Flag::Seconds, true},
    FlagInfo{"--frames", Flag::Frames, true},
    FlagInfo{"--script", Flag::Script, true},
    FlagInfo{"--dump", Flag::Dump, true},
    FlagInfo{"--prefs", Flag::Prefs, true},
    FlagInfo{"--pref", Flag::Pref, true},
    FlagInfo{"--screenshot-dir", Flag::ScreenshotDir, true},
    FlagInfo{"--test-blocks", Flag::TestBlocks, true},
    FlagInfo{"--stats", Flag::Stats, false},
    FlagInfo{"--ggtype", Flag::GgType, true},
    FlagInfo{"--region", Flag::Region, true},
    FlagInfo{"--ads", Flag::Ads, true},
    FlagInfo{"--autoplay", Flag::Autoplay, false},
    FlagInfo{"--date", Flag::Date, true},
    FlagInfo{"--window", Flag::Window, true},
};

// Exact match only, so --pref and --prefs stay apart and an abbreviation such as --head is
// unknown. The pointer leads into the constant table and stays valid for the whole program; null
// means no such flag.
const FlagInfo* FindFlag(std::string_view name) {
  for (const FlagInfo& f : kFlags)
    if (f.name == name) return &f;
  return nullptr;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// OutOfRange is kept apart from NotANumber so the message can tell a well-formed number that does
// not fit the type from text that is no number.
enum class NumResult { Ok, NotANumber, OutOfRange };

// from_chars rather than stoi/stod: no locale, no leading whitespace or '+', and we can insist
// the whole argument is consumed so "12abc" is refused instead of read as 12.
template <typename T>
NumResult ParseNumber(std::string_view s, T& value) {
  // Parsed into a local so that `value` keeps what it held whenever the result is not Ok.
  T v{};
  auto [ptr, ec] = engine::compat::FromChars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) return NumResult::OutOfRange;
  if (ec != std::errc{} || ptr != s.data() + s.size()) return NumResult::NotANumber;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars happily reads "inf" and "nan"; neither is a usable duration.
    if (!std::isfinite(v)) return NumResult::NotANumber;
  }
  value = v;
  return NumResult::Ok;
}

// "2026-02-28": four-digit year, two-digit month and day, a day the month has.
bool ParseDate(std::string_view s, engine::CalendarDate& out) {
  // The fixed length and dash positions keep the substr calls below inside the string; "2026-2-28"
  // has nine characters and stops here.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  engine::CalendarDate d;
  if (ParseNumber(s.substr(0, 4), d.year) != NumResult::Ok || ParseNumber(s.substr(5, 2), d.month) != NumResult::Ok ||
      ParseNumber(s.substr(8, 2), d.day) != NumResult::Ok)
    return false;
  // ParseNumber accepts a minus sign, so "2026--1-05" gets this far with month -1 and is refused
  // here. The month must be known to be 1 to 12 before it indexes kDays.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 is a leap year, 1900 is not, 2000 is. February 2024 therefore gets 28 + 1
  // = 29 days.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days = kDays[static_cast<size_t>(d.month - 1)] + (d.month == 2 && leap ? 1 : 0);
  if (d.day > days) return false;
  out = d;
  return true;
}

// Checks and stores one flag at a time. It keeps only a reference to the caller's error string,
// which must outlive it.
class Parser {
 public:
  explicit Parser(std::string& error) : error_(error) {}

  // Writes to `o` only after the value has passed its checks; on false, error_ holds the reason. A
  // repeated flag overwrites the earlier value, except --pref, which adds an entry. Flags without
  // a value arrive with an empty one, which their cases ignore.
  bool Apply(const FlagInfo& f, std::string_view value, Options& o) {
    switch (f.flag) {
      // Only sets a field; the rest of the line is still parsed, so "--help --bogus" fails on the
      // second option.
      case Flag::Help: o.help = true; return true;
      case Flag::Headless: o.headless = true; return true;
      case Flag::Verbose: o.verbose = true; return true;
      case Flag::Stats: o.stats = true; return true;
      case Flag::Autoplay: o.autoplay = true; return true;
      case Flag::Scene: {
        int n = 0;
        if (!Whole(f, value, "a scene build index", n)) return false;
        // Only the lower bound is checked here. RunSession::Open compares the index with the
        // number of scenes in the build.
        if (n < 0) return Fail(f, "must be 0 or more, got " + Quoted(value));
        o.scene = n;
        return true;
      }
      case Flag::Seed: {
        uint64_t n = 0;
        // Tested before parsing so that "-5" is told it is negative rather than that it is not an
        // unsigned number.
        if (!value.empty() && value.front() == '-') return Fail(f, "must not be negative, got " + Quoted(value));
        if (!Whole(f, value, "an unsigned decimal number", n)) return false;
        o.seed = n;
        return true;
      }
      case Flag::FixedDt: {
        double s = 0;
        if (!Decimal(f, value, "a step in seconds", s)) return false;
        // A step below a microsecond is a typo, and would make the run's frame count overflow.
        if (!(s >= 1e-6 && s <= 1))
          return Fail(f, "must be at least 0.000001 and at most 1 second, got " + Quoted(value));
        o.fixedDt = s;
        return true;
      }
      case Flag::Seconds: {
        double s = 0;
        if (!Decimal(f, value, "a number of seconds", s)) return false;
        // No upper limit here: RunSession::Open refuses a length that, divided by the fixed step,
        // gives too many frames.
        if (!(s > 0)) return Fail(f, "must be more than 0, got " + Quoted(value));
        o.seconds = s;
        return true;
      }
      case Flag::Frames: {
        int64_t n = 0;
        if (!Whole(f, value, "a number of frames", n)) return false;
        if (n <= 0) return Fail(f, "must be more than 0, got " + Quoted(value));
        o.frames = n;
        return true;
      }
      case Flag::Script: o.scriptPath = value; return true;
      case Flag::Dump: o.dumpPath = value; return true;
      case Flag::Prefs: o.prefsPath = value; return true;
      case Flag::Pref: {
        // The last '=' splits, so a key may itself contain one: "a=b=3" stores 3 under "a=b". An
        // '=' in first place would leave an empty key and is refused.
        const size_t eq = value.rfind('=');
        if (eq == std::string_view::npos || eq == 0) return Fail(f, "expected KEY=VALUE, got " + Quoted(value));
        int32_t n = 0;
        if (!Whole(f, value.substr(eq + 1), "a 32-bit value", n)) return false;
        // Duplicate keys are all kept in the order given, and RunSession::Start writes them to the
        // store in that order.
        o.prefs.emplace_back(std::string(value.substr(0, eq)), n);
        return true;
      }
      case Flag::ScreenshotDir: o.screenshotDir = value; return true;
      case Flag::TestBlocks: o.testBlocksPath = value; return true;
      case Flag::GgType: {
        int n = 0;
        if (!Whole(f, value, "an ad type", n)) return false;
        if (n < 0) return Fail(f, "must be 0 or more, got " + Quoted(value));
        o.ggtype = n;
        return true;
      }
      case Flag::Region: {
        // The comparison is case-sensitive, so "en" is refused.
        if (value == "EN")
          o.region = AdRegion::EN;
        else if (value == "CN")
          o.region = AdRegion::CN;
        else if (value == "APP")
          o.region = AdRegion::APP;
        else
          return Fail(f, "expected EN, CN or APP, got " + Quoted(value));
        return true;
      }
      case Flag::Date: {
        engine::CalendarDate d;
        if (!ParseDate(value, d)) return Fail(f, "expected a calendar date YYYY-MM-DD, got " + Quoted(value));
        o.date = d;
        return true;
      }
      case Flag::Window: {
        // WxH in screen units; a phone's portrait, its landscape or anything in between.
        const size_t x = value.find('x');
        // For "540x1170" the first 'x' is at 3, giving 540 and 1170. A second 'x' falls into the
        // height and makes it no number. A side too big for int gets this same format message.
        int w = 0, h = 0;
        if (x == std::string_view::npos || ParseNumber(value.substr(0, x), w) != NumResult::Ok ||
            ParseNumber(value.substr(x + 1), h) != NumResult::Ok)
          return Fail(f, "expected WIDTHxHEIGHT in whole numbers, got " + Quoted(value));
        // Both sides are checked before either is stored, so a bad height never leaves a new width
        // behind.
        if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
          return Fail(f, "each side must be from " + std::to_string(kMinWindowSide) + " to " +
                             std::to_string(kMaxWindowSide) + ", got " + Quoted(value));
        o.windowWidth = w;
        o.windowHeight = h;
        return true;
      }
      case Flag::Ads: {
        // "play" writes false rather than doing nothing, so a later --ads play undoes an earlier
        // --ads fail.
        if (value == "fail")
          o.adsFail = true;
        else if (value == "play")
          o.adsFail = false;
        else
          return Fail(f, "expected fail or play, got " + Quoted(value));
        return true;
      }
    }
    // Reached only by a flag that has no case above. The switch has no default, which lets a
    // compiler warn about an enumerator left out.
    return Fail(f, "is not handled");
  }

 private:
  // The type of `out` sets the accepted range: int for a scene, uint64_t for a seed, int32_t for a
  // preference. `what` is a phrase that completes "expected ...", and `out` is unchanged on
  // failure.
  template <typename T>
  bool Whole(const FlagInfo& f, std::string_view value, std::string_view what, T& out) {
    switch (ParseNumber(value, out)) {
      case NumResult::Ok: return true;
      case NumResult::OutOfRange: return Fail(f, Quoted(value) + " is out of range");
      case NumResult::NotANumber: break;
    }
    return Fail(f, "expected " + std::string(what) + " (whole number), got " + Quoted(value));
  }

  // Same contract as Whole, for values that may have a fraction; limits such as "more than 0" are
  // left to the case that calls it.
  bool Decimal(const FlagInfo& f, std::string_view value, std::string_view what, double& out) {
    switch (ParseNumber(value, out)) {
      case NumResult::Ok: return true;
      case NumResult::OutOfRange: return Fail(f, Quoted(value) + " is out of range");
      case NumResult::NotANumber: break;
    }
    return Fail(f, "expected " + std::string(what) + ", got " + Quoted(value));
  }

  // Returns false so a case can report and leave in one statement. The message starts with the
  // flag's table name, as in "--scene: must be 0 or more, got '-1'".
  bool Fail(const FlagInfo& f, const std::string& what) {
    error_ = std::string(f.name) + ": " + what;
    return false;
  }

  std::string& error_;
};

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  Options opts;
  Parser parser(error);
  for (int i = 1; i < argc; ++i) {
    // A null entry is read as an empty argument, which the check below refuses as unexpected.
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "-h") arg = "--help";
    // Must follow the -h rewrite, or -h would be refused here. "-x", "-" and "--" are reported as
    // unknown options, and a bare word or an empty string as an unexpected argument.
    if (!arg.starts_with("--") || arg == "--") {
      error = arg.starts_with("-") ? "unknown option " + Quoted(arg)
                                   : "unexpected argument " + Quoted(arg) + " (options start with --)";
      return false;
    }

    std::string_view name = arg;
    // Empty optional means no '=' was written, which differs from "--scene=", where a value is
    // present but empty.
    std::optional<std::string_view> value;
    // The first '=' ends the name and later ones stay in the value, so "--pref=TotalCoins=3000"
    // passes "TotalCoins=3000" on to Apply.
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const FlagInfo* flag = FindFlag(name);
    if (!flag) {
      error = "unknown option " + Quoted(name);
      return false;
    }

    if (!flag->takesValue) {
      // Tests presence, not content, so "--stats=" is refused as well.
      if (value) {
        error = std::string(flag->name) + " takes no value, got " + Quoted(arg);
        return false;
      }
    } else if (!value) {
      // A following option is far more likely a forgotten value than a file called "--x";
      // such a file can still be given as --flag=--x.
      std::string_view next = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
      // A single dash is let through, so "--dump -" can name stdout and "--scene -1" reaches the
      // range check with its clearer message.
      if (i + 1 >= argc || next.starts_with("--") || next == "-h") {
        error = std::string(flag->name) + " needs a value";
        if (i + 1 < argc) error += ", got option " + Quoted(next);
        return false;
      }
      value = next;
      // Skips the argument just used as a value; otherwise the next round would refuse it as
      // unexpected.
      ++i;
    }
    // Catches both "--scene=" and an empty next argument. A flag that takes a value always has one
    // by this point, so the dereference is valid.
    if (flag->takesValue && value->empty()) {
      error = std::string(flag->name) + " needs a value, got an empty one";
      return false;
    }
    if (!parser.Apply(*flag, value.value_or(""), opts)) return false;
  }

  // Checked after the loop so the order of the two flags does not matter. Without it
  // RunSession::Open would use the frames and silently ignore the seconds.
  if (opts.seconds && opts.frames) {
    error = "--seconds and --frames cannot be used together; give one run length";
    return false;
  }
  // The only write to `out`. Clearing `error` removes whatever the caller's string held before a
  // successful parse.
  out = std::move(opts);
  error.clear();
  return true;
}

// Written by hand, not built from kFlags or the constants. A new flag, a changed default, or a
// change to kMinWindowSide, kMaxWindowSide or kMaxInputFileBytes has to be repeated in this text.
std::string UsageText() {
  return R"(Usage: brisko [options]

Brisko Run. Without --headless the game opens a 540x960 window on the main menu
(F11: full screen): pick a runner and a map with the mouse, or the arrow keys, Enter and
Escape; in a run a tap or Enter starts, swipe or use the arrow keys / WASD, Escape
pauses and resumes after a 3-2-1 count; K saves a screenshot. With --script, the window
plays the script's input only, so the run matches the headless run of the same
--fixed-dt, --seed and script. Headless runs last 10 s
(or a second past the script's last event) unless told otherwise, at 1/60 s a frame.

Options (a value is given as --scene 3 or as --scene=3):
  -h, --help             show this help and exit
      --headless         run without a window
      --verbose          echo log lines to stderr
      --scene N          start in the scene with build index N (N >= 0; default 0:
                         0 "Main Menu", 1 "City Run", 2 "Snow Run", 3 "Canyon Run",
                         4 "Ad Test")
      --seed N           random seed, an unsigned decimal number (default 0)
      --fixed-dt S       advance each frame by a fixed S seconds (0.000001 <= S <= 1)
      --seconds T        stop after T seconds (T > 0)
      --frames N         stop after N frames (N > 0); not with --seconds
      --script FILE      play the scenario script FILE (see below; a regular file
                         of at most 16 MiB)
      --dump FILE|-      write snapshots to FILE, or to stdout for -; a write that
                         fails ends the run with exit status 2
      --prefs PATH       keep player preferences in PATH; :memory: keeps none
      --pref KEY=VALUE   write VALUE (a whole number) under KEY into the store before
                         the first scene (repeatable; e.g. --pref TotalCoins=3000)
      --screenshot-dir DIR
                         write screenshots into DIR
      --test-blocks FILE take the track blocks from FILE (a regular file of at
                         most 16 MiB, at most 64 slots a lane)
      --stats            when a windowed run ends, print its frame times (median,
                         99th percentile, max), draws a frame and resident memory
      --ggtype N         the ad type the phone's host answers (N >= 0; default 0,
                         no ads); outside China the ad manager always uses 3
      --region R         the ad manager's market: EN (default), CN or APP
      --ads fail|play    fail: every rewarded video fails to play (default play)
      --autoplay         the autoplay bot plays: it taps to start and steers, jumps
                         and rolls with the arrow keys, seeing only the track in view
      --date YYYY-MM-DD  the device calendar's today (default: the system clock's),
                         e.g. for the daily game-centre prompt
      --window WxH       the window's size in screen units (default 540x960; each
                         side 120 to 4096): 540x1170 is a 9:19.5 phone, 960x540
                         landscape

Scenario script: one event per line, starting with its TIME in real seconds
since start (a plain decimal number such as 2 or 1.25, at most 1000000).
  TIME down X Y          primary pointer goes down at pixel (X, Y), origin bottom left
  TIME up X Y            primary pointer comes up at pixel (X, Y)
  TIME key NAME          key goes down; NAME is one of (in any case)
                         Left Right Up Down A D W S K Escape Space Return
  TIME message OBJECT METHOD [TEXT]
                         send host message METHOD to OBJECT; TEXT is the rest of
                         the line as written, quotes included, trimmed
  TIME click OBJECT      press the interface button on OBJECT
  TIME dump [NAME ...]   write a snapshot that includes the named objects
OBJECT and NAME are scene object names, or @ClassName for an object by its
class. Put names with spaces in double quotes: "Main Camera".
A # at the start of a line or after a space or tab starts a comment, also in
TEXT; a # inside double quotes or right after another character is kept.
Blank lines are ignored. Events at the same TIME happen in file order.
)";
}

}  // namespace brisko::app
