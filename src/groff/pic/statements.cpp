// pic's statements: variables and labels, the statements that are no
// object (direction, assignment, for, if, copy, reset, print, command, sh),
// and the picture as a whole.
#include <algorithm>
#include <cstring>

#include "groff/pic/interpreter.h"

namespace kwilt::groff::pic {

// Picks the English suffix for a count: 11, 12 and 13 (also 111, 212 ...) take "th" whatever their
// last digit, so 21 gives "21st", 112 gives "112th" and 23 gives "23rd".
std::string ordinal_text(long n) {
    long last = n % 10, tens = n % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : last == 1              ? "st"
                         : last == 2              ? "nd"
                         : last == 3              ? "rd"
                                                  : "th";
    return std::to_string(n) + suffix;
}

// Describes a token for a message, in quotes by its kind; any word, string or dot name longer than
// 24 characters is cut to 24 and followed by "...".
std::string shown(const Token& t) {
    auto cut = [](std::string s) {
        if (s.size() > 24) s = s.substr(0, 24) + "...";
        return s;
    };
    switch (t.kind) {
    case TokenKind::End: return "the end of the picture";
    case TokenKind::BodyEnd: return "the end of a body";
    case TokenKind::Separator: return "the end of the statement";
    case TokenKind::Number: return "'" + number_text(t.value) + "'";
    case TokenKind::Ordinal: return "'" + ordinal_text(static_cast<long>(t.value)) + "'";
    case TokenKind::String: return "\"" + cut(t.text) + "\"";
    case TokenKind::Dot: return "'." + cut(t.text) + "'";
    case TokenKind::Troff: return "a line for troff";
    default: return "'" + cut(t.text) + "'";
    }
}

// --- variables and labels ---------------------------------------------------

double* Interpreter::find_variable(const std::string& name) {
    // Walks the block scopes from the innermost outwards but stops before index 0: the picture's
    // own variables live in state_.variables, which is searched last, so a block's variable hides
    // the picture's.
    for (std::size_t i = scopes_.size(); i-- > 1;) {
        auto it = scopes_[i]->variables.find(name);
        if (it != scopes_[i]->variables.end()) return &it->second;
    }
    auto it = state_.variables.find(name);
    return it != state_.variables.end() ? &it->second : nullptr;
}

double Interpreter::variable(const std::string& name) {
    double* v = find_variable(name);
    // fail is taken not to return, so the dereference below is reached only when the variable was
    // found.
    if (!v) lx_.fail(Message::PicNoVariable, name);
    return *v;
}

// `name = value` makes the variable in the current block; `name := value`
// (existing) changes the one seen from here. Setting scale sets the sizes.
void Interpreter::set_variable(const std::string& name, double value, bool existing) {
    // With existing, the variable must already be visible and the nearest one is changed.
    // Otherwise it is made (or overwritten) in the innermost block's own map, shadowing outer
    // ones, or at top level in state_, where it lasts into later pictures.
    double* v = find_variable(name);
    if (existing) {
        if (!v) lx_.fail(Message::PicNoVariableToChange, name);
    } else if (scopes_.size() > 1) {
        v = &scopes_.back()->variables[name];
    } else {
        v = &state_.variables[name];
    }
    *v = value;
    // Each dimension style variable becomes its default times the new scale: scale = 2 makes
    // boxwid 1.5 and boxht 1. scale's own entry is not a dimension, so this recursion stops after
    // one level.
    if (name == "scale") {
        for (const StyleVariable& s : style_variables())
            if (s.dimension) set_variable(std::string(s.name), s.value * value, existing);
    }
}

// Puts a style variable back to its table default, unscaled, in the innermost block or at top
// level, as a plain `=` would.
void Interpreter::reset_variable(const StyleVariable& v) {
    std::string name(v.name);
    if (scopes_.size() > 1) scopes_.back()->variables[name] = v.value;
    else state_.variables[name] = v.value;
}

Place Interpreter::label(const std::string& name) {
    // Unlike variables, labels are looked for in every scope, index 0 included, innermost first;
    // the first match wins.
    for (std::size_t i = scopes_.size(); i-- > 0;) {
        auto it = scopes_[i]->labels.find(name);
        if (it != scopes_[i]->labels.end())
            return {it->second.is_object, it->second.object, it->second.place};
    }
    lx_.fail(Message::PicNoLabel, name);
}

// --- statements -------------------------------------------------------------

void Interpreter::statements() {
    // Stops, without consuming it, at the end of the input or of a body, or at a closing brace or
    // bracket, so that the caller that opened the group or block checks and takes it. Empty
    // statements are skipped.
    for (;;) {
        const Token& t = lx_.peek();
        if (t.kind == TokenKind::Separator) {
            lx_.next();
            continue;
        }
        if (t.kind == TokenKind::End || t.kind == TokenKind::BodyEnd) return;
        if (t.kind == TokenKind::Op && (t.text == "}" || t.text == "]")) return;
        // A line for troff is a line of its own: its end is behind it.
        const bool troff_line = t.kind == TokenKind::Troff;
        statement();
        // Every other statement must be followed by a separator or an end; two statements run
        // together on one line are a syntax error.
        if (!troff_line && !statement_ends()) syntax_error();
    }
}

// Runs a loop, if or copy body as its own nesting level, taking its lines as starting at the
// current line. The body must be used up exactly: a stray closing brace or bracket inside it stops
// statements() before BodyEnd and gives a syntax error.
void Interpreter::run(std::string body) {
    Nest nest(*this);
    lx_.run_body(std::move(body), lx_.position().line);
    statements();
    if (!lx_.at(TokenKind::BodyEnd)) syntax_error();
    lx_.next();
}

// A statement makes an object when it starts with a quoted text, a block's "[", one of the eight
// object words recognised by object_type, sprintf (a formatted text) or plot.
bool Interpreter::starts_object() {
    const Token& t = lx_.peek();
    if (t.kind == TokenKind::String) return true;
    if (t.kind == TokenKind::Op) return t.text == "[";
    if (t.kind != TokenKind::Word) return false;
    return object_type(t.text) || t.text == "sprintf" || t.text == "plot";
}

void Interpreter::statement() {
    const Token& t = lx_.peek();
    if (t.kind == TokenKind::Troff) {
        Token line = lx_.next();
        // The troff line is kept in order among the labels, so it applies to the texts made after
        // it.
        out_.texts.push_back({line.text, lx_.position(), true});
        return;
    }
    // Objects are recognised before labels and keywords, so a text or block is never taken for any
    // other statement.
    if (starts_object()) {
        object();
        return;
    }
    if (t.kind == TokenKind::Op && t.text == "{") {
        lx_.next();
        Nest nest(*this);
        Point saved_here = here_;
        Direction saved_dir = dir_;
        statements();
        expect_op("}");
        // A brace group's statements may move Here and turn the direction, but both are put back,
        // so what follows the group continues from where it began.
        here_ = saved_here;
        dir_ = saved_dir;
        return;
    }
    if (t.kind != TokenKind::Word) syntax_error();
    const std::string w = t.text;
    // A label definition is a label name followed by ":"; Here is excluded, so it cannot be given
    // a new meaning.
    if (is_label_name(w) && w != "Here" && lx_.peek(1).kind == TokenKind::Op && lx_.peek(1).text == ":") {
        label_statement();
        return;
    }
    if (w == "up" || w == "down" || w == "left" || w == "right") {
        lx_.next();
        dir_ = w == "up" ? UP : w == "down" ? DOWN : w == "left" ? LEFT : RIGHT;
        return;
    }
    if (w == "for") return for_statement();
    if (w == "if") return if_statement();
    if (w == "copy") return copy_statement();
    if (w == "reset") return reset_statement();
    if (w == "print") {
        lx_.next();
        std::string text = print_arguments();
        lx_.warn(Message::PicPrint, text);
        return;
    }
    if (w == "command") {
        lx_.next();
        std::string text = print_arguments();
        out_.texts.push_back({std::move(text), lx_.position(), true});
        return;
    }
    if (w == "sh") {
        lx_.next();
        lx_.body("sh");
        lx_.warn(Message::PicShell);
        return;
    }
    if (w == "figname") {
        // The name of TeX's box for the picture: nothing to do here.
        while (!statement_ends()) lx_.next();
        return;
    }
    const Token& after = lx_.peek(1);
    // Only a name that is not a label name can be assigned; `X = 1` with a label name falls
    // through to a syntax error.
    if (!is_label_name(w) && after.kind == TokenKind::Op && (after.text == "=" || after.text == ":=")) {
        assignment();
        return;
    }
    syntax_error();
}

void Interpreter::label_statement() {
    // A repeated label in the same scope replaces the earlier one; object() returns the new
    // object's index.
    const std::string name = lx_.next().text;
    lx_.next();  // :
    Label l;
    if (starts_object()) {
        l.is_object = true;
        l.object = object();
    } else {
        l.place = position();
    }
    scopes_.back()->labels[name] = l;
}

void Interpreter::assignment() {
    const std::string name = lx_.next().text;
    // The token after the name was checked by statement() to be "=" or ":=".
    const bool existing = lx_.next().text == ":=";
    double v = expr();
    set_variable(name, v, existing);
}

void Interpreter::for_statement() {
    lx_.next();
    // The loop variable must be a plain word that is not a label name.
    if (!lx_.at(TokenKind::Word) || is_label_name(lx_.peek().text)) syntax_error();
    const std::string name = lx_.next().text;
    expect_op("=");
    double v = expr();
    expect_word("to");
    const double limit = expr();
    double step = 1;
    bool multiply = false;
    if (lx_.at_word("by")) {
        lx_.next();
        if (lx_.at_op("*")) {
            lx_.next();
            multiply = true;
        }
        step = expr();
    }
    expect_word("do");
    // The body is read before the step is checked, so a loop that is skipped still consumes its
    // body.
    const std::string body = lx_.body("for");
    // A loop that would never end (a step of nothing) is not run at all.
    if (multiply ? !(step > 0) : step == 0) return;
    set_variable(name, v, false);
    for (;;) {
        // Growing loops (a positive step, or any multiplier) run while the value is at most the
        // limit, falling ones while it is at least the limit: `for i = 1 to 8 by *2` runs with 1,
        // 2, 4 and 8.
        if (multiply || step > 0 ? !(v <= limit) : !(v >= limit)) break;
        count_pass();
        run(body);
        // The variable is read back after each pass, so an assignment to it inside the body
        // changes how the loop goes on.
        v = variable(name);
        v = multiply ? v * step : v + step;
        set_variable(name, v, true);
    }
}

void Interpreter::if_statement() {
    lx_.next();
    Value c = any_expr();
    // A text is true when not empty, a number when not zero; any other value, such as a point,
    // counts as true.
    bool holds = c.kind == Value::TEXT ? !c.text.empty() : c.kind == Value::NUMBER ? c.x != 0 : true;
    expect_word("then");
    std::string then_body = lx_.body("if");
    std::string else_body;
    // Both bodies are read before either runs, so the input stands past the whole if statement
    // when the chosen one runs.
    bool has_else = false;
    if (lx_.at_word("else")) {
        lx_.next();
        else_body = lx_.body("else");
        has_else = true;
    }
    if (holds) run(std::move(then_body));
    else if (has_else) run(std::move(else_body));
}

// copy "file" reads the file as part of the picture; copy ["file"] thru
// body runs the body once for each line of the file (or of the picture up
// to a line that starts with the until word), $1 ... $9 its words.
void Interpreter::copy_statement() {
    lx_.next();
    std::optional<std::string> file;
    if (lx_.at(TokenKind::String)) {
        std::string name = lx_.next().text;
        std::string text;
        roff::FileError error;
        if (!lx_.reader.read_file(name, text, error)) {
            switch (error.problem) {
            case roff::FileProblem::None: break;
            case roff::FileProblem::NotAllowed: lx_.fail(Message::PicCopyNotAllowed, name);
            case roff::FileProblem::NotRegular: lx_.fail(Message::PicCopyNotRegular, name);
            case roff::FileProblem::TooLarge: lx_.fail(Message::PicCopyTooLarge, name);
            case roff::FileProblem::OutsideFolder: lx_.fail(Message::PicCopyOutsideFolder, name);
            case roff::FileProblem::System:
                lx_.fail(Message::PicCopyUnreadable, name, std::strerror(error.code));
            }
        }
        file = std::move(text);
    }
    // Without thru a file name is required and must end the statement.
    if (!lx_.at_word("thru")) {
        if (!file) syntax_error();
        if (!statement_ends()) syntax_error();
        // The file's own .PS and .PE lines, if any, are no part of it.
        std::string kept;
        std::size_t start = 0;
        while (start < file->size()) {
            std::size_t end = file->find('\n', start);
            if (end == std::string::npos) end = file->size();
            std::string_view l = std::string_view(*file).substr(start, end - start);
            if (!l.starts_with(".PS") && !l.starts_with(".PE")) {
                kept += l;
                kept += '\n';
            }
            // A last line with no newline still gets one, so the kept text always ends with a
            // newline.
            start = end + 1;
        }
        run(std::move(kept));
        return;
    }
    lx_.next();
    const std::string body = lx_.thru_body();
    std::optional<std::string> until;
    if (lx_.at_word("until")) {
        lx_.next();
        if (lx_.at_word("sprintf")) until = sprintf_text();
        else if (lx_.at(TokenKind::String)) until = lx_.next().text;
        else syntax_error();
    }
    if (!statement_ends()) syntax_error();
    // Without a file the lines are those after the statement's own.
    const bool lines_follow = file || lx_.at(TokenKind::Separator);
    std::size_t start = 0;
    std::string line;
    for (;;) {
        if (file) {
            // A trailing newline ends the file without giving one more, empty line.
            if (start >= file->size()) break;
            std::size_t end = file->find('\n', start);
            if (end == std::string::npos) end = file->size();
            line = file->substr(start, end - start);
            start = end + 1;
        } else if (!lines_follow || !lx_.raw_line(line)) {
            break;
        }
        std::vector<std::string> words;
        std::size_t i = 0;
        // Words are split at spaces, tabs and carriage returns; any run of them counts as one
        // break.
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        // The until word is compared with the first word only; that line ends the copy and is not
        // itself run.
        if (until && !words.empty() && words[0] == *until) break;
        // Blank lines are passed over without using a pass.
        if (words.empty()) continue;
        count_pass();
        run(substitute(body, words));
    }
}

void Interpreter::reset_statement() {
    lx_.next();
    bool named = false;
    // Names may be separated by commas or not; each must be a style variable, else the picture
    // fails.
    while (!statement_ends()) {
        if (lx_.at_op(",")) {
            lx_.next();
            continue;
        }
        if (!lx_.at(TokenKind::Word)) syntax_error();
        std::string name = lx_.next().text;
        const StyleVariable* v = style_variable(name);
        if (!v) lx_.fail(Message::PicNoStyleVariable, name);
        reset_variable(*v);
        named = true;
    }
    // A bare reset puts back every style variable.
    if (!named)
        for (const StyleVariable& v : style_variables()) reset_variable(v);
}

// Strings and sprintf texts are appended as they stand; anything else is an expression: a point as
// "x, y", a text as itself, a number by number_text. Pieces are joined with nothing between, so
// `print "x=" 1.5` gives "x=1.5".
std::string Interpreter::print_arguments() {
    std::string text;
    while (!statement_ends()) {
        if (lx_.at(TokenKind::String)) {
            text += lx_.next().text;
            continue;
        }
        if (lx_.at_word("sprintf")) {
            text += sprintf_text();
            continue;
        }
        Value v = pos_expr();
        if (v.kind == Value::POINT) text += number_text(v.x) + ", " + number_text(v.y);
        else if (v.kind == Value::TEXT) text += v.text;
        else text += number_text(v.x);
    }
    return text;
}

// --- the picture --------------------------------------------------------------

void Interpreter::picture(const roff::Line& region) {
    statements();
    // The whole picture must be used up: a closing brace or bracket with nothing open stops
    // statements() early and is a syntax error here.
    if (!lx_.at(TokenKind::End)) syntax_error();
    // Layout happens only once every statement has run and the picture has been read to its end.
    lay_out(region);
}

void interpret(Lexer& lexer, const roff::Line& region, Picture& out) {
    // Each picture gets a fresh Interpreter; only the lexer's PicState carries over.
    Interpreter in(lexer, out);
    in.picture(region);
}

}  // namespace kwilt::groff::pic
