// The run driver: reads every option letter first, writes the preamble,
// translates standard input (through a scratch copy) and then each named
// file, and writes the trailer. TranslatorState lives for the whole run.
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <unistd.h>

#include "driver/driver.h"

namespace kwilt {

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

struct Driver {
    TranslatorState st;
    std::FILE* output_stream = stdout;
    std::string style_options = "[tessel,11pt]";
    std::string document_class = "article";
    int japanese_mode = 0;
    int read_stdin = 0;
    std::string input_buffer;
    std::string output_buffer;
};

void write_text(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void write_preamble(Driver& d) {
    std::time_t now = std::time(nullptr);
    const char* date = std::ctime(&now);
    std::fprintf(d.output_stream,
                 "%% -*-%s-*-\n%% Converted automatically from troff to LaTeX by kwilt on %s",
                 "YaTeX", date ? date : "\n");
    std::fprintf(d.output_stream,
                 "%% kwilt turns troff with the ms or man macros, eqn and tbl into LaTeX.\n"
                 "%% What it could not translate was reported on standard error.\n\n\n");
    std::fprintf(d.output_stream,
                 "%% The style option below comes with kwilt and defines the commands\n"
                 "%% that troff constructs need and LaTeX lacks.\n\n\n");
    std::fprintf(d.output_stream, "\\documentstyle%s{%s}\n\\begin{document}\n",
                 d.style_options.c_str(), d.document_class.c_str());
}

// Classifies, translates and writes the document now in the input buffer.
void translate_document(Driver& d, const char* name) {
    convert_document(d.st, d.input_buffer, d.output_buffer);
    std::fprintf(d.output_stream, "%%\n%% input file: %s\n%%\n", name);
    write_text(d.output_stream, d.output_buffer);
}

[[noreturn]] void too_large() {
    std::fflush(stdout);
    std::fputs("Sorry: document is too large\n", stderr);
    throw FatalExit{255};
}

[[noreturn]] void no_scratch(const std::string& name) {
    std::fflush(stdout);
    std::fprintf(stderr, "kwilt: Cannot open scratch file [%s]\n", name.c_str());
    throw FatalExit{255};
}

// Standard input goes through a scratch file made with exclusive creation
// in the temporary directory; it is removed as soon as it has been loaded.
void translate_stdin(Driver& d) {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    const std::string template_name = std::string(dir) + "/texXXXXXX";
    std::string scratch_name = template_name;
    int fd = mkstemp(scratch_name.data());
    std::FILE* scratch = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (!scratch) {
        if (fd >= 0) {
            close(fd);
            std::remove(scratch_name.c_str());
        }
        no_scratch(fd >= 0 ? scratch_name : template_name);
    }
    copy_stream(stdin, scratch);
    bool written = std::fflush(scratch) == 0 && !std::ferror(scratch);
    // Read back through the same descriptor rather than opening the name again.
    std::rewind(scratch);
    bool loaded = written && load_document(scratch, d.input_buffer);
    std::fclose(scratch);
    std::remove(scratch_name.c_str());
    if (!written) no_scratch(scratch_name);
    if (!loaded) too_large();
    translate_document(d, "stdin");
}

void translate_file(Driver& d, const char* name) {
    std::FILE* f = std::fopen(name, "r");
    if (!f) {
        std::fprintf(stderr, "kwilt: Cannot open %s\n", name);
        return;
    }
    bool loaded = load_document(f, d.input_buffer);
    // A name that opens but cannot be read (a directory) is no document.
    bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    if (unreadable) {
        std::fprintf(stderr, "kwilt: Cannot open %s\n", name);
        return;
    }
    if (!loaded) too_large();
    translate_document(d, name);
}

}  // namespace

// Both readers move blocks rather than single bytes: the bytes are the
// same, and a byte at a time was a quarter of a whole run's work.
void copy_stream(std::FILE* from, std::FILE* to) {
    char block[BUFSIZ];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, from)) > 0) std::fwrite(block, 1, n, to);
}

JapaneseCode convert_document(TranslatorState& st, std::string& input, std::string& output) {
    st.expansion_bytes = 0;
    JapaneseCode code = detect_japanese_code(st, input.c_str());
    if (code == SHIFT_JIS) buffer_sjis_to_euc(input.data());
    output.clear();
    translate(st, input.c_str(), output, 0, 0);
    if (code != ASCII) buffer_euc_to_sjis(output.data());
    return code;
}

bool load_document(std::FILE* stream, std::string& buffer) {
    buffer.resize(MAXLEN);
    buffer.resize(std::fread(buffer.data(), 1, MAXLEN, stream));
    return static_cast<int>(buffer.size()) < MAXLEN - 1;
}

namespace {

int run(Driver& d, int argc, char** argv) {
    d.read_stdin = argc <= 1 || argv[argc - 1][0] == '-';

    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') continue;
        for (const char* p = argv[i] + 1; *p; ++p) {
            switch (*p) {
            case 'm':
                d.st.man_mode = 1;
                d.style_options = "[quillon]";
                break;
            case 'j': d.japanese_mode = 1; break;
            case 'h':
            case '?':
                for (const char* line : usage_lines) std::printf("%s\n", line);
                return 0;
            default: std::fprintf(stderr, "kwilt: unknown flag -%c\n", *p); break;
            }
        }
    }
    if (d.japanese_mode) {
        if (d.st.man_mode) d.style_options = "[jquillon]";
        d.document_class = "jarticle";
    }

    write_preamble(d);
    try {
        if (d.read_stdin) translate_stdin(d);
        for (int i = 1; i < argc; ++i)
            if (argv[i][0] != '-') translate_file(d, argv[i]);
    } catch (const FatalExit& e) {
        // What was written so far stays; the trailer is not written.
        return e.status;
    }
    std::fputs("\\end{document}\n", d.output_stream);
    return 0;
}

}  // namespace

int run_kwilt(int argc, char** argv) {
    int status;
    try {
        Driver d;
        d.input_buffer.reserve(MAXLEN);
        d.output_buffer.reserve(MAXLEN);
        status = run(d, argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "kwilt: Cannot malloc() internal buffer space\n"
                     "Need two arrays of %d characters each\n",
                     MAXLEN);
        status = 255;
    }
    std::fflush(stdout);
    return status;
}

}  // namespace kwilt
