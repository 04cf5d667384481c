// The input stack: documents, .so files, macro bodies and loops are frames
// read a physical line at a time (escaped newlines and \# joined); tbl, eqn
// and pic regions are cut out of files first. Also the Reader's API.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "groff/roff/state.h"

namespace kwilt::groff::roff {

namespace {

// A file named by .so larger than this is not read.
constexpr std::size_t MAX_SOURCED_FILE = std::size_t(64) << 20;
// Insets inside insets (a table in a table's text block ...) stop here.
constexpr std::size_t MAX_INSET_DEPTH = 8;
// Files sourced by files sourced by ... stop here.
constexpr std::size_t MAX_SOURCE_DEPTH = 32;
// Each byte of input allows this many bytes of expansion beyond the base.
constexpr std::size_t EXPANSION_PER_INPUT_BYTE = 16;
// What each pass of a loop costs beyond its lines.
constexpr std::size_t PASS_COST = 16;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The two-letter macro a file line calls as the preprocessors see it (a dot
// at the start, a blank or nothing after), or an empty name.
std::string_view region_macro(std::string_view line) {
    if (line.size() < 3 || line[0] != '.') return {};
    if (line.size() > 3 && !blank(line[3])) return {};
    return line.substr(1, 2);
}

// The preprocessor region that a file line opens, or nullptr.
const Region* block_start(std::string_view line) { return region_opened_by(region_macro(line)); }

// eqn's delim statement, looked for in every equation so that the text
// layer knows the in-line delimiters.
void note_eqn_delims(Reader::State& st, const std::vector<std::string>& body) {
    for (const std::string& l : body) {
        std::size_t at = 0;
        while ((at = l.find("delim", at)) != std::string::npos) {
            bool word_start = at == 0 || blank(l[at - 1]);
            at += 5;
            if (!word_start || at >= l.size() || !blank(l[at])) continue;
            std::size_t s = at;
            while (s < l.size() && blank(l[s])) ++s;
            std::size_t e = s;
            while (e < l.size() && !blank(l[e])) ++e;
            std::string_view d = std::string_view(l).substr(s, e - s);
            if (d == "off") st.eqn_delims.clear();
            else if (d.size() >= 2) st.eqn_delims = std::string(d.substr(0, 2));
            at = e;
        }
    }
}

// The index of an unescaped \# in line, or npos.
std::size_t comment_join(const Reader::State& st, std::string_view line) {
    // Most lines hold no '#' at all: one search then, not one per escape.
    if (!st.escapes_on || line.find('#') == std::string_view::npos) return std::string_view::npos;
    for (std::size_t i = line.find(st.escape); i != std::string_view::npos && i + 1 < line.size();
         i = line.find(st.escape, i)) {
        if (line[i + 1] == '#') return i;
        if (line[i + 1] == '"') return std::string_view::npos;
        i += 2;
    }
    return std::string_view::npos;
}

// Reads one physical line of a file frame into line (appending).
void read_physical(Frame& f, std::string& line) {
    const std::string& text = *f.text;
    const char* start = text.data() + f.offset;
    const void* nl = std::memchr(start, '\n', text.size() - f.offset);
    std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
    std::size_t len = end - f.offset;
    if (len > 0 && text[end - 1] == '\r') --len;
    line.append(start, len);
    f.offset = nl ? end + 1 : end;
    ++f.line;
}

// eqn reads an in-line equation across line ends. A text line that leaves
// one open takes the file's next text lines until it closes, at most this
// many; one still open then stays as it was, as a stray delimiter.
constexpr std::size_t MAX_EQN_LINES = 10;

bool equation_left_open(std::string_view line, char open, char close) {
    for (std::size_t i = 0;;) {
        std::size_t o = line.find(open, i);
        if (o == std::string_view::npos) return false;
        std::size_t c = line.find(close, o + 1);
        if (c == std::string_view::npos) return true;
        i = c + 1;
    }
}

void join_open_equation(Reader::State& st, std::string& line) {
    if (st.eqn_delims.size() != 2 || line.empty() || line[0] == st.control ||
        line[0] == st.no_break_control || st.stack.empty())
        return;
    const char open = st.eqn_delims[0], close = st.eqn_delims[1];
    if (!equation_left_open(line, open, close)) return;
    Frame& f = st.stack.back();
    if (f.kind != FrameKind::File) return;
    const std::size_t offset = f.offset;
    const std::uint32_t line_number = f.line;
    std::string joined = line, next;
    for (std::size_t n = 0; n < MAX_EQN_LINES && f.offset < f.text->size(); ++n) {
        next.clear();
        read_physical(f, next);
        if (!next.empty() && (next[0] == st.control || next[0] == st.no_break_control)) break;
        joined += ' ';
        joined += next;
        if (!equation_left_open(joined, open, close)) {
            line = std::move(joined);
            return;
        }
    }
    f.offset = offset;
    f.line = line_number;
}

}  // namespace

bool Reader::State::charge(std::size_t bytes) {
    if (stopped) return false;
    return charge_text(bytes);
}

bool Reader::State::charge_text(std::size_t bytes) {
    expanded_bytes += bytes;
    if (expanded_bytes <= expansion_limit) return true;
    stop(Message::ExpansionLimit, expansion_limit >> 20);
    return false;
}

const std::vector<std::string>* Reader::State::current_args() const {
    const Frame* f = current_macro();
    return f ? &f->args : nullptr;
}

const Frame* Reader::State::current_macro() const {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->kind == FrameKind::Macro) return &*it;
        if (it->kind == FrameKind::File) return nullptr;
    }
    return nullptr;
}

