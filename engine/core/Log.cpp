/*
 * Keeps recent log lines in a fixed ring: start_ marks the oldest line and count_ how many are
 * held. Debug::Log and Debug::LogError both write to one process-wide sink.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

// Zero becomes one, so the modulo by the ring size never divides by zero.
LogSink::LogSink(size_t capacity) : ring_(capacity == 0 ? 1 : capacity) {
  for (LogLine& l : ring_) l.text.reserve(kReservedLineLength);
}

void LogSink::Write(LogLevel level, std::string_view text) {
  LogLine* slot;
  if (count_ < ring_.size()) {
    slot = &ring_[(start_ + count_) % ring_.size()];
    ++count_;
  } else {
    // Full: the oldest line is overwritten. With capacity 4 and start_ 3, slot 3 is reused and
    // start_ wraps to 0.
    slot = &ring_[start_];
    start_ = (start_ + 1) % ring_.size();
  }
  slot->seq = nextSeq_++;
  slot->level = level;
  slot->text.assign(text.data(), text.size());
  if (level == LogLevel::Error) ++errors_;
  if (echo_) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "", static_cast<int>(text.size()),
                 text.data());
  }
}

bool LogSink::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogSink::Count(std::string_view text) const {
  size_t n = 0;
  for (size_t i = 0; i < count_; ++i)
    if (At(i).text == text) ++n;
  return n;
}

// nextSeq_ carries on, so a sequence number a reader saved earlier still works with ForEachSince.
void LogSink::Clear() {
  start_ = 0;
  count_ = 0;
  errors_ = 0;
}

std::vector<LogLine> LogSink::Lines() const {
  std::vector<LogLine> out;
  out.reserve(count_);
  for (size_t i = 0; i < count_; ++i) out.push_back(At(i));
  return out;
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
