// The message table and the one path every message takes. The formatting
// is done here, not by printf: each conversion takes the next argument, and
// an argument that does not fit its conversion is written as it is.
#include "classic/engine/messages.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>

namespace kwilt::classic {

namespace {

// Looks each message up by its id in a text table whose order is checked at compile time, then
// formats it with format_message. format_message walks the text and hands literal runs and
// converted arguments, in order, to a callback. message_text collects the pieces into a string,
// report with a state sends that string to the capture or standard error, and report without a
// state writes each piece to standard error as it comes. Every piece taken from an argument passes
// through put_shown first.
struct MessageEntry {
    Message id;
    const char* text;
};

// Each entry must sit at the index equal to its id's value, because format_message indexes by id
// with no search.
constexpr MessageEntry message_table[] = {
    {Message::FONT_UNKNOWN, "I do not understand \\f%c yet\n"},
    {Message::STRING_ESCAPE, "I am not prepared to handle \\*( cases\n"},
    {Message::SPECIAL_CHARACTER, "I am not prepared to handle \\(%s\n"},
    {Message::ESCAPE_UNKNOWN, "I am not prepared to handle \\%c\n"},
    {Message::REQUEST_UNKNOWN, "I cannot translate troff macro %s\n"},
    {Message::STRING_UNKNOWN, "I do not understand .ds %s\n"},
    {Message::RE_WITHOUT_RS, ".RS with no matching .RE\n"},
    {Message::AMOUNT_SUSPECT, "Suspect problem in parsing %s, unit used is %c\n"},
    {Message::UNIT_UNKNOWN, "unknown units %c, using default units\n"},
    {Message::LINEUP_IGNORED, "lineups are ignored\n"},
    {Message::DEFINE_UNCLOSED, "WARNING: missing right delimiter in define, define=%s\n"},
    {Message::ILLEGAL_NAME, "illegal TeX macro, %s, replacing it\n"},
    {Message::TOO_MANY_DEFINES, "Too many defines. MAXDEF=%d\n"},
    {Message::TOO_MANY_MACROS, "Too many .de's. MAXDEF=%d\n"},
    {Message::EXPANSION_LIMIT,
     "kwilt: replaced macros and defines expand to more than %zu bytes in one document\n"},
    {Message::TABLE_WARNING,
     "I am not very good at tables\n"
     "I can only do very simple ones. You may need to check what I've done\n"},
    {Message::TABLE_END_OUTSIDE,
     "Oops! I goofed. I told you I am not very good at tables.\n"
     "I have encountered a table end but I am not in table mode\n"},
    {Message::TABLE_NO_FORMAT,
     "Sorry, I cannot do tables without a format line\n"
     "Doing plain translation of table, lines will be commented\n"
     "You need to fix it yourself\n"},
    {Message::TABLE_UNEXPECTED_END,
     "Oops! I goofed. I told I you I am not very good at tables\n"
     "I've encountered an unexpected end for the table\n"
     "You need to fix it yourself\n"},
    {Message::TABLE_UNFINISHED,
     "Oops! I goofed. I told I you I am not very good at tables\n"
     "File ended and I haven't finished the table!\n"
     "You need to fix it yourself\n"},
    {Message::TEX_COMMAND_AS_TEXT,
     "kwilt: %s written as text: TeX must not run programs or write files for a document\n"},
    {Message::CODE_ASCII, "Code : ASCII\n"},
    {Message::CODE_EUC, "Code : EUC-Japan\n"},
    {Message::CODE_SJIS, "Code : SHIFT-JIS\n"},
    {Message::UNKNOWN_FLAG, "kwilt: unknown flag -%c\n"},
    {Message::CANNOT_OPEN, "kwilt: Cannot open %s\n"},
    {Message::TOO_LARGE, "Sorry: document is too large\n"},
    {Message::NO_SCRATCH, "kwilt: Cannot open scratch file [%s]\n"},
    {Message::CANNOT_READ_STDIN, "kwilt: cannot read standard input: %s\n"},
    {Message::CANNOT_WRITE, "kwilt: cannot write output: %s\n"},
    {Message::NO_BUFFERS,
     "kwilt: Cannot malloc() internal buffer space\nNeed two arrays of %d characters each\n"},
    {Message::OUT_OF_MEMORY, "kwilt: out of memory\n"},
};

// The table is in the order of the names, so a name is its own index.
constexpr bool in_order() {
    for (std::size_t i = 0; i < std::size(message_table); ++i)
        if (static_cast<std::size_t>(message_table[i].id) != i) return false;
    return true;
}
// Also ties the table's size to the last name, so a Message added without an entry, or out of
// place, stops the build.
static_assert(in_order() && std::size(message_table) == std::size_t(Message::OUT_OF_MEMORY) + 1);

// A piece of the input inside a message: control bytes other than line
// ends and tabs are shown as \x1B and the like, so a document cannot send
// the terminal its own commands.
template <typename Put>
void put_shown(std::string_view text, Put put) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // run marks the start of the pending printable bytes; they are flushed before each escaped
    // byte. Example: "a", 0x07, "b" gives the pieces "a", "\x07" and "b".
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so two-byte characters stay whole.
        if ((c >= 0x20 && c != 0x7F) || c == '\n' || c == '\t') continue;
        put(text.substr(run, i - run));
        const char shown[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
        put(std::string_view(shown, 4));
        run = i + 1;
    }
    // The last run, possibly empty.
    put(text.substr(run));
}

// Hands the pieces of the message to put, in order.
template <typename Put>
void format_message(Message id, MessageArgs args, Put put) {
    std::string_view text = message_table[static_cast<std::size_t>(id)].text;
    const MessageArg* next = args.begin();
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' that is the final byte is not a conversion; it goes out with the final run.
        if (text[i] != '%' || i + 1 == text.size()) continue;
        put(text.substr(run, i - run));
        // "%zu" spans three bytes, every other conversion two. Example: at "%zu bytes", length is
        // 3, conversion is 'u' and run skips past the 'u'; i = run - 1 so the loop's ++i resumes
        // at run.
        std::size_t length = text.compare(i + 1, 2, "zu") == 0 ? 3 : 2;
        char conversion = text[i + length - 1];
        run = i + length;
        i = run - 1;
        // "%%" writes one percent and uses no argument.
        if (conversion == '%') {
            put("%");
            continue;
        }
        // With the arguments used up, the conversion writes nothing; arguments beyond the
        // conversions are ignored.
        if (next == args.end()) continue;
        const MessageArg& arg = *next++;
        // A text is written escaped whatever its conversion, so a text given for %d still appears.
        if (arg.is_text()) {
            put_shown(arg.text(), put);
        } else if (conversion == 'c') {
            // %c writes the low byte of the number; a number under %s, %d or %zu is written in
            // decimal.
            char byte = static_cast<char>(arg.number() & 0xFF);
            put_shown(std::string_view(&byte, 1), put);
        } else {
            // 24 bytes hold any long long in decimal, sign included.
            std::array<char, 24> digits;
            auto end = std::to_chars(digits.data(), digits.data() + digits.size(), arg.number()).ptr;
            put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
        }
    }
    put(text.substr(run));
}

void write_to_stderr(Message id, MessageArgs args) {
    // Pieces go straight to standard error; no string is built.
    format_message(id, args, [](std::string_view piece) {
        std::fwrite(piece.data(), 1, piece.size(), stderr);
    });
}

}  // namespace

std::string message_text(Message id, MessageArgs args) {
    std::string text;
    format_message(id, args, [&text](std::string_view piece) { text += piece; });
    return text;
}

void report(TranslatorState& st, Message id, MessageArgs args) {
    std::string text = message_text(id, args);
    // With a capture set, nothing reaches standard error; the text is appended after earlier
    // captured messages.
    if (st.diagnostics_capture)
        *st.diagnostics_capture += text;
    else
        std::fwrite(text.data(), 1, text.size(), stderr);
}

// Unlike the state form, this skips message_text and builds no string.
void report(Message id, MessageArgs args) { write_to_stderr(id, args); }

}  // namespace kwilt::classic
