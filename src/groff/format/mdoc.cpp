// The BSD mdoc macros on the shared Formatter: the prologue (.Dd .Dt .Os),
// sections, lists and displays as blocks, and the in-line macros, whose
// arguments may call further macros and whose punctuation sticks to its word.
// A page is read as mdoc when its first macro is .Dd.
#include <algorithm>
#include <array>

#include "groff/format/mdoc_names.h"
#include "groff/format/ms_strings.h"
#include "groff/format/packages.h"

namespace kwilt::groff::format {

namespace {

using tree::Kind;
using tree::Node;

// Enclosures (.Op .Dq ...) nested in one line deeper than this are set as
// plain words: each level is a call of run().
constexpr int MAX_ENCLOSURE_DEPTH = 16;
// Lists and displays open at once beyond this are not opened.
constexpr std::size_t MAX_BLOCK_DEPTH = 32;
// Columns of a column list beyond this are not made.
constexpr std::size_t MAX_COLUMNS = 64;

// What the macro table says of a name (defined after the table).
bool is_callable(std::string_view s);
std::string_view font_of(std::string_view macro);
std::int32_t width_of(std::string_view macro);

enum class Delim { None, Open, Middle, Close };

Delim delimiter(std::string_view s) {
    if (s.size() != 1) return Delim::None;
    switch (s[0]) {
    case '(': case '[': return Delim::Open;
    case '|': return Delim::Middle;
    case '.': case ',': case ';': case ':': case '?': case '!': case ')': case ']':
        return Delim::Close;
    default: return Delim::None;
    }
}

// Quotes and brackets: the macro enclosing its arguments, its open and close
// forms, and the characters around.
struct Enclosure {
    std::string_view whole, open, close, left, right;
};
constexpr Enclosure enclosures[] = {
    {"Aq", "Ao", "Ac", "\\(la", "\\(ra"}, {"Bq", "Bo", "Bc", "[", "]"},
    {"Brq", "Bro", "Brc", "{", "}"},      {"Dq", "Do", "Dc", "\\(lq", "\\(rq"},
    {"Op", "Oo", "Oc", "[", "]"},         {"Pq", "Po", "Pc", "(", ")"},
    {"Qq", "Qo", "Qc", "\"", "\""},       {"Sq", "So", "Sc", "\\(oq", "\\(cq"},
};

// The systems named by .Bx .Nx ... and what their argument is put beside.
struct System {
    std::string_view macro, name;
    bool version_first;  // "4.4BSD", not "NetBSD 9"
};
constexpr System systems[] = {
    {"Bx", "BSD", true},      {"Bsx", "BSD/OS", false}, {"Nx", "NetBSD", false},
    {"Fx", "FreeBSD", false}, {"Ox", "OpenBSD", false}, {"Dx", "DragonFly", false},
    {"Ux", "UNIX", false},
};

// The manual a section belongs to, as the page head names it.
std::string mdoc_manual(const std::string& section) {
    static constexpr std::array<const char*, 9> manuals = {
        "General Commands Manual",   "System Calls Manual",
        "Library Functions Manual",  "Kernel Interfaces Manual",
        "File Formats Manual",       "Games Manual",
        "Miscellaneous Information Manual", "System Manager's Manual",
        "Kernel Developer's Manual",
    };
    if (section.size() == 1 && section[0] >= '1' && section[0] <= '9')
        return std::string("BSD ") + manuals[static_cast<std::size_t>(section[0] - '1')];
    return "BSD";
}

// "$Mdocdate: March 3 2020 $" as "March 3, 2020"; a date never filled in
// is today's, as mdoc prints it.
std::string mdoc_date(std::string date) {
    constexpr std::string_view tag = "$Mdocdate:";
    if (date == "$Mdocdate$" || date.empty()) {
        ms::Date d = ms::today_date();
        if (d.month.empty()) return "";
        return std::string(d.month) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
    }
    if (date.compare(0, tag.size(), tag) == 0) {
        date.erase(0, tag.size());
        while (!date.empty() && (date.back() == '$' || date.back() == ' ')) date.pop_back();
        while (!date.empty() && date.front() == ' ') date.erase(0, 1);
        std::size_t last = date.rfind(' ');
        if (last != std::string::npos && last > 0 && date[last - 1] != ',')
            date.insert(last, ",");
    }
    return date;
}

enum class ListType { Tag, Item, Bullet, Dash, Enum, Column };

struct ListLevel {
    std::size_t outer;        // the depth before .Bl
    std::size_t list;         // the depth of the List or Table container
    ListType type;
    bool compact;
    Node* row = nullptr;      // Column: the row being filled
};

struct DisplayLevel {
    std::size_t outer;
    bool filled;              // the filling before .Bd
    bool literal;             // -literal: set in the constant-width font
    Formatter::FontState font;  // the font before .Bd, back at .Ed
};

// The parts of a reference between .Rs and .Re.
struct Reference {
    std::vector<std::string> authors;
    std::string title, book, journal, issue, volume, pages, publisher, date, place, report;
};

class MdocMacros : public MacroPackage {
public:
    explicit MdocMacros(Formatter& f) : f_(f) {
        f_.set_paragraph_distance(5);  // half a line on a typesetter
    }

    bool call(const roff::Line& line) override;
    void text_line(const roff::Line& line) override;
    void block(const roff::Line& line) override {
        end_head();
        f_.block(line);
    }
    void finish() override { f_.close_to(1); }

    // What a line calling each macro does (the table mdoc_macros names them).
    void prologue(const roff::Line& line);
    void section(const roff::Line& line);
    void paragraph_macro(const roff::Line& line);
    void in_line(const roff::Line& line);
    void begin_list(const roff::Line& line);
    void list_item(const roff::Line& line);
    void end_list(const roff::Line& line);
    void begin_display(const roff::Line& line);
    void end_display(const roff::Line& line);
    void one_line_display(const roff::Line& line);
    void font_block(const roff::Line& line);
    void end_font_block(const roff::Line& line);
    void nothing(const roff::Line& line);
    void spacing_mode(const roff::Line& line);
    void reference_start(const roff::Line& line);
    void reference_part(const roff::Line& line);
    void reference_end(const roff::Line& line);
    void name(const roff::Line& line);
    void description(const roff::Line& line);
    void include(const roff::Line& line);
    void function_open(const roff::Line& line);
    void function_close(const roff::Line& line);
    void function_argument(const roff::Line& line);
    void function(const roff::Line& line);
    void author(const roff::Line& line);
    void standard_sentence(const roff::Line& line);
    void library(const roff::Line& line);
    void configuration(const roff::Line& line);
    void beta(const roff::Line& line);
    void undeveloped(const roff::Line& line);

private:
    using Args = std::vector<std::string>;

