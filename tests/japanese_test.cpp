// Classification of documents and the Shift-JIS / EUC-JP conversions.
#include <gtest/gtest.h>

#include "classic/document.h"
#include "classic/engine/messages.h"
#include "driver/japanese.h"

namespace {

using kwilt::JapaneseCode;

TEST(JapaneseCode, Classification) {
    struct Case {
        std::string text;
        JapaneseCode code;
        kwilt::classic::Message message;
    } cases[] = {
        {"plain text\n", kwilt::ASCII, kwilt::classic::Message::CODE_ASCII},
        {"a\x80" "b", kwilt::ASCII, kwilt::classic::Message::CODE_ASCII},
        {"\xb0\xa1 x", kwilt::EUC_JP, kwilt::classic::Message::CODE_EUC},
        {"\x88\x9f\x82\xa0", kwilt::SHIFT_JIS, kwilt::classic::Message::CODE_SJIS},
        // Lead bytes of 0xE0 and above are stepped over as Shift-JIS pairs.
        {"\xe0\xa1", kwilt::SHIFT_JIS, kwilt::classic::Message::CODE_SJIS},
        {"\xe0\xa1\xb0\xa1", kwilt::EUC_JP, kwilt::classic::Message::CODE_EUC},
        // 0xA0 counts as a Shift-JIS lead byte.
        {"\xa0x", kwilt::SHIFT_JIS, kwilt::classic::Message::CODE_SJIS},
        // Half-width katakana at a boundary decides for EUC-JP.
        {"\x82\xa0\xb1", kwilt::EUC_JP, kwilt::classic::Message::CODE_EUC},
        // A lead byte just before the end is not paired with the NUL.
        {"ab\x88", kwilt::SHIFT_JIS, kwilt::classic::Message::CODE_SJIS},
    };
    for (const auto& c : cases) {
        kwilt::classic::TranslatorState st;
        std::string messages;
        st.diagnostics_capture = &messages;
        EXPECT_EQ(kwilt::classic::detect_japanese_code(st, c.text.c_str()), c.code) << c.text;
        EXPECT_EQ(messages, kwilt::classic::message_text(c.message)) << c.text;
    }
}

TEST(JapaneseCode, ScanStopsAtEmbeddedNul) {
    kwilt::classic::TranslatorState st;
    std::string messages;
    st.diagnostics_capture = &messages;
    const char text[] = "ab\0\xb0\xa1";
    EXPECT_EQ(kwilt::classic::detect_japanese_code(st, text), kwilt::ASCII);
}

TEST(JapaneseCode, CodePointExamples) {
    EXPECT_EQ(kwilt::sjis_to_euc(0x889F), 0xB0A1);
    EXPECT_EQ(kwilt::sjis_to_euc(0x82A0), 0xA4A2);
    EXPECT_EQ(kwilt::sjis_to_euc(0xE040), 0xDFA1);
    EXPECT_EQ(kwilt::euc_to_sjis(0xA4A2), 0x82A0);
    EXPECT_EQ(kwilt::euc_to_sjis(0xB0A1), 0x889F);
}

TEST(JapaneseCode, RoundTripOverJisRange) {
    // Every JIS X 0208 cell survives EUC -> SJIS -> EUC.
    for (unsigned h = 0xA1; h <= 0xFE; ++h)
        for (unsigned t = 0xA1; t <= 0xFE; ++t) {
            auto euc = static_cast<std::uint16_t>(h << 8 | t);
            EXPECT_EQ(kwilt::sjis_to_euc(kwilt::euc_to_sjis(euc)), euc) << std::hex << euc;
        }
}

TEST(JapaneseCode, BufferConversions) {
    std::string sjis = "A\x88\x9f" "b\x82\xa0";
    kwilt::buffer_sjis_to_euc(sjis.data());
    EXPECT_EQ(sjis, "A\xb0\xa1" "b\xa4\xa2");
    kwilt::buffer_euc_to_sjis(sjis.data());
    EXPECT_EQ(sjis, "A\x88\x9f" "b\x82\xa0");

    // Half-width katakana bytes are left as they are by the SJIS walk.
    std::string kana = "\xb1\xb2";
    kwilt::buffer_sjis_to_euc(kana.data());
    EXPECT_EQ(kana, "\xb1\xb2");

    // A lone lead byte before the NUL stays, and nothing past it is touched.
    char tail[] = {'x', '\x88', '\0', '\x9f', '\0'};
    kwilt::buffer_sjis_to_euc(tail);
    EXPECT_EQ(tail[1], '\x88');
    EXPECT_EQ(tail[3], '\x9f');
    char euc_tail[] = {'x', '\xb0', '\0', '\xa1', '\0'};
    kwilt::buffer_euc_to_sjis(euc_tail);
    EXPECT_EQ(euc_tail[1], '\xb0');
    EXPECT_EQ(euc_tail[3], '\xa1');
}

}  // namespace