std::string as_utf8(std::string_view bytes) {
    bool valid = true;
    for (std::size_t i = 0, n; i < bytes.size() && valid; i += n) {
        n = utf8_length(bytes, i);
        valid = n > 0;
    }
    if (valid) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) append_utf8(out, static_cast<unsigned char>(ch));
    return out;
}

bool read_raw_line(Reader::State& st, std::string& line, bool& from_file) {
    if (st.has_pushed_back) {
        st.has_pushed_back = false;
        line = std::move(st.pushed_back);
        from_file = false;
        return true;
    }
    for (;;) {
        if (!st.insets.empty() && st.stack.size() <= st.insets.back().floor) return false;
        if (st.stack.empty()) {
            if (st.pending.empty()) return false;
            Reader::State::Pending p = std::move(st.pending.front());
            st.pending.pop_front();
            Frame f;
            f.kind = FrameKind::File;
            f.file = st.diag.add_file(p.name);
            st.input_bytes += p.text.size();
            st.expansion_limit += EXPANSION_PER_INPUT_BYTE * p.text.size();
            f.text = std::make_shared<const std::string>(std::move(p.text));
            f.dir = std::move(p.dir);
            st.document_dir = f.dir;
            st.stack.push_back(std::move(f));
            continue;
        }
        Frame& f = st.stack.back();
        if (st.stopped && f.kind != FrameKind::File) {
            st.stack.pop_back();
            continue;
        }
        if (f.kind == FrameKind::File) {
            if (f.offset >= f.text->size()) {
                st.stack.pop_back();
                continue;
            }
            line.clear();
            for (;;) {
                read_physical(f, line);
                if (f.offset >= f.text->size()) break;
                // An odd run of escape characters at the end joins the next
                // line; so does a \# comment.
                if (!st.escapes_on) break;
                std::size_t run = 0;
                while (run < line.size() && line[line.size() - 1 - run] == st.escape) ++run;
                if (run % 2 == 1) {
                    line.pop_back();
                    continue;
                }
                std::size_t hash = comment_join(st, line);
                if (hash == std::string::npos) break;
                line.resize(hash);
            }
            st.pos = {f.file, f.line};
            from_file = true;
            return true;
        }
        // Macro and loop frames replay their lines.
        if (f.index >= f.body->lines.size()) {
            if (f.kind == FrameKind::Loop) {
                if (++f.passes >= st.options.max_loop_iterations) {
                    st.pos = f.call;
                    st.stop(Message::LoopLimit, f.passes);
                    continue;
                }
                if (!st.charge(PASS_COST)) continue;
                st.pos = f.call;
                // A copy: reading it must not depend on the stack staying as it is.
                const std::string condition = f.condition;
                LineSource src(st, condition);
                std::size_t i = 0;
                if (evaluate_condition(st, src, i) && !st.stopped) {
                    st.stack.back().index = 0;
                    continue;
                }
            }
            st.stack.pop_back();
            continue;
        }
        const std::string& next = f.body->lines[f.index++];
        if (!st.charge(next.size() + 1)) continue;
        line = next;
        st.pos = f.call;
        from_file = false;
        return true;
    }
}

