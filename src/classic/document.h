// One document's way through the classic translation: classified (the
// verdict reported), converted from Shift-JIS to EUC-JP, translated, and
// its output converted back when it held Japanese text.
#pragma once

#include <string>

#include "classic/engine/state.h"
#include "driver/japanese.h"

namespace kwilt::classic {

// Classifies the NUL-terminated text and reports the verdict.
JapaneseCode detect_japanese_code(TranslatorState& st, const char* buffer);

// The per-document path between loading and writing: classifies the
// loaded document, converts Shift-JIS to EUC-JP, translates it into output
// and converts the output back when the document held Japanese text.
JapaneseCode convert_document(TranslatorState& st, std::string& input, std::string& output);

}  // namespace kwilt::classic
