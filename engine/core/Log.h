// The engine's log: lines with fixed markers written by the game and the engine, kept so
// that tests and the scenario runner can read what was written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : uint8_t { Info, Error };

struct LogLine {
  uint64_t seq = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

// A ring of the most recent lines. Its storage is made once, so writing a line of usual
// length does not touch the heap in a running game.
class LogSink {
 public:
  static constexpr size_t kDefaultCapacity = 4096;
  static constexpr size_t kReservedLineLength = 96;

  explicit LogSink(size_t capacity = kDefaultCapacity);

  void Write(LogLevel level, std::string_view text);
  // Lines written after sequence number `afterSeq`, oldest first (0 = all still kept).
  template <typename F>
  void ForEachSince(uint64_t afterSeq, F&& f) const {
    for (size_t i = 0; i < count_; ++i) {
      const LogLine& l = At(i);
      if (l.seq > afterSeq) f(l);
    }
  }
  uint64_t LastSeq() const { return nextSeq_ - 1; }
  size_t Size() const { return count_; }
  // The i-th kept line, oldest first.
  const LogLine& At(size_t i) const { return ring_[(start_ + i) % ring_.size()]; }
  const LogLine& Back() const { return At(count_ - 1); }
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  size_t ErrorCount() const { return errors_; }
  void Clear();
  // Echo each line to stderr as it is written (the windowed game and `--verbose`).
  void SetEcho(bool echo) { echo_ = echo; }

  // A copy of the kept lines, oldest first (tests).
  std::vector<LogLine> Lines() const;

 private:
  std::vector<LogLine> ring_;
  size_t start_ = 0;
  size_t count_ = 0;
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
