// pic's statements: variables and labels, the statements that are no
// object (direction, assignment, for, if, copy, reset, print, command, sh),
// and the picture as a whole.
#include <algorithm>

#include "groff/pic/interpreter.h"

namespace kwilt::groff::pic {

std::string ordinal_text(long n) {
    long last = n % 10, tens = n % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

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
    for (std::size_t i = scopes_.size(); i-- > 1;) {
        auto it = scopes_[i]->variables.find(name);
        if (it != scopes_[i]->variables.end()) return &it->second;
    }
    auto it = state.variables.find(name);
    return it != state.variables.end() ? &it->second : nullptr;
}

double Interpreter::variable(const std::string& name) {
    double* v = find_variable(name);
    if (!v) lx.fail("there is no variable " + name);
    return *v;
}

// `name = value` makes the variable in the current block; `name := value`
// (existing) changes the one seen from here. Setting scale sets the sizes.
void Interpreter::set_variable(const std::string& name, double value, bool existing) {
    double* v = find_variable(name);
    if (existing) {
        if (!v) lx.fail("there is no variable " + name + " to change");
    } else if (scopes_.size() > 1) {
        v = &scopes_.back()->variables[name];
    } else {
        v = &state.variables[name];
    }
    *v = value;
    if (name == "scale") {
        for (const StyleVariable& s : style_variables())
            if (s.dimension) set_variable(std::string(s.name), s.value * value, existing);
    }
}

void Interpreter::reset_variable(const StyleVariable& v) {
    std::string name(v.name);
    if (scopes_.size() > 1) scopes_.back()->variables[name] = v.value;
    else state.variables[name] = v.value;
}

Place Interpreter::label(const std::string& name) {
    for (std::size_t i = scopes_.size(); i-- > 0;) {
        auto it = scopes_[i]->labels.find(name);
        if (it != scopes_[i]->labels.end()) return {it->second.is_object, it->second.object, it->second.place};
    }
    lx.fail("there is no label " + name);
}

// --- statements -------------------------------------------------------------

void Interpreter::statements() {
    for (;;) {
        const Token& t = lx.peek();
        if (t.kind == TokenKind::Separator) {
            lx.next();
            continue;
        }
        if (t.kind == TokenKind::End || t.kind == TokenKind::BodyEnd) return;
        if (t.kind == TokenKind::Op && (t.text == "}" || t.text == "]")) return;
        // A line for troff is a line of its own: its end is behind it.
        const bool troff_line = t.kind == TokenKind::Troff;
        statement();
        if (!troff_line && !statement_ends()) syntax_error();
    }
}

void Interpreter::run(std::string body) {
    Nest nest(*this);
    lx.run_body(std::move(body), lx.position().line);
    statements();
    if (!lx.at(TokenKind::BodyEnd)) syntax_error();
    lx.next();
}

bool Interpreter::starts_object() {
    const Token& t = lx.peek();
    if (t.kind == TokenKind::String) return true;
    if (t.kind == TokenKind::Op) return t.text == "[";
    if (t.kind != TokenKind::Word) return false;
    return object_type(t.text) || t.text == "sprintf" || t.text == "plot";
}

void Interpreter::statement() {
    const Token& t = lx.peek();
    if (t.kind == TokenKind::Troff) {
        Token line = lx.next();
        out_.texts.push_back({line.text, lx.position(), true});
        return;
    }
    if (starts_object()) {
        object();
        return;
    }
    if (t.kind == TokenKind::Op && t.text == "{") {
        lx.next();
        Nest nest(*this);
        Point saved_here = here_;
        Direction saved_dir = dir_;
        statements();
        expect_op("}");
        here_ = saved_here;
        dir_ = saved_dir;
        return;
    }
    if (t.kind != TokenKind::Word) syntax_error();
    const std::string w = t.text;
    if (is_label_name(w) && w != "Here" && lx.peek(1).kind == TokenKind::Op && lx.peek(1).text == ":") {
        label_statement();
        return;
    }
    if (w == "up" || w == "down" || w == "left" || w == "right") {
        lx.next();
        dir_ = w == "up" ? UP : w == "down" ? DOWN : w == "left" ? LEFT : RIGHT;
        return;
    }
    if (w == "for") return for_statement();
    if (w == "if") return if_statement();
    if (w == "copy") return copy_statement();
    if (w == "reset") return reset_statement();
    if (w == "print") {
        lx.next();
        std::string text = print_arguments();
        lx.reader.diagnostics().report(lx.position(), text);
        return;
    }
    if (w == "command") {
        lx.next();
        std::string text = print_arguments();
        out_.texts.push_back({std::move(text), lx.position(), true});
        return;
    }
    if (w == "sh") {
        lx.next();
        lx.body("sh");
        lx.warn("pic: sh runs nothing: kwilt never runs a command from its input");
        return;
    }
    if (w == "figname") {
        // The name of TeX's box for the picture: nothing to do here.
        while (!statement_ends()) lx.next();
        return;
    }
    const Token& after = lx.peek(1);
    if (!is_label_name(w) && after.kind == TokenKind::Op && (after.text == "=" || after.text == ":=")) {
        assignment();
        return;
    }
    syntax_error();
}

void Interpreter::label_statement() {
    const std::string name = lx.next().text;
    lx.next();  // :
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
    const std::string name = lx.next().text;
    const bool existing = lx.next().text == ":=";
    double v = expr();
    set_variable(name, v, existing);
}

void Interpreter::for_statement() {
    lx.next();
    if (!lx.at(TokenKind::Word) || is_label_name(lx.peek().text)) syntax_error();
    const std::string name = lx.next().text;
    expect_op("=");
    double v = expr();
    expect_word("to");
    const double limit = expr();
    double step = 1;
    bool multiply = false;
    if (lx.at_word("by")) {
        lx.next();
        if (lx.at_op("*")) {
            lx.next();
            multiply = true;
        }
        step = expr();
    }
    expect_word("do");
    const std::string body = lx.body("for");
    // A loop that would never end (a step of nothing) is not run at all.
    if (multiply ? !(step > 0) : step == 0) return;
    set_variable(name, v, false);
    for (;;) {
        if (multiply || step > 0 ? !(v <= limit) : !(v >= limit)) break;
        count_pass();
        run(body);
        v = variable(name);
        v = multiply ? v * step : v + step;
        set_variable(name, v, true);
    }
}

void Interpreter::if_statement() {
    lx.next();
    Value c = any_expr();
    bool holds = c.kind == Value::TEXT ? !c.text.empty() : c.kind == Value::NUMBER ? c.x != 0 : true;
    expect_word("then");
    std::string then_body = lx.body("if");
    std::string else_body;
    bool has_else = false;
    if (lx.at_word("else")) {
        lx.next();
        else_body = lx.body("else");
        has_else = true;
    }
    if (holds) run(std::move(then_body));
    else if (has_else) run(std::move(else_body));
}

// copy "file" reads the file as part of the picture; copy ["file"] thru
// body runs the body once for each line of the file (or of the picture up
// to a line that starts with the until word), $1 ... $9 its words.
void Interpreter::copy_statement() {
    lx.next();
    std::optional<std::string> file;
    if (lx.at(TokenKind::String)) {
        std::string name = lx.next().text;
        std::string text, error;
        if (!lx.reader.read_file(name, text, error)) lx.fail("copy \"" + name + "\": " + error);
        file = std::move(text);
    }
    if (!lx.at_word("thru")) {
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
            start = end + 1;
        }
        run(std::move(kept));
        return;
    }
    lx.next();
    const std::string body = lx.thru_body();
    std::optional<std::string> until;
    if (lx.at_word("until")) {
        lx.next();
        if (lx.at_word("sprintf")) until = sprintf_text();
        else if (lx.at(TokenKind::String)) until = lx.next().text;
        else syntax_error();
    }
    if (!statement_ends()) syntax_error();
    // Without a file the lines are those after the statement's own.
    const bool lines_follow = file || lx.at(TokenKind::Separator);
    std::size_t start = 0;
    std::string line;
    for (;;) {
        if (file) {
            if (start >= file->size()) break;
            std::size_t end = file->find('\n', start);
            if (end == std::string::npos) end = file->size();
            line = file->substr(start, end - start);
            start = end + 1;
        } else if (!lines_follow || !lx.raw_line(line)) {
            break;
        }
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        if (until && !words.empty() && words[0] == *until) break;
        if (words.empty()) continue;
        count_pass();
        run(substitute(body, words));
    }
}

void Interpreter::reset_statement() {
    lx.next();
    bool named = false;
    while (!statement_ends()) {
        if (lx.at_op(",")) {
            lx.next();
            continue;
        }
        if (!lx.at(TokenKind::Word)) syntax_error();
        std::string name = lx.next().text;
        const StyleVariable* v = style_variable(name);
        if (!v) lx.fail("reset " + name + ": no such style variable");
        reset_variable(*v);
        named = true;
    }
    if (!named)
        for (const StyleVariable& v : style_variables()) reset_variable(v);
}

std::string Interpreter::print_arguments() {
    std::string text;
    while (!statement_ends()) {
        if (lx.at(TokenKind::String)) {
            text += lx.next().text;
            continue;
        }
        if (lx.at_word("sprintf")) {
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
    if (!lx.at(TokenKind::End)) syntax_error();
    lay_out(region);
}

void interpret(Lexer& lexer, const roff::Line& region, Picture& out) {
    Interpreter in(lexer, out);
    in.picture(region);
}

}  // namespace kwilt::groff::pic
