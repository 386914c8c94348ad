// Host messages on their way to the main thread: any thread pushes (object name, operation,
// optional text), the world takes a bounded batch in frame step 1, in arrival order. Host
// texts are outside input: any bytes are kept as bytes, a text is cut at kMaxTextBytes, and
// a flood is held back (at most kMaxPending wait; more are dropped and counted) rather
// than stalling a frame or growing without end.
//
// Storage is reused: a message's strings are assigned into a slot that keeps its capacity,
// and a batch swaps strings with the ring, so steady traffic does not touch the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HostMessage {
  std::string target;
  std::string operation;
  std::string text;
  bool hasText = false;
  // The text arrived longer than kMaxTextBytes and was cut; its length then.
  size_t originalTextBytes = 0;
  bool TextCut() const { return originalTextBytes > text.size(); }
};

class HostMessageQueue {
 public:
  static constexpr size_t kMaxTextBytes = 64 * 1024;
  // Object and operation names are short; a longer one is not a name.
  static constexpr size_t kMaxNameBytes = 256;
  static constexpr size_t kMaxPending = 16384;
  static constexpr size_t kMaxPendingTextBytes = 16 * 1024 * 1024;

  HostMessageQueue();
  HostMessageQueue(const HostMessageQueue&) = delete;
  HostMessageQueue& operator=(const HostMessageQueue&) = delete;

  // Any thread. False when the message was dropped: the queue was full, or a name was
  // empty or longer than kMaxNameBytes (counted, and told by the next Take).
  bool Push(std::string_view target, std::string_view operation, std::optional<std::string_view> text = {});

  // Main thread. Moves the oldest waiting messages into `batch` (its first `count`
  // entries; earlier contents are overwritten, their storage reused), at most `maxMessages`
  // and, past the first, no more than `maxTextBytes` of text in all. Returns the count.
  size_t Take(std::vector<HostMessage>& batch, size_t maxMessages, size_t maxTextBytes);

  struct Dropped {
    uint64_t full = 0;     // arrived while kMaxPending (or the text budget) was reached
    uint64_t badName = 0;  // empty or overlong object or operation name
  };
  // Drops counted since the last call (the world logs them).
  Dropped TakeDropped();

  size_t Pending() const;

  // Cuts `text` to at most `maxBytes`, stepping back so that a UTF-8 sequence is not split
  // (invalid bytes are left as they are). Returns the kept length.
  static size_t CutLength(std::string_view text, size_t maxBytes);

 private:
  void Grow();

  mutable std::mutex mutex_;
  std::vector<HostMessage> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  size_t pendingTextBytes_ = 0;
  Dropped dropped_;
};

}  // namespace engine
