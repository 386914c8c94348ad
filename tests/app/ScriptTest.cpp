/*
 * Checks the reader of input scripts, from single lines up to whole files. ParseScript turns text
 * into events sorted by time, each remembering the line it was written on, and LoadScript does the
 * same for a path, adding the file's name to the errors. Accepted text goes mostly through
 * MustParse; refused text is checked against fragments of the error. Both halves matter to whoever
 * changes the grammar: a rule about quotes, comments or numbers usually has rows among the
 * accepted and the refused lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/InputFile.h"
#include "app/Script.h"

using brisko::app::LoadScript;
using brisko::app::ParseScript;
using brisko::app::ScriptEvent;
using brisko::app::VerbName;
using Verb = brisko::app::ScriptEvent::Verb;

namespace {

// Records a failure but still returns, because a function with a result cannot use ASSERT. Tests
// that index into the events check the size first.
std::vector<ScriptEvent> MustParse(std::string_view text) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(ParseScript(text, events, error)) << error;
  return events;
}

// A file under the temp directory that is removed with the test.
class TempFile {
 public:
  // The path is made from the test's name and the process id, so a test can hold just one TempFile
  // at a time; a second would overwrite the first. Binary mode writes the contents byte for byte.
  explicit TempFile(const std::string& contents) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = (std::filesystem::temp_directory_path() /
             ("brisko_" + std::string(info->name()) + "_" + std::to_string(getpid()) + ".txt"))
                .string();
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// Has each verb at least once, with the optional parts both present and absent. The lines are
// already in time order, so sorting leaves event i on line i + 1.
TEST(ScriptParse, ReadsEveryVerb) {
  const auto events = MustParse(
      "0 down 120 64.5\n"
      "0.25 up -3 2000\n"
      "1 key Space\n"
      "1.5 message Player Jump\n"
      "2 message \"Game Over Sound\" Play loud and clear\n"
      "2.5 message @PlayerController SetSpeed 12.5\n"
      "3 click \"Button Tap\"\n"
      "3.5 dump\n"
      "4 dump Player \"Main Camera\" @CoinPool\n");
  ASSERT_EQ(events.size(), 9u);
  const char* verbs[] = {"down", "up", "key", "message", "message", "message", "click", "dump", "dump"};
  const double times[] = {0, 0.25, 1, 1.5, 2, 2.5, 3, 3.5, 4};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(VerbName(events[i].verb), verbs[i]) << i;
    EXPECT_EQ(events[i].line, static_cast<int>(i) + 1);
    EXPECT_DOUBLE_EQ(events[i].time, times[i]);
  }

  EXPECT_EQ(events[0].verb, Verb::Down);
  EXPECT_FLOAT_EQ(events[0].x, 120.0f);
  EXPECT_FLOAT_EQ(events[0].y, 64.5f);
  EXPECT_EQ(events[1].verb, Verb::Up);
  // Coordinates may be negative or far outside the screen; they are passed on as written and not
  // clamped.
  EXPECT_FLOAT_EQ(events[1].x, -3.0f);
  EXPECT_FLOAT_EQ(events[1].y, 2000.0f);
  EXPECT_EQ(events[2].key, "Space");

  EXPECT_EQ(events[3].object, "Player");
  EXPECT_EQ(events[3].method, "Jump");
  // Without text after the method the optional is empty, which a receiver can tell apart from a
  // text that was given.
  EXPECT_FALSE(events[3].text);
  EXPECT_EQ(events[4].object, "Game Over Sound");
  EXPECT_EQ(events[4].method, "Play");
  EXPECT_EQ(events[4].text, "loud and clear");
  // The '@' stays in the name, as it marks a class name as opposed to an object name. The argument
  // after the method stays text too, even when it looks like a number.
  EXPECT_EQ(events[5].object, "@PlayerController");
  EXPECT_EQ(events[5].text, "12.5");

  EXPECT_EQ(events[6].verb, Verb::Click);
  EXPECT_EQ(events[6].object, "Button Tap");
  EXPECT_TRUE(events[7].names.empty());
  EXPECT_EQ(events[8].names, (std::vector<std::string>{"Player", "Main Camera", "@CoinPool"}));
}

TEST(ScriptParse, KeyNamesComeOutInTheirListedSpelling) {
  // Key names are matched without regard to case and come out in one fixed spelling, so later code
  // can compare them directly. Verbs are stricter: "Down" as a verb is among the refused lines.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Left", "Left"}, {"right", "Right"},   {"UP", "Up"},       {"dOwN", "Down"},
      {"a", "A"},       {"D", "D"},           {"w", "W"},         {"s", "S"},
      {"k", "K"},       {"escape", "Escape"}, {"SPACE", "Space"}, {"return", "Return"},
  };
  for (const auto& [written, canonical] : cases) {
    const auto events = MustParse("1 key " + written);
    ASSERT_EQ(events.size(), 1u) << written;
    EXPECT_EQ(events[0].key, canonical) << written;
  }
}

TEST(ScriptParse, MessageQuotingAndComments) {
  struct Case {
    std::string line;
    std::string object, method;
    std::optional<std::string> text;
  };
  // A '#' starts a comment only at the start of a word and outside quotes, so "Level#2" and "score
  // # 1" in quotes are kept whole. Quotes around an object name are removed, while quotes in the
  // message text stay, since that text is passed on as written. Blanks at the end of the text are
  // dropped, those inside it are kept.
  const std::vector<Case> cases = {
      {"1 message Player Say hello world   ", "Player", "Say", "hello world"},
      {"1 message Player Say   spaced   out  ", "Player", "Say", "spaced   out"},
      {"1 message Player Say hi # a note", "Player", "Say", "hi"},
      {"1 message Player Say hi\t# a note", "Player", "Say", "hi"},
      {"1 message Player Load Level#2", "Player", "Load", "Level#2"},
      {"1 message Player Say \"as written\"", "Player", "Say", "\"as written\""},
      {"1 message Hud Show \"score # 1\" # note", "Hud", "Show", "\"score # 1\""},
      {"1 message Hud Show say \"hi\" to \"#all\"", "Hud", "Show", "say \"hi\" to \"#all\""},
      {"1 message Player Say # nothing but a note", "Player", "Say", std::nullopt},
      {"1 message Player Reset   ", "Player", "Reset", std::nullopt},
      {"1 message \"Main Camera\" Shake", "Main Camera", "Shake", std::nullopt},
      {"1 message \"Item # 3\" Take now", "Item # 3", "Take", "now"},
      {"1 message Coin#1 Take", "Coin#1", "Take", std::nullopt},
      {"1 message \"  padded  \" Take", "  padded  ", "Take", std::nullopt},
      {"\t1\tmessage\tPlayer\tSay\tx y\t", "Player", "Say", "x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, c.object);
    EXPECT_EQ(events[0].method, c.method);
    // Compares optionals, so a text that is present but empty would not pass for a missing one.
    EXPECT_EQ(events[0].text, c.text);
  }
}

TEST(ScriptParse, DumpNamesQuotedAndBare) {
  struct Case {
    std::string line;
    std::vector<std::string> names;
  };
  // Names follow the same rules as the object of a message: quotes allow spaces, a '#' inside a
  // word belongs to it, and tabs separate as well as spaces do.
  const std::vector<Case> cases = {
      {"1 dump", {}},
      {"1 dump   # just a snapshot", {}},
      {"1 dump Player", {"Player"}},
      {"1 dump \"Main Camera\" Player # the rest", {"Main Camera", "Player"}},
      {"1 dump \"Coin Pooling\"\t\"Game Over Sound\"", {"Coin Pooling", "Game Over Sound"}},
      {"1 dump @Hud Tile#4", {"@Hud", "Tile#4"}},
  };
  for (const Case& c : cases) {
    const auto events = MustParse(c.line);
    ASSERT_EQ(events.size(), 1u) << c.line;
    EXPECT_EQ(events[0].names, c.names) << c.line;
  }
}

TEST(ScriptParse, SkipsBlankAndCommentLinesButCountsThem) {
  const auto events = MustParse(
      "\xEF\xBB\xBF# warm-up\r\n"
      "\r\n"
      "   \t\r\n"
      "0.5 key A\r\n"
      "   # indented note\n"
      "\n"
      "2 click Play");  // no newline at the end
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].line, 4);
  EXPECT_EQ(events[0].key, "A");
  EXPECT_EQ(events[1].line, 7);
  EXPECT_EQ(events[1].object, "Play");  // no '\r' left on the last word

  // A script with no events is valid: parsing succeeds and gives an empty list.
  for (std::string_view empty : {"", "\n", "\n\n# only notes\n  \n"}) EXPECT_TRUE(MustParse(empty).empty());
}

TEST(ScriptParse, SortsByTimeKeepingFileOrderForTies) {
  // Three events share the time 1, one of them written as "1.0", and must keep the order D, S, K
  // from the file. An unstable sort could swap them, and with them the order in which input
  // reaches the game.
  const auto events = MustParse(
      "3 key A\n"
      "1 key D\n"
      "2 key W\n"
      "1 key S\n"
      "1.0 key K\n"
      "0 key Escape\n");
  std::vector<std::string> keys;
  std::vector<int> lines;
  for (const ScriptEvent& e : events) {
    keys.push_back(e.key);
    lines.push_back(e.line);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "D", "S", "K", "W", "A"}));
  // The line number travels with its event, so messages about an event still point into the file
  // after sorting.
  EXPECT_EQ(lines, (std::vector<int>{6, 2, 4, 5, 3, 1}));
}

TEST(ScriptParse, RejectsBadLinesNamingTheLine) {
  struct Case {
    std::string line;
    std::vector<std::string> inError;
  };
  // Sixty nines are near 1e60, beyond the float range that ends near 3.4e38, so they serve as a
  // bad coordinate. Six copies in a row are near 1e360, which not even a double can hold.
  const std::string hugeNumber(60, '9');
  // Numbers are plain decimals: a plus sign, an exponent, "inf" and "nan" are refused, although
  // the C library's own conversion would accept them. Quotes are for names alone, so a quoted
  // time, verb or key is an error. A lone quote in message text is refused as well, because a '#'
  // after it could be either text or a comment. Where two words look like an unquoted name, as in
  // "Main Camera.Shake", the error suggests quoting.
  const std::vector<Case> cases = {
      {"1 jmup", {"unknown verb 'jmup'", "down, up, key, message, click or dump"}},
      {"1 Down 3 4", {"unknown verb 'Down'"}},
      {"1 \"down\" 3 4", {"unknown verb '\"down\"'"}},
      {"down 10 20", {"expected a time", "'down'"}},
      {"-1 key A", {"time must not be negative", "'-1'"}},
      {"1.2.3 key A", {"expected a time", "'1.2.3'"}},
      {"1e3 key A", {"expected a time", "'1e3'"}},
      {"+1 key A", {"expected a time", "'+1'"}},
      {"inf key A", {"expected a time", "'inf'"}},
      {". key A", {"expected a time", "'.'"}},
      {"\"1\" key A", {"expected a time"}},
      {hugeNumber + hugeNumber + hugeNumber + hugeNumber + hugeNumber + hugeNumber + " key A",
       {"time", "out of range"}},
      // Past the latest time a run can reach: its frame count would not fit an integer.
      {"100000000000000000000 key A", {"time", "out of range", "at most 1000000"}},
      {"1000000.5 key A", {"time", "out of range"}},
      {"2.5", {"missing verb"}},
      {"2.5   # verb forgotten", {"missing verb"}},
      {"1 down", {"'down' is missing its X coordinate"}},
      {"1 up 10", {"'up' is missing its Y coordinate"}},
      {"1 up 10 20 30", {"unexpected extra argument '30'", "'up'"}},
      {"1 down ten 20", {"bad X coordinate 'ten'", "'down'"}},
      {"1 down 10 2e3", {"bad Y coordinate '2e3'"}},
      {"1 down 10 nan", {"bad Y coordinate 'nan'"}},
      {"1 down 10 --5", {"bad Y coordinate '--5'"}},
      {"1 down 10 " + hugeNumber, {"bad Y coordinate"}},
      {"1 key", {"'key' is missing its key name"}},
      {"1 key Jump", {"unknown key 'Jump'", "Left Right Up Down A D W S K Escape Space Return"}},
      {"1 key \"Left\"", {"unknown key '\"Left\"'"}},
      {"1 key A D", {"unexpected extra argument 'D'", "'key'"}},
      {"1 message", {"'message' is missing its object name"}},
      {"1 message Player", {"'message' is missing its method name"}},
      {"1 message Player # Jump", {"'message' is missing its method name"}},
      {"1 message Player 9lives", {"bad method name '9lives'"}},
      {"1 message Player Reset#", {"bad method name 'Reset#'"}},
      {"1 message Main Camera.Shake", {"bad method name 'Camera.Shake'", "quote"}},
      {"1 message \"Main Camera Shake", {"unterminated quote", "\"Main Camera Shake"}},
      {"1 message \"Main Camera\"Shake", {"space after the closing quote", "\"Main Camera\""}},
      {"1 message Hud Say 5\" tall", {"unterminated quote", "\" tall", "no closing"}},
      {"1 message Hud Say \"a\" \"b # c", {"unterminated quote", "\"b # c"}},
      {"1 message @ Reset", {"'@' must be followed by a class name"}},
      {"1 click", {"'click' is missing its object name"}},
      {"1 click Main Camera", {"unexpected extra argument 'Camera'", "'click'"}},
      {"1 click Main\"Camera\"", {"stray '\"'", "Main\"Camera\""}},
      {"1 click \"\"", {"empty name"}},
      {"1 click @", {"'@' must be followed by a class name"}},
      {"1 click \"Play\" \"Again", {"unterminated quote", "\"Again"}},
      {"1 dump Player \"Main Camera", {"unterminated quote"}},
      {"1 dump Player \"\"", {"empty name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Two good lines first, so the number in the message has to be counted, not assumed.
    const std::string script = "0 key A\n# note\n" + c.line + "\n4 key D\n";
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseScript(script, events, error));
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the line number.
    EXPECT_EQ(error.rfind("script line 3: ", 0), 0u) << error;
    for (const std::string& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST(ScriptParse, FailureLeavesTheEventsUntouched) {
  std::vector<ScriptEvent> events = MustParse("1 key A\n2 key D\n");
  std::string error;
  // The first line is good and the second is not. Had the parser written events as it went, W
  // would have replaced or joined the earlier ones.
  EXPECT_FALSE(ParseScript("1 key W\n2 key Nope\n", events, error));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, "A");
  EXPECT_EQ(events[1].key, "D");
}

TEST(ScriptLoad, ReadsAFile) {
  TempFile file("0.5 down 10 20\n1 up 10 20\n");
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(LoadScript(file.path(), events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].verb, Verb::Up);
}

TEST(ScriptLoad, ErrorsNameTheFile) {
  TempFile bad("0 key A\n1 jump\n");
  const std::string missing = (std::filesystem::temp_directory_path() / "brisko_no_such_script.txt").string();
  const std::string dir = std::filesystem::temp_directory_path().string();
  struct Case {
    std::string path;
    std::vector<std::string> inError;
  };
  // A FIFO with no writer would block a plain open for ever, and a device or a huge file
  // would be read until memory runs out.
  const std::string fifo = bad.path() + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = bad.path() + ".huge";
  // Creates the file first, since resize_file works on an existing one. It is then stretched to
  // one byte over the limit, the smallest size that must be refused.
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, brisko::app::kMaxInputFileBytes + 1);  // sparse: costs no disk
  const std::vector<Case> cases = {
      {bad.path(), {bad.path() + ": script line 2: unknown verb 'jump'"}},
      {missing, {missing, "cannot open", "No such file"}},
      {dir, {dir, "directory"}},
      {"", {"no script file"}},
      {"/dev/zero", {"/dev/zero", "not a regular file"}},
      {fifo, {fifo, "not a regular file"}},
      {huge, {huge, "larger than 16 MiB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<ScriptEvent> events;
    std::string error;
    // Each path must be turned away with an error, and the call has to come back at all: a loader
    // that tried to read /dev/zero to its end would never return.
    EXPECT_FALSE(LoadScript(c.path, events, error));
    for (const std::string& part : c.inError) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  std::filesystem::remove(fifo);
  std::filesystem::remove(huge);
}
