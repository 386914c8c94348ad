#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Compat.h"

namespace {

std::string Std(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ByPrintf(float v) {
  char buf[64];
  auto r = engine::compat::FloatToCharsByPrintf(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc{});
  return std::string(buf, r.ptr);
}

}  // namespace

// The browser build writes floats into the log (and so into snapshots) through the printf
// fallback; it must write what the desktop's std::to_chars writes, or the two runs differ.
TEST(Compat, FloatFallbackWritesWhatToCharsWrites) {
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.5f,
                         0.1f,
                         1.0f / 3.0f,
                         0.05f,
                         123456.0f,
                         1e6f,
                         1234567.0f,
                         1e10f,
                         0.0001f,
                         0.001f,
                         1e-5f,
                         3.14159f,
                         1.2f,
                         0.75f,
                         16.6667f,
                         100.0f,
                         1e-38f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity()};
  for (float v : cases) EXPECT_EQ(ByPrintf(v), Std(v)) << "value " << static_cast<double>(v);
  // A sweep of game-like values: time scales, positions, angles.
  for (int i = -2000; i <= 2000; ++i) {
    const float v = static_cast<float>(i) * 0.0137f;
    ASSERT_EQ(ByPrintf(v), Std(v)) << "value " << static_cast<double>(v);
  }
}

TEST(Compat, FloatFallbackRefusesTooSmallABuffer) {
  char buf[3];
  auto r = engine::compat::FloatToCharsByPrintf(buf, buf + sizeof buf, 0.123f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

// The browser build reads the command line's, the scripts' and the tier table's numbers
// through the strtod fallback: it must accept and refuse what std::from_chars does, and
// stop where it stops.
template <typename F>
void ExpectReadsLikeFromChars() {
  const char* cases[] = {"0",     "1.5",   "-2.25",  "0.016666666666666666",
                         "1e3",   "1E-3",  ".5",     "5.",
                         "12abc", "",      "-",      "+1",
                         " 1",    "0x10",  "inf",    "-inf",
                         "nan",   "1e999", "1e-999", "abc",
                         "3.0.1", "--1",   "1e50",   "0.1"};
  for (const char* text : cases) {
    const std::string s(text);
    F a = 42, b = 42;
    const auto ra = std::from_chars(s.data(), s.data() + s.size(), a);
    const auto rb = engine::compat::FloatFromCharsByStrtod(s.data(), s.data() + s.size(), b);
    EXPECT_EQ(rb.ec, ra.ec) << "'" << s << "'";
    if (ra.ec != std::errc{}) continue;
    EXPECT_EQ(rb.ptr - s.data(), ra.ptr - s.data()) << "'" << s << "'";
    if (!std::isnan(a)) {
      EXPECT_EQ(b, a) << "'" << s << "'";
    }
  }
}

TEST(Compat, DecimalFallbackReadsWhatFromCharsReads) {
  ExpectReadsLikeFromChars<double>();
  ExpectReadsLikeFromChars<float>();
}
