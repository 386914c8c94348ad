/*
 * Turns failed asserts, caught exceptions and plain failure messages into error log lines, and
 * builds the names such lines use.
 */
#include "engine/core/Errors.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  std::string text =
      std::string("engine assert (") + condition + ") at " + file + ":" + std::to_string(line) + ": " + message;
  Debug::LogError(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  // The message has to be out before this: abort runs no destructors or exit handlers.
  std::abort();
}
}  // namespace detail

std::string Who(const Component* c) {
  if (!c) return "engine";
  std::string s(c->TypeName());
  if (c->gameObject()) s += " on '" + c->gameObject()->name() + "'";
  return s;
}

std::string Who(const GameObject* o) { return o ? "'" + o->name() + "'" : "a missing object"; }

void ReportException(const Component* c, const char* what, const char* message) {
  Debug::LogError("exception in " + Who(c) + " (" + what + "): " + message);
}

void ReportException(const Component* c, const char* what, const std::exception_ptr& error) {
  // Rethrowing inside GuardedCall lets its catch blocks extract the text; they report through the
  // const char* overload, so this does not recurse. `error` must not be null.
  GuardedCall(c, what, [&] { std::rethrow_exception(error); });
}

void LogFailure(std::string_view message) { Debug::LogError(message); }

}  // namespace engine
