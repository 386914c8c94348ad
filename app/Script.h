// The scenario script: timed input and host messages that drive a headless run, one event a
// line. UsageText() in Options.h describes the format for users; in short:
//
//   TIME down X Y                      pointer down at pixel (X, Y), origin bottom left
//   TIME up X Y                        pointer up
//   TIME key NAME                      key down (Left Right Up Down A D W S K Escape Space Return)
//   TIME message OBJECT METHOD [TEXT]  host message; TEXT is the rest of the line, trimmed
//   TIME click OBJECT                  press the interface button on OBJECT
//   TIME dump [NAME ...]               snapshot including the named objects
//
// TIME is real seconds since start, a plain non-negative decimal ("2", "1.25"). OBJECT and NAME
// may be written in double quotes, which is how names with spaces ("Main Camera") are given;
// a quoted name cannot itself contain a double quote. `@ClassName` names an object by class.
//
// Comments: '#' starts a comment at the start of a line or right after a space or tab, unless
// it is inside double quotes. A '#' glued to a preceding character ("Level#2") is kept too.
// Message TEXT is kept as written, quotes included; its quotes must pair up like a name's do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisko::app {

// The latest TIME a script may give: over eleven days, far past any run, and small enough
// that the run's frame count stays a plain integer.
inline constexpr double kMaxScriptTime = 1e6;

struct ScriptEvent {
  enum class Verb { Down, Up, Key, Message, Click, Dump };

  double time = 0;  // seconds since start
  Verb verb = Verb::Down;
  int line = 0;                     // 1-based line in the script, for messages about the event later on
  float x = 0, y = 0;               // Down, Up
  std::string key;                  // Key, in the spelling listed above whatever case was typed
  std::string object, method;       // Message (object and method), Click (object)
  std::optional<std::string> text;  // Message argument, absent when the line has none
  std::vector<std::string> names;   // Dump
};

// The verb as written in a script ("down", "message", ...).
std::string_view VerbName(ScriptEvent::Verb verb);

// Parses a whole script into `out`, stably sorted by time so events at the same time keep their
// file order. On failure returns false, leaves `out` untouched and sets `error` to
// "script line N: <what is wrong>".
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);

// Reads and parses the file at `path`. Errors start with the path, so both a file that cannot
// be read and a bad line say which script they are about.
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace brisko::app