    void section(const roff::Line& line, int level);
    void paragraph_break();
    void synopsis_line();
    void end_list();
    void leave_columns();
    void next_cell();
    void end_display();
    void one_line_display(const roff::Line& line, bool literal);
    void end_reference();
    void end_head();
    bool in_column_list_without_row() const;

    // Sets args[i, end) as the macro `macro` sets them, calling the macros
    // they name in turn.
    void run(std::string_view macro, const Args& args, std::size_t i, std::size_t end, int depth);
    // One word, in a font, spaced as its kind of delimiter wants.
    void emit(std::string_view text, std::string_view font, Delim kind = Delim::None);
    void emit_word(std::string_view macro, std::string_view word);
    std::int32_t ens_of(std::string_view width);

    Formatter& f_;
    Position at_;
    std::string name_;                 // the first .Nm's argument
    bool in_synopsis_ = false;
    bool in_library_ = false;
    bool in_body_ = false;  // a section has begun
    std::string es_open_, es_close_;  // the pair .Es set for .En
    bool in_authors_ = false;
    bool split_authors_ = true;        // .An -split, the default in AUTHORS
    int authors_seen_ = 0;             // .An lines in this AUTHORS section
    bool nospace_ = false;             // the next word follows without a space
    bool spacing_ = true;              // .Sm on
    int kept_groups_ = 0;              // in SYNOPSIS: option groups open, not broken
    bool head_open_ = false;           // an .It head goes on (.Xo) until .Xc
    bool after_type_ = false;          // in SYNOPSIS: .Ft came last
    std::vector<ListLevel> lists_;
    std::vector<DisplayLevel> displays_;
    Reference reference_;
    bool in_reference_ = false;
    int fo_args_ = -1;                 // after .Fo: the arguments set so far
    bool unspaced_line_ = false;       // the last line was a macro's set with spacing off
};

std::int32_t MdocMacros::ens_of(std::string_view width) {
    if (width == "indent") return 6;
    if (width == "indent-two") return 12;
    if (width == "left") return 0;
    if (std::int32_t ens = width_of(width); ens > 0) return ens;
    bool numeric = !width.empty() && ((width[0] >= '0' && width[0] <= '9') || width[0] == '.');
    if (std::int32_t ens = numeric ? f_.indent_ens(width) : -1; ens >= 0) return ens;
    // A word as wide as the widest tag: as many characters of the package's
    // constant-width font (0.6 em) as it has, escapes counted as written.
    std::size_t n = 0;
    for (char c : width)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return static_cast<std::int32_t>(std::min<std::size_t>((n * 6 + 2) / 5, Formatter::MAX_INDENT_ENS));
}

void MdocMacros::emit(std::string_view text, std::string_view font, Delim kind) {
    if (kind != Delim::Close && !nospace_ && spacing_) f_.add_space(kept_groups_ > 0);
    f_.add_text_in(text, at_, font);
    nospace_ = kind == Delim::Open;
}

void MdocMacros::emit_word(std::string_view macro, std::string_view word) {
    std::string_view font = font_of(macro);
    if (macro == "Fl") {
        emit("\\-" + std::string(word), font);
    } else {
        emit(word, font.empty() ? "R" : font);
    }
}

// The words a macro sets when it is given none.
void default_words(std::string_view macro, const std::string& name, std::vector<std::string>& out) {
    if (macro == "Fl") out.push_back("\\-");
    else if (macro == "Ar") out.push_back("file\\ .\\|.\\|.");
    else if (macro == "Nm" && !name.empty()) out.push_back(name);
}

void MdocMacros::run(std::string_view macro, const Args& args, std::size_t i, std::size_t end,
                     int depth) {
    std::string mode(macro);
    bool any = false;  // the macro in effect has set a word
    auto defaults = [&] {
        if (any) return;
        std::vector<std::string> words;
        default_words(mode, name_, words);
        for (const std::string& w : words) emit(w, font_of(mode));
        any = true;
    };
    // What a macro does on being named; false for the ones that only set
    // their words in a font.
    auto start = [&](std::string_view m, std::size_t& k) -> bool {
        for (const Enclosure& e : enclosures) {
            if (m == e.whole) {
                // Closing punctuation at the end stands after the close.
                std::size_t inner = end;
                while (inner > k && delimiter(args[inner - 1]) == Delim::Close) --inner;
                emit(e.left, "R", Delim::Open);
                // A synopsis's option group stays on one line, as groff sets it.
                const bool kept = in_synopsis_ && e.whole == "Op";
                if (kept) ++kept_groups_;
                if (depth < MAX_ENCLOSURE_DEPTH) run("No", args, k, inner, depth + 1);
                else for (std::size_t j = k; j < inner; ++j) emit(args[j], "R");
                if (kept) --kept_groups_;
                emit(e.right, "R", Delim::Close);
                k = inner;
                mode = "No";
                return true;
            }
            if (m == e.open) {
                emit(e.left, "R", Delim::Open);
                if (in_synopsis_ && e.open == "Oo" && kept_groups_ < MAX_ENCLOSURE_DEPTH) ++kept_groups_;
                mode = "No";
                return true;
            }
            if (m == e.close) {
                if (e.close == "Oc" && kept_groups_ > 0) --kept_groups_;
                emit(e.right, "R", Delim::Close);
                mode = "No";
                return true;
            }
        }
        for (const System& s : systems) {
            if (m != s.macro) continue;
            std::string text(s.name);
            if (k < end && delimiter(args[k]) == Delim::None && !is_callable(args[k])) {
                text = s.version_first ? args[k] + text : text + "\\~" + args[k];
                ++k;
            }
            emit(text, "R");
            mode = "No";
            return true;
        }
        if (m == "Ns") { nospace_ = true; mode = "No"; any = true; return true; }
        if (m == "Ap") { emit("'", "R", Delim::Close); nospace_ = true; mode = "No"; return true; }
        if (m == "Pf") {
            if (k < end) { emit(args[k], "R"); ++k; nospace_ = true; }
            mode = "No";
            any = true;
            return true;
        }
        // .Es sets the pair that a later .En puts around its words; opening
        // punctuation given first stands outside it.
        if (m == "Es") {
            es_open_ = k < end ? args[k++] : "";
            es_close_ = k < end ? args[k++] : "";
            mode = "No";
            any = true;
            return true;
        }
        if (m == "En") {
            while (k < end && delimiter(args[k]) == Delim::Open) emit(args[k++], "R", Delim::Open);
            std::size_t inner = end;
            while (inner > k && delimiter(args[inner - 1]) == Delim::Close) --inner;
            if (!es_open_.empty()) emit(es_open_, "R", Delim::Open);
            if (depth < MAX_ENCLOSURE_DEPTH) run("No", args, k, inner, depth + 1);
            else for (std::size_t j = k; j < inner; ++j) emit(args[j], "R");
            if (!es_close_.empty()) emit(es_close_, "R", Delim::Close);
            k = inner;
            mode = "No";
            any = true;
            return true;
        }
        if (m == "Eo" || m == "Ec") {
            if (k < end && !is_callable(args[k])) {
                emit(args[k], "R", m == "Eo" ? Delim::Open : Delim::Close);
                ++k;
            }
            mode = "No";
            return true;
        }
        if (m == "Xr") {
            std::string text = k < end ? args[k++] : "";
            emit(text, "C");
            if (k < end && delimiter(args[k]) == Delim::None && !is_callable(args[k])) {
                nospace_ = true;
                emit("(" + args[k++] + ")", "R");
            }
            mode = "No";
            return true;
        }
        if (m == "Ql") {
            emit("\\(oq", "R", Delim::Open);
            while (k < end && delimiter(args[k]) != Delim::Close) emit(args[k++], "CW");
            emit("\\(cq", "R", Delim::Close);
            mode = "No";
            return true;
        }
        if (m == "Fn") {
            if (k < end) emit(args[k++], "CB");
            nospace_ = true;
            emit("(", "R", Delim::Open);
            bool first = true;
            while (k < end && delimiter(args[k]) == Delim::None && !is_callable(args[k])) {
                if (!first) emit(",", "R", Delim::Close);
                emit(args[k++], "CO");
                first = false;
            }
            emit(")", "R", Delim::Close);
            mode = "No";
            return true;
        }
        if (m == "Lk" || m == "Mt") {
            std::string target = k < end ? f_.plain_text(args[k++], at_) : "";
            if (!nospace_ && spacing_) f_.add_space();
            Node* saved = f_.inline_target();
            Node* parent = saved ? saved : f_.paragraph();
            Node* link = parent->add(Kind::Link);
            link->text = (m == "Mt" ? "mailto:" : "") + target;
            if (m == "Lk" && k < end && delimiter(args[k]) == Delim::None && !is_callable(args[k])) {
                f_.set_inline_target(link);
                f_.add_text(args[k++], at_);
                f_.set_inline_target(saved);
            }
            nospace_ = false;
            mode = "No";
            return true;
        }
        if (m == "Sm") {
            if (k < end && (args[k] == "on" || args[k] == "off")) spacing_ = args[k++] == "on";
            else spacing_ = !spacing_;
            mode = "No";
            any = true;
            return true;
        }
        if (m == "St") {
            // An unknown flag prints nothing, as in mdoc; the message names it.
            if (k < end) {
                std::string_view text = mdoc::standard(args[k]);
                if (text.empty()) f_.reader.diagnostics().report(Message::UnknownStandard, at_, args[k]);
                else emit(std::string(text), "R");
                ++k;
            }
            mode = "No";
            any = true;
            return true;
        }
        if (m == "At") {
            std::string text = "AT&T UNIX";
            if (k < end && args[k].size() >= 2 && args[k][0] == 'v') {
                text = "Version\\~" + args[k++].substr(1) + " " + text;
            } else if (k < end && args[k] == "V") {
                text += " System\\~V";
                ++k;
            }
            emit(text, "R");
            mode = "No";
            return true;
        }
        if (m == "Xo") { head_open_ = f_.inline_target() != nullptr; mode = "No"; any = true; return true; }
        if (m == "Xc") {
            if (head_open_) end_head();
            mode = "No";
            any = true;
            return true;
        }
        if (m == "Ta") { next_cell(); mode = "No"; any = true; return true; }
        return false;
    };
    if (!start(mode, i)) any = false;
    else any = true;
    for (std::size_t k = i; k < end;) {
        const std::string& a = args[k];
        if (is_callable(a)) {
            // A dash alone joins what the next macro sets (.Fl Fl long: --long).
            bool dash = !any && mode == "Fl";
            defaults();
            if (dash) nospace_ = true;
            mode = a;
            ++k;
            any = start(mode, k);
            continue;
        }
        Delim d = delimiter(a);
        if (d != Delim::None) {
            if (d == Delim::Close) defaults();
            emit(a, "R", d);
            ++k;
            continue;
        }
        emit_word(mode, a);
        any = true;
        ++k;
    }
    defaults();
}

void MdocMacros::in_line(const roff::Line& line) {
    // A line that starts by closing or joining goes on with the line before.
    const std::string& n = line.name;
    bool joins = n == "Ns" || n == "Ap" || n == "Ac" || n == "Bc" || n == "Brc" || n == "Dc" ||
                 n == "Ec" || n == "Oc" || n == "Pc" || n == "Qc" || n == "Sc" || n == "Xc";
    // With spacing off, a macro line follows the macro line set before it,
    // also with spacing off, without a space; text lines keep theirs.
    if (joins || (!spacing_ && unspaced_line_)) f_.join_next();
    f_.input_line([&] {
        nospace_ = true;  // the line's first word: input_line spaced it already
        run(n, line.args, 0, line.args.size(), 0);
    });
    if (nospace_) f_.join_next();
    nospace_ = false;
    unspaced_line_ = !spacing_;
}

void MdocMacros::end_head() {
    if (head_open_ || f_.inline_target()) {
        head_open_ = false;
        bool in_cell = !lists_.empty() && lists_.back().type == ListType::Column &&
                       lists_.back().row != nullptr;
        if (!in_cell) f_.set_inline_target(nullptr);
    }
}

void MdocMacros::prologue(const roff::Line& line) {
    auto& info = f_.doc.info;
    auto arg = [&](std::size_t i) {
        return i < line.args.size() ? f_.plain_text(line.args[i], line.pos) : std::string();
    };
    if (line.name == "Dd") {
        std::string date;
        for (std::size_t i = 0; i < line.args.size(); ++i) date += (i ? " " : "") + arg(i);
        info.date = mdoc_date(date);
    } else if (line.name == "Dt") {
        // The page's head is set by then: a later .Dt changes nothing.
        if (in_body_) return;
        info.title = arg(0);
        info.section = arg(1);
        info.manual = line.args.size() > 2 && !line.args[2].empty() && line.args[2][0] >= 'A' &&
                              line.args[2][0] <= 'Z'
                          ? arg(2)
                          : mdoc_manual(info.section);
    } else {
        info.source = line.args.empty() ? "BSD" : arg(0);
    }
    info.manual_page = true;
    // mdoc indents the body by five characters of the constant-width font.
    info.body_indent = 60;
}

void MdocMacros::section(const roff::Line& line, int level) {
    in_body_ = true;
    end_head();
    lists_.clear();
    displays_.clear();
    f_.close_to(1);
    f_.reset_font();
    f_.set_fill(true);
    // A line of space above the heading, none after it.
    f_.set_no_space(false);
    f_.vertical_space(10);
    spacing_ = true;
    after_type_ = false;
    Node* h = f_.add_block(Kind::Heading, level);
    h->line = line.pos.line;
    if (level == 1) {
        std::string title;
        for (const std::string& a : line.args) title += (title.empty() ? "" : " ") + a;
        in_synopsis_ = title == "SYNOPSIS";
        in_library_ = title == "LIBRARY";
        kept_groups_ = 0;
        in_authors_ = title == "AUTHORS";
        authors_seen_ = 0;
    }
    f_.set_inline_target(h);
    nospace_ = true;
    if (!line.args.empty()) run("No", line.args, 0, line.args.size(), 0);
    nospace_ = false;
    f_.set_inline_target(nullptr);
    f_.set_no_space(true);
}

void MdocMacros::paragraph_break() {
    if (f_.container()->kind == Kind::Table) return;  // rows only
    end_head();
    f_.end_paragraph();
    after_type_ = false;
    f_.paragraph_space();
    f_.set_no_space(true);
}

void MdocMacros::synopsis_line() {
    // The commands of one synopsis follow each other without a space.
    f_.end_paragraph();
    Node* p = f_.paragraph(tree::SYNOPSIS);
    p->text = name_;
    // The command in .Nm's font, constant-width bold on a typesetter.
    p->style.mono = true;
    p->style.bold = true;
}

// The cells of a column list's line: the pieces between its tabs, each tab
// a .Ta; keep_empty keeps empty pieces too (a text line's empty cells).
void split_cells(std::string_view text, bool keep_empty, std::vector<std::string>& out) {
    std::size_t from = 0;
    for (std::size_t t; (t = text.find('\t', from)) != std::string_view::npos; from = t + 1) {
        if (keep_empty || t > from) out.emplace_back(text.substr(from, t - from));
        out.emplace_back("Ta");
    }
    if (keep_empty || from < text.size()) out.emplace_back(text.substr(from));
}

// A table holds only rows: a block begun inside a column list ends it.
void MdocMacros::leave_columns() {
    if (!lists_.empty() && lists_.back().type == ListType::Column) end_list();
}

void MdocMacros::begin_list(const roff::Line& line) {
    leave_columns();
    end_head();
    ListLevel level{f_.depth(), 0, ListType::Tag, false};
    std::int32_t width = 0, offset = -1;
    std::size_t columns = 0;
    const Args& a = line.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        if (s == "-tag" || s == "-hang" || s == "-ohang" || s == "-inset" || s == "-diag")
            level.type = ListType::Tag;
        else if (s == "-item") level.type = ListType::Item;
        else if (s == "-bullet") level.type = ListType::Bullet;
        else if (s == "-dash" || s == "-hyphen") level.type = ListType::Dash;
        else if (s == "-enum") level.type = ListType::Enum;
        else if (s == "-column") level.type = ListType::Column;
        else if (s == "-compact") level.compact = true;
        // The package adds a digit's width to a list's indent.
        else if (s == "-width" && i + 1 < a.size()) width = ens_of(a[++i]) + 1;
        else if (s == "-offset" && i + 1 < a.size()) offset = ens_of(a[++i]);
        else if (level.type == ListType::Column && columns < MAX_COLUMNS) ++columns;
    }
    f_.end_paragraph();
    if (lists_.size() + displays_.size() >= MAX_BLOCK_DEPTH) {
        f_.reader.diagnostics().report(Message::ListNesting, line.pos);
        return;
    }
    if (offset > 0) f_.open(Kind::Indent, offset);
    if (level.type == ListType::Column) {
        if (!level.compact) f_.vertical_space(f_.paragraph_distance());
        f_.open(Kind::Table, static_cast<std::int32_t>(std::max<std::size_t>(columns, 1)));
    } else {
        tree::ListKind kind = level.type == ListType::Bullet || level.type == ListType::Dash ? tree::BULLETED
                              : level.type == ListType::Enum ? tree::NUMBERED
                              : level.type == ListType::Item ? tree::HANGING_LIST
                                                             : tree::TAGGED;
        Node* list = f_.open(Kind::List, kind);
        if (level.type == ListType::Tag) list->value2 = width;
        if (level.type == ListType::Dash) list->text = "\u2013";
    }
    level.list = f_.depth();
    lists_.push_back(level);
}

void MdocMacros::next_cell() {
    if (lists_.empty() || lists_.back().type != ListType::Column || !lists_.back().row) return;
    Node* table = f_.container_at(lists_.back().list);
    Node* row = lists_.back().row;
    if (row->children.size() >= MAX_COLUMNS) return;
    Node* cell = row->add(Kind::Cell);
    cell->value = 1;
    if (static_cast<std::int32_t>(row->children.size()) > table->value)
        table->value = static_cast<std::int32_t>(row->children.size());
    f_.set_inline_target(cell);
}

void MdocMacros::list_item(const roff::Line& line) {
    end_head();
    if (lists_.empty()) {
        f_.reader.diagnostics().report(Message::ItemOutsideList, line.pos);
        f_.end_paragraph();
        if (!line.args.empty()) in_line(line);
        return;
    }
    ListLevel& level = lists_.back();
    f_.close_to(level.list);
    Node* list = f_.container();
    // Tabs separate the cells of a column list as .Ta does.
    Args args;
    for (const std::string& a : line.args) {
        if (level.type != ListType::Column || a.find('\t') == std::string::npos) {
            args.push_back(a);
            continue;
        }
        split_cells(a, false, args);
    }
    if (level.type == ListType::Column) {
        level.row = list->add(Kind::Row);
        next_cell();
        nospace_ = true;
        run("No", args, 0, args.size(), 0);
        nospace_ = false;
        return;
    }
    // Half a line above each item of a list that is not compact.
    f_.set_no_space(false);
    if (!level.compact) f_.vertical_space(f_.paragraph_distance());
    Node* item = f_.open(Kind::Item);
    if (level.type != ListType::Tag) {
        if (!args.empty()) {
            roff::Line body = line;
            body.name = "No";
            body.args = args;
            in_line(body);
        }
        return;
    }
    f_.set_inline_target(item->add(Kind::Tag));
    nospace_ = true;
    run("No", args, 0, args.size(), 0);
    nospace_ = false;
    if (!head_open_) f_.set_inline_target(nullptr);
}

void MdocMacros::end_list() {
    end_head();
    if (lists_.empty()) return;
    ListLevel level = lists_.back();
    lists_.pop_back();
    if (level.type == ListType::Column) {
        // Every row covers every column.
        f_.set_inline_target(nullptr);
        Node* table = f_.container_at(level.list);
        for (auto& row : table->children)
            while (static_cast<std::int32_t>(row->children.size()) < table->value)
                row->add(Kind::Cell)->value = 1;
    }
    // Displays left open inside end with the list.
    while (!displays_.empty() && displays_.back().outer > level.outer) {
        f_.set_fill(displays_.back().filled);
        if (displays_.back().literal) f_.set_font_state(displays_.back().font);
        displays_.pop_back();
    }
    f_.close_to(level.outer);
}

void MdocMacros::begin_display(const roff::Line& line) {
    leave_columns();
    end_head();
    DisplayLevel level{f_.depth(), f_.filling(), false, f_.font_state()};
    bool fill = true, centered = false, compact = false;
    std::int32_t offset = -1;
    const Args& a = line.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "-literal") { fill = false; level.literal = true; }
        else if (a[i] == "-unfilled") fill = false;
        else if (a[i] == "-centered") centered = true;
        else if (a[i] == "-compact") compact = true;
        else if (a[i] == "-offset" && i + 1 < a.size()) offset = ens_of(a[++i]);
    }
    f_.end_paragraph();
    if (!compact) f_.vertical_space(f_.paragraph_distance());
    if (lists_.size() + displays_.size() >= MAX_BLOCK_DEPTH) {
        f_.reader.diagnostics().report(Message::DisplayNesting, line.pos);
        return;
    }
    Node* d = f_.open(Kind::Display, centered ? tree::DISPLAY_CENTER
                                             : offset > 0 ? tree::DISPLAY_INDENT : tree::DISPLAY_LEFT);
    if (offset > 0) d->value2 = offset;
    f_.set_fill(fill);
    if (level.literal) f_.set_font("C");
    displays_.push_back(level);
}