namespace {

enum class FileRead { Read, Missing, NotRegular, TooLarge, Unreadable };

// Reads a regular file whole. Anything else (a folder, a FIFO that would
// wait for a writer, a device that never ends) is refused before reading,
// and so is a file over the size limit.
FileRead read_regular_file(const std::string& path, std::string& text, int& error,
                           std::pair<std::uint64_t, std::uint64_t>& identity) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return FileRead::Missing;
    }
    struct stat info {};
    FileRead result = FileRead::Read;
    if (fstat(fd, &info) != 0) {
        error = errno;
        result = FileRead::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result = FileRead::NotRegular;
    } else if (static_cast<std::uint64_t>(info.st_size) > MAX_SOURCED_FILE) {
        result = FileRead::TooLarge;
    } else {
        identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // The size may change under us: never more than was found, and
        // what is there when the file ends early.
        while (done < text.size()) {
            ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                result = FileRead::Unreadable;
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return result;
}

// A sandboxed name: relative, with no ".." among its parts.
bool stays_below(std::string_view name) {
    if (name.empty() || name[0] == '/') return false;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// True when path, its links resolved, lies below folder.
bool resolves_below(const std::string& path, const std::string& folder) {
    char* real_path = ::realpath(path.c_str(), nullptr);
    char* real_folder = ::realpath(folder.c_str(), nullptr);
    bool below = false;
    if (real_path && real_folder) {
        std::string_view p = real_path, f = real_folder;
        below = p.size() > f.size() && p.starts_with(f) && (f == "/" || p[f.size()] == '/');
    }
    std::free(real_path);
    std::free(real_folder);
    return below;
}

}  // namespace

namespace {

// Finds and reads the file that a request names, by .so's rules: the name
// as it stands, then from the including file's folder; with the sandbox only
// below the document's folder. Returns what went wrong, or no problem with
// the file's bytes, its path and its identity (device and inode).
FileError read_named_file(Reader::State& st, const std::string& name, std::string& text, std::string& path,
                          std::pair<std::uint64_t, std::uint64_t>& identity) {
    if (!st.options.read_files) return {FileProblem::NotAllowed};
    std::string dir = ".";
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (it->kind == FrameKind::File) {
            dir = it->dir;
            break;
        }
    std::vector<std::string> candidates;
    if (st.options.sandbox) {
        // Only below the document's own folder, whatever the current one.
        if (!stays_below(name)) return {FileProblem::OutsideFolder};
        candidates.push_back(st.document_dir + "/" + name);
    } else {
        // The current folder, then the including file's; a name with a
        // folder in it (.so man1/other.1) may also start from the folder
        // above, as in an installed manual tree.
        candidates.push_back(name);
        if (!name.empty() && name[0] != '/') {
            if (dir != ".") candidates.push_back(dir + "/" + name);
            if (name.find('/') != std::string::npos) candidates.push_back(dir + "/../" + name);
        }
    }
    int error = ENOENT;
    for (const std::string& candidate : candidates) {
        FileRead r = read_regular_file(candidate, text, error, identity);
        if (r == FileRead::Missing) continue;
        if (r == FileRead::NotRegular) return {FileProblem::NotRegular};
        if (r == FileRead::TooLarge) return {FileProblem::TooLarge};
        if (r == FileRead::Unreadable) return {FileProblem::System, error};
        if (st.options.sandbox && !resolves_below(candidate, st.document_dir))
            return {FileProblem::OutsideFolder};
        path = candidate;
        return {};
    }
    return {FileProblem::System, error};
}

}  // namespace

void push_sourced_file(Reader::State& st, std::string_view request, const std::string& name) {
    if (!st.options.read_files) {
        st.report(Message::SourceNotAllowed, request, name);
        return;
    }
    std::string dir = ".";
    std::size_t files = 0;
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (it->kind == FrameKind::File) {
            if (files++ == 0) dir = it->dir;
        }
    if (files >= MAX_SOURCE_DEPTH) {
        st.report(Message::SourceNesting, request, name, MAX_SOURCE_DEPTH);
        return;
    }
    std::string text, path;
    std::pair<std::uint64_t, std::uint64_t> identity;
    switch (FileError error = read_named_file(st, name, text, path, identity); error.problem) {
    case FileProblem::None: break;
    case FileProblem::NotAllowed: return st.report(Message::SourceNotAllowed, request, name);
    case FileProblem::NotRegular: return st.report(Message::SourceNotRegular, request, name);
    case FileProblem::TooLarge: return st.report(Message::SourceTooLarge, request, name);
    case FileProblem::OutsideFolder: return st.report(Message::SourceOutsideFolder, request, name);
    case FileProblem::System:
        return st.report(Message::SourceUnreadable, request, name, std::strerror(error.code));
    }
    // A file read again (by itself, or in a loop) is expansion; its
    // first reading gives it room for its own macros, as a document's
    // bytes do.
    if (st.sourced_files.insert(identity).second) {
        st.input_bytes += text.size();
        st.expansion_limit += EXPANSION_PER_INPUT_BYTE * text.size();
    }
    if (!st.charge(text.size())) return;
    Frame f;
    f.kind = FrameKind::File;
    f.file = st.diag.add_file(path);
    f.text = std::make_shared<const std::string>(as_utf8(text));
    std::size_t slash = path.rfind('/');
    f.dir = slash == std::string::npos ? dir : path.substr(0, slash);
    st.stack.push_back(std::move(f));
}

bool Reader::read_file(const std::string& name, std::string& text, FileError& error) {
    std::string path;
    std::pair<std::uint64_t, std::uint64_t> identity;
    std::string bytes;
    error = read_named_file(*st_, name, bytes, path, identity);
    if (error.problem != FileProblem::None) return false;
    text = as_utf8(bytes);
    return true;
}

Reader::Reader(Diagnostics& diag, Options options)
    : diag_(diag), st_(std::make_unique<State>(diag, options)) {
    // The output device, as documents test it (.if '\*[.T]'ps').
    set_string(".T", "ps");
}

Reader::~Reader() = default;

void Reader::add_document(std::string name, std::string text, std::string dir) {
    st_->pending.push_back({std::move(name), std::move(text), std::move(dir)});
}

void Reader::unread(Line line) { st_->unread.push_front(std::move(line)); }

bool Reader::stopped_by_limit() const { return st_->stopped; }

bool Reader::macro_file_loaded(std::string_view name) const {
    return st_->macro_files.find(name) != st_->macro_files.end();
}

namespace {
// The next line of input (not of the lines put back), with no input trap.
bool next_line(Reader::State& st, Line& out) {
    for (;;) {
        bool from_file = false;
        if (!read_raw_line(st, st.raw, from_file)) return false;
        if (from_file) {
            if (const Region* region = block_start(st.raw)) {
                Line block;
                block.kind = LineKind::Block;
                block.pos = st.pos;
                block.name = region->start;
                block.args = split_args(std::string_view(st.raw).substr(3));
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
                    const std::string_view macro = region_macro(body_line);
                    if (region->ends_with(macro)) {
                        closed = true;
                        block.flyback = macro == region->other_end;
                        break;
                    }
                    block.body.push_back(body_line);
                }
                if (!closed) {
                    Position at = st.pos;
                    st.pos = block.pos;
                    st.report(Message::RegionNotEnded, block.name, region->end);
                    st.pos = at;
                }
                if (block.name == "EQ") note_eqn_delims(st, block.body);
                out = std::move(block);
                return true;
            }
        }
        if (from_file) join_open_equation(st, st.raw);
        // Most lines are plain text: they go up without a copy.
        if (!st.raw.empty() && st.raw[0] != st.control && st.raw[0] != st.no_break_control &&
            (!st.escapes_on || std::memchr(st.raw.data(), st.escape, st.raw.size()) == nullptr)) {
            out.kind = LineKind::Text;
            out.pos = st.pos;
            out.name.clear();
            out.args.clear();
            out.body.clear();
            out.no_break = false;
            out.text.swap(st.raw);
            return true;
        }
        if (process_line(st, st.raw, out, 0)) return true;
    }
}
// A line read while a diversion is open goes into its macro, as the
// source it came from, to be read again if the document calls the macro.
void divert_line(Reader::State& st, const Line& line) {
    auto it = st.defs.find(st.diversions.back());
    if (it == st.defs.end()) return;  // removed while open: the lines go nowhere
    // A macro being read (the diversion's own, played back into it) is
    // not changed under its reader: the lines go into a copy.
    if (it->second.use_count() > 1) it->second = std::make_shared<Definition>(*it->second);
    auto& lines = it->second->lines;
    auto call = [&](std::string_view name, const std::vector<std::string>& args) {
        std::string l(1, st.control);
        l += name;
        for (const std::string& a : args) {
            l += ' ';
            if (a.empty() || a.find_first_of(" \t\"") != std::string::npos) {
                l += '"';
                for (char c : a) l += c == '"' ? std::string("\"\"") : std::string(1, c);
                l += '"';
            } else {
                l += a;
            }
        }
        return l;
    };
    switch (line.kind) {
    case LineKind::Text:
        lines.push_back(line.text);
        ++st.diverted_lines;
        st.diverted_width = std::max<std::int64_t>(st.diverted_width, static_cast<std::int64_t>(line.text.size()));
        break;
    case LineKind::Call:
        lines.push_back(call(line.name, line.args));
        break;
    case LineKind::Block:
        lines.push_back(call(line.name, line.args));
        lines.insert(lines.end(), line.body.begin(), line.body.end());
        if (const Region* r = region_opened_by(line.name))
            lines.push_back(std::string(1, st.control) + std::string(line.flyback ? r->other_end : r->end));
        ++st.diverted_lines;
        break;
    }
    st.changed(*it->second);
}
}  // namespace

