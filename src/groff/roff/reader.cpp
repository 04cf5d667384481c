// The input stack and the line loop of the roff layer: documents, .so files,
// macro bodies and loops are frames on one stack; each line is interpolated,
// then run as a request, expanded as a user macro, or handed to the macro
// packages. tbl, eqn and pic regions are cut out of the files first, as their
// preprocessors would.
#include <fstream>
#include <sstream>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// Nested conditions on one line (.if t .if t ...) stop here.
constexpr int MAX_LINE_DEPTH = 64;
// A file named by .so larger than this is not read.
constexpr std::size_t MAX_SOURCED_FILE = std::size_t(64) << 20;
// Insets inside insets (a table in a table's text block ...) stop here.
constexpr std::size_t MAX_INSET_DEPTH = 8;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The name of a preprocessor region that a file line opens, or nullptr.
const char* block_start(std::string_view line) {
    if (line.size() < 3 || line[0] != '.') return nullptr;
    std::string_view name = line.substr(1, 2);
    if (line.size() > 3 && !blank(line[3])) return nullptr;
    if (name == "TS") return "TS";
    if (name == "EQ") return "EQ";
    if (name == "PS") return "PS";
    return nullptr;
}

bool block_end(std::string_view line, std::string_view name) {
    std::string_view end = name == "TS" ? "TE" : name == "EQ" ? "EN" : "PE";
    if (line.size() < 3 || line[0] != '.') return false;
    if (line.substr(1, 2) != end && !(name == "PS" && line.substr(1, 2) == "PF")) return false;
    return line.size() == 3 || blank(line[3]);
}

// eqn's delim statement, looked for in every equation so that the text
// layer knows the in-line delimiters.
void note_eqn_delims(Reader::State& st, const std::vector<std::string>& body) {
    for (const std::string& l : body) {
        std::istringstream words(l);
        std::string w;
        while (words >> w) {
            if (w != "delim") continue;
            std::string d;
            if (!(words >> d)) break;
            if (d == "off") st.eqn_delims.clear();
            else if (d.size() >= 2) st.eqn_delims = d.substr(0, 2);
        }
    }
}

}  // namespace

bool Reader::State::charge(std::size_t bytes) {
    if (stopped) return false;
    expanded_bytes += bytes;
    if (expanded_bytes <= options.max_expansion_bytes) return true;
    report("expansion passes " + std::to_string(options.max_expansion_bytes >> 20) +
           " MB of text (runaway macros or strings?); the rest of the input is not read");
    stopped = true;
    stack.clear();
    pending.clear();
    return false;
}

const std::vector<std::string>* Reader::State::current_args() const {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->kind == FrameKind::Macro) return &it->args;
        if (it->kind == FrameKind::File) return nullptr;
    }
    return nullptr;
}

std::string as_utf8(std::string_view bytes) {
    std::size_t i = 0;
    bool valid = true;
    while (i < bytes.size() && valid) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > bytes.size()) { valid = false; break; }
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) valid = false;
        i += n;
    }
    if (valid) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool read_raw_line(Reader::State& st, std::string& line, bool& from_file) {
    for (;;) {
        if (st.stopped) return false;
        if (!st.insets.empty() && st.stack.size() <= st.insets.back().floor) return false;
        if (st.stack.empty()) {
            if (st.pending.empty()) return false;
            Reader::State::Pending p = std::move(st.pending.front());
            st.pending.pop_front();
            Frame f;
            f.kind = FrameKind::File;
            f.file = st.diag.add_file(p.name);
            f.text = std::make_shared<const std::string>(std::move(p.text));
            f.dir = p.dir;
            st.stack.push_back(std::move(f));
            continue;
        }
        Frame& f = st.stack.back();
        if (f.kind == FrameKind::File) {
            const std::string& text = *f.text;
            if (f.offset >= text.size()) {
                st.stack.pop_back();
                continue;
            }
            line.clear();
            for (;;) {
                std::size_t end = text.find('\n', f.offset);
                if (end == std::string::npos) end = text.size();
                line.append(text, f.offset, end - f.offset);
                f.offset = end < text.size() ? end + 1 : end;
                ++f.line;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // An odd run of escape characters at the end joins the next line.
                std::size_t run = 0;
                while (st.escapes_on && run < line.size() && line[line.size() - 1 - run] == st.escape) ++run;
                if (run % 2 == 1 && f.offset < text.size()) {
                    line.pop_back();
                    continue;
                }
                break;
            }
            st.pos = {f.file, f.line};
            from_file = true;
            return true;
        }
        // Macro and loop frames replay their lines.
        if (f.index >= f.body->lines.size()) {
            if (f.kind == FrameKind::Loop) {
                if (++f.iterations >= st.options.max_loop_iterations) {
                    st.report("a .while loop ran " + std::to_string(f.iterations) +
                              " times and was stopped");
                    st.stack.pop_back();
                    continue;
                }
                std::string cond = interpolate(st, f.condition, Mode::Input, &f.args);
                std::size_t used = 0;
                if (evaluate_condition(st, cond, used)) {
                    f.index = 0;
                    continue;
                }
            }
            st.stack.pop_back();
            continue;
        }
        line = f.body->lines[f.index++];
        from_file = false;
        if (!st.charge(line.size() + 1)) return false;
        return true;
    }
}

