// Japanese code handling: each document is classified as Shift-JIS, EUC-JP
// or ASCII; the classic translator always sees EUC-JP, and the output of a
// Japanese document is written back in Shift-JIS.
#include "driver/japanese.h"

#include <cstring>

namespace kwilt {

namespace {

unsigned char byte(const char* p) { return static_cast<unsigned char>(*p); }

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_euc_lead(unsigned char b) { return b >= 0xA1; }

// Steps over the blocks of 64 bytes below 0x80 that start the text, which
// the classification passes without a look (most documents are all ASCII).
// A block holding the NUL is not stepped over.
const char* skip_ascii_blocks(const char* p) {
    constexpr std::size_t BLOCK = 64;
    std::size_t length = std::strlen(p);
    std::size_t i = 0;
    for (; i + BLOCK <= length; i += BLOCK) {
        unsigned char any = 0;
        for (std::size_t j = 0; j < BLOCK; ++j) any |= static_cast<unsigned char>(p[i + j]);
        if (any & 0x80) break;
    }
    return p + i;
}

}  // namespace

JapaneseCode classify_japanese_code(const char* buffer) {
    bool high_seen = false;
    const char* p = skip_ascii_blocks(buffer);
    while (*p) {
        unsigned char b = byte(p);
        if (b <= 0x80) {
            ++p;
            continue;
        }
        high_seen = true;
        if ((b >= 0x81 && b <= 0xA0) || (b >= 0xE0 && b <= 0xFC)) {
            // A lead byte right before the NUL is not paired with it.
            if (p[1] == '\0') break;
            p += 2;
            continue;
        }
        return EUC_JP;
    }
    return high_seen ? SHIFT_JIS : ASCII;
}

std::uint16_t sjis_to_euc(std::uint16_t code) {
    unsigned h = code >> 8;
    unsigned t = code & 0xFF;
    if (h >= 0xE0) h -= 0x40;
    h = 2 * h - 0xE1;
    if (t > 0x7F) t -= 1;
    if (t > 0x9D) {
        h += 1;
        t -= 0x7D;
    } else {
        t -= 0x1F;
    }
    return static_cast<std::uint16_t>(((h * 256 + t) | 0x8080) & 0xFFFF);
}

std::uint16_t euc_to_sjis(std::uint16_t code) {
    unsigned c = code & 0x7F7F;
    unsigned h = c >> 8;
    unsigned t = c & 0xFF;
    t += (h & 1) ? 0x1F : 0x7D;
    if (t >= 0x7F) t += 1;
    // 16-bit unsigned arithmetic: a high byte below 0x21 wraps around.
    h = ((h - 0x21) & 0xFFFF) / 2 + 0x81;
    if (h >= 0xA0) h += 0x40;
    return static_cast<std::uint16_t>((h * 256 + t) & 0xFFFF);
}

namespace {

// Converts the pairs whose lead byte `is_lead` accepts; a lead byte right
// before the NUL is left alone.
template <typename IsLead, typename Convert>
char* convert_pairs(char* buffer, IsLead is_lead, Convert convert) {
    char* p = buffer;
    while (*p) {
        unsigned char b = byte(p);
        if (!is_lead(b) || p[1] == '\0') {
            ++p;
            continue;
        }
        std::uint16_t code = convert(static_cast<std::uint16_t>(b << 8 | byte(p + 1)));
        p[0] = static_cast<char>(code >> 8);
        p[1] = static_cast<char>(code & 0xFF);
        p += 2;
    }
    return buffer;
}

}  // namespace

char* buffer_sjis_to_euc(char* buffer) { return convert_pairs(buffer, is_sjis_lead, sjis_to_euc); }

char* buffer_euc_to_sjis(char* buffer) { return convert_pairs(buffer, is_euc_lead, euc_to_sjis); }

}  // namespace kwilt
