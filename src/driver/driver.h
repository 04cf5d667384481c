// The command driver: options, loading of documents, the LaTeX frame, and
// the Japanese code handling around each document's translation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "classic/engine/engine.h"

namespace kwilt {

enum JapaneseCode : int {
    SHIFT_JIS = 0,
    EUC_JP = 1,
    ASCII = 2,
};

// Classifies the NUL-terminated text and reports the verdict.
JapaneseCode detect_japanese_code(classic::TranslatorState& st, const char* buffer);
// The same classification, without the report.
JapaneseCode classify_japanese_code(const char* buffer);
std::uint16_t sjis_to_euc(std::uint16_t code);
std::uint16_t euc_to_sjis(std::uint16_t code);
// In-place conversions of a NUL-terminated text, up to its first NUL.
char* buffer_sjis_to_euc(char* buffer);
char* buffer_euc_to_sjis(char* buffer);

// The per-document path between loading and writing: classifies the
// loaded document, converts Shift-JIS to EUC-JP, translates it into output
// and converts the output back when the document held Japanese text.
JapaneseCode convert_document(classic::TranslatorState& st, std::string& input, std::string& output);

// Reads the stream to its end into buffer (at most MAXLEN bytes). Returns
// false when the document is too large to be accepted.
bool load_document(std::FILE* stream, std::string& buffer);

// Copies the first stream to the second until its end or until `limit`
// bytes have been copied; on failure errno tells why.
enum class CopyResult { COPIED, READ_FAILED, WRITE_FAILED };
CopyResult copy_stream(std::FILE* from, std::FILE* to, std::size_t limit);

// A loaded document as the -g reading takes it: UTF-8 as it is (stray
// bytes as Latin-1), EUC-JP and Shift-JIS converted to UTF-8, anything
// else read as a single-byte code.
std::string groff_input_text(std::string bytes);

// True when the command line asks for the -g reading.
bool asks_for_groff_reading(int argc, char** argv);

// The -g run: every document read as groff reads it, one LaTeX2e document
// out. It reads the whole command line itself.
int run_groff_reading(int argc, char** argv);

// Runs kwilt with the given arguments; returns the exit status.
int run_kwilt(int argc, char** argv);

}  // namespace kwilt
