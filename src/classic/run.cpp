// The classic run: reports the unknown options, writes the usage text or
// the preamble, translates standard input (through a scratch copy) and then
// each named file, and writes the trailer. TranslatorState lives for the
// whole run.
#include "classic/classic.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

#include "classic/document.h"
#include "classic/engine/engine.h"

namespace kwilt::classic {

namespace {

const char* const usage_lines[] = {
    " SYNTAX",
    "        kwilt [-m] [-j] file1 file2 ...",
    "or",
    "        kwilt [-m] [-j] < file1 file2 ...",
    "",
    " Use the -m flag for manual",
    " Use the -j flag for Japanese code",
};

// What one run holds from its first document to its last.
struct Run {
    TranslatorState st;
    std::FILE* output_stream = stdout;
    std::string style_options = "[tessel,11pt]";
    std::string document_class = "article";
    std::string input_buffer;
    std::string output_buffer;
    // Set once a write error has been reported, so it is reported once.
    bool output_failed = false;
};

// Every write to the output is checked, and the output is flushed after
// the preamble and after each document: a failure is reported where it
// happens, with its own reason, and nothing is held back when the run ends
// early.
[[noreturn]] void cannot_write(Run& d) {
    int error = errno;
    d.output_failed = true;
    report(Message::CANNOT_WRITE, {std::strerror(error)});
    throw FatalExit{255};
}

void write_text(Run& d, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), d.output_stream) != text.size()) cannot_write(d);
}

void flush_output(Run& d) {
    if (std::fflush(d.output_stream) != 0) cannot_write(d);
}

// The last flush and the close, where an error the system held back shows.
bool close_output(Run& d) {
    if (d.output_failed) return false;
    if (std::fflush(d.output_stream) == 0 && std::fclose(d.output_stream) == 0) return true;
    report(Message::CANNOT_WRITE, {std::strerror(errno)});
    return false;
}

void write_preamble(Run& d) {
    std::time_t now = std::time(nullptr);
    const char* date = std::ctime(&now);
    std::string text;
    Output preamble(text);
    preamble.appendf("%% -*-%s-*-\n%% Converted automatically from troff to LaTeX by kwilt on %s",
          "YaTeX", date ? date : "\n");
    preamble.appendf(
          "%% kwilt turns troff with the ms or man macros, eqn and tbl into LaTeX.\n"
          "%% What it could not translate was reported on standard error.\n\n\n");
    preamble.appendf(
          "%% The style option below comes with kwilt and defines the commands\n"
          "%% that troff constructs need and LaTeX lacks.\n\n\n");
    preamble.appendf("\\documentstyle%s{%s}\n\\begin{document}\n", d.style_options.c_str(),
          d.document_class.c_str());
    write_text(d, text);
    flush_output(d);
}

// The name as typed, but a newline or carriage return in it is shown as an
// escape: either would end the comment line and turn the rest of the name
// into LaTeX.
std::string name_in_comment(const char* name) {
    std::string shown;
    for (const char* p = name; *p; ++p) {
        if (*p == '\n')
            shown += "\\n";
        else if (*p == '\r')
            shown += "\\r";
        else
            shown.push_back(*p);
    }
    return shown;
}

// Classifies, translates and writes the document now in the input buffer.
void translate_document(Run& d, const char* name) {
    convert_document(d.st, d.input_buffer, d.output_buffer);
    write_text(d, "%\n% input file: " + name_in_comment(name) + "\n%\n");
    write_text(d, d.output_buffer);
    flush_output(d);
}

// Copies the first stream to the second until its end or until `limit`
// bytes have been copied; on failure errno tells why.
enum class CopyResult { COPIED, READ_FAILED, WRITE_FAILED };

// Both readers move blocks rather than single bytes: the bytes are the
// same, and a byte at a time was a quarter of a whole run's work.
CopyResult copy_stream(std::FILE* from, std::FILE* to, std::size_t limit) {
    char block[BUFSIZ];
    std::size_t copied = 0;
    while (copied < limit) {
        std::size_t want = std::min(sizeof block, limit - copied);
        std::size_t n = std::fread(block, 1, want, from);
        if (n > 0 && std::fwrite(block, 1, n, to) != n) return CopyResult::WRITE_FAILED;
        copied += n;
        if (n < want) return std::ferror(from) ? CopyResult::READ_FAILED : CopyResult::COPIED;
    }
    return CopyResult::COPIED;
}

