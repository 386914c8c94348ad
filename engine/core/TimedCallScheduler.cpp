#include "engine/core/TimedCallScheduler.h"

#include <algorithm>

#include "engine/core/Errors.h"

namespace engine {

namespace {
// Entries of cancelled calls stay in the heap until there are more than this many (and
// they outnumber the live ones three to one). The heap has room for that many from the
// start, so a run that cancels a lot does not allocate when stale entries pile up.
constexpr size_t kPruneAbove = 1024;
}  // namespace

TimedCallScheduler::TimedCallScheduler() {
  calls_.reserve(256);
  heap_.reserve(kPruneAbove + 1);
  due_.reserve(256);
}

uint32_t TimedCallScheduler::Alloc() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(calls_.size());
    calls_.push_back({});
    // Any slot may end on the free list: its room grows with the slots, never when a
    // call is freed in the middle of a frame.
    free_.reserve(calls_.capacity());
  }
  ++live_;
  return index;
}

void TimedCallScheduler::Free(uint32_t index) {
  Call& call = calls_[index];
  if (!call.live) return;
  Component* c = call.target;
  if (call.prev != kNoSlot)
    calls_[call.prev].next = call.next;
  else if (c)
    c->firstCall_ = call.next;
  if (call.next != kNoSlot) calls_[call.next].prev = call.prev;
  call.live = false;
  call.target = nullptr;
  call.next = call.prev = kNoSlot;
  ++call.gen;
  free_.push_back(index);
  --live_;
}

void TimedCallScheduler::Push(uint32_t index) {
  Call& call = calls_[index];
  call.seq = nextSeq_++;
  heap_.push_back({call.due, call.seq, index, call.gen});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
  // Stale entries of cancelled calls are dropped before they pile up.
  if (heap_.size() > kPruneAbove && heap_.size() > 4 * live_) {
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [&](const Entry& e) { return !Current(e); }), heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), Later{});
  }
}

void TimedCallScheduler::Schedule(Component& target, const Method& method, double due, float interval) {
  uint32_t index = Alloc();
  Call& call = calls_[index];
  call.target = &target;
  call.method = &method;
  call.due = due;
  call.interval = interval;
  call.live = true;
  call.prev = kNoSlot;
  call.next = target.firstCall_;
  if (call.next != kNoSlot) calls_[call.next].prev = index;
  target.firstCall_ = index;
  Push(index);
}

void TimedCallScheduler::Cancel(Component& target, std::string_view method) {
  uint32_t i = target.firstCall_;
  while (i != kNoSlot) {
    uint32_t next = calls_[i].next;
    if (calls_[i].method->name == method) Free(i);
    i = next;
  }
}

void TimedCallScheduler::Cancel(Component& target) {
  while (target.firstCall_ != kNoSlot) Free(target.firstCall_);
}

bool TimedCallScheduler::Has(const Component& target, std::string_view method) const {
  for (uint32_t i = target.firstCall_; i != kNoSlot; i = calls_[i].next)
    if (calls_[i].method->name == method) return true;
  return false;
}

void TimedCallScheduler::RunDue(double now) {
  due_.clear();
  while (!heap_.empty() && heap_.front().due <= now) {
    Entry top = heap_.front();
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    heap_.pop_back();
    if (Current(top)) due_.push_back(top);
  }
  for (const Entry& e : due_) {
    if (!Current(e)) continue;  // cancelled by an earlier call
    Call& call = calls_[e.index];
    Component* target = call.target;
    const Method* m = call.method;
    if (call.interval >= 0) {
      call.due += std::max(call.interval, 1e-4f);
      Push(e.index);
    } else {
      Free(e.index);
    }
    GuardedCall(target, m->name.data(), [&] { m->fn(*target, {}); });
  }
  due_.clear();
}

}  // namespace engine
