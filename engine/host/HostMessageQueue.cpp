#include "engine/host/HostMessageQueue.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
constexpr size_t kInitialSlots = 16;
// A slot that once held a long text gives the memory back after delivery, so one flood
// of large texts does not keep megabytes for the rest of the run.
constexpr size_t kKeptTextCapacity = 4096;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// How many bytes a UTF-8 sequence starting with `lead` has; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}
}  // namespace

HostMessageQueue::HostMessageQueue() { ring_.resize(kInitialSlots); }

size_t HostMessageQueue::CutLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t cut = maxBytes;
  // Step back over at most three continuation bytes to the lead byte of the sequence that
  // the cut would split; keep the cut where it is when the bytes are not UTF-8 anyway.
  size_t lead = cut;
  while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead]))) --lead;
  if (lead < cut && !IsContinuation(static_cast<unsigned char>(text[lead]))) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[lead]));
    if (length > 1 && lead + length > cut) return lead;
  }
  return cut;
}

bool HostMessageQueue::Push(std::string_view target, std::string_view operation, std::optional<std::string_view> text) {
  const size_t kept = text ? CutLength(*text, kMaxTextBytes) : 0;
  std::lock_guard lock(mutex_);
  if (target.empty() || operation.empty() || target.size() > kMaxNameBytes || operation.size() > kMaxNameBytes) {
    ++dropped_.badName;
    return false;
  }
  if (count_ >= kMaxPending || pendingTextBytes_ + kept > kMaxPendingTextBytes) {
    ++dropped_.full;
    return false;
  }
  if (count_ == ring_.size()) Grow();
  HostMessage& m = ring_[(head_ + count_) % ring_.size()];
  m.target.assign(target);
  m.operation.assign(operation);
  m.hasText = text.has_value();
  if (text) {
    m.text.assign(text->data(), kept);
    m.originalTextBytes = text->size();
  } else {
    m.text.clear();
    m.originalTextBytes = 0;
  }
  pendingTextBytes_ += kept;
  ++count_;
  return true;
}

void HostMessageQueue::Grow() {
  std::vector<HostMessage> bigger(std::min(ring_.size() * 2, kMaxPending));
  for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
  ring_.swap(bigger);
  head_ = 0;
}

size_t HostMessageQueue::Take(std::vector<HostMessage>& batch, size_t maxMessages, size_t maxTextBytes) {
  std::lock_guard lock(mutex_);
  size_t taken = 0;
  size_t textBytes = 0;
  while (taken < maxMessages && count_ > 0) {
    HostMessage& m = ring_[head_];
    if (taken > 0 && textBytes + m.text.size() > maxTextBytes) break;
    if (batch.size() <= taken) batch.emplace_back();
    HostMessage& out = batch[taken];
    // Swapping hands the batch's old storage back to the ring for the next push.
    std::swap(out.target, m.target);
    std::swap(out.operation, m.operation);
    std::swap(out.text, m.text);
    out.hasText = m.hasText;
    out.originalTextBytes = m.originalTextBytes;
    if (m.text.capacity() > kKeptTextCapacity) std::string().swap(m.text);
    textBytes += out.text.size();
    pendingTextBytes_ -= out.text.size();
    head_ = (head_ + 1) % ring_.size();
    --count_;
    ++taken;
  }
  return taken;
}

HostMessageQueue::Dropped HostMessageQueue::TakeDropped() {
  std::lock_guard lock(mutex_);
  return std::exchange(dropped_, Dropped{});
}

size_t HostMessageQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace engine
