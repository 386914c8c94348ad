// Text across the Java boundary. JNI's own "modified UTF-8" differs from UTF-8 (NUL and
// characters past U+FFFF are written differently), so text crosses as UTF-16 and is
// converted here. Neither direction rejects input: what is not well formed becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 to UTF-16; each ill-formed sequence (a stray or missing continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD per maximal
// invalid subpart, as Unicode recommends. `out` is replaced, its storage reused.
void Utf8ToUtf16(std::string_view in, std::u16string& out);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. `out` is replaced.
void Utf16ToUtf8(std::u16string_view in, std::string& out);

}  // namespace engine
