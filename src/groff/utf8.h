// UTF-8, the -g reading's one text code: every layer and the run encode
// and decode characters with these, so malformed bytes read the same
// everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwilt::groff {

// Appends the character; one beyond Unicode's range or a surrogate becomes
// U+FFFD, so no text is dropped.
void append_utf8(std::string& out, char32_t cp);

// The length of the well-formed UTF-8 sequence at s[i] (i < s.size()), or 0
// when there is none. Overlong forms, surrogates and code points past
// U+10FFFF are not well formed: an overlong backslash must not pass for
// the character it spells.
std::size_t utf8_length(std::string_view s, std::size_t i);

// Decodes the character at s[i] (i < s.size()) and moves i past it; a byte
// that starts no well-formed character reads as itself (as Latin-1) and
// moves i by one.
char32_t decode_utf8(std::string_view s, std::size_t& i);

}  // namespace kwilt::groff
