/*
 * Calls Java from native code and takes Java's messages in the other direction. Open finds the
 * class loader, registers the native method and keeps global references. CallStatic and QueryInt
 * then follow one pattern under mutex_: get the thread's JNIEnv, push a local frame, look the
 * method up by name, call it, and turn a pending exception into an error text. Messages from Java
 * do not pass through the object: NativeSendMessage reads the process-wide gSink under gSinkMutex,
 * so a queue must be detached before it is destroyed.
 */
#include "engine/host/jni/JniHost.h"

#include <algorithm>
#include <array>

#include "engine/host/HostMessageQueue.h"
#include "engine/host/Utf16.h"

namespace engine {

namespace {

// Where nativeSendMessage puts what Java sends: the queue of the JniHost attached last.
std::mutex gSinkMutex;
// Changes together with gSinkOwner, under gSinkMutex. The Java method is static, so a message
// brings no host object with it and the queue has to be found here.
HostMessageQueue* gSink = nullptr;
// Lets a host clear only what it attached itself: when B attached after A, destroying A leaves B's
// queue in place.
const JniHost* gSinkOwner = nullptr;

// A thread that native code attached is detached when it ends, as JNI requires.
struct ThreadAttachment {
  // Set only by JniHost::Env after it attached the thread. A thread that was already attached
  // keeps null here and is not detached, since that is up to whoever attached it.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

// Android's jni.h takes JNIEnv** where the JDK's takes void**.
template <typename Vm>
jint AttachThread(Vm* vm, JNIEnv** env) {
  // Tested at compile time. `Vm` is a template parameter so that the call that does not fit this
  // jni.h is discarded, not compiled.
  if constexpr (requires { vm->AttachCurrentThread(env, nullptr); })
    return vm->AttachCurrentThread(env, nullptr);
  else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

// Reads at most `maxUnits` UTF-16 units of `s` (one more when that would split a pair)
// and converts them; false when `s` is null or cannot be read (the exception is left
// pending for the caller).
bool ReadString(JNIEnv* env, jstring s, size_t maxUnits, std::u16string& units, std::string& out) {
  out.clear();
  if (!s) return false;
  const jsize length = env->GetStringLength(s);
  // Capping before the copy bounds the work by `maxUnits`, however long the Java string is.
  size_t take = std::min(static_cast<size_t>(length), maxUnits);
  units.resize(take);
  if (take > 0) env->GetStringRegion(s, 0, static_cast<jsize>(take), reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) return false;
  // A cut right after a high surrogate would leave half a pair, which converts to U+FFFD. With a
  // cut at 4 and 0xD83D at index 3, index 4 is read too and 5 units are converted.
  if (take < static_cast<size_t>(length) && take > 0 && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
    units.resize(take + 1);
    env->GetStringRegion(s, static_cast<jsize>(take), 1, reinterpret_cast<jchar*>(&units[take]));
    if (env->ExceptionCheck()) return false;
  }
  Utf16ToUtf8(units, out);
  return true;
}

jboolean JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring operation, jstring text) {
  // A thread's own buffers: messages come from any Java thread.
  thread_local std::u16string units;
  thread_local std::string target, op, body;
  // A name longer than the queue takes is refused there; reading one unit more than it
  // takes is enough to tell.
  const size_t nameUnits = HostMessageQueue::kMaxNameBytes + 1;
  // `units` is scratch for all three reads; each one converts its text before the next overwrites
  // it. A null object or operation answers false without reaching the queue.
  if (!ReadString(env, object, nameUnits, units, target) || !ReadString(env, operation, nameUnits, units, op))
    return JNI_FALSE;
  // Each unit is at least one byte of UTF-8: this many units fill the text cap.
  const bool hasText = ReadString(env, text, HostMessageQueue::kMaxTextBytes + 1, units, body);
  // Held through Push, so that once AttachMessages(nullptr) has returned no thread is still
  // writing to the detached queue. The conversions are done before it, which keeps the wait
  // between sending threads short.
  std::lock_guard lock(gSinkMutex);
  if (!gSink) return JNI_FALSE;
  // A null text arrives as nullopt, so the queue can tell it from an empty string.
  return gSink->Push(target, op, hasText ? std::optional<std::string_view>(body) : std::nullopt) ? JNI_TRUE : JNI_FALSE;
}

// Pops a local frame on every way out of a call.
struct LocalFrame {
  // Create the frame object only after PushLocalFrame has succeeded; otherwise the pop would
  // remove a frame that belongs to the caller.
  JNIEnv* env;
  ~LocalFrame() { env->PopLocalFrame(nullptr); }
};

void AppendJavaName(std::string& out, std::string_view binaryName) {
  // FindClass wants slashes, "com/game/Host" for "com.game.Host", while ClassLoader.loadClass
  // takes the dotted name as it is.
  for (char c : binaryName) out += c == '.' ? '/' : c;
}

std::string Where(std::string_view hostClass, std::string_view operation) {
  std::string s(hostClass);
  s += '.';
  s += operation;
  return s;
}

}  // namespace

// Takes a reference to the exception and clears it before anything else, because most JNI
// functions must not be called while one is pending. Returns true whenever something was pending,
// even if all it can say is the generic phrase.
bool JniHost::TakeException(JNIEnv* env, std::string& description) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  description = "a Java exception";
  if (!thrown) return true;
  jclass cls = env->GetObjectClass(thrown);
  jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
  // Asking for the description runs Java code that can throw in turn. That second exception is
  // dropped, so none is pending on return.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
  } else if (toString) {
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (text) {
      std::u16string units;
      // ReadString empties its output first, so after a failure the generic phrase has to be put
      // back.
      if (!ReadString(env, text, 1024, units, description)) {
        env->ExceptionClear();
        description = "a Java exception";
      }
      env->DeleteLocalRef(text);
    }
  }
  // Released by hand because a caller may have no local frame of its own, as when PushLocalFrame
  // itself failed.
  if (cls) env->DeleteLocalRef(cls);
  env->DeleteLocalRef(thrown);
  return true;
}

