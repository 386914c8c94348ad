// A handle on one requested download, for a sequence that waits for it:
//
//   engine::DownloadTicket t = engine::Downloads::Of(world).Request(*this, url);
//   while (!t.done()) co_await engine::NextFrame{};
//   if (t.result().ok()) Show(t.result().image);
//
// It turns done in frame step 1 of the frame that delivers it, so the sequence resumes in
// that frame's sequence step. Main thread only.
#pragma once

#include <memory>

#include "engine/net/DownloadResult.h"

namespace engine {

class DownloadTicket {
 public:
  struct State {
    bool done = false;
    DownloadResult result;
  };
  DownloadTicket() = default;
  explicit DownloadTicket(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool done() const { return state_ && state_->done; }
  // The result once done (a failed one with an empty source before then).
  const DownloadResult& result() const {
    static const DownloadResult kNone;
    return state_ ? state_->result : kNone;
  }
  // The result to move the pixels out of; null for a ticket of no request.
  DownloadResult* get() { return state_ ? &state_->result : nullptr; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
