// The one way the game reaches the phone's host app: static operations of a named host
// class, integer queries on the running activity, and the host's messages back (through
// the HostMessageQueue the world hands the bridge). Implementations: JniHost (Android, and
// a desktop JVM in tests), the app's desktop host, and RecorderHost (tests, headless runs).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class HostMessageQueue;

// One argument of a host operation: an integer or a text (UTF-8; invalid bytes are the
// bridge's to replace, never to abort on).
using HostArg = std::variant<int, std::string>;

class HostBridge;

// Whoever has a bridge installed (the world): told when the bridge is destroyed first, so
// that it is never called again, whatever order the two are torn down in.
class HostBridgeOwner {
 public:
  virtual void ForgetBridge(HostBridge& bridge) = 0;

 protected:
  ~HostBridgeOwner() = default;
};

class HostBridge {
 public:
  HostBridge() = default;
  // A copy is not installed anywhere.
  HostBridge(const HostBridge&) {}
  HostBridge& operator=(const HostBridge&) { return *this; }
  virtual ~HostBridge() {
    if (owner_) owner_->ForgetBridge(*this);
  }

  // Set by the owner as it installs or removes the bridge; one owner at a time.
  void SetOwner(HostBridgeOwner* owner) { owner_ = owner; }
  HostBridgeOwner* owner() const { return owner_; }

  // Calls static operation `operation` of host class `hostClass` with `args` in order.
  // false with `error` set (no host, missing class or operation, a thrown host exception,
  // already cleared and described): the caller logs it with class and operation and ends
  // its own operation.
  virtual bool CallStatic(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                          std::string& error) = 0;

  // Asks the running activity for an integer ("getGGtype", "getLanguageType").
  virtual bool QueryInt(std::string_view operation, int& result, std::string& error) = 0;

  // Called once per frame on the main thread (frame step 1) before messages are delivered,
  // so an implementation can draw or tick (the desktop host needs it); default does nothing.
  virtual void Tick(double realDeltaSeconds) { (void)realDeltaSeconds; }

  // Where this bridge's host messages go: the world's queue while the bridge is installed,
  // null once it is not (replaced, or the world is gone). After null the bridge must not
  // touch the old queue again; a bridge that sends from other threads makes that hand-over
  // safe against them.
  virtual void AttachMessages(HostMessageQueue* queue) { (void)queue; }

 private:
  HostBridgeOwner* owner_ = nullptr;
};

}  // namespace engine