std::unique_ptr<JniHost> JniHost::Open(JavaVM* vm, jobject activity, std::string_view messageClass,
                                       std::string& error) {
  if (!vm) {
    error = "no Java VM";
    return nullptr;
  }
  // From here an early return destroys the host, whose destructor releases the global references
  // made so far.
  std::unique_ptr<JniHost> host(new JniHost(vm));
  JNIEnv* env = host->Env(error);
  if (!env) return nullptr;
  if (env->PushLocalFrame(16) != 0) {
    TakeException(env, error);
    return nullptr;
  }
  LocalFrame frame{env};
  if (activity) {
    host->activity_ = env->NewGlobalRef(activity);
    // The loader of the activity's own class is the app's, on Android and on a desktop JVM.
    jclass activityClass = env->GetObjectClass(activity);
    // getClassLoader belongs to java.lang.Class, so it is looked up there and called on the
    // activity's class object.
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    if (TakeException(env, error) || !getLoader) return nullptr;
    jobject loader = env->CallObjectMethod(activityClass, getLoader);
    if (TakeException(env, error)) return nullptr;
    // Java reports the bootstrap loader as null; classLoader_ then stays null and LoadClass uses
    // FindClass.
    if (loader) {
      // A local reference ends with the frame, so whatever later calls need is kept as a global
      // one.
      host->classLoader_ = env->NewGlobalRef(loader);
      jclass loaderClass = env->FindClass("java/lang/ClassLoader");
      host->loadClass_ =
          loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
      if (TakeException(env, error) || !host->loadClass_) return nullptr;
    }
  }
  jclass cls = host->LoadClass(env, messageClass, error);
  if (!cls) return nullptr;
  static const JNINativeMethod kNatives[] = {
      {const_cast<char*>("nativeSendMessage"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
       reinterpret_cast<void*>(&NativeSendMessage)},
  };
  if (env->RegisterNatives(cls, kNatives, 1) != 0) {
    TakeException(env, error);
    error = Where(messageClass, "nativeSendMessage") + ": cannot register: " + error;
    return nullptr;
  }
  host->messageClass_ = static_cast<jclass>(env->NewGlobalRef(cls));
  return host;
}

JniHost::~JniHost() {
  // Needs no JNIEnv, so it comes before the return below and happens even when the thread cannot
  // be attached.
  AttachMessages(nullptr);
  std::string error;
  JNIEnv* env = Env(error);
  if (!env) return;
  // The native method stays registered (JNI advises against unregistering): with no queue
  // attached it tells Java that nothing took the message.
  if (messageClass_) env->DeleteGlobalRef(messageClass_);
  if (classLoader_) env->DeleteGlobalRef(classLoader_);
  if (activity_) env->DeleteGlobalRef(activity_);
}

void JniHost::AttachMessages(HostMessageQueue* queue) {
  std::lock_guard lock(gSinkMutex);
  if (queue) {
    gSink = queue;
    gSinkOwner = this;
  } else if (gSinkOwner == this) {
    gSink = nullptr;
    gSinkOwner = nullptr;
  }
}

// A JNIEnv is valid only on its own thread, so it is asked of the VM for each call and not stored
// in the host.
JNIEnv* JniHost::Env(std::string& error) {
  JNIEnv* env = nullptr;
  const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_OK) return env;
  if (got == JNI_EDETACHED) {
    if (AttachThread(vm_, &env) == JNI_OK) {
      // Arms the detach at thread end. Later calls on this thread get JNI_OK from GetEnv and skip
      // this branch.
      tAttachment.vm = vm_;
      return env;
    }
    error = "cannot attach this thread to the Java VM";
    return nullptr;
  }
  error = "the Java VM does not offer JNI 1.6";
  return nullptr;
}

