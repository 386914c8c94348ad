#include <gtest/gtest.h>

#include <string>

#include "engine/host/Utf16.h"

using namespace engine;

TEST(Utf16, Utf8BecomesUtf16WithEachBadSubpartReplacedOnce) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xe4\xb8\xad\xe6\x96\x87", u"中文"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xff", u"\uFFFD"},
      {"\x80\x80", u"\uFFFD\uFFFD"},  // stray continuation bytes, one each
      {"\xe4\xb8"
       "a",
       u"\uFFFDa"},                                       // a cut sequence is one subpart
      {"\xe4\xb8", u"\uFFFD"},                            // ... also at the end
      {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong: the lead is never valid
      {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xf0\x9f\x98", u"\uFFFD"},
  };
  std::u16string out = u"left over";
  for (const Case& c : cases) {
    Utf8ToUtf16(c.in, out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(Utf16, Utf16BecomesUtf8WithUnpairedSurrogatesReplaced) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {u"中文\U0001F600", "\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80"},
      {std::u16string(u"a\xD83D"), "a\xef\xbf\xbd"},                            // high surrogate at the end
      {std::u16string(u"\xDE00z"), "\xef\xbf\xbdz"},                            // low surrogate alone
      {std::u16string(u"\xD83D\xD83D\xDE00"), "\xef\xbf\xbd\xf0\x9f\x98\x80"},  // high, then a pair
      {std::u16string(u"n\0l", 3), std::string("n\0l", 3)},
      {u"", ""},
  };
  std::string out = "left over";
  for (const Case& c : cases) {
    Utf16ToUtf8(c.in, out);
    EXPECT_EQ(out, c.out);
  }
}
