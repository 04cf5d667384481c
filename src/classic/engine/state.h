// TranslatorState, the one state record of a run, and the limits that are
// part of the behaviour. The state is never reset between documents: open
// lists, definitions, equation mode and spacing settings carry on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "classic/engine/bytes.h"

namespace kwilt::classic {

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

// What a request (or a call of a macro) does to the open list
// environments.
enum class ListEffect : unsigned char {
    NONE,
    CLOSE,  // ends every open list
    ITEMIZE,
    TPLIST,
    QUOTATION,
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

struct DefineEntry {
    std::string name;
    std::string body;  // translated body; meaningful only when replaced
    bool replaced = false;
};

struct MacroEntry {
    std::string name;  // the macro name with a leading dot
    std::string body;  // translated body; meaningful only when replaced
    bool replaced = false;
    int param_slots = 0;
    ListEffect list_effect = ListEffect::NONE;
};

// Thrown when the run must end at once (a definition table is full, the
// expansion limit is passed). The run (run.cpp) catches it, keeps what
// already reached standard output and exits with the status.
struct FatalExit {
    int status;
};

struct TranslatorState {
    bool math_mode = false;
    bool delim_active = false;
    std::string delim_string = "$";
    bool man_mode = false;
    bool itemize_open = false;
    bool quotation_open = false;
    bool tplist_open = false;
    // Nonzero while a .de body is read: one more than the argument
    // references met in it so far.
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
    // EXPANSION_LIMIT; convert_document sets it to 0 before each document.
    std::size_t expansion_bytes = 0;

    // Where diagnostics go: standard error, or this text when set (tests).
    std::string* diagnostics_capture = nullptr;

    TranslatorState();

    int define_count() const { return static_cast<int>(define_table.size()); }
    int macro_count() const { return static_cast<int>(macro_table.size()); }
};

// Whether a .de body is being read: requests then record what they do to
// the lists on the macro instead of doing it, and "$" is an argument
// reference.
inline bool in_macro_body(const TranslatorState& st) { return st.macro_param_counter > 0; }

}  // namespace kwilt::classic