bool Reader::next(Line& out) {
    State& st = *st_;
    // Lines put back were counted for the trap when first read.
    if (!st.unread.empty()) {
        out = std::move(st.unread.front());
        st.unread.pop_front();
        return true;
    }
    for (;;) {
        if (!next_line(st, out)) {
            if (!st.diversions.empty()) {
                st.report(Message::DiversionNotEnded, st.diversions.back());
                st.diversions.clear();
            }
            return false;
        }
        if (st.diversions.empty()) break;
        divert_line(st, out);
    }
    if (out.kind == LineKind::Text && st.input_trap_lines > 0 && --st.input_trap_lines == 0) {
        // The trap's macro runs after this line: a document's own macro
        // is expanded, the package's goes up as a call.
        std::string call = std::string(1, st.control) + st.input_trap_macro;
        st.input_trap_macro.clear();
        Line trap;
        if (process_line(st, call, trap, 0)) st.unread.push_back(std::move(trap));
    }
    return true;
}


std::vector<Token> Reader::tokens(std::string_view text, Position at) {
    std::vector<Token> t;
    tokens(text, at, t);
    return t;
}

void Reader::tokens(std::string_view text, Position at, std::vector<Token>& out) {
    Position saved = st_->pos;
    st_->pos = at;
    make_tokens(*st_, text, out);
    st_->pos = saved;
}

