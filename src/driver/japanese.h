// Japanese codes, shared by both translations: a document's text is
// classified as Shift-JIS, EUC-JP or ASCII (-g then converts it to UTF-8),
// and the classic translation converts Shift-JIS to EUC-JP for its
// translator and the output back.
#pragma once

#include <cstdint>

namespace kwilt {

enum JapaneseCode : int {
    SHIFT_JIS = 0,
    EUC_JP = 1,
    ASCII = 2,
};

// Classifies the NUL-terminated text.
JapaneseCode classify_japanese_code(const char* buffer);
std::uint16_t sjis_to_euc(std::uint16_t code);
std::uint16_t euc_to_sjis(std::uint16_t code);
// In-place conversions of a NUL-terminated text, up to its first NUL.
char* buffer_sjis_to_euc(char* buffer);
char* buffer_euc_to_sjis(char* buffer);

}  // namespace kwilt
