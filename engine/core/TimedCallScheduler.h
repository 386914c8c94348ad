// Delayed and repeating calls of component operations, counted in game time. Records come
// from a free list and each component threads its own pending calls through them, so
// scheduling, cancelling and running calls do not touch the heap in steady state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class TimedCallScheduler {
 public:
  TimedCallScheduler();

  // `interval` < 0: the call runs once; otherwise it repeats every `interval` seconds.
  void Schedule(Component& target, const Method& method, double due, float interval);
  // Every pending call of that name (or of any name) on `target`.
  void Cancel(Component& target, std::string_view method);
  void Cancel(Component& target);
  bool Has(const Component& target, std::string_view method) const;
  bool Has(const Component& target) const { return target.firstCall_ != kNoSlot; }
  size_t Pending() const { return live_; }

  // Runs every call due at `now`. What is due is taken before any of it runs, so a call
  // scheduled by one of them is first considered in the next frame; a call cancelled by an
  // earlier one does not run.
  void RunDue(double now);

 private:
  struct Call {
    Component* target = nullptr;
    const Method* method = nullptr;
    double due = 0;
    float interval = -1;
    uint64_t seq = 0;
    uint32_t next = kNoSlot;
    uint32_t prev = kNoSlot;
    uint32_t gen = 0;
    bool live = false;
  };
  // Cancelling leaves the heap entry behind; the generation tells it is stale.
  struct Entry {
    double due;
    uint64_t seq;
    uint32_t index;
    uint32_t gen;
  };
  // Earliest due first, then the order they were queued in.
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };

  uint32_t Alloc();
  void Free(uint32_t index);
  void Push(uint32_t index);
  bool Current(const Entry& e) const { return calls_[e.index].live && calls_[e.index].gen == e.gen; }

  std::vector<Call> calls_;
  std::vector<uint32_t> free_;
  std::vector<Entry> heap_;
  std::vector<Entry> due_;
  size_t live_ = 0;
  uint64_t nextSeq_ = 1;
};

}  // namespace engine
