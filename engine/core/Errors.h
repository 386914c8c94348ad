// The engine's error convention, in one place:
//  - ENGINE_ASSERT for contracts: a broken one is a bug in the caller, so it stops the
//    program with a message that says what the caller forgot.
//  - ENGINE_FAIL_IF / ENGINE_FAIL_IF_V for fallible calls: log an error line and return,
//    losing nothing; the message names the object (see Who).
//  - GuardedCall wraps every call into game code: whatever it throws is logged with the
//    component's name and the frame goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

namespace detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace detail

// "Class on 'object'" for a component, "'object'" for an object: how error lines name
// what they are about.
std::string Who(const Component* c);
std::string Who(const GameObject* o);

// Logs "exception in <who> (<what>): <message>".
void ReportException(const Component* c, const char* what, const char* message);

// Runs `fn`; if it throws anything, `report(const char* message)` is called instead of
// letting it through. Every guard of the engine is built on this one, so all catch the same.
template <typename F, typename Report>
void Guarded(F&& fn, Report&& report) {
  try {
    fn();
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report("unknown exception");
  }
}

// Runs `fn` on behalf of `c` (null: the engine itself), logging what it throws.
template <typename F>
void GuardedCall(const Component* c, const char* what, F&& fn) {
  Guarded(fn, [&](const char* message) { ReportException(c, what, message); });
}

// Logs what a rethrown exception says, as GuardedCall does.
void ReportException(const Component* c, const char* what, const std::exception_ptr& error);

void LogFailure(std::string_view message);

}  // namespace engine

#define ENGINE_ASSERT(condition, message)                                                      \
  do {                                                                                         \
    if (!(condition)) ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__); \
  } while (0)

// Logs `message` (anything a std::string can be built from) and returns from the caller.
#define ENGINE_FAIL_IF(condition, message) \
  do {                                     \
    if (condition) {                       \
      ::engine::LogFailure(message);       \
      return;                              \
    }                                      \
  } while (0)

#define ENGINE_FAIL_IF_V(condition, value, message) \
  do {                                              \
    if (condition) {                                \
      ::engine::LogFailure(message);                \
      return value;                                 \
    }                                               \
  } while (0)