void MdocMacros::end_display() {
    end_head();
    if (displays_.empty()) return;
    DisplayLevel level = displays_.back();
    displays_.pop_back();
    if (level.literal) {
        Formatter::FontState now = f_.font_state();
        now.font = level.font.font;
        now.previous = level.font.previous;
        f_.set_font_state(now);
    }
    // Lists left open inside end with the display.
    while (!lists_.empty() && lists_.back().outer > level.outer) lists_.pop_back();
    f_.close_to(level.outer);
    f_.set_fill(level.filled);
}

void MdocMacros::one_line_display(const roff::Line& line, bool literal) {
    leave_columns();
    end_head();
    std::size_t outer = f_.depth();
    f_.open(Kind::Display, tree::DISPLAY_INDENT)->value2 = 6;
    f_.input_line([&] {
        nospace_ = true;
        run(literal ? "Li" : "No", line.args, 0, line.args.size(), 0);
    });
    nospace_ = false;
    f_.close_to(outer);
}

void MdocMacros::reference_part(const roff::Line& line) {
    std::string text;
    for (const std::string& a : line.args) text += (text.empty() ? "" : " ") + a;
    Reference& r = reference_;
    const std::string& n = line.name;
    if (n == "%A") r.authors.push_back(text);
    else if (n == "%T") r.title = text;
    else if (n == "%B") r.book = text;
    else if (n == "%J") r.journal = text;
    else if (n == "%N") r.issue = text;
    else if (n == "%V") r.volume = text;
    else if (n == "%P") r.pages = text;
    else if (n == "%I") r.publisher = text;
    else if (n == "%D") r.date = text;
    else if (n == "%C") r.place = text;
    else if (n == "%R") r.report = text;
    else if (n == "%U" || n == "%O" || n == "%Q") r.report += (r.report.empty() ? "" : ", ") + text;
    if (!in_reference_) end_reference();
}