// Overwrites utf16_ or name_, so CallStatic puts its own text into them only after this has
// returned.
jclass JniHost::LoadClass(JNIEnv* env, std::string_view name, std::string& error) {
  jclass cls = nullptr;
  if (classLoader_) {
    utf16_.clear();
    Utf8ToUtf16(name, utf16_);
    jstring jname = env->NewString(reinterpret_cast<const jchar*>(utf16_.data()), static_cast<jsize>(utf16_.size()));
    if (TakeException(env, error)) return nullptr;
    cls = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, jname));
    env->DeleteLocalRef(jname);
  } else {
    name_.clear();
    AppendJavaName(name_, name);
    cls = env->FindClass(name_.c_str());
  }
  std::string thrown;
  if (TakeException(env, thrown) || !cls) {
    error = "no host class " + std::string(name) + (thrown.empty() ? "" : " (" + thrown + ")");
    return nullptr;
  }
  return cls;
}

bool JniHost::CallStatic(std::string_view hostClass, std::string_view operation, std::span<const HostArg> args,
                         std::string& error) {
  // Covers the whole call because the reused strings belong to one call at a time.
  // NativeSendMessage does not take this mutex, so the Java operation may send messages while it
  // runs.
  std::lock_guard lock(mutex_);
  JNIEnv* env = Env(error);
  if (!env) return false;
  // Keeps the loop below inside `values`, which has kMaxArgs slots.
  if (args.size() > kMaxArgs) {
    error = Where(hostClass, operation) + ": more than " + std::to_string(kMaxArgs) + " arguments";
    return false;
  }
  // The class, the method's strings and each text argument: all released at the end.
  if (env->PushLocalFrame(static_cast<jint>(args.size()) + 4) != 0) {
    TakeException(env, error);
    return false;
  }
  LocalFrame frame{env};
  jclass cls = LoadClass(env, hostClass, error);
  if (!cls) return false;

  // The argument types choose the Java overload: an int and a string give
  // "(ILjava/lang/String;)V". The return type is part of the lookup, so only void methods are
  // found.
  signature_ = "(";
  std::array<jvalue, kMaxArgs> values{};
  for (size_t i = 0; i < args.size(); ++i) {
    if (const int* n = std::get_if<int>(&args[i])) {
      signature_ += 'I';
      values[i].i = *n;
    } else {
      signature_ += "Ljava/lang/String;";
      Utf8ToUtf16(std::get<std::string>(args[i]), utf16_);
      // NewString copies the units, which frees utf16_ for the next argument.
      values[i].l = env->NewString(reinterpret_cast<const jchar*>(utf16_.data()), static_cast<jsize>(utf16_.size()));
      std::string thrown;
      if (TakeException(env, thrown)) {
        error = Where(hostClass, operation) + ": " + thrown;
        return false;
      }
    }
  }
  signature_ += ")V";
  name_.assign(operation);
  jmethodID method = env->GetStaticMethodID(cls, name_.c_str(), signature_.c_str());
  std::string thrown;
  if (TakeException(env, thrown) || !method) {
    // A failed lookup leaves a NoSuchMethodError pending, already cleared by now; the name with
    // its signature shows which Java declaration was expected.
    error = "host class " + std::string(hostClass) + " has no operation " + name_ + signature_;
    return false;
  }
  env->CallStaticVoidMethodA(cls, method, values.data());
  if (TakeException(env, thrown)) {
    error = Where(hostClass, operation) + " threw " + thrown;
    return false;
  }
  return true;
}

bool JniHost::QueryInt(std::string_view operation, int& result, std::string& error) {
  std::lock_guard lock(mutex_);
  if (!activity_) {
    error = "no running activity to ask " + std::string(operation);
    return false;
  }
  JNIEnv* env = Env(error);
  if (!env) return false;
  if (env->PushLocalFrame(4) != 0) {
    TakeException(env, error);
    return false;
  }
  LocalFrame frame{env};
  // The runtime class of the activity, so methods declared in the app's own subclass are found.
  jclass cls = env->GetObjectClass(activity_);
  name_.assign(operation);
  jmethodID method = env->GetMethodID(cls, name_.c_str(), "()I");
  std::string thrown;
  if (TakeException(env, thrown) || !method) {
    error = "the activity has no query " + name_ + "()I";
    return false;
  }
  const jint value = env->CallIntMethod(activity_, method);
  if (TakeException(env, thrown)) {
    error = "activity." + name_ + " threw " + thrown;
    return false;
  }
  // Written only on success; after a failure the caller's value is unchanged.
  result = value;
  return true;
}

}  // namespace engine
