// The host of tests and headless runs: it records every call and query (operation and
// arguments, in order), answers queries from its settings, fails the operations it is told
// to fail, and sends host messages for a test through the queue the world attached. It
// can also sit in front of another bridge (the desktop host) and pass each call on, so a
// windowed run records the same calls as a headless one.
//
// Recording reuses its slots: a run that never reads them (an hour's headless run) keeps
// the first kMaxUnread and counts the rest, without touching the heap per call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

namespace engine {

struct RecordedHostCall {
  std::string hostClass;  // empty for a query on the activity
  std::string operation;
  std::vector<HostArg> args;
  bool query = false;
  bool failed = false;
};

class RecorderHost final : public HostBridge {
 public:
  static constexpr size_t kMaxUnread = 4096;

  RecorderHost() = default;
  // Passes every call and query on to `inner` after recording it (not owned; may be null).
  explicit RecorderHost(HostBridge* inner) : inner_(inner) {}
  // The bridge behind this one (null: none); it gets this one's message queue.
  void SetInner(HostBridge* inner);
  HostBridge* inner() const { return inner_; }

  bool CallStatic(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                  std::string& error) override;
  bool QueryInt(std::string_view operation, int& result, std::string& error) override;
  void Tick(double realDeltaSeconds) override;
  void AttachMessages(HostMessageQueue* queue) override;

  // --- Settings ------------------------------------------------------------------------
  // The answer to query `operation` ("getGGtype"); a query with none set goes to the
  // inner bridge, or fails when there is none.
  void SetAnswer(std::string_view operation, int value) { answers_[std::string(operation)] = value; }
  void ClearAnswer(std::string_view operation);
  // Calls and queries of `operation` fail with `error` until Succeed(operation).
  void Fail(std::string_view operation, std::string error = "the host failed");
  void Succeed(std::string_view operation);
  // Runs after each recorded call that succeeded: a test's stand-in for the host's reply
  // (send onVideoShow after showVideo, ...).
  std::function<void(const RecordedHostCall&)> onCall;

  // --- Messages ------------------------------------------------------------------------
  // Sends a host message as the phone would, into the attached queue; false when none is
  // attached or the queue refused it.
  bool Send(std::string_view target, std::string_view operation, std::optional<std::string_view> text = {});

  // --- What was recorded ---------------------------------------------------------------
  // Calls and queries since the last MarkRead, oldest first.
  std::span<const RecordedHostCall> Unread() const { return {unread_.data(), unreadCount_}; }
  // Calls past kMaxUnread since the last MarkRead, not kept.
  uint64_t UnreadDropped() const { return unreadDropped_; }
  void MarkRead();
  // Every call and query since the start.
  uint64_t CallCount() const { return callCount_; }

  // "showVideo()", "showNative(10, 20, 3)", "androidToast(\"hi\")": how logs and
  // snapshots show a call (texts JSON-quoted, their bytes as they are).
  static std::string Describe(const RecordedHostCall& call);

 private:
  RecordedHostCall* Record(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                           bool query);
  const std::string* FailureOf(std::string_view operation) const;

  HostBridge* inner_ = nullptr;
  HostMessageQueue* queue_ = nullptr;
  std::map<std::string, int, std::less<>> answers_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::vector<RecordedHostCall> unread_;
  size_t unreadCount_ = 0;
  uint64_t unreadDropped_ = 0;
  uint64_t callCount_ = 0;
};

}  // namespace engine
