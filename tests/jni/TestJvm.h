// The one Java VM of the JNI test binary (-Xcheck:jni, the host classes on its class
// path), and what it has printed, so a test can fail on a checked-JNI warning.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace testjvm {

JavaVM* Vm();
JNIEnv* Env();
// What the VM printed since the last call (its warnings go here, and to stderr).
std::string TakeOutput();

// Small JNI helpers for the tests; each leaves no local reference behind.
std::u16string StaticString(std::string_view className, const char* field);
void SetStaticString(std::string_view className, const char* field, const std::u16string* value);
void SetStaticInt(std::string_view className, const char* field, int value);
std::u16string CallStaticString(std::string_view className, const char* method);
// A new instance of the class, as a global reference.
jobject NewGlobalInstance(std::string_view className);

}  // namespace testjvm
