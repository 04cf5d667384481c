// Every message the classic translation writes to standard error, the
// translator's and its run's, named in one table with its text. The texts
// are part of the behaviour: a conversion (%s, %c, %d, %zu) takes the next
// argument.
// Messages go out through report, to standard error or, when the state has
// a capture (tests), into it; the run goes on unless the caller ends it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "classic/engine/state.h"

namespace kwilt::classic {

enum class Message : unsigned char {
    // Text and escapes.
    FONT_UNKNOWN,
    STRING_ESCAPE,
    SPECIAL_CHARACTER,
    ESCAPE_UNKNOWN,
    // Requests.
    REQUEST_UNKNOWN,
    STRING_UNKNOWN,
    RE_WITHOUT_RS,
    AMOUNT_SUSPECT,
    UNIT_UNKNOWN,
    // Equations and definitions.
    LINEUP_IGNORED,
    DEFINE_UNCLOSED,
    ILLEGAL_NAME,
    TOO_MANY_DEFINES,
    TOO_MANY_MACROS,
    EXPANSION_LIMIT,
    // Tables.
    TABLE_WARNING,
    TABLE_END_OUTSIDE,
    TABLE_NO_FORMAT,
    TABLE_UNEXPECTED_END,
    TABLE_UNFINISHED,
    // The finished LaTeX.
    TEX_COMMAND_AS_TEXT,
    // The run: codes, options, loading, output (run.cpp, document.cpp).
    CODE_ASCII,
    CODE_EUC,
    CODE_SJIS,
    UNKNOWN_FLAG,
    CANNOT_OPEN,
    TOO_LARGE,
    NO_SCRATCH,
    CANNOT_READ_STDIN,
    CANNOT_WRITE,
    NO_BUFFERS,
    OUT_OF_MEMORY,
};

// One argument of a message: a text, or a number that %c writes as a byte
// and %d or %zu in decimal.
class MessageArg {
  public:
    MessageArg(std::string_view text) : text_(text), is_text_(true) {}
    MessageArg(const char* text) : MessageArg(std::string_view(text)) {}
    MessageArg(const std::string& text) : MessageArg(std::string_view(text)) {}
    MessageArg(char byte) : number_(static_cast<unsigned char>(byte)) {}
    MessageArg(unsigned char byte) : number_(byte) {}
    MessageArg(int number) : number_(number) {}
    MessageArg(std::size_t number) : number_(static_cast<long long>(number)) {}

    std::string_view text() const { return text_; }
    long long number() const { return number_; }
    bool is_text() const { return is_text_; }

  private:
    std::string_view text_;
    long long number_ = 0;
    bool is_text_ = false;
};

using MessageArgs = std::initializer_list<MessageArg>;

// The message with its arguments, as it is written.
std::string message_text(Message id, MessageArgs args = {});
// Writes the message to the state's capture or to standard error.
void report(TranslatorState& st, Message id, MessageArgs args = {});
// Writes the message to standard error; it allocates nothing, so it serves
// when memory has run out.
void report(Message id, MessageArgs args = {});

}  // namespace kwilt::classic