void Reader::tokens(std::string_view text, Position at, TokenSink& sink) {
    Position saved = st_->pos;
    st_->pos = at;
    make_tokens(*st_, text, sink);
    st_->pos = saved;
}

std::size_t Reader::plain_length(std::string_view text) { return roff::plain_length(*st_, text); }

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
    f.text = std::make_shared<const std::string>(as_utf8(text));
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

bool Reader::has_string(std::string_view name) const { return st_->defs.count(name) > 0; }

std::string Reader::string_value(std::string_view name) const {
    auto it = st_->defs.find(name);
    return it == st_->defs.end() ? std::string() : string_text(*it->second);
}

void Reader::set_string(std::string_view name, std::string value) {
    // A string the package sets again and again (ms's SN at each heading)
    // takes the new value in place while nothing else holds its definition.
    auto it = st_->defs.find(name);
    if (it != st_->defs.end() && it->second.use_count() == 1 && it->second->is_string &&
        it->second->lines.size() == 1) {
        it->second->lines[0] = std::move(value);
        st_->changed(*it->second);
        return;
    }
    auto def = std::make_shared<Definition>();
    def->lines.push_back(std::move(value));
    def->is_string = true;
    st_->changed(*def);
    st_->defs[std::string(name)] = std::move(def);
}

std::uint64_t Reader::definitions_version() const { return st_->defs_changes; }

std::size_t Reader::input_bytes() const { return st_->input_bytes; }

std::uint64_t Reader::string_version(std::string_view name) const {
    auto it = st_->defs.find(name);
    return it == st_->defs.end() ? 0 : it->second->version;
}

bool Reader::has_register(std::string_view name) const {
    std::int64_t ignored;
    return find_register(*st_, name, ignored, nullptr);
}

std::int64_t Reader::register_value(std::string_view name) const {
    std::int64_t v = 0;
    find_register(*st_, name, v, nullptr);
    return v;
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
    auto it = st_->defs.find(name);
    return it != st_->defs.end() && !it->second->is_string;
}

void Reader::remove_macro(std::string_view name) {
    auto it = st_->defs.find(name);
    if (it == st_->defs.end() || it->second->is_string) return;
    st_->defs.erase(it);
    ++st_->defs_changes;
}

void Reader::set_package_macros(const std::vector<std::string_view>& names) {
    st_->package_macros.clear();
    for (std::string_view n : names) st_->package_macros.emplace(n);
}

}  // namespace kwilt::groff::roff
