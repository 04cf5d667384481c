// The request table: every request kwilt knows, one row each, in the order
// the rows are tried. The order decides precedence: the rows above the
// first macro row cannot be redefined by .de, and a macro replaces a
// fixed-text row of the same name. A name may have a man-only row and a
// later row for other documents (.TH).
#include "classic/requests/requests.h"

#include "classic/defs/defs.h"
#include "classic/eqn/eqn.h"

namespace kwilt::classic {

namespace {

// A row whose handler reads its own arguments (ArgKind::OWN), with no list effect and empty text;
// mode defaults to ANY.
constexpr Request handled(std::string_view name, void (*handle)(Call&), Mode mode = Mode::ANY) {
    return {name, handle, mode, ArgKind::OWN, ListEffect::NONE, "", Match::NAME};
}

// A null handler is what sends dispatch_request to fixed_text for this row.
constexpr Request fixed(std::string_view name, const char* text, ArgKind args,
                        ListEffect lists) {
    return {name, nullptr, Mode::ANY, args, lists, text, Match::NAME};
}

// The empty name is never compared, because match is not NAME; the row only fixes where the macro
// lookup falls in the order of rows.
constexpr Request macro_calls(Match match) {
    return {"", nullptr, Mode::ANY, ArgKind::OWN, ListEffect::NONE, "", match};
}

// Short names keep the table's columns aligned. KEEP is ListEffect::NONE, so a row marked KEEP
// leaves open lists alone, while CLOSE makes fixed_text end them before writing.
constexpr ArgKind NONE = ArgKind::NONE;
constexpr ArgKind LINE = ArgKind::LINE;
constexpr ArgKind BLOCK = ArgKind::BLOCK;
constexpr ArgKind COUNTED = ArgKind::COUNTED;
constexpr ListEffect CLOSE = ListEffect::CLOSE;
constexpr ListEffect KEEP = ListEffect::NONE;
constexpr Mode MAN_ONLY = Mode::MAN_ONLY;

// ".TH" has two rows: in man mode the handled MAN_ONLY row takes it and calls title_request;
// otherwise that row is skipped and the later fixed row writes \phead with a line argument. The
// MACRO_AND_TOKEN row is tried only after every fixed row has declined.
constexpr Request request_table[] = {
    handled(".", lone_dot),
    handled(".AB", abstract_request),
    handled(".B", bold_request),
    handled(".bf", bold_request),
    handled(".I", italic_request),
    handled(".it", italic_request),
    handled(".R", roman_request),
    handled(".rm", roman_request),
    handled(".BR", alternating_fonts, MAN_ONLY),
    handled(".BI", alternating_fonts, MAN_ONLY),
    handled(".IR", alternating_fonts, MAN_ONLY),
    handled(".IB", alternating_fonts, MAN_ONLY),
    handled(".RI", alternating_fonts, MAN_ONLY),
    handled(".RB", alternating_fonts, MAN_ONLY),
    handled(".BX", box_request),
    handled(".EQ", eqn_begin),
    handled(".IP", indented_paragraph),
    handled(".KE", keep_end),
    handled(".KF", floating_keep),
    handled(".QP", quoted_paragraph),
    handled(".RS", indent_more),
    handled(".RE", indent_less),
    handled(".Re", reference_request),
    handled(".TP", tagged_paragraph, MAN_ONLY),
    handled(".HP", tagged_paragraph, MAN_ONLY),
    handled(".TH", title_request, MAN_ONLY),
    handled(".TS", table_begin),
    handled(".TE", table_end_outside),
    handled(".de", define_macro),
    handled(".ds", string_definition),
    handled(".so", source_file),
    handled(".sp", space_request),
    handled(".in", indent_request),
    handled(".ls", line_spacing_request),
    handled(".ti", temporary_indent_request),
    handled(".vs", vertical_spacing_request),

    macro_calls(Match::MACRO),

    //    name    LaTeX text          argument  lists
    fixed(".1C", "\\onecolumn",       NONE,     CLOSE),
    fixed(".2C", "\\twocolumn",       NONE,     CLOSE),
    fixed(".AE", "\\end{abstract}",   NONE,     CLOSE),
    fixed(".AI", "\\authoraff",       BLOCK,    CLOSE),
    fixed(".AU", "\\author",          BLOCK,    CLOSE),
    fixed(".Ac", "\\ACK",             NONE,     CLOSE),
    fixed(".B1", "\\boxit{",          NONE,     KEEP),
    fixed(".B2", "}",                 NONE,     KEEP),
    fixed(".DE", "\\displayend",      NONE,     CLOSE),
    fixed(".DS", "\\displaybegin",    NONE,     CLOSE),
    fixed(".FE", "}",                 NONE,     KEEP),
    fixed(".FS", "\\footnote{",       NONE,     KEEP),
    fixed(".Ic", "\\caption{",        NONE,     CLOSE),
    fixed(".Ie", "}\\end{figure}",    NONE,     CLOSE),
    fixed(".Is", "\\begin{figure}",   NONE,     CLOSE),
    fixed(".KS", "{\\nobreak",        NONE,     KEEP),
    fixed(".LP", "\\par\\noindent",   NONE,     CLOSE),
    fixed(".MH", "\\mhead",           BLOCK,    CLOSE),
    fixed(".NH", "\\section",         LINE,     CLOSE),
    fixed(".PP", "\\par",             NONE,     CLOSE),
    fixed(".QE", "\\end{quotation}",  NONE,     CLOSE),
    fixed(".QS", "\\begin{quotation}", NONE,    CLOSE),
    fixed(".SH", "\\shead",           LINE,     CLOSE),
    fixed(".TH", "\\phead",           LINE,     KEEP),
    fixed(".TL", "\\title",           BLOCK,    CLOSE),
    fixed(".UC", "",                  NONE,     KEEP),
    fixed(".UL", "\\undertext",       LINE,     KEEP),
    fixed(".bp", "\\newpage",         NONE,     CLOSE),
    fixed(".br", "\\nwl",             NONE,     KEEP),
    fixed(".ce", "\\cntr",            COUNTED,  KEEP),
    fixed(".cu", "\\undertext",       COUNTED,  KEEP),
    fixed(".fi", "\\fill",            NONE,     KEEP),
    fixed(".na", "\\raggedright",     NONE,     KEEP),
    fixed(".nf", "\\nofill",          NONE,     KEEP),
    fixed(".ns", "",                  NONE,     KEEP),
    fixed(".ul", "\\undertext",       COUNTED,  KEEP),

    macro_calls(Match::MACRO_AND_TOKEN),
};

// A MAN_ONLY row takes its name only when c.st.man_mode is set. Outside man mode ".BR" passes
// every row, and it reaches untranslated_request unless a macro claims it.
bool takes_name(const Call& c, const Request& row) {
    return same_word(c.word, row.name) && (row.mode == Mode::ANY || c.st.man_mode);
}

}  // namespace

// The first row that takes the word ends the dispatch, so the position of a row in the table is
// its precedence.
void dispatch_request(Call& c) {
    for (const Request& row : request_table) {
        switch (row.match) {
        case Match::NAME:
            // A row that does not take the name passes the word on to the next row.
            if (!takes_name(c, row)) continue;
            if (row.handle)
                row.handle(c);
            else
                fixed_text(c, row);
            // A row that took the name ends dispatch even when its handler or fixed text writes
            // nothing, as ".UC" and ".ns" do.
            return;
        case Match::MACRO:
            // When call_macro_by_word returns false the walk continues with the fixed-text rows
            // below.
            if (call_macro_by_word(c)) return;
            continue;
        case Match::MACRO_AND_TOKEN:
            if (call_macro_by_word_and_token(c)) return;
            continue;
        }
    }
    // Reached only when no row took the word; untranslated_request reports it and keeps the line
    // as a LaTeX comment.
    untranslated_request(c);
}

}  // namespace kwilt::classic
