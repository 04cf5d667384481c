// Encoding and decoding UTF-8 for the -g reading.
#include "groff/utf8.h"

namespace kwilt::groff {

void append_utf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF become U+FFFD before the branches. The branches
    // therefore see only encodable values, and the four-byte lead stays between 0xF0 and 0xF4.
    // Without this, 0xD800 would come out as ED A0 80, which utf8_length rejects.
    if (cp >= 0x110000 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// The second byte's range for each lead byte, which rules out overlong
// forms, surrogates and code points past U+10FFFF without decoding.
bool second_byte_fits(unsigned char lead, unsigned char b) {
    switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return (b & 0xC0) == 0x80;
    }
}

}  // namespace

std::size_t utf8_length(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF give 0. A continuation byte cannot start a
    // sequence, and 0xC0 or 0xC1 could only start an overlong two-byte form.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // The length is checked before any continuation byte is read, so s[i + 1] is in range when
    // second_byte_fits sees it.
    if (n == 0 || i + n > s.size()) return 0;
    if (!second_byte_fits(c, static_cast<unsigned char>(s[i + 1]))) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

char32_t decode_utf8(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = utf8_length(s, i);
    if (n <= 1) {
        ++i;
        return c;
    }
    // 0x7F >> n keeps the lead byte's payload bits: 5 for n = 2, 4 for n = 3 and 3 for n = 4. For
    // example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

}  // namespace kwilt::groff
