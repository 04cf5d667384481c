// The translation engine: the program-wide TranslatorState, translate() and
// the scanning and emitting helpers every other area reads and writes with.
// Input is always a read-only NUL-terminated text; readers stop at the NUL
// and return counts. Output is always appended to a growable std::string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output.h"

namespace kwilt {

// Size of a document buffer: a document of MAXLEN - 2 bytes is the largest
// accepted.
constexpr int MAXLEN = 32767;
// Entries in each of the macro and define tables.
constexpr int MAXDEF = 200;
// Collection limits of the readers: words, tokens and arguments, and lines.
constexpr int WORD_LIMIT = 250;
constexpr int LINE_LIMIT = 500;
// Bytes the bodies of replaced definitions may write while one document is
// translated. A replaced body is copied at every use and bodies are built
// from earlier uses, so a few hundred bytes of definitions calling each
// other can double their size at every level. This many bytes is what a
// document of MAXLEN bytes could write if each of its bytes used a body the
// size of a line argument; a document that goes past it ends the run.
constexpr std::size_t EXPANSION_LIMIT = static_cast<std::size_t>(MAXLEN) * LINE_LIMIT;

// Reader modes of get_arg, get_line_arg and get_quoted_line_arg.
constexpr int RAW = 0;
constexpr int TRANSLATED = 1;

// What a piece of input does to the open list environments.
enum ListEffect : int {
    LIST_NONE = 0,
    LIST_CLOSE = 1,
    LIST_ITEMIZE = 2,
    LIST_TPLIST = 3,
    LIST_QUOTATION = 4,
};

// Remembered amount and unit of one spacing request.
struct DimensionSetting {
    std::string previous_unit;
    float previous_value = 0.0f;
    std::string unit;
    float value = 0.0f;
    std::string default_unit;
    int bare_amount = 0;
};

// The first bytes and the lengths of the words of a keyword table. A word
// whose first byte or length no entry has matches no entry, so the linear
// search can be skipped without changing what it would find.
class WordShape {
  public:
    constexpr WordShape() = default;
    template <typename Entry, std::size_t N, typename Word>
    constexpr WordShape(const Entry (&entries)[N], Word word_of) {
        for (const Entry& e : entries) add(word_of(e));
    }
    constexpr bool may_match(std::string_view word) const {
        return !word.empty() && may_match(static_cast<unsigned char>(word[0]), word.size());
    }
    constexpr bool may_match(unsigned char first, std::size_t length) const {
        if (!first_[first]) return false;
        return length >= 64 ? any_long_ : (lengths_ >> length & 1) != 0;
    }
    constexpr void add(std::string_view word) {
        if (word.empty()) return;
        first_[static_cast<unsigned char>(word[0])] = true;
        if (word.size() >= 64)
            any_long_ = true;
        else
            lengths_ |= 1ull << word.size();
    }

  private:
    bool first_[256] = {};
    unsigned long long lengths_ = 0;
    bool any_long_ = false;
};

struct DefineEntry {
    std::string name;
    std::string body;  // translated body; meaningful only when replaced
    int replaced = 0;
};

struct MacroEntry {
    std::string name;  // the macro name with a leading dot
    std::string body;  // translated body; meaningful only when replaced
    int replaced = 0;
    int param_slots = 0;
    int list_effect = LIST_NONE;
};

// Thrown when the run must end at once (a definition table is full, the
// expansion limit is passed). The driver catches it, keeps what already
// reached standard output and exits with the status.
struct FatalExit {
    int status;
};

// The one state record of a run. It is never reset between documents.
struct TranslatorState {
    int math_mode = 0;
    int delim_active = 0;
    std::string delim_string = "$";
    int man_mode = 0;
    int itemize_open = 0;
    int quotation_open = 0;
    int tplist_open = 0;
    int macro_param_counter = 0;

    std::vector<DefineEntry> define_table;
    // The shape of the define names, brought up to date with the table by
    // the define lookups, which it lets skip most equation words at once.
    WordShape define_names;
    int define_names_counted = 0;
    std::vector<MacroEntry> macro_table;
    // The macro whose body is being read; its list_effect is recorded here
    // until the definition is stored.
    MacroEntry macro_in_progress;

    DimensionSetting space_setting;
    DimensionSetting indent_setting;
    DimensionSetting line_spacing_setting;
    DimensionSetting temp_indent_setting;
    DimensionSetting vertical_spacing_setting;

