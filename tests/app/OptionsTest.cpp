/*
 * Checks the command-line parser and its help text in process, without starting a run. Most tests
 * pass a list of arguments through one helper, which gives it a program name, parses it into fresh
 * options and returns the outcome, the options and the error together. Tables of cases then
 * inspect either the options that were filled in or fragments of the error. The last tests compare
 * the help with the parser, so that the two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"

using brisko::app::Options;
using brisko::app::ParseOptions;
using brisko::app::UsageText;

namespace {

// Starts from default options for each parse, so a field that differs from its default was set by
// the arguments under test.
struct Parsed {
  bool ok = false;
  Options opts;
  std::string error;
};

// `argv` borrows the characters of `args`, which often die at the end of the calling statement.
// Tests read the options after that, so Options has to own its text.
Parsed Parse(const std::vector<std::string>& args) {
  // The first entry stands for the program name, which the parser passes over; without it the
  // first real argument would be lost.
  std::vector<const char*> argv{"brisko"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  p.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.opts, p.error);
  return p;
}

// Labels a table row in failure messages: {"--scene", "12"} becomes "--scene 12". An empty
// argument shows only as a trailing space.
std::string Join(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

}  // namespace

TEST(OptionsParse, NoArgumentsGivesDefaults) {
  Parsed p = Parse({});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.opts.headless);
  EXPECT_FALSE(p.opts.help);
  EXPECT_FALSE(p.opts.verbose);
  EXPECT_FALSE(p.opts.scene);
  EXPECT_EQ(p.opts.seed, 0u);
  // For an optional such as this one, false means that no value was given, not that the value is
  // zero. The seed has no such state and defaults to a plain 0.
  EXPECT_FALSE(p.opts.fixedDt);
  EXPECT_FALSE(p.opts.seconds);
  EXPECT_FALSE(p.opts.frames);
  EXPECT_TRUE(p.opts.scriptPath.empty());
  EXPECT_TRUE(p.opts.dumpPath.empty());
  EXPECT_TRUE(p.opts.prefsPath.empty());
  EXPECT_TRUE(p.opts.screenshotDir.empty());
  EXPECT_TRUE(p.opts.testBlocksPath.empty());
}

TEST(OptionsParse, ValueFlagsAcceptBothSpellings) {
  struct Case {
    std::string flag, value;
    // Receives the parsed options. Where it reads an optional number it falls back to -1, which
    // these flags never accept, so a missing value fails the comparison instead of throwing.
    std::function<void(const Options&)> check;
  };
  // Several rows sit exactly on a limit: 18446744073709551615 is the largest 64-bit seed, 1 the
  // largest fixed step, and -2147483648 the smallest preference value. The rejection table further
  // down holds values just beyond such limits.
  const std::vector<Case> cases = {
      {"--scene", "0", [](const Options& o) { EXPECT_EQ(o.scene, 0); }},
      {"--scene", "12", [](const Options& o) { EXPECT_EQ(o.scene, 12); }},
      {"--seed", "18446744073709551615",
       [](const Options& o) { EXPECT_EQ(o.seed, std::numeric_limits<uint64_t>::max()); }},
      {"--fixed-dt", "0.02", [](const Options& o) { EXPECT_DOUBLE_EQ(o.fixedDt.value_or(-1), 0.02); }},
      {"--fixed-dt", "1", [](const Options& o) { EXPECT_DOUBLE_EQ(o.fixedDt.value_or(-1), 1.0); }},
      {"--seconds", "2.5", [](const Options& o) { EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5); }},
      {"--seconds", "1e-3", [](const Options& o) { EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 0.001); }},
      {"--frames", "9223372036854775807",
       [](const Options& o) { EXPECT_EQ(o.frames, std::numeric_limits<int64_t>::max()); }},
      {"--script", "runs/jump twice.txt", [](const Options& o) { EXPECT_EQ(o.scriptPath, "runs/jump twice.txt"); }},
      {"--pref", "Best Score=-2147483648",
       [](const Options& o) {
         // Protects the indexing below. An ASSERT returns only from this lambda, so the loop goes
         // on to the next row.
         ASSERT_EQ(o.prefs.size(), 1u);
         EXPECT_EQ(o.prefs[0].first, "Best Score");
         EXPECT_EQ(o.prefs[0].second, std::numeric_limits<int32_t>::min());
       }},
      // Only the first '=' separates the flag from its value.
      {"--script", "a=b.txt", [](const Options& o) { EXPECT_EQ(o.scriptPath, "a=b.txt"); }},
      {"--dump", "-", [](const Options& o) { EXPECT_EQ(o.dumpPath, "-"); }},
      {"--dump", "out/snap.json", [](const Options& o) { EXPECT_EQ(o.dumpPath, "out/snap.json"); }},
      {"--prefs", ":memory:", [](const Options& o) { EXPECT_EQ(o.prefsPath, ":memory:"); }},
      {"--screenshot-dir", "shots", [](const Options& o) { EXPECT_EQ(o.screenshotDir, "shots"); }},
      {"--test-blocks", "blocks.json", [](const Options& o) { EXPECT_EQ(o.testBlocksPath, "blocks.json"); }},
      {"--ggtype", "2", [](const Options& o) { EXPECT_EQ(o.ggtype, 2); }},
      {"--region", "CN", [](const Options& o) { EXPECT_EQ(o.region, brisko::app::AdRegion::CN); }},
      {"--region", "APP", [](const Options& o) { EXPECT_EQ(o.region, brisko::app::AdRegion::APP); }},
      {"--ads", "fail", [](const Options& o) { EXPECT_TRUE(o.adsFail); }},
      {"--date", "2024-02-29",
       [](const Options& o) {
         // The extra parentheses are needed because the macro would otherwise split its arguments
         // at the commas inside the braces.
         EXPECT_EQ(o.date, (engine::CalendarDate{2024, 2, 29}));
       }},
      {"--date", "2026-12-31",
       [](const Options& o) {
         EXPECT_EQ(o.date, (engine::CalendarDate{2026, 12, 31}));
       }},
      {"--window", "960x540",
       [](const Options& o) {
         EXPECT_EQ(o.windowWidth, 960);
         EXPECT_EQ(o.windowHeight, 540);
       }},
  };
  for (const Case& c : cases) {
    // Each row is parsed twice, as two arguments and as one joined by '='. For a preference the
    // joined form has two equals signs: in "--pref=Best Score=-2147483648" the first ends the flag
    // and the second ends the key.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.flag, c.value}, std::vector<std::string>{c.flag + "=" + c.value}}) {
      SCOPED_TRACE(Join(args));
      Parsed p = Parse(args);
      ASSERT_TRUE(p.ok) << p.error;
      c.check(p.opts);
    }
  }
}

TEST(OptionsParse, SwitchesAndAFullCommandLine) {
  EXPECT_TRUE(Parse({"-h"}).opts.help);
  EXPECT_TRUE(Parse({"--help"}).opts.help);

  // Mixes switches, separate values and joined values, to show that taking a value consumes
  // exactly one argument and leaves the next flag intact.
  Parsed p = Parse({"--headless", "--verbose", "--scene", "1", "--seed=42", "--fixed-dt", "0.016", "--frames=600",
                    "--script", "jump.txt", "--dump", "-", "--prefs=:memory:", "--autoplay"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.opts.headless);
  EXPECT_TRUE(p.opts.autoplay);
  // Running headless does not turn autoplay on by itself.
  EXPECT_FALSE(Parse({"--headless"}).opts.autoplay);
  EXPECT_TRUE(p.opts.verbose);
  EXPECT_FALSE(p.opts.help);
  EXPECT_EQ(p.opts.scene, 1);
  EXPECT_EQ(p.opts.seed, 42u);
  EXPECT_DOUBLE_EQ(p.opts.fixedDt.value_or(-1), 0.016);
  EXPECT_EQ(p.opts.frames, 600);
  // A frame count leaves the seconds unset; the two limits exclude each other, and giving both is
  // an error.
  EXPECT_FALSE(p.opts.seconds);
  EXPECT_EQ(p.opts.scriptPath, "jump.txt");
  EXPECT_EQ(p.opts.dumpPath, "-");
  EXPECT_EQ(p.opts.prefsPath, ":memory:");
}

// The two spellings set the same option, so the last one wins whichever form it has: the seed goes
// from 1 to 3 across a change of spelling, and the scene from 2 to 4.
TEST(OptionsParse, RepeatedFlagKeepsTheLastValue) {
  Parsed p = Parse({"--seed", "1", "--scene=2", "--seed=3", "--scene", "4", "--seconds", "1", "--seconds", "9"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.opts.seed, 3u);
  EXPECT_EQ(p.opts.scene, 4);
  EXPECT_DOUBLE_EQ(p.opts.seconds.value_or(-1), 9.0);
}

// Preferences are the exception to the rule that the last value wins. Both TotalCoins entries are
// kept, 3000 and then 5, in the order given, and nothing is merged by key.
TEST(OptionsParse, EachPrefFlagAddsAValueInOrder) {
  Parsed p = Parse({"--pref", "TotalCoins=3000", "--pref=Map1=1", "--pref", "TotalCoins=5"});
  ASSERT_TRUE(p.ok) << p.error;
  using Entry = std::pair<std::string, int32_t>;
  EXPECT_EQ(p.opts.prefs, (std::vector<Entry>{{"TotalCoins", 3000}, {"Map1", 1}, {"TotalCoins", 5}}));
}

TEST(OptionsParse, RejectsBadInputNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    // Every fragment must occur somewhere in the message. The rest of the wording can change
    // without breaking the test.
    std::vector<std::string> inError;
  };
  // A number of 400 digits is beyond the largest double, about 1.8e308, so it must be reported as
  // out of range even though it has no exponent.
  const std::string tooBig(400, '9');
  // Covers unknown flags, missing or unwanted values, malformed text, values outside their range
  // and flags that conflict. Several numbers are one step past a limit: 2147483648 is one more
  // than a 32-bit integer holds. In the dates, 2100 is divisible by 100 but not by 400, so it has
  // no 29 February.
  const std::vector<Case> cases = {
      {{"--sede", "1"}, {"unknown option '--sede'"}},
      {{"--sede=1"}, {"unknown option '--sede'"}},
      {{"-x"}, {"unknown option '-x'"}},
      {{"--"}, {"unknown option '--'"}},
      {{"run.txt"}, {"unexpected argument 'run.txt'"}},
      {{"--headless", "extra"}, {"unexpected argument 'extra'"}},
      {{"--scene"}, {"--scene needs a value"}},
      {{"--scene", "--headless"}, {"--scene needs a value", "'--headless'"}},
      {{"--script", "-h"}, {"--script needs a value", "'-h'"}},
      {{"--script="}, {"--script needs a value", "empty"}},
      {{"--dump", ""}, {"--dump needs a value", "empty"}},
      {{"--headless=1"}, {"--headless takes no value"}},
      {{"--help=yes"}, {"--help takes no value"}},
      {{"--scene", "12abc"}, {"--scene", "'12abc'"}},
      {{"--scene", "3.0"}, {"--scene", "whole number", "'3.0'"}},
      {{"--scene", "+3"}, {"--scene", "'+3'"}},
      {{"--scene", " 3"}, {"--scene", "' 3'"}},
      {{"--scene", "-1"}, {"--scene", "0 or more", "'-1'"}},
      {{"--scene", "99999999999"}, {"--scene", "out of range"}},
      {{"--seed", "-1"}, {"--seed", "negative"}},
      {{"--pref", "TotalCoins"}, {"--pref", "KEY=VALUE", "'TotalCoins'"}},
      {{"--pref", "=5"}, {"--pref", "KEY=VALUE"}},
      {{"--pref", "TotalCoins=lots"}, {"--pref", "'lots'"}},
      {{"--pref", "TotalCoins=2147483648"}, {"--pref", "out of range"}},
      {{"--seed", "0x10"}, {"--seed", "'0x10'"}},
      {{"--seed", "18446744073709551616"}, {"--seed", "out of range"}},
      {{"--fixed-dt", "0"}, {"--fixed-dt", "at least 0.000001", "'0'"}},
      {{"--fixed-dt", "-0.01"}, {"--fixed-dt", "at least 0.000001"}},
      {{"--fixed-dt", "1e-300"}, {"--fixed-dt", "at least 0.000001"}},
      {{"--fixed-dt", "0.0000009"}, {"--fixed-dt", "at least 0.000001"}},
      {{"--fixed-dt", "1.0001"}, {"--fixed-dt", "at most 1"}},
      {{"--fixed-dt", "nan"}, {"--fixed-dt", "'nan'"}},
      {{"--fixed-dt", "0.5s"}, {"--fixed-dt", "'0.5s'"}},
      {{"--seconds", "0"}, {"--seconds", "more than 0"}},
      {{"--seconds", "inf"}, {"--seconds", "'inf'"}},
      {{"--seconds", "1e999"}, {"--seconds", "out of range"}},
      {{"--seconds", tooBig}, {"--seconds", "out of range"}},
      {{"--seconds", "ten"}, {"--seconds", "'ten'"}},
      {{"--frames", "0"}, {"--frames", "more than 0"}},
      {{"--frames", "1.5"}, {"--frames", "'1.5'"}},
      {{"--frames", "9223372036854775808"}, {"--frames", "out of range"}},
      {{"--seconds", "5", "--frames", "100"}, {"--seconds", "--frames", "together"}},
      {{"--frames=10", "--headless", "--seconds=1"}, {"--seconds", "--frames", "together"}},
      {{"--ggtype", "-1"}, {"--ggtype", "0 or more"}},
      {{"--ggtype", "two"}, {"--ggtype", "'two'"}},
      {{"--region", "cn"}, {"--region", "EN, CN or APP", "'cn'"}},
      {{"--ads", "never"}, {"--ads", "'never'"}},
      // A day the month does not have, a leap day in a common year, the wrong shape.
      {{"--date", "2026-02-29"}, {"--date", "YYYY-MM-DD", "'2026-02-29'"}},
      {{"--date", "2100-02-29"}, {"--date", "'2100-02-29'"}},
      {{"--date", "2026-04-31"}, {"--date", "'2026-04-31'"}},
      {{"--date", "2026-13-01"}, {"--date", "'2026-13-01'"}},
      {{"--date", "2026-01-00"}, {"--date", "'2026-01-00'"}},
      {{"--date", "2026-1-5"}, {"--date", "'2026-1-5'"}},
      {{"--date", "2026-01-05x"}, {"--date", "'2026-01-05x'"}},
      {{"--date", "+026-01-05"}, {"--date", "'+026-01-05'"}},
      {{"--window", "540"}, {"--window", "WIDTHxHEIGHT", "'540'"}},
      {{"--window", "540x-960"}, {"--window", "'540x-960'"}},
      {{"--window", "540x"}, {"--window", "'540x'"}},
      {{"--window", "100x960"}, {"--window", "120 to 4096", "'100x960'"}},
      {{"--window", "540x5000"}, {"--window", "120 to 4096"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Join(c.args));
    Parsed p = Parse(c.args);
    // Does not stop the row, so the message is still checked and printed when bad input is wrongly
    // accepted.
    EXPECT_FALSE(p.ok);
    for (const std::string& part : c.inError) EXPECT_NE(p.error.find(part), std::string::npos) << p.error;
  }
}

TEST(OptionsParse, FailureLeavesTheOptionsUntouched) {
  // The valid seed comes before the bad scene on purpose. A parser that wrote each value straight
  // into the caller's options would already have changed the seed from 7 to 9 by the time it
  // failed.
  std::vector<const char*> argv{"brisko", "--seed", "9", "--scene", "x"};
  Options opts;
  opts.seed = 7;
  opts.scriptPath = "keep.txt";
  std::string error;
  EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), opts, error));
  EXPECT_EQ(opts.seed, 7u);
  EXPECT_EQ(opts.scriptPath, "keep.txt");
  EXPECT_FALSE(opts.scene);
}

TEST(OptionsUsage, DescribesEveryFlagAndScriptVerb) {
  const std::string help = UsageText();
  // These are plain substring searches, so a short word such as "up" only has to appear somewhere
  // in the help.
  for (const char* word : {"-h",
                           "--help",
                           "--headless",
                           "--verbose",
                           "--scene",
                           "--seed",
                           "--fixed-dt",
                           "--seconds",
                           "--frames",
                           "--script",
                           "--dump",
                           "--prefs",
                           "--pref",
                           ":memory:",
                           "--screenshot-dir",
                           "--test-blocks",
                           "--stats",
                           "--autoplay",
                           "--ggtype",
                           "--region",
                           "--ads",
                           "--date",
                           "down",
                           "up",
                           "key",
                           "message",
                           "click",
                           "dump",
                           "@ClassName",
                           "\"Main Camera\"",
                           "#"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // The space in front stops a one-letter key from matching inside a word: "A" alone would be
  // found in "KEY=VALUE", but " A" has to start a word.
  for (const char* key : {"Left", "Right", "Up", "Down", "A", "D", "W", "S", "K", "Escape", "Space", "Return"})
    EXPECT_NE(help.find(std::string(" ") + key), std::string::npos) << key;
}

// Keeps the help honest: anything it offers as a flag must be one the parser knows.
TEST(OptionsUsage, EveryFlagInTheHelpIsAccepted) {
  const std::string help = UsageText();
  // Matches long flags only, so -h is left out. The match is greedy and takes the whole name:
  // "--prefs" is not cut down to "--pref".
  const std::regex flag("--[a-z][a-z-]*");
  std::set<std::string> seen;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), flag); it != std::sregex_iterator(); ++it)
    seen.insert(it->str());
  // Shows that the pattern found real flags, hyphenated ones in full. With an empty set the loop
  // below would check nothing.
  EXPECT_TRUE(seen.count("--test-blocks"));
  for (const std::string& f : seen) {
    // The value is joined on so that a flag which needs one does not fail for lack of it. Other
    // errors are allowed: "--headless=1" is refused because the switch takes no value, which still
    // proves that the parser knows the flag.
    Parsed p = Parse({f + "=1"});
    EXPECT_EQ(p.error.find("unknown option"), std::string::npos) << f << ": " << p.error;
  }
}