// A reference, in the order and with the punctuation a printed page gives it.
void MdocMacros::end_reference() {
    Reference r = std::move(reference_);
    reference_ = {};
    in_reference_ = false;
    struct Part {
        std::string text;
        std::string_view font;
    };
    std::vector<Part> parts;
    if (!r.authors.empty()) {
        std::string a;
        for (std::size_t i = 0; i < r.authors.size(); ++i) {
            if (i > 0) a += r.authors.size() > 2 ? ", " : " ";
            if (i > 0 && i + 1 == r.authors.size()) a += "and ";
            a += r.authors[i];
        }
        parts.push_back({a, "R"});
    }
    if (!r.title.empty()) {
        bool in_book = !r.book.empty() || !r.journal.empty();
        parts.push_back({in_book ? "\\(lq" + r.title + "\\(rq" : r.title, in_book ? "R" : "I"});
    }
    for (const std::string* s : {&r.book, &r.journal})
        if (!s->empty()) parts.push_back({*s, "I"});
    for (const std::string* s : {&r.report, &r.issue, &r.volume, &r.pages, &r.publisher, &r.place, &r.date})
        if (!s->empty()) parts.push_back({*s, "R"});
    if (parts.empty()) return;
    f_.input_line([&] {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) f_.add_space();
            f_.add_text_in(parts[i].text + (i + 1 < parts.size() ? "," : "."), at_, parts[i].font);
        }
    });
    f_.line_break();
}

