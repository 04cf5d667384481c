// The classic translation of one loaded document, between the shared code
// conversion and the translator: the translator always sees EUC-JP.
#include "classic/document.h"

#include "classic/engine/engine.h"

namespace kwilt::classic {

JapaneseCode detect_japanese_code(TranslatorState& st, const char* buffer) {
    JapaneseCode code = classify_japanese_code(buffer);
    report(st, code == EUC_JP      ? Message::CODE_EUC
               : code == SHIFT_JIS ? Message::CODE_SJIS
                                   : Message::CODE_ASCII);
    return code;
}

JapaneseCode convert_document(TranslatorState& st, std::string& input, std::string& output) {
    st.expansion_bytes = 0;
    JapaneseCode code = detect_japanese_code(st, input.c_str());
    if (code == SHIFT_JIS) buffer_sjis_to_euc(input.data());
    output.clear();
    translate(st, input.c_str(), output, DOCUMENT);
    defuse_tex_commands(st, output);
    if (code != ASCII) buffer_euc_to_sjis(output.data());
    return code;
}

}  // namespace kwilt::classic
