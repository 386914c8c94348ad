#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void LogSink::Write(LogLevel level, std::string_view text) {
  if (lines_.size() >= capacity_) lines_.pop_front();
  lines_.push_back(LogLine{nextSeq_++, level, std::string(text)});
  if (level == LogLevel::Error) ++errors_;
  if (echo_) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "",
                 static_cast<int>(text.size()), text.data());
  }
}

bool LogSink::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogSink::Count(std::string_view text) const {
  size_t n = 0;
  for (const LogLine& l : lines_)
    if (l.text == text) ++n;
  return n;
}

void LogSink::Clear() {
  lines_.clear();
  errors_ = 0;
}

LogSink& GlobalLog() {
  static LogSink sink;
  return sink;
}

namespace Debug {
void Log(std::string_view text) { GlobalLog().Write(LogLevel::Info, text); }
void LogError(std::string_view text) { GlobalLog().Write(LogLevel::Error, text); }
}  // namespace Debug

}  // namespace engine