bool MdocMacros::in_column_list_without_row() const {
    return !lists_.empty() && lists_.back().type == ListType::Column && !lists_.back().row;
}

void MdocMacros::text_line(const roff::Line& line) {
    at_ = line.pos;
    unspaced_line_ = false;
    if (in_column_list_without_row() && !line.text.empty()) {
        // A line of a column list without .It is a row, as groff sets it.
        roff::Line row = line;
        row.kind = roff::LineKind::Call;
        row.name = "It";
        row.args = {line.text};
        list_item(row);
        lists_.back().row = nullptr;  // the next line is a row of its own
        return;
    }
    if (!lists_.empty() && lists_.back().type == ListType::Column && lists_.back().row &&
        line.text.find('\t') != std::string::npos) {
        roff::Line cells = line;
        cells.name = "No";
        cells.args.clear();
        split_cells(line.text, true, cells.args);
        f_.input_line([&] { run("No", cells.args, 0, cells.args.size(), 0); });
        return;
    }
    f_.text_line(line);
}

// Every macro of the package, by name: what a line calling it does, whether
// another's arguments may call it, whether it starts a line of the synopsis,
// the font of its words and the width a list given its name keeps (ens).
enum MdocFlag : std::uint8_t { CALLABLE = 1, DECLARATION = 2 };
struct MdocMacro {
    std::string_view name;
    void (MdocMacros::*handler)(const roff::Line&);
    std::uint8_t flags;
    std::string_view font;
    std::int8_t width;
};
using M = MdocMacros;
constexpr MdocMacro mdoc_macros[] = {
    {"%A", &M::reference_part, 0, "", 0},  {"%B", &M::reference_part, 0, "", 0},
    {"%C", &M::reference_part, 0, "", 0},  {"%D", &M::reference_part, 0, "", 0},
    {"%I", &M::reference_part, 0, "", 0},  {"%J", &M::reference_part, 0, "", 0},
    {"%N", &M::reference_part, 0, "", 0},  {"%O", &M::reference_part, 0, "", 0},
    {"%P", &M::reference_part, 0, "", 0},  {"%Q", &M::reference_part, 0, "", 0},
    {"%R", &M::reference_part, 0, "", 0},  {"%T", &M::reference_part, 0, "", 0},
    {"%U", &M::reference_part, 0, "", 0},  {"%V", &M::reference_part, 0, "", 0},
    {"Ac", &M::in_line, CALLABLE, "", 0},  {"Ad", &M::in_line, CALLABLE, "I", 12},
    {"An", &M::author, CALLABLE, "R", 12}, {"Ao", &M::in_line, CALLABLE, "", 12},
    {"Ap", &M::in_line, CALLABLE, "", 0},  {"Aq", &M::in_line, CALLABLE, "", 12},
    {"Ar", &M::in_line, CALLABLE, "CO", 12}, {"At", &M::in_line, CALLABLE, "", 0},
    {"Bc", &M::in_line, CALLABLE, "", 0},  {"Bd", &M::begin_display, 0, "", 0},
    {"Bf", &M::font_block, 0, "", 8},      {"Bk", &M::nothing, 0, "", 8},
    {"Bl", &M::begin_list, 0, "", 0},      {"Bo", &M::in_line, CALLABLE, "", 12},
    {"Bq", &M::in_line, CALLABLE, "", 12}, {"Brc", &M::in_line, CALLABLE, "", 0},
    {"Bro", &M::in_line, CALLABLE, "", 0}, {"Brq", &M::in_line, CALLABLE, "", 0},
    {"Bsx", &M::in_line, CALLABLE, "", 0}, {"Bt", &M::beta, 0, "", 8},
    {"Bx", &M::in_line, CALLABLE, "", 0},  {"Cd", &M::configuration, DECLARATION, "", 12},
    {"Cm", &M::in_line, CALLABLE, "CB", 10}, {"D1", &M::one_line_display, 0, "", 0},
    {"Db", &M::nothing, 0, "", 0},         {"Dc", &M::in_line, CALLABLE, "", 0},
    {"Dd", &M::prologue, 0, "", 0},        {"Dl", &M::one_line_display, 0, "", 8},
    {"Do", &M::in_line, CALLABLE, "", 12}, {"Dq", &M::in_line, CALLABLE, "", 12},
    {"Ds", nullptr, 0, "", 6},             {"Dt", &M::prologue, 0, "", 8},
    {"Dv", &M::in_line, CALLABLE, "R", 12}, {"Dx", &M::in_line, CALLABLE, "", 0},
    {"Ec", &M::in_line, CALLABLE, "", 0},  {"Ed", &M::end_display, 0, "", 0},
    {"Ef", &M::end_font_block, 0, "", 8},  {"Ek", &M::nothing, 0, "", 8},
    {"El", &M::end_list, 0, "", 0},        {"Em", &M::in_line, CALLABLE, "I", 10},
    {"En", &M::in_line, CALLABLE, "", 12},            {"Eo", &M::in_line, CALLABLE, "", 12},
    {"Eq", nullptr, 0, "", 12},            {"Er", &M::in_line, CALLABLE, "C", 17},
    {"Es", &M::in_line, CALLABLE, "", 12},            {"Ev", &M::in_line, CALLABLE, "C", 15},
    {"Ex", &M::standard_sentence, 0, "", 0}, {"Fa", &M::function_argument, CALLABLE, "CO", 12},
    {"Fc", &M::function_close, CALLABLE, "", 0}, {"Fd", &M::include, DECLARATION, "", 12},
    {"Fl", &M::in_line, CALLABLE, "CB", 10}, {"Fn", &M::function, CALLABLE | DECLARATION, "", 16},
    {"Fo", &M::function_open, DECLARATION, "", 16}, {"Fr", nullptr, 0, "", 12},
    {"Ft", &M::in_line, CALLABLE | DECLARATION, "CO", 8}, {"Fx", &M::in_line, CALLABLE, "", 0},
    {"Ic", &M::in_line, CALLABLE, "CB", 10}, {"In", &M::include, DECLARATION, "", 12},
    {"It", &M::list_item, 0, "", 8},       {"Lb", &M::library, 0, "", 11},
    {"Li", &M::in_line, CALLABLE, "C", 16}, {"Lk", &M::in_line, CALLABLE, "", 6},
    {"Lp", &M::paragraph_macro, 0, "", 8}, {"Me", nullptr, 0, "", 6},
    {"Ms", &M::in_line, CALLABLE, "B", 6}, {"Mt", &M::in_line, CALLABLE, "", 6},
    {"Nd", &M::description, 0, "", 8},     {"Nm", &M::name, CALLABLE, "CB", 10},
    {"No", &M::in_line, CALLABLE, "R", 12}, {"Ns", &M::in_line, CALLABLE, "", 0},
    {"Nx", &M::in_line, CALLABLE, "", 0},  {"Oc", &M::in_line, CALLABLE, "", 0},
    {"Oo", &M::in_line, CALLABLE, "", 10}, {"Op", &M::in_line, CALLABLE, "", 14},
    {"Os", &M::prologue, 0, "", 6},        {"Ox", &M::in_line, CALLABLE, "", 0},
    {"Pa", &M::in_line, CALLABLE, "C", 32}, {"Pc", &M::in_line, CALLABLE, "", 0},
    {"Pf", &M::in_line, CALLABLE, "", 12}, {"Po", &M::in_line, CALLABLE, "", 12},
    {"Pp", &M::paragraph_macro, 0, "", 8}, {"Pq", &M::in_line, CALLABLE, "", 12},
    {"Qc", &M::in_line, CALLABLE, "", 0},  {"Ql", &M::in_line, CALLABLE, "", 16},
    {"Qo", &M::in_line, CALLABLE, "", 12}, {"Qq", &M::in_line, CALLABLE, "", 12},
    {"Re", &M::reference_end, 0, "", 0},   {"Rs", &M::reference_start, 0, "", 0},
    {"Rv", &M::standard_sentence, 0, "", 0}, {"Sc", &M::in_line, CALLABLE, "", 0},
    {"Sh", &M::section, 0, "", 8},         {"Sm", &M::spacing_mode, CALLABLE, "", 8},
    {"So", &M::in_line, CALLABLE, "", 12}, {"Sq", &M::in_line, CALLABLE, "", 12},
    {"Ss", &M::section, 0, "", 8},         {"St", &M::in_line, CALLABLE, "", 8},
    {"Sx", &M::in_line, CALLABLE, "B", 16}, {"Sy", &M::in_line, CALLABLE, "B", 6},
    {"Ta", &M::in_line, CALLABLE, "", 0},  {"Tg", &M::nothing, 0, "", 0},
    {"Tn", &M::in_line, CALLABLE, "R", 10}, {"Ud", &M::undeveloped, 0, "", 8},
    {"Ux", &M::in_line, CALLABLE, "", 0},  {"Va", &M::in_line, CALLABLE, "I", 12},
    {"Vt", &M::in_line, CALLABLE | DECLARATION, "I", 8}, {"Xc", &M::in_line, CALLABLE, "", 0},
    {"Xo", &M::in_line, CALLABLE, "", 0},  {"Xr", &M::in_line, CALLABLE, "", 10},
};

