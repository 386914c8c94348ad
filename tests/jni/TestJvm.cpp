/*
 * Starts one Java VM before the first test and shuts it down after the last, and gives the tests
 * short calls into it. The VM prints through a hook that copies its text to stderr and into a
 * buffer, which TakeOutput hands over and empties. The helpers look up a class and member afresh
 * on each call, use the environment of the thread that started the VM, and release their local
 * references. They must therefore run on that thread, between the environment's SetUp and
 * TearDown.
 */
#include "tests/jni/TestJvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace testjvm {

namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
// The VM may print from any of its threads while a test takes the text.
std::mutex gOutputMutex;
std::string gOutput;

jint JNICALL Print(FILE* stream, const char* format, va_list args) {
  char buffer[4096];
  // vsnprintf uses up the list it is given, so it works on a copy and the caller's list stays
  // intact.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n > 0) {
    std::fputs(buffer, stream ? stream : stderr);
    std::lock_guard lock(gOutputMutex);
    // vsnprintf returns the full length even when it had to cut. For a text of 5,000 bytes, the
    // 4,095 that fit are appended.
    gOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return n;
}

std::string SlashName(std::string_view className) {
  std::string s(className);
  for (char& c : s)
    if (c == '.') c = '/';
  return s;
}

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + BRISKO_HOST_JAVA_CLASSES;
    // The first option points into classPath, which must stay alive until the VM is created. The
    // "vfprintf" entry passes the print hook.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xss1m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&Print)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the VM does not know makes the start fail, so the tests cannot run without the
    // checks they rely on.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK) << "cannot start a Java VM";
    gEnv = static_cast<JNIEnv*>(env);
  }
  void TearDown() override {
    if (gVm) gVm->DestroyJavaVM();
    gVm = nullptr;
    gEnv = nullptr;
  }
};

// Runs during static initialization, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Checked JNI wants every call that can throw to be followed by a check.
void Check() {
  if (gEnv->ExceptionCheck()) {
    gEnv->ExceptionDescribe();
    gEnv->ExceptionClear();
  }
}

jclass Class(std::string_view className) {
  // FindClass wants slashes: "java.lang.String" is looked up as "java/lang/String". The caller
  // must delete the returned local reference.
  jclass c = gEnv->FindClass(SlashName(className).c_str());
  if (!c) {
    gEnv->ExceptionDescribe();
    gEnv->ExceptionClear();
  }
  return c;
}

std::u16string Read(jstring s) {
  // Keeps a Java null distinguishable from an empty string in comparisons.
  if (!s) return u"<null>";
  std::u16string out(static_cast<size_t>(gEnv->GetStringLength(s)), u'\0');
  gEnv->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
  Check();
  return out;
}

}  // namespace

JavaVM* Vm() { return gVm; }
JNIEnv* Env() { return gEnv; }

std::string TakeOutput() {
  std::lock_guard lock(gOutputMutex);
  return std::exchange(gOutput, {});
}

std::u16string StaticString(std::string_view className, const char* field) {
  jclass c = Class(className);
  jfieldID f = gEnv->GetStaticFieldID(c, field, "Ljava/lang/String;");
  Check();
  auto s = static_cast<jstring>(gEnv->GetStaticObjectField(c, f));
  std::u16string out = Read(s);
  if (s) gEnv->DeleteLocalRef(s);
  gEnv->DeleteLocalRef(c);
  return out;
}

void SetStaticString(std::string_view className, const char* field, const std::u16string* value) {
  jclass c = Class(className);
  jfieldID f = gEnv->GetStaticFieldID(c, field, "Ljava/lang/String;");
  Check();
  // A null pointer stores a Java null in the field, while an empty string stores an empty Java
  // string.
  jstring s = value ? gEnv->NewString(reinterpret_cast<const jchar*>(value->data()), static_cast<jsize>(value->size()))
                    : nullptr;
  Check();
  gEnv->SetStaticObjectField(c, f, s);
  if (s) gEnv->DeleteLocalRef(s);
  gEnv->DeleteLocalRef(c);
}

void SetStaticInt(std::string_view className, const char* field, int value) {
  jclass c = Class(className);
  jfieldID f = gEnv->GetStaticFieldID(c, field, "I");
  Check();
  gEnv->SetStaticIntField(c, f, value);
  gEnv->DeleteLocalRef(c);
}

std::u16string CallStaticString(std::string_view className, const char* method) {
  jclass c = Class(className);
  jmethodID m = gEnv->GetStaticMethodID(c, method, "()Ljava/lang/String;");
  Check();
  auto s = static_cast<jstring>(gEnv->CallStaticObjectMethod(c, m));
  Check();
  std::u16string out = Read(s);
  if (s) gEnv->DeleteLocalRef(s);
  gEnv->DeleteLocalRef(c);
  return out;
}

jobject NewGlobalInstance(std::string_view className) {
  jclass c = Class(className);
  jmethodID init = gEnv->GetMethodID(c, "<init>", "()V");
  Check();
  jobject local = gEnv->NewObject(c, init);
  Check();
  // The global reference stays valid after the local one is deleted. The caller owns it and must
  // call DeleteGlobalRef.
  jobject global = gEnv->NewGlobalRef(local);
  gEnv->DeleteLocalRef(local);
  gEnv->DeleteLocalRef(c);
  return global;
}

}  // namespace testjvm
