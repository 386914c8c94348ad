// The few standard-library names whose home differs between the desktop's libstdc++ and
// the older libc++ of the browser build: shared code reaches them through this header.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine::compat {

#if __has_include(<coroutine>)
template <typename Promise = void>
using coroutine_handle = std::coroutine_handle<Promise>;
using std::suspend_always;
#else
template <typename Promise = void>
using coroutine_handle = std::experimental::coroutine_handle<Promise>;
using std::experimental::suspend_always;
#endif

// What std::to_chars writes for a float, built from printf for the older library, which
// has no floating-point to_chars: the shortest digits that read back as the same float,
// plain or with an exponent, whichever is shorter (plain on a tie).
inline std::to_chars_result FloatToCharsByPrintf(char* first, char* last, float value) {
  char sci[40], plain[64];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    float back = 0;
    if (std::sscanf(sci, "%g", &back) == 1 && back == value) break;
  }
  int n = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
  const char* e = sci;
  while (*e && *e != 'e') ++e;
  const int exponent = *e ? std::atoi(e + 1) : 0;
  const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
  const int p = std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
  const char* text = sci;
  if (p > 0 && p <= n) {
    text = plain;
    n = p;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  for (int i = 0; i < n; ++i) first[i] = text[i];
  return {first + n, std::errc{}};
}

inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
#if !defined(_LIBCPP_VERSION) || defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return FloatToCharsByPrintf(first, last, value);
#endif
}

// std::to_chars for any number the game writes: integers as they are, floats as above.
template <typename N>
std::to_chars_result ToChars(char* first, char* last, N value) {
  if constexpr (std::is_floating_point_v<N>) {
    return FloatToChars(first, last, static_cast<float>(value));
  } else {
    return std::to_chars(first, last, value);
  }
}

// What std::from_chars reads for a float or a double, built from strtof/strtod for the
// older library: no leading space or '+', no hexadecimal, "inf" and "nan" read, out of
// range when the value does not fit (too large or too small to be told from zero).
template <typename F>
std::from_chars_result FloatFromCharsByStrtod(const char* first, const char* last, F& value) {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  // "0x10" is a zero followed by other text, not sixteen.
  if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
  const std::string text(first, last);  // strtod needs the end marked
  char* end = nullptr;
  errno = 0;
  F v;
  if constexpr (std::is_same_v<F, float>) {
    v = std::strtof(text.c_str(), &end);
  } else {
    v = std::strtod(text.c_str(), &end);
  }
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc{}};
}

// std::from_chars for the numbers the game reads (integers, float, double).
template <typename N>
std::from_chars_result FromChars(const char* first, const char* last, N& value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<N>) {
    return FloatFromCharsByStrtod(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine::compat