constexpr bool sorted_by_name(const MdocMacro (&table)[std::size(mdoc_macros)]) {
    for (std::size_t i = 1; i < std::size(table); ++i)
        if (!(table[i - 1].name < table[i].name)) return false;
    return true;
}
static_assert(sorted_by_name(mdoc_macros));

// The quotes, brackets and systems that arguments name are macros of the
// table that arguments may call.
constexpr bool callable_in_table(std::string_view name) {
    for (const MdocMacro& m : mdoc_macros)
        if (m.name == name) return (m.flags & CALLABLE) != 0 && m.handler != nullptr;
    return false;
}
constexpr bool named_macros_callable() {
    for (const Enclosure& e : enclosures)
        if (!callable_in_table(e.whole) || !callable_in_table(e.open) || !callable_in_table(e.close)) return false;
    for (const System& y : systems)
        if (!callable_in_table(y.macro)) return false;
    return true;
}
static_assert(named_macros_callable());

const MdocMacro* find_mdoc_macro(std::string_view name) {
    auto it = std::lower_bound(std::begin(mdoc_macros), std::end(mdoc_macros), name,
                               [](const MdocMacro& m, std::string_view n) { return m.name < n; });
    return it != std::end(mdoc_macros) && it->name == name ? it : nullptr;
}