void count_braces(const Reader::State& st, std::string_view text, int& opens, int& closes) {
    if (!st.escapes_on) return;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != st.escape) continue;
        if (text[i + 1] == '{') ++opens;
        else if (text[i + 1] == '}') ++closes;
        ++i;
    }
}

std::string strip_scope_ends(Reader::State& st, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (st.escapes_on && text[i] == st.escape && i + 1 < text.size()) {
            if (text[i + 1] == '}') {
                if (st.open_scopes > 0) --st.open_scopes;
                ++i;
                continue;
            }
            if (text[i + 1] == '{') {  // an opening outside a condition means nothing
                ++i;
                continue;
            }
            out += text[i];
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

void call_macro(Reader::State& st, const std::string& name, std::shared_ptr<const Definition> def,
                std::vector<std::string> args) {
    if (st.stack.size() >= st.options.max_macro_depth) {
        st.report("macros nested more than " + std::to_string(st.options.max_macro_depth) +
                  " deep: ." + name + " not expanded");
        return;
    }
    Frame f;
    f.kind = FrameKind::Macro;
    f.body = std::move(def);
    f.args = std::move(args);
    f.name = name;
    st.stack.push_back(std::move(f));
}

bool push_sourced_file(Reader::State& st, const std::string& name) {
    std::string dir = ".";
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (it->kind == FrameKind::File) { dir = it->dir; break; }
    std::vector<std::string> candidates{name};
    if (!name.empty() && name[0] != '/' && dir != ".") candidates.push_back(dir + "/" + name);
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string text;
        char block[1 << 16];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            text.append(block, static_cast<std::size_t>(in.gcount()));
            if (text.size() > MAX_SOURCED_FILE) {
                st.report(".so " + name + ": file larger than 64 MB not read");
                return true;
            }
        }
        if (in.bad()) continue;
        if (st.stack.size() >= st.options.max_macro_depth) {
            st.report(".so " + name + ": files sourced too deeply");
            return true;
        }
        Frame f;
        f.kind = FrameKind::File;
        f.file = st.diag.add_file(path);
        f.text = std::make_shared<const std::string>(as_utf8(text));
        std::size_t slash = path.rfind('/');
        f.dir = slash == std::string::npos ? dir : path.substr(0, slash);
        st.stack.push_back(std::move(f));
        return true;
    }
    return false;
}

bool process_line(Reader::State& st, std::string_view raw, Line& out, int depth, bool interpolated) {
    if (depth > MAX_LINE_DEPTH) {
        st.report("conditions nested too deeply on one line; the rest is left out");
        return false;
    }
    const bool control = !raw.empty() && (raw[0] == st.control || raw[0] == st.no_break_control);
    // A line that is only a comment is no text line.
    if (!control && raw.size() >= 2 && raw[0] == st.escape && st.escapes_on &&
        (raw[1] == '"' || raw[1] == '#'))
        return false;
    if (control) {
        std::size_t i = 1;
        while (i < raw.size() && blank(raw[i])) ++i;
        std::size_t name_start = i;
        while (i < raw.size() && !blank(raw[i])) ++i;
        std::string_view raw_name = raw.substr(name_start, i - name_start);
        // .while keeps its raw text: the condition and body run again.
        if (raw_name == "while") {
            bool produced = false;
            std::string_view raw_rest = raw.substr(i);
            run_request(st, "while", raw_rest, raw_rest, out, produced, depth);
            return produced;
        }
    }
    std::string line;
    if (interpolated) line = std::string(raw);
    else line = interpolate(st, raw, Mode::Input, st.current_args());
    if (!control) {
        if (st.open_scopes > 0 || line.find(st.escape) != std::string::npos) {
            line = strip_scope_ends(st, line);
            if (line.empty() && !raw.empty()) return false;
        }
        out = Line{};
        out.kind = LineKind::Text;
        out.pos = st.pos;
        out.text = std::move(line);
        return true;
    }
    std::size_t i = 1;
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t name_start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    std::string name = line.substr(name_start, i - name_start);
    while (i < line.size() && blank(line[i])) ++i;
    std::string_view rest = std::string_view(line).substr(i);
    bool conditional = name == "if" || name == "ie" || name == "el";
    std::string stripped;
    if (!conditional) {
        stripped = strip_scope_ends(st, rest);
        rest = stripped;
        std::string cleaned = strip_scope_ends(st, name);
        if (cleaned != name) {
            name = cleaned;
            if (name.empty()) return false;
        }
    }
    if (name.empty()) return false;
    auto def = st.defs.find(name);
    if (def != st.defs.end()) {
        call_macro(st, name, def->second, split_args(rest));
        return false;
    }
    bool produced = false;
    if (run_request(st, name, rest, rest, out, produced, depth)) return produced;
    out = Line{};
    out.kind = LineKind::Call;
    out.pos = st.pos;
    out.name = std::move(name);
    out.args = split_args(rest);
    out.no_break = line[0] == st.no_break_control;
    return true;
}

