// The test binary's entry: GoogleTest, then, in the sanitizer build, the leak check while
// every thread is still idle.
//
// At exit the leak checker stops every thread to read its stack. With the GL driver's and
// SDL's threads still up (the render tests keep their context to the end) the checker has
// crashed there ("Tracer caught signal 11") while every test had passed. Checking here,
// before any exit handler runs, sees the same memory, since statics are still alive and
// reachable, without racing the libraries' own teardown.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define BRISKO_EARLY_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISKO_EARLY_LEAK_CHECK 1
#endif
#endif

#ifdef BRISKO_EARLY_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
#ifdef BRISKO_EARLY_LEAK_CHECK
  // Ends the process with the checker's exit code when it finds a leak; the end-of-process
  // check is then skipped.
  __lsan_do_leak_check();
#endif
  return result;
}