bool is_callable(std::string_view s) {
    const MdocMacro* m = find_mdoc_macro(s);
    return m && (m->flags & CALLABLE) != 0;
}

std::string_view font_of(std::string_view macro) {
    const MdocMacro* m = find_mdoc_macro(macro);
    return m ? m->font : std::string_view{};
}

std::int32_t width_of(std::string_view macro) {
    const MdocMacro* m = find_mdoc_macro(macro);
    return m ? m->width : 0;
}

bool MdocMacros::call(const roff::Line& line) {
    const MdocMacro* m = find_mdoc_macro(line.name);
    if (!m || !m->handler) return false;
    at_ = line.pos;
    if ((m->flags & CALLABLE) && in_column_list_without_row()) {
        roff::Line row = line;
        row.name = "It";
        row.args.insert(row.args.begin(), line.name);
        list_item(row);
        if (!lists_.empty()) lists_.back().row = nullptr;
        return true;
    }
    if ((m->flags & DECLARATION) && in_synopsis_ && !f_.inline_target() && lists_.empty()) {
        // Declarations of the synopsis each begin a line; a function after
        // its type goes on the type's.
        const bool joined = (line.name == "Fn" || line.name == "Fo") && after_type_;
        if (joined) f_.line_break();
        else f_.end_paragraph();
        after_type_ = line.name == "Ft";
    }
    (this->*m->handler)(line);
    return true;
}

void MdocMacros::section(const roff::Line& line) { section(line, line.name == "Sh" ? 1 : 2); }
void MdocMacros::end_list(const roff::Line&) { end_list(); }
void MdocMacros::end_display(const roff::Line&) { end_display(); }
void MdocMacros::paragraph_macro(const roff::Line&) { paragraph_break(); }
void MdocMacros::one_line_display(const roff::Line& line) { one_line_display(line, line.name == "Dl"); }
void MdocMacros::nothing(const roff::Line&) {}

