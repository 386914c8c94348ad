// The phone's host through JNI: static operations of a Java host class, integer queries on
// the running activity, and the host's messages back through one native method,
//   static native boolean nativeSendMessage(String object, String operation, String text)
// (text null: none), which any Java thread may call. The same code runs on Android and on
// a desktop JVM (the tests).
//
// Text crosses as UTF-16 (NewString / GetStringRegion), never as JNI's modified UTF-8: the
// game's UTF-8 arrives in Java intact, invalid bytes as U+FFFD, and a Java string with an
// unpaired surrogate arrives as valid UTF-8. Every call runs in its own local frame, so a
// long run of calls holds no local reference; a pending Java exception is cleared and
// becomes the call's error, with the class and the operation.
//
// The host class is looked up afresh for every call, through the activity's class loader
// when there is an activity (a thread that native code attached sees only the system
// classes through FindClass on Android), else through FindClass.
#pragma once

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/host/HostBridge.h"

namespace engine {

class JniHost final : public HostBridge {
 public:
  static constexpr size_t kMaxArgs = 8;

  // `activity` (may be null: then queries fail) is the running activity; `messageClass`
  // (Java binary name, "com.game.common.VelmarMainActivity") declares nativeSendMessage,
  // which is registered on it. Null with `error` set when the class or its native method
  // cannot be found. One JniHost at a time receives messages: the latest attached.
  static std::unique_ptr<JniHost> Open(JavaVM* vm, jobject activity, std::string_view messageClass, std::string& error);
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  bool CallStatic(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                  std::string& error) override;
  bool QueryInt(std::string_view operation, int& result, std::string& error) override;
  void AttachMessages(HostMessageQueue* queue) override;

 private:
  explicit JniHost(JavaVM* vm) : vm_(vm) {}
  // The JNIEnv of the calling thread, attaching it (until it ends) when it is not.
  JNIEnv* Env(std::string& error);
  // The class named `name` (binary name, dots), as a local reference; null with `error`.
  jclass LoadClass(JNIEnv* env, std::string_view name, std::string& error);
  // Clears a pending exception and describes it ("java.lang.IllegalStateException: x").
  static bool TakeException(JNIEnv* env, std::string& description);

  JavaVM* vm_;
  jobject activity_ = nullptr;     // global reference
  jobject classLoader_ = nullptr;  // global reference: the activity's class loader
  jmethodID loadClass_ = nullptr;
  jclass messageClass_ = nullptr;  // global reference to the class whose native method is ours
  // Calls are the main thread's, but nothing breaks if another thread calls too.
  std::mutex mutex_;
  // Reused by every call.
  std::string name_, signature_;
  std::u16string utf16_;
};

}  // namespace engine
