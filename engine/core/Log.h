// The engine's log: lines with fixed markers written by the game and the engine, kept so
// that tests and the scenario runner can read what was written.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel : uint8_t { Info, Error };

struct LogLine {
  uint64_t seq = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

class LogSink {
 public:
  // At most this many lines are kept; older ones are dropped first.
  explicit LogSink(size_t capacity = 20000) : capacity_(capacity) {}

  void Write(LogLevel level, std::string_view text);
  // Lines written after sequence number `afterSeq` (0 = everything still kept).
  template <typename F>
  void ForEachSince(uint64_t afterSeq, F&& f) const {
    for (const LogLine& l : lines_)
      if (l.seq > afterSeq) f(l);
  }
  uint64_t LastSeq() const { return nextSeq_ - 1; }
  const std::deque<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  size_t ErrorCount() const { return errors_; }
  void Clear();
  // Echo each line to stderr as it is written (the windowed game and `--verbose`).
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::deque<LogLine> lines_;
  size_t capacity_;
  uint64_t nextSeq_ = 1;
  size_t errors_ = 0;
  bool echo_ = false;
};

// The process-wide sink every component writes to.
LogSink& GlobalLog();

namespace Debug {
void Log(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

}  // namespace engine