// A block in one font, up to .Ef.
void MdocMacros::font_block(const roff::Line& line) {
    const std::string kind = line.args.empty() ? "" : line.args[0];
    if (kind == "-emphasis" || kind == "Em") f_.set_font("I");
    else if (kind == "-literal" || kind == "Li") f_.set_font("CW");
    else if (kind == "-symbolic" || kind == "Sy") f_.set_font("B");
}

void MdocMacros::end_font_block(const roff::Line&) { f_.set_font("R"); }

void MdocMacros::spacing_mode(const roff::Line& line) {
    if (line.args.size() > 1) {
        in_line(line);
        return;
    }
    // Sets nothing itself: the line before and the line after meet as they
    // would without it.
    spacing_ = line.args.empty() ? !spacing_ : line.args[0] != "off";
}

void MdocMacros::reference_start(const roff::Line&) {
    reference_ = {};
    in_reference_ = true;
}

void MdocMacros::reference_end(const roff::Line&) { end_reference(); }

void MdocMacros::name(const roff::Line& line) {
    if (name_.empty() && !line.args.empty() && !is_callable(line.args[0]))
        name_ = f_.plain_text(line.args[0], line.pos);
    if (in_synopsis_ && f_.filling() && !f_.inline_target() && lists_.empty()) {
        // A command of the synopsis: a line of its own, the later ones of
        // the same command under its arguments.
        roff::Line rest = line;
        std::string saved = name_;
        if (!rest.args.empty() && !is_callable(rest.args[0]) && delimiter(rest.args[0]) == Delim::None) {
            name_ = f_.plain_text(rest.args[0], line.pos);
            rest.args.erase(rest.args.begin());
        }
        synopsis_line();
        name_ = saved;
        rest.name = "No";
        if (!rest.args.empty()) in_line(rest);
        return;
    }
    in_line(line);
}

void MdocMacros::description(const roff::Line& line) {
    roff::Line rest = line;
    rest.args.insert(rest.args.begin(), "\\(em");
    rest.name = "No";
    in_line(rest);
}

void MdocMacros::include(const roff::Line& line) {
    f_.input_line([&] {
        nospace_ = true;
        if (line.name == "In") {
            std::string file = line.args.empty() ? "" : line.args[0];
            emit(in_synopsis_ ? "#include <" + file + ">" : "<" + file + ">", "CB");
        } else {
            for (const std::string& a : line.args) emit(a, "CB");
        }
    });
    nospace_ = false;
}

void MdocMacros::function_open(const roff::Line& line) {
    f_.input_line([&] {
        nospace_ = true;
        if (!line.args.empty()) emit(line.args[0], "CB");
        nospace_ = true;
        emit("(", "R", Delim::Open);
    });
    nospace_ = true;
    f_.join_next();
    fo_args_ = 0;
}

void MdocMacros::function_close(const roff::Line& line) {
    f_.join_next();
    f_.input_line([&] {
        nospace_ = true;
        emit(")", "R", Delim::Close);
        run("No", line.args, 0, line.args.size(), 0);
        if (in_synopsis_) emit(";", "R", Delim::Close);
    });
    nospace_ = false;
    fo_args_ = -1;
}

void MdocMacros::function_argument(const roff::Line& line) {
    if (fo_args_ < 0) {
        in_line(line);
        return;
    }
    // An argument of the function .Fo opened.
    if (fo_args_ > 0) f_.join_next();
    f_.input_line([&] {
        nospace_ = true;
        if (fo_args_ > 0) emit(",", "R", Delim::Close);
        for (const std::string& a : line.args) emit(a, "CO");
    });
    ++fo_args_;
    nospace_ = false;
}

void MdocMacros::function(const roff::Line& line) {
    in_line(line);
    if (in_synopsis_ && !f_.inline_target() && lists_.empty()) {
        f_.join_next();
        f_.input_line([&] { f_.add_text(";", line.pos); });
    }
}

void MdocMacros::author(const roff::Line& line) {
    // In AUTHORS each author after the first begins a line, unless the page
    // asked for them to run on.
    if (line.args.size() == 1 && (line.args[0] == "-split" || line.args[0] == "-nosplit")) {
        split_authors_ = line.args[0] == "-split";
        return;
    }
    if (in_authors_ && split_authors_ && authors_seen_++ > 0) f_.line_break();
    in_line(line);
}

void MdocMacros::standard_sentence(const roff::Line& line) {
    std::string who = line.args.size() > 1 ? line.args[1] : name_;
    std::string text = line.name == "Ex"
        ? "The \\f(CB" + who + "\\fP utility exits\\~0 on success, and\\~>0 if an error occurs."
        : "The \\f(CB" + who + "\\fP() function returns the value\\~0 if successful; otherwise the "
          "value\\~\\-1 is returned and the global variable \\fIerrno\\fP is set to indicate the error.";
    f_.input_line([&] { f_.add_text(text, line.pos); });
}

// A library on a line of its own, by its name when it is a known one.
void MdocMacros::library(const roff::Line& line) {
    std::string lib = line.args.empty() ? "" : line.args[0];
    std::string text(mdoc::library(lib));
    if (text.empty()) text = "library \\(lq" + lib + "\\(rq";
    // Only the LIBRARY section sets it on a line of its own.
    if (in_library_) f_.line_break();
    f_.input_line([&] { f_.add_text(text, line.pos); });
    if (in_library_) f_.line_break();
}

void MdocMacros::configuration(const roff::Line& line) {
    f_.input_line([&] {
        nospace_ = true;
        for (const std::string& a : line.args) emit(a, "CB");
    });
    nospace_ = false;
}

void MdocMacros::beta(const roff::Line& line) {
    f_.input_line([&] { f_.add_text("is currently in beta test.", line.pos); });
}

void MdocMacros::undeveloped(const roff::Line& line) {
    f_.input_line([&] { f_.add_text("currently under development.", line.pos); });
}

}  // namespace

std::vector<std::string_view> mdoc_macro_names() {
    std::vector<std::string_view> names;
    for (const auto& m : mdoc_macros)
        if (m.handler) names.push_back(m.name);
    return names;
}

std::unique_ptr<MacroPackage> make_mdoc_macros(Formatter& f) { return std::make_unique<MdocMacros>(f); }

}  // namespace kwilt::groff::format
