// The -g run: documents are loaded whole (up to 64 MB each), taken as UTF-8
// or converted to it (EUC-JP and Shift-JIS with iconv, stray bytes and
// anything else as Latin-1), read by the roff layer in order as one input,
// built into one document tree and written as one LaTeX2e document.
#include "groff/groff.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/japanese.h"
#include "groff/diagnostics.h"
#include "groff/format/format.h"
#include "groff/latex/latex.h"
#include "groff/roff/roff.h"
#include "groff/tree/node.h"
#include "groff/utf8.h"

namespace kwilt::groff {

namespace {

// A document larger than this is refused with a message rather than read.
constexpr std::size_t MAX_GROFF_INPUT = std::size_t(64) << 20;

// True when none of the eight bytes at s[i] has its high bit set.
bool ascii_word(const std::string& s, std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    return (w & 0x8080808080808080u) == 0;
}

bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        // Most documents are ASCII: eight bytes at a time where they are.
        if (i + 8 <= s.size() && ascii_word(s, i)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = utf8_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Text that is UTF-8 but for a few stray bytes: many more well-formed
// multibyte sequences than malformed bytes.
bool mostly_utf8(const std::string& s) {
    std::size_t good = 0, bad = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_length(s, i);
        if (n == 0) {
            ++bad;
            ++i;
        } else {
            good += n > 1;
            i += n;
        }
    }
    return good > 10 * bad;
}

// Converts with iconv; false when the text is not in that code.
bool convert(const std::string& in, const char* from, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    std::size_t done = 0;
    bool ok = true;
    while (src_left > 0) {
        char* dst = out.data() + done;
        std::size_t dst_left = out.size() - done;
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        done = out.size() - dst_left;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    out.resize(done);
    return ok;
}

// A byte of a single-byte code: Latin-1, with the printable characters
// Windows puts at 0x80-0x9F (quotes, dashes) rather than control codes.
void append_single_byte(std::string& out, unsigned char c) {
    static constexpr std::uint16_t windows[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    std::uint32_t cp = c >= 0x80 && c < 0xA0 ? windows[c - 0x80] : c;
    if (cp != 0) append_utf8(out, cp);
}

// UTF-8 as it is, any byte that is not part of a well-formed sequence
// read as a single-byte character.
std::string repair_utf8(const std::string& in) {
    std::string out;
    out.reserve(in.size() + in.size() / 4);
    for (std::size_t i = 0; i < in.size();) {
        std::size_t n = utf8_length(in, i);
        if (n == 0) {
            append_single_byte(out, static_cast<unsigned char>(in[i++]));
        } else {
            out.append(in, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace

std::string input_text(std::string text) {
    if (valid_utf8(text)) return text;
    if (mostly_utf8(text)) return repair_utf8(text);
    JapaneseCode code = classify_japanese_code(text.c_str());
    std::string out;
    if (code == EUC_JP && convert(text, "EUC-JP", out)) return out;
    // CP932 first: iconv's SHIFT_JIS reads 0x5C as the yen sign and 0x7E
    // as an overline, which would take every escape's backslash away.
    if (code == SHIFT_JIS && convert(text, "CP932", out)) return out;
    if (code == SHIFT_JIS && convert(text, "SHIFT_JIS", out)) return out;
    // No multibyte sequence at all is well formed: a single-byte code.
    return repair_utf8(text);
}

namespace {

const char* const usage_text =
    "usage: kwilt -g [-m | -me | -ms | -man | -mdoc] [-j] [--sandbox] [-T latex|tree|lines]\n"
    "       [file ...]\n"
    "\n"
    "Reads troff documents as groff reads them and writes one LaTeX2e document\n"
    "on standard output. Standard input is read first when no file is named or\n"
    "when the last argument is an option.\n"
    "\n"
    "  -m          manual pages: the man macros (a page that starts with .Dd is\n"
    "              read with the mdoc macros); without it, the ms macros\n"
    "  -me, -ms    the me or the ms macros; -man and -mdoc are -m\n"
    "              (without any of these, a document whose first macro is\n"
    "              .TH is a manual page, one that starts with me's .pp, .sh,\n"
    "              .(l ... an me paper)\n"
    "  -j          Japanese: LaTeX for upLaTeX (ujarticle)\n"
    "  --sandbox   for documents you did not write: .so reads only regular files\n"
    "              below the folder of the document that names them, by a\n"
    "              relative name without \"..\"\n"
    "  -T what     what to write: latex (the default), tree (the document tree,\n"
    "              a node a line) or lines (what the roff layer hands the macro\n"
    "              package, a line a line)\n"
    "  -h          this text\n"
    "\n"
    "Exit status: 0 when every input was read and translated; 1 when an input\n"
    "could not be read; 255 when a limit stopped the translation (runaway\n"
    "macros or loops) or the output could not be written.\n";

enum class Loaded { Read, TooLarge, Failed };

// Reads a whole stream; errno tells why it failed.
Loaded read_all(std::FILE* f, std::string& text) {
    std::vector<char> block(std::size_t(1) << 16);
    text.clear();
    struct stat info {};
    if (fstat(fileno(f), &info) == 0) {
        // A folder opens but is no document.
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return Loaded::Failed;
        }
        // A file of known size is read into a string that never has to grow.
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            text.reserve(std::min(static_cast<std::size_t>(info.st_size), MAX_GROFF_INPUT + 1));
    }
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        text.append(block.data(), n);
        if (text.size() > MAX_GROFF_INPUT) return Loaded::TooLarge;
    }
    return std::ferror(f) ? Loaded::Failed : Loaded::Read;
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Loads one input (a name, or standard input when name is null) into the
// reader; false, with a message, when it cannot be read.
bool load_input(roff::Reader& reader, Diagnostics& diag, const char* name,
                std::size_t& input_bytes) {
    std::string shown = name ? name : "standard input";
    std::FILE* f = name ? std::fopen(name, "rb") : stdin;
    std::string text;
    Loaded loaded = Loaded::Failed;
    int error = errno;
    if (f) {
        loaded = read_all(f, text);
        error = errno;
        if (name) std::fclose(f);
    }
    if (loaded == Loaded::TooLarge) {
        diag.report(Message::InputTooLarge, shown);
        return false;
    }
    if (loaded == Loaded::Failed) {
        if (name) diag.report(Message::InputUnreadable, shown, std::strerror(error));
        else diag.report(Message::StdinUnreadable, std::strerror(error));
        return false;
    }
    input_bytes += text.size();
    if (name) reader.add_document(name, input_text(std::move(text)), folder_of(name));
    else reader.add_document("stdin", input_text(std::move(text)));
    return true;
}

int read_and_write(const Options& options) {
    Diagnostics diag;
    for (const UnknownOption& unknown : options.unknown)
        if (unknown.letter) diag.report(Message::UnknownFlag, unknown.spelled.substr(1));
        else diag.report(Message::UnknownOption, unknown.spelled);
    if (options.help) {
        std::fputs(usage_text, stdout);
        return std::fflush(stdout) == 0 ? 0 : 255;
    }
    // Writing something other than what was asked would only mislead.
    if (!options.groff.bad_written.empty()) {
        if (options.groff.bad_written == "-T") diag.report(Message::WrittenWithoutValue);
        else diag.report(Message::UnknownWritten, options.groff.bad_written);
        return 1;
    }
    roff::Options reading;
    reading.sandbox = options.groff.sandbox;
    roff::Reader reader(diag, reading);
    int status = 0;
    std::size_t input_bytes = 0;
    if (options.read_stdin && !load_input(reader, diag, nullptr, input_bytes)) status = 1;
    for (const std::string& name : options.files)
        if (!load_input(reader, diag, name.c_str(), input_bytes)) status = 1;
    format::Package package = options.man_mode ? format::Package::Man : format::Package::Ms;
    switch (options.groff.macros) {
    case GroffMacros::NONE: break;
    case GroffMacros::MAN: package = format::Package::Man; break;
    case GroffMacros::MS: package = format::Package::Ms; break;
    case GroffMacros::ME: package = format::Package::Me; break;
    }
    std::string out;
    if (options.groff.written == Written::LINES) {
        // The roff layer alone: no macro package reads the lines, or tells
        // the reader its names.
        roff::Line line;
        while (reader.next(line)) out += roff::dump_line(line);
    } else {
        tree::Document doc = format::build_document(reader, package);
        if (options.groff.written == Written::TREE) {
            out = tree::dump(*doc.root);
        } else {
            out.reserve(input_bytes + input_bytes / 2);  // LaTeX runs a little longer than troff
            latex::WriterOptions writer;
            writer.japanese = options.japanese;
            latex::write_document(doc, writer, out);
        }
    }
    if (reader.stopped_by_limit()) status = 255;
    errno = 0;
    bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    written = std::fflush(stdout) == 0 && written && !std::ferror(stdout);
    if (!written) {
        diag.report(Message::OutputNotWritten, std::strerror(errno ? errno : EIO));
        return 255;
    }
    return status;
}

}  // namespace

int run(const Options& options) {
    int status;
    try {
        status = read_and_write(options);
    } catch (const std::bad_alloc&) {
        // Written as it stands: there may be no memory to build a message.
        std::fputs("kwilt: out of memory\n", stderr);
        status = 255;
    }
    // The last flush and the close, where an error the system held back
    // shows. Written beside what Diagnostics wrote, not through it: its
    // report of a failed write above does not stand for this one.
    if (std::fflush(stdout) != 0 || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "kwilt: cannot write output: %s\n", std::strerror(errno));
        status = 255;
    }
    return status;
}

}  // namespace kwilt::groff
