/*
 * Turns script text into events sorted by time, reading one line at a time and stopping at the
 * first bad one. ParseScript gives each line a fresh LineParser, which reads the time and the verb
 * and then the arguments that verb takes, pulling each word from its LineReader. Both helpers
 * write the reason for a failure into one string owned by ParseScript, which puts the line number
 * in front of it. Words are views into the script text, while finished events hold their own
 * strings, so they outlive it.
 */
#include "app/Script.h"

#include "app/InputFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/core/Compat.h"

namespace brisko::app {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

struct Token {
  std::string_view raw;   // as written, quotes included
  std::string_view text;  // what the quotes enclose, or `raw` when unquoted
  bool quoted = false;
};

// Splits one line into words and quoted names. A '#' is a comment only where a word could
// start, so "Level#2" stays one word while "Jump # note" ends at "Jump".
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // Moves past blanks as a side effect. It can treat any '#' it lands on as a comment because a
  // successful Next stops only at a blank or at the end of the line, never in the middle of a
  // word.
  bool AtEnd() {
    SkipSpace();
    return pos_ >= line_.size() || line_[pos_] == '#';
  }

  // Reads the next word; call only when !AtEnd().
  bool Next(Token& tok, std::string& what) {
    // The index below has no bounds check, which is why the caller must have seen AtEnd() return
    // false.
    SkipSpace();
    const size_t start = pos_;
    if (line_[pos_] == '"') {
      const size_t close = line_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        what = "unterminated quote: " + std::string(TrimRight(line_.substr(start))) + " (no closing \")";
        return false;
      }
      pos_ = close + 1;
      tok.raw = line_.substr(start, pos_ - start);
      if (pos_ < line_.size() && !IsSpace(line_[pos_])) {
        what = "expected a space after the closing quote of " + std::string(tok.raw);
        return false;
      }
      // For "Main Camera" at the start of a line, start is 0 and close is 12, so the name is the
      // 11 characters from position 1. A bare pair of quotes gives an empty text, which Name()
      // turns down.
      tok.text = line_.substr(start + 1, close - start - 1);
      tok.quoted = true;
      return true;
    }
    while (pos_ < line_.size() && !IsSpace(line_[pos_])) ++pos_;
    tok.raw = tok.text = line_.substr(start, pos_ - start);
    tok.quoted = false;
    // A quote inside a word is almost always a misplaced one ("Main" Camera" or Main" Camera"),
    // which would otherwise silently become part of a name.
    if (tok.raw.find('"') != std::string_view::npos) {
      what = "stray '\"' in " + Quoted(tok.raw) + "; quote whole names: \"Main Camera\"";
      return false;
    }
    return true;
  }

  // Everything left up to a comment, trimmed; empty when nothing is left. Quotes are kept as
  // written but still shield a '#', so the comment rule is the same everywhere on a line.
  bool Rest(std::string_view& rest, std::string& what) {
    SkipSpace();
    const size_t start = pos_;
    size_t end = start;
    // Holds the position of the quote still open, or npos outside quotes, so the error can show
    // the text from that quote on. With say "a # b" # note the first '#' is shielded and the
    // second ends the text, leaving say "a # b".
    size_t openQuote = std::string_view::npos;
    for (; end < line_.size(); ++end) {
      const char c = line_[end];
      if (c == '"')
        openQuote = openQuote == std::string_view::npos ? end : std::string_view::npos;
      else if (c == '#' && openQuote == std::string_view::npos && (end == start || IsSpace(line_[end - 1])))
        break;
    }
    if (openQuote != std::string_view::npos) {
      what = "unterminated quote: " + std::string(TrimRight(line_.substr(openQuote))) + " (no closing \")";
      return false;
    }
    pos_ = line_.size();
    rest = TrimRight(line_.substr(start, end - start));
    return true;
  }

 private:
  static std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
  }
  void SkipSpace() {
    while (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

// Digits with at most one '.', nothing else: no sign, exponent, "inf" or hex, so a typo never
// turns into a surprising but valid number.
bool IsPlainDecimal(std::string_view s) {
  size_t digits = 0, dots = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++dots;
    else
      return false;
  }
  // Both ".5" and "5." pass, while a lone "." fails for want of a digit.
  return digits > 0 && dots <= 1;
}

template <typename T>
bool ParseDecimal(std::string_view s, T& out) {
  T v{};
  auto [ptr, ec] = engine::compat::FromChars(s.data(), s.data() + s.size(), v);
  // The whole text has to be used up and the value finite; `out` is written only then.
  if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// These spellings are the ones stored in events. The size has to match the list: a larger one
// would leave empty names at the end, which would also show up in the unknown key message.
constexpr std::array<std::string_view, 12> kKeys = {"Left", "Right", "Up", "Down",   "A",     "D",
                                                    "W",    "S",     "K",  "Escape", "Space", "Return"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsIdentifier(std::string_view s) {
  auto head = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto tail = [&](char c) { return head(c) || (c >= '0' && c <= '9'); };
  return !s.empty() && head(s.front()) && std::all_of(s.begin() + 1, s.end(), tail);
}

class LineParser {
 public:
  LineParser(std::string_view line, std::string& what) : in_(line), what_(what) {}

  // Parses the line into `ev`; `empty` is set for blank and comment-only lines.
  bool Parse(ScriptEvent& ev, bool& empty) {
    empty = in_.AtEnd();
    if (empty) return true;
    Token tok;
    if (!in_.Next(tok, what_)) return false;
    // The raw word is used for the time and the verb, so either one written in quotes is refused.
    if (!Time(tok.raw, ev.time)) return false;
    if (in_.AtEnd()) return Fail("missing verb after the time");
    if (!in_.Next(tok, what_)) return false;
    verb_ = tok.raw;

    if (verb_ == "down" || verb_ == "up") {
      ev.verb = verb_ == "down" ? ScriptEvent::Verb::Down : ScriptEvent::Verb::Up;
      return Coord("X", ev.x) && Coord("Y", ev.y) && Done();
    }
    if (verb_ == "key") {
      ev.verb = ScriptEvent::Verb::Key;
      return Key(ev.key) && Done();
    }
    if (verb_ == "message") {
      ev.verb = ScriptEvent::Verb::Message;
      if (!Name("object name", ev.object) || !Method(ev.method)) return false;
      std::string_view text;
      if (!in_.Rest(text, what_)) return false;
      // A line without text leaves the optional unset. A typed pair of quotes is not empty: it is
      // passed on as two quote characters.
      if (!text.empty()) ev.text = std::string(text);
      return true;
    }
    if (verb_ == "click") {
      ev.verb = ScriptEvent::Verb::Click;
      return Name("object name", ev.object) && Done();
    }
    if (verb_ == "dump") {
      ev.verb = ScriptEvent::Verb::Dump;
      // No names at all is valid. The loop has already checked for the end, so the empty `need`
      // never reaches a message.
      while (!in_.AtEnd()) {
        if (!Name("", ev.names.emplace_back())) return false;
      }
      return true;
    }
    return Fail("unknown verb " + Quoted(verb_) + " (expected down, up, key, message, click or dump)");
  }

 private:
  bool Fail(std::string what) {
    what_ = std::move(what);
    return false;
  }

  bool Arg(std::string_view need, Token& tok) {
    if (in_.AtEnd()) return Fail(Quoted(verb_) + " is missing its " + std::string(need));
    return in_.Next(tok, what_);
  }

  // Called last by verbs with a fixed number of arguments: "1 down 5 6 7" fails on '7'. A
  // malformed extra word reports its own error instead.
  bool Done() {
    if (in_.AtEnd()) return true;
    Token tok;
    if (!in_.Next(tok, what_)) return false;
    return Fail("unexpected extra argument " + Quoted(tok.raw) + " after " + Quoted(verb_));
  }

  bool Time(std::string_view s, double& out) {
    // Tested first only to give a clearer message; "-0" is refused here too.
    if (s.starts_with('-') && IsPlainDecimal(s.substr(1))) return Fail("time must not be negative, got " + Quoted(s));
    if (!IsPlainDecimal(s)) return Fail("expected a time in seconds at the start of the line, got " + Quoted(s));
    // The limit itself is accepted, and a number too large to parse gets the same message.
    if (!ParseDecimal(s, out) || out > kMaxScriptTime)
      return Fail("time " + Quoted(s) + " is out of range (at most " + std::to_string(int64_t(kMaxScriptTime)) +
                  " seconds)");
    return true;
  }

  bool Coord(std::string_view axis, float& out) {
    Token tok;
    if (!Arg(std::string(axis) + " coordinate", tok)) return false;
    std::string_view s = tok.raw;
    // Off-window positions are allowed on purpose: they are how a script tests edge handling.
    std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
    // The digits are checked without the sign but parsed with it: "-12.5" passes as "12.5" and is
    // stored as -12.5, while "--5" fails.
    if (!IsPlainDecimal(digits) || !ParseDecimal(s, out))
      return Fail("bad " + std::string(axis) + " coordinate " + Quoted(s) + " for " + Quoted(verb_) +
                  " (expected a pixel position such as 120 or 64.5)");
    return true;
  }

  bool Key(std::string& out) {
    Token tok;
    if (!Arg("key name", tok)) return false;
    for (std::string_view k : kKeys) {
      if (SameIgnoringCase(tok.raw, k)) {
        // Stores the table's spelling, so "escape" becomes "Escape".
        out = k;
        return true;
      }
    }
    std::string list;
    for (std::string_view k : kKeys) list += (list.empty() ? "" : " ") + std::string(k);
    return Fail("unknown key " + Quoted(tok.raw) + " (expected one of " + list + ")");
  }

  // An object name; `need` names the argument in the "missing" message, empty when optional.
  bool Name(std::string_view need, std::string& out) {
    Token tok;
    if (!Arg(need, tok)) return false;
    if (tok.text.empty()) return Fail("empty name " + std::string(tok.raw));
    if (tok.text == "@") return Fail("'@' must be followed by a class name, as in @PlayerController");
    out = tok.text;
    return true;
  }

  bool Method(std::string& out) {
    Token tok;
    if (!Arg("method name", tok)) return false;
    // Checking the raw word refuses quoted methods. In "message Level 2 Jump" the object is Level
    // and '2' lands here, hence the hint about quoting names with spaces.
    if (!IsIdentifier(tok.raw)) {
      std::string hint = tok.quoted ? "" : "; quote object names that contain spaces";
      return Fail("bad method name " + Quoted(tok.raw) + hint);
    }
    out = tok.raw;
    return true;
  }

  LineReader in_;
  std::string& what_;
  std::string_view verb_;
};

}  // namespace

std::string_view VerbName(ScriptEvent::Verb verb) {
  switch (verb) {
    case ScriptEvent::Verb::Down: return "down";
    case ScriptEvent::Verb::Up: return "up";
    case ScriptEvent::Verb::Key: return "key";
    case ScriptEvent::Verb::Message: return "message";
    case ScriptEvent::Verb::Click: return "click";
    case ScriptEvent::Verb::Dump: return "dump";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets compilers warn when
  // a new verb is not handled above.
  return "?";
}

bool ParseScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
  // Editors on some systems save with a byte-order mark; it would otherwise spoil line 1.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  std::vector<ScriptEvent> events;
  int lineNo = 0;
  size_t start = 0;
  // With <=, empty text and the piece after a final newline still count as a line; both are blank
  // and add no event.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    ++lineNo;
    // Handles CRLF files; IsSpace does not count '\r', so it would otherwise stick to the last
    // word.
    if (line.ends_with('\r')) line.remove_suffix(1);

    ScriptEvent ev;
    ev.line = lineNo;
    bool empty = false;
    std::string what;
    if (!LineParser(line, what).Parse(ev, empty)) {
      error = "script line " + std::to_string(lineNo) + ": " + what;
      return false;
    }
    if (!empty) events.push_back(std::move(ev));

    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }

  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  // Replaces what `out` held rather than adding to it, and only once every line has parsed.
  out = std::move(events);
  error.clear();
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
  if (path.empty()) {
    error = "no script file given";
    return false;
  }
  std::string data;
  if (!ReadInputFile(path, "script", data, error)) return false;
  if (!ParseScript(data, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace brisko::app