    // Bytes written by replaced bodies in the current document, held to
    // EXPANSION_LIMIT; the driver sets it to 0 before each document.
    std::size_t expansion_bytes = 0;

    // Where diagnostics go: standard error, or this text when set (tests).
    std::string* diagnostics_capture = nullptr;

    TranslatorState();

    int define_count() const { return static_cast<int>(define_table.size()); }
    int macro_count() const { return static_cast<int>(macro_table.size()); }
};

// The state of one call of translate, fresh in every call. Request, text and
// equation handlers take it, append at out and move in forward.
struct Call {
    Call(TranslatorState& state, const char* input, std::string& output, int no_req, int fragment)
        : st(state), in(input), out(output), no_requests(no_req), is_fragment(fragment) {}
    Call(TranslatorState& state, const char* input, Output& outer, int no_req, int fragment)
        : st(state), in(input), out(outer), no_requests(no_req), is_fragment(fragment) {}

    TranslatorState& st;
    const char* in;  // current input position, never past the NUL
    Output out;
    int no_requests;
    int is_fragment;
    int at_start = 1;
    int only_blanks = 1;
    unsigned char prev_char = 0;
    unsigned char cur_char = 0;
    std::string word;
    std::string arg_buffer;
    std::string format_buffer;
    std::string spare_buffer;
    int current_font = 1;
    int previous_font = 1;
    int rs_depth = 0;
    int floating_keep = 0;
    int reference_count = 0;
    std::string eqno_text;
    int over_after_script = 0;
};

// Writes one diagnostic, formatted as by printf, to standard error.
void report(TranslatorState& st, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

// Converts a NUL-terminated troff text into LaTeX, appended to out. The
// output written by this call starts at out.size() on entry; backward
// rewrites never reach before it.
void translate(TranslatorState& st, const char* in, std::string& out, int no_requests,
               int is_fragment);
// The same, appended to the text of an enclosing call's output.
void translate(TranslatorState& st, const char* in, Output& out, int no_requests,
               int is_fragment);

// The text rules for one token in text mode: LaTeX specials, backslash
// escapes, everything else copied.
void text_token(Call& c);

// Ends the open list environments, in the fixed order itemize, quotation,
// TPlist.
void close_lists(TranslatorState& st, Output& out);
int mark_list_open(TranslatorState& st, int list_effect);

// Writes the body of a replaced macro or define at one of its uses, charged
// to the document's EXPANSION_LIMIT; past it the run ends.
void emit_replaced_body(TranslatorState& st, Output& out, const std::string& body);

// Byte classes.
constexpr bool is_letter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }
constexpr bool is_upper(unsigned char b) { return b >= 'A' && b <= 'Z'; }
constexpr bool is_two_byte_lead(unsigned char b) { return b >= 0xA1; }
// Space, tab, newline, vertical tab, form feed and carriage return.
constexpr bool is_white(unsigned char b) { return b == ' ' || (b >= '\t' && b <= '\r'); }
// Space, tab and newline: what skip_blanks passes.
constexpr bool is_blank(unsigned char b) { return b == ' ' || b == '\t' || b == '\n'; }

// Exact equality of two words. The keyword tables compare each request and
// equation word with many short names of the same length; a byte loop
// beats a library call there.
inline bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The byte k places after p, or NUL when the text ends before it. Never
// reads past the terminating NUL.
inline unsigned char byte_at(const char* p, int k) {
    for (int i = 0; i < k; ++i)
        if (p[i] == '\0') return 0;
    return static_cast<unsigned char>(p[k]);
}

// p moved forward by up to k bytes, stopping on the terminating NUL.
inline const char* advance(const char* p, int k) {
    for (int i = 0; i < k && *p; ++i) ++p;
    return p;
}

// Scanning helpers. Every count they return keeps the caller on or before
// the terminating NUL.
int skip_blanks(const char* in);
const char* skip_line(const char* in);
int get_word(const char* in, std::string& dest);
int get_token(const char* in, std::string& dest);
int get_line_arg(TranslatorState& st, const char* in, std::string& dest, int mode);
// Appends the translation of the whole line at `in` (up to, not including,
// its newline) to dest: a line longer than a line argument is cut there and
// the rest translated as further pieces, so none of it is lost. Returns the
// bytes consumed.
int append_translated_line(TranslatorState& st, const char* in, std::string& dest);
int get_arg(TranslatorState& st, const char* in, std::string& dest, int mode);
int get_quoted_line_arg(TranslatorState& st, const char* in, std::string& dest, int mode);

}  // namespace kwilt