// Reads the stream to its end into buffer (at most MAXLEN bytes). Returns
// false when the document is too large to be accepted.
bool load_document(std::FILE* stream, std::string& buffer) {
    buffer.resize(MAXLEN);
    buffer.resize(std::fread(buffer.data(), 1, MAXLEN, stream));
    return static_cast<int>(buffer.size()) < MAXLEN - 1;
}

[[noreturn]] void too_large() {
    report(Message::TOO_LARGE);
    throw FatalExit{255};
}

[[noreturn]] void no_scratch(const std::string& name) {
    report(Message::NO_SCRATCH, {name});
    throw FatalExit{255};
}

[[noreturn]] void cannot_read_stdin(int error) {
    report(Message::CANNOT_READ_STDIN, {std::strerror(error)});
    throw FatalExit{255};
}

// Standard input goes through a scratch file made with exclusive creation
// in the temporary directory. Its name is removed as soon as it is open and
// the copy is read back through the descriptor, so no way the run ends can
// leave the file behind. The copy stops where the document is known to be
// too large.
void translate_stdin(Run& d) {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    const std::string template_name = std::string(dir) + "/texXXXXXX";
    std::string scratch_name = template_name;
    int fd = mkstemp(scratch_name.data());
    if (fd < 0) no_scratch(template_name);
    unlink(scratch_name.c_str());
    std::FILE* scratch = fdopen(fd, "w+b");
    if (!scratch) {
        close(fd);
        no_scratch(scratch_name);
    }
    CopyResult copied = copy_stream(stdin, scratch, MAXLEN);
    int read_error = errno;
    bool written = copied == CopyResult::COPIED && std::fflush(scratch) == 0;
    bool loaded = false;
    if (written) {
        std::rewind(scratch);
        loaded = load_document(scratch, d.input_buffer);
        written = !std::ferror(scratch);
    }
    std::fclose(scratch);
    if (copied == CopyResult::READ_FAILED) cannot_read_stdin(read_error);
    if (!written) no_scratch(scratch_name);
    if (!loaded) too_large();
    translate_document(d, "stdin");
}

void translate_file(Run& d, const char* name) {
    std::FILE* f = std::fopen(name, "r");
    if (!f) {
        report(Message::CANNOT_OPEN, {name});
        return;
    }
    bool loaded = load_document(f, d.input_buffer);
    // A name that opens but cannot be read (a directory) is no document.
    bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    if (unreadable) {
        report(Message::CANNOT_OPEN, {name});
        return;
    }
    if (!loaded) too_large();
    translate_document(d, name);
}

int translate_documents(Run& d, const Options& options) {
    // Each unknown letter was met before any -h; the run goes on.
    for (const UnknownOption& unknown : options.unknown)
        report(Message::UNKNOWN_FLAG, {unknown.spelled[1]});
    if (options.help) {
        for (const char* line : usage_lines) write_text(d, std::string(line) + "\n");
        return 0;
    }
    if (options.man_mode) {
        d.st.man_mode = true;
        d.style_options = "[quillon]";
    }
    if (options.japanese) {
        if (d.st.man_mode) d.style_options = "[jquillon]";
        d.document_class = "jarticle";
    }

    write_preamble(d);
    if (options.read_stdin) translate_stdin(d);
    for (const std::string& name : options.files) translate_file(d, name.c_str());
    write_text(d, "\\end{document}\n");
    return 0;
}

}  // namespace

int run(const Options& options) {
    std::unique_ptr<Run> d;
    try {
        d = std::make_unique<Run>();
        d->input_buffer.reserve(MAXLEN);
        d->output_buffer.reserve(MAXLEN);
    } catch (const std::bad_alloc&) {
        report(Message::NO_BUFFERS, {MAXLEN});
        return 255;
    }
    int status;
    try {
        status = translate_documents(*d, options);
    } catch (const FatalExit& e) {
        // What was written so far stays; the trailer is not written.
        status = e.status;
    } catch (const std::bad_alloc&) {
        report(Message::OUT_OF_MEMORY);
        status = 255;
    }
    if (!close_output(*d)) status = 255;
    return status;
}

}  // namespace kwilt::classic
