// Counts every heap allocation of the process, for the whole-run checks. Include it in
// exactly one source file of an executable: it replaces the global operator new.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <new>

namespace allocation_counter {
inline std::size_t count = 0;
// While set, each allocation prints a backtrace to stderr (finding a stray allocation).
inline bool trace = false;

inline void* Allocate(std::size_t size) {
  ++count;
  if (trace) {
    trace = false;  // backtrace itself allocates
    void* frames[16];
    int n = backtrace(frames, 16);
    backtrace_symbols_fd(frames, n, 2);
    trace = true;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace allocation_counter

void* operator new(std::size_t size) { return allocation_counter::Allocate(size); }
void* operator new[](std::size_t size) { return allocation_counter::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
