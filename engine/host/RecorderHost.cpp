/*
 * Records each host call, then settles its outcome from configured failures, stored answers or an
 * inner bridge. CallStatic and QueryInt both record first and fill in the failed flag afterwards,
 * so a refused call still shows up among the unread ones. The message queue is remembered here and
 * handed on to whichever bridge sits behind.
 */
#include "engine/host/RecorderHost.h"

#include <cstdio>

#include "engine/host/HostMessageQueue.h"

namespace engine {

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Copies `args` into `to`, reusing the strings already there.
void AssignArgs(std::vector<HostArg>& to, std::span<const HostArg> args) {
  // Only the surplus is cut here; missing entries are appended in the loop, so i never passes
  // to.size().
  if (to.size() > args.size()) to.resize(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (i == to.size()) {
      to.push_back(args[i]);
      continue;
    }
    // Text over text keeps the string's storage; a change of kind replaces the variant's content.
    if (const auto* text = std::get_if<std::string>(&args[i])) {
      if (auto* have = std::get_if<std::string>(&to[i]))
        have->assign(*text);
      else
        to[i] = *text;
    } else {
      to[i] = std::get<int>(args[i]);
    }
  }
}

}  // namespace

// Returns null once kMaxUnread calls wait unread, though callCount_ still rises. The pointer leads
// into unread_, so it holds only until a later Record grows that vector.
RecordedHostCall* RecorderHost::Record(std::string_view hostClass, std::string_view operation,
                                       std::span<const HostArg> args, bool query) {
  ++callCount_;
  if (unreadCount_ >= kMaxUnread) {
    ++unreadDropped_;
    return nullptr;
  }
  // unread_ keeps its largest size and unreadCount_ says how many entries are current. After three
  // calls and a MarkRead, the next call overwrites slot 0 and nothing is allocated for the slot
  // itself.
  if (unreadCount_ == unread_.size()) unread_.emplace_back();
  RecordedHostCall& call = unread_[unreadCount_++];
  call.hostClass.assign(hostClass);
  call.operation.assign(operation);
  AssignArgs(call.args, args);
  call.query = query;
  // A reused slot may still carry true from its earlier call.
  call.failed = false;
  return &call;
}

const std::string* RecorderHost::FailureOf(std::string_view operation) const {
  auto it = failures_.find(operation);
  return it == failures_.end() ? nullptr : &it->second;
}

bool RecorderHost::CallStatic(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                              std::string& error) {
  RecordedHostCall* call = Record(hostClass, operation, args, false);
  bool ok = true;
  // A configured failure wins, and the inner bridge never sees the call. With neither a failure
  // nor an inner bridge, the call succeeds.
  if (const std::string* failure = FailureOf(operation)) {
    error = *failure;
    ok = false;
  } else if (inner_) {
    ok = inner_->CallStatic(hostClass, operation, args, error);
  }
  if (call) call->failed = !ok;
  if (ok && onCall) {
    // The hook sees the call even when it was not kept for reading.
    if (call) {
      onCall(*call);
    } else {
      // The default query and failed values fit, since only successful static calls get here.
      RecordedHostCall passing{std::string(hostClass), std::string(operation),
                               std::vector<HostArg>(args.begin(), args.end())};
      onCall(passing);
    }
  }
  return ok;
}

bool RecorderHost::QueryInt(std::string_view operation, int& result, std::string& error) {
  RecordedHostCall* call = Record({}, operation, {}, true);
  bool ok = true;
  // Failure first, then a stored answer, then the inner bridge; a query nobody can answer fails,
  // unlike a static call. Queries don't run onCall.
  if (const std::string* failure = FailureOf(operation)) {
    error = *failure;
    ok = false;
  } else if (auto it = answers_.find(operation); it != answers_.end()) {
    result = it->second;
  } else if (inner_) {
    ok = inner_->QueryInt(operation, result, error);
  } else {
    error = "the host has no answer to " + std::string(operation);
    ok = false;
  }
  if (call) call->failed = !ok;
  return ok;
}

void RecorderHost::SetInner(HostBridge* inner) {
  if (inner == inner_) return;
  // The old bridge lets go of the queue before the new one receives it, so the two never hold it
  // together through this host.
  if (inner_) inner_->AttachMessages(nullptr);
  inner_ = inner;
  if (inner_) inner_->AttachMessages(queue_);
}

void RecorderHost::Tick(double realDeltaSeconds) {
  if (inner_) inner_->Tick(realDeltaSeconds);
}

void RecorderHost::AttachMessages(HostMessageQueue* queue) {
  // Kept even without an inner bridge, so that Send works and a later SetInner can pass it on.
  queue_ = queue;
  if (inner_) inner_->AttachMessages(queue);
}

void RecorderHost::ClearAnswer(std::string_view operation) {
  if (auto it = answers_.find(operation); it != answers_.end()) answers_.erase(it);
}

void RecorderHost::Fail(std::string_view operation, std::string error) {
  failures_[std::string(operation)] = std::move(error);
}

void RecorderHost::Succeed(std::string_view operation) {
  if (auto it = failures_.find(operation); it != failures_.end()) failures_.erase(it);
}

bool RecorderHost::Send(std::string_view target, std::string_view operation, std::optional<std::string_view> text) {
  return queue_ && queue_->Push(target, operation, text);
}

void RecorderHost::MarkRead() {
  // Slots stay allocated for reuse, so a span taken earlier from Unread is overwritten by the
  // calls that follow. callCount_ isn't reset.
  unreadCount_ = 0;
  unreadDropped_ = 0;
}

std::string RecorderHost::Describe(const RecordedHostCall& call) {
  std::string out = call.operation;
  out += '(';
  for (size_t i = 0; i < call.args.size(); ++i) {
    if (i) out += ", ";
    if (const auto* text = std::get_if<std::string>(&call.args[i]))
      AppendQuoted(out, *text);
    else
      out += std::to_string(std::get<int>(call.args[i]));
  }
  out += ')';
  return out;
}

}  // namespace engine
