/*
 * Steps coroutines on behalf of their owners. Start runs one to its first wait, Resume notes what
 * it waits for, and RunDue, meant to be called once per frame, resumes those that are due. Ended
 * sequences leave empty records, which RunDue clears out after its pass.
 */
#include "engine/core/SequenceRunner.h"

#include <algorithm>

#include "engine/core/Errors.h"

namespace engine {

SequenceRunner::SequenceRunner(const TimeState& time) : time_(time) { records_.reserve(64); }

SequenceRunner::~SequenceRunner() { DestroyAll(); }

void SequenceRunner::DestroyAll() {
  for (Record& r : records_)
    if (r.handle) r.handle.destroy();
  records_.clear();
}

void SequenceRunner::Start(Component& owner, Sequence::Handle h) {
  // Listed before it first runs, so a Stop made from inside the sequence finds it.
  records_.push_back(Record{h, &owner, WaitKind::None, 0, time_.frameCount, false, false});
  Resume(records_.size() - 1);
}

// The record stays in place because Resume and RunDue address records by index while sequences
// run; erasing here would shift them.
void SequenceRunner::Drop(Record& rec) {
  rec.handle.destroy();
  rec.handle = {};
  rec.owner = nullptr;
  holes_ = true;
}

void SequenceRunner::Resume(size_t index) {
  Sequence::Handle h = records_[index].handle;
  Component* owner = records_[index].owner;
  records_[index].running = true;
  h.resume();
  Record& rec = records_[index];  // the list may have grown while it ran
  rec.running = false;
  auto& promise = h.promise();
  if (promise.error) {
    ReportException(owner, "sequence", promise.error);
    rec.cancelled = true;
  }
  // A finished coroutine stays suspended at its end, so its frame must be destroyed here too.
  if (rec.cancelled || h.done()) {
    Drop(rec);
    return;
  }
  rec.kind = promise.waitKind;
  rec.waitFrame = time_.frameCount;
  // Counted from now, not from when the last wait was due: one due at 2.10 but resumed at 2.15
  // that waits 0.1 again is due at 2.25.
  if (rec.kind == WaitKind::GameSeconds)
    rec.until = time_.time + promise.waitSeconds;
  else if (rec.kind == WaitKind::RealSeconds)
    rec.until = time_.unscaledTime + promise.waitSeconds;
}

void SequenceRunner::Stop(Component& owner) {
  for (Record& rec : records_) {
    if (rec.owner != &owner || !rec.handle) continue;
    if (rec.running)
      rec.cancelled = true;  // destroyed once it returns control
    else
      Drop(rec);
  }
}

int SequenceRunner::CountOf(const Component& owner) const {
  int n = 0;
  for (const Record& rec : records_)
    if (rec.owner == &owner && rec.handle && !rec.cancelled) ++n;
  return n;
}

size_t SequenceRunner::Count() const {
  size_t n = 0;
  for (const Record& rec : records_)
    if (rec.handle && !rec.cancelled) ++n;
  return n;
}

void SequenceRunner::RunDue() {
  // Sequences started during the pass are appended past this count; Start has already run them to
  // their first wait.
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& rec = records_[i];
    if (!rec.handle || rec.cancelled || rec.running) continue;
    // Even a wait of 0 seconds therefore lasts until a later frame.
    if (rec.waitFrame == time_.frameCount) continue;  // began waiting in this frame
    bool due = false;
    switch (rec.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::GameSeconds: due = time_.time >= rec.until; break;
      case WaitKind::RealSeconds: due = time_.unscaledTime >= rec.until; break;
    }
    if (due) Resume(i);
  }
  if (holes_) {
    records_.erase(std::remove_if(records_.begin(), records_.end(), [](const Record& r) { return !r.handle; }),
                   records_.end());
    holes_ = false;
  }
}

}  // namespace engine