std::vector<std::string> split_args(std::string_view text) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        if (i >= text.size()) break;
        std::string arg;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        arg += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                arg += text[i++];
            }
        } else {
            while (i < text.size() && !blank(text[i])) {
                // An escape and the character after it stay together ("\ ").
                if (text[i] == '\\' && i + 1 < text.size()) arg += text[i++];
                arg += text[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

Reader::Reader(Diagnostics& diag, Options options)
    : diag_(diag), st_(std::make_unique<State>(diag, options)) {}

Reader::~Reader() = default;

void Reader::add_document(std::string name, std::string text, std::string dir) {
    st_->pending.push_back({std::move(name), std::move(text), std::move(dir)});
}

void Reader::unread(Line line) { st_->unread.push_front(std::move(line)); }

bool Reader::next(Line& out) {
    State& st = *st_;
    for (;;) {
        if (!st.unread.empty()) {
            out = std::move(st.unread.front());
            st.unread.pop_front();
            return true;
        }
        std::string raw;
        bool from_file = false;
        if (!read_raw_line(st, raw, from_file)) return false;
        if (from_file) {
            if (const char* name = block_start(raw)) {
                Line block;
                block.kind = LineKind::Block;
                block.pos = st.pos;
                block.name = name;
                block.args = split_args(std::string_view(raw).substr(3));
                bool closed = false;
                std::string body_line;
                bool body_from_file = false;
                // The region ends in the same file; a region left open ends with it.
                const std::size_t depth = st.stack.size();
                auto file_goes_on = [&] {
                    return st.stack.size() == depth && st.stack.back().kind == FrameKind::File &&
                           st.stack.back().offset < st.stack.back().text->size();
                };
                while (file_goes_on() && read_raw_line(st, body_line, body_from_file)) {
                    if (block_end(body_line, name)) {
                        closed = true;
                        break;
                    }
                    block.body.push_back(body_line);
                }
                if (!closed) {
                    Position at = st.pos;
                    st.pos = block.pos;
                    st.report(std::string(".") + name + " without ." +
                              (block.name == "TS" ? "TE" : block.name == "EQ" ? "EN" : "PE"));
                    st.pos = at;
                }
                if (block.name == "EQ") note_eqn_delims(st, block.body);
                out = std::move(block);
                return true;
            }
        }
        if (process_line(st, raw, out, 0)) return true;
    }
}

std::vector<Token> Reader::tokens(std::string_view text, Position at) {
    Position saved = st_->pos;
    st_->pos = at;
    std::vector<Token> t = make_tokens(*st_, text);
    st_->pos = saved;
    return t;
}

std::string Reader::interpolate(std::string_view text, Position at) {
    Position saved = st_->pos;
    st_->pos = at;
    std::string out = roff::interpolate(*st_, text, Mode::Input, st_->current_args());
    st_->pos = saved;
    return out;
}

bool Reader::begin_inset(const std::vector<std::string>& lines, Position at) {
    State& st = *st_;
    if (st.stopped || st.insets.size() >= MAX_INSET_DEPTH) return false;
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    Frame f;
    f.kind = FrameKind::File;
    f.file = at.file;
    f.line = at.line > 0 ? at.line - 1 : 0;
    f.text = std::make_shared<const std::string>(std::move(text));
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it) {
        if (it->kind == FrameKind::File) {
            f.dir = it->dir;
            break;
        }
    }
    st.insets.push_back({st.stack.size(), std::move(st.unread)});
    st.unread.clear();
    st.stack.push_back(std::move(f));
    return true;
}

void Reader::end_inset() {
    State& st = *st_;
    if (st.insets.empty()) return;
    if (st.stack.size() > st.insets.back().floor) st.stack.resize(st.insets.back().floor);
    st.unread = std::move(st.insets.back().unread);
    st.insets.pop_back();
}

bool Reader::has_string(std::string_view name) const { return st_->defs.count(std::string(name)) > 0; }

std::string Reader::string_value(std::string_view name) const {
    auto it = st_->defs.find(std::string(name));
    return it == st_->defs.end() ? std::string() : string_text(*st_, *it->second);
}

void Reader::set_string(std::string_view name, std::string value) {
    auto def = std::make_shared<Definition>();
    def->lines.push_back(std::move(value));
    def->is_string = true;
    st_->defs[std::string(name)] = std::move(def);
}

bool Reader::has_register(std::string_view name) const {
    return st_->registers.count(std::string(name)) > 0;
}

std::int64_t Reader::register_value(std::string_view name) const {
    return roff::register_value(*st_, name);
}

void Reader::set_register(std::string_view name, std::int64_t value) {
    st_->registers[std::string(name)].value = value;
}

void Reader::set_register(std::string_view name, std::int64_t value, std::int64_t increment) {
    Register& r = st_->registers[std::string(name)];
    r.value = value;
    r.increment = increment;
}

bool Reader::is_macro(std::string_view name) const {
    auto it = st_->defs.find(std::string(name));
    return it != st_->defs.end() && !it->second->is_string;
}

}  // namespace kwilt::groff::roff
