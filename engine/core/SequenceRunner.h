// Runs the frame-stepped sequences (coroutines) of components: each waits in game
// seconds, real seconds or for the next frame, and ends when its owner stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class SequenceRunner {
 public:
  explicit SequenceRunner(const TimeState& time);
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Runs `h` at once up to its first wait. The caller has checked that `owner` may run it.
  void Start(Component& owner, Sequence::Handle h);
  // Ends every sequence of `owner`; one that is running now ends when it next waits.
  void Stop(Component& owner);
  int CountOf(const Component& owner) const;
  size_t Count() const;
  // Resumes the sequences whose wait is over (not those that began waiting this frame).
  void RunDue();
  void DestroyAll();

 private:
  struct Record {
    Sequence::Handle handle;
    Component* owner = nullptr;
    WaitKind kind = WaitKind::None;
    double until = 0;
    uint64_t waitFrame = 0;
    bool running = false;
    bool cancelled = false;
  };
  void Resume(size_t index);
  void Drop(Record& rec);

  const TimeState& time_;
  std::vector<Record> records_;
  bool holes_ = false;
};

}  // namespace engine
