// What the fuzz targets do with one input, shared with the test that
// replays every input a fuzzer once found. Each input gets a fresh
// TranslatorState (or -g reader); a full definition table ends the run as
// in the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "classic/document.h"
#include "classic/engine/engine.h"
#include "groff/diagnostics.h"
#include "groff/format/format.h"
#include "groff/groff.h"
#include "groff/latex/latex.h"
#include "groff/roff/roff.h"

namespace kwilt_fuzz {

// The first byte picks the mode (text, man pages or equation) and the
// flags of the call; the rest is the troff text, up to its first NUL.
inline void translate_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const unsigned mode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (text.size() > static_cast<std::size_t>(kwilt::classic::MAXLEN - 2)) return;
    kwilt::classic::TranslatorState st;
    std::string diagnostics;
    st.diagnostics_capture = &diagnostics;
    st.man_mode = mode % 3 == 1;
    st.math_mode = mode % 3 == 2;
    kwilt::classic::Scope scope{((mode >> 2) & 1) == 0, ((mode >> 3) & 1) != 0};
    std::string out;
    try {
        kwilt::classic::translate(st, text.c_str(), out, scope);
    } catch (const kwilt::classic::FatalExit&) {
        // A full definition table ends the run: a normal outcome.
    }
}

// A run over several documents: the first byte's low bit is the -m
// option, and NUL bytes separate the documents, which share one state as
// they do in a run of the program.
inline void document_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    kwilt::classic::TranslatorState st;
    std::string diagnostics;
    st.diagnostics_capture = &diagnostics;
    st.man_mode = data[0] & 1;
    const char* p = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);
    std::string input;
    std::string output;
    try {
        while (p < end) {
            const char* stop = p;
            while (stop < end && *stop) ++stop;
            input.assign(p, stop);
            // The program refuses a larger document and ends the run.
            if (input.size() > static_cast<std::size_t>(kwilt::classic::MAXLEN - 2)) return;
            kwilt::classic::convert_document(st, input, output);
            diagnostics.clear();
            if (stop == end) break;
            p = stop + 1;
        }
    } catch (const kwilt::classic::FatalExit&) {
    }
}

// A folder of small documents for the sandboxed runs to source, made once:
// a file, one in a folder below, a link to a file outside, a link to the
// folder above, the file outside, and files for pictures to copy.
inline const std::string& sandbox_folder() {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/kwilt-fuzz-sandbox-XXXXXX";
        std::string root = mkdtemp(tmpl) ? tmpl : "/nonexistent";
        std::string inside = root + "/doc";
        mkdir(inside.c_str(), 0700);
        mkdir((inside + "/sub").c_str(), 0700);
        auto write = [](const std::string& path, const char* text) {
            if (std::FILE* f = std::fopen(path.c_str(), "w")) {
                std::fputs(text, f);
                std::fclose(f);
            }
        };
        write(inside + "/a", ".TH A 1\n.SH NAME\na \\- part\n.so sub/b\n");
        write(inside + "/sub/b", ".de X\n\\$1\n..\n.X b\n.so ../a\n.so b\n");
        write(root + "/outside", "outside\n");
        // What pictures copy: data for copy thru, and pic text.
        write(inside + "/points", "1 2\n3 4 x\nEND\n");
        write(inside + "/part.pic", ".PS\nbox \"a\"; circle at last box .ne\n.PE\n");
        // Without links the runs still go; they only test less.
        [[maybe_unused]] int out = symlink((root + "/outside").c_str(), (inside + "/out").c_str());
        [[maybe_unused]] int up = symlink(root.c_str(), (inside + "/up").c_str());
        static std::string made = root;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return inside;
    }();
    return folder;
}

// The -g path of a run: the first byte's low bit is -m, the next bit -j,
// and the third the sandbox, where .so reads the files of sandbox_folder();
// without it .so opens no files. NUL bytes separate the documents, which
// are converted to UTF-8 one by one and read as one input into one tree and
// one LaTeX document.
inline void groff_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    namespace groff = kwilt::groff;
    groff::Diagnostics diag(nullptr);
    // The limits are the program's, smaller: a runaway input reaches them
    // in milliseconds rather than seconds, so the fuzzer goes on exploring,
    // and the paths that end at a limit are taken all the same.
    groff::roff::Options options;
    options.sandbox = (data[0] & 4) != 0;
    options.read_files = options.sandbox;
    options.max_expansion_bytes = std::size_t(1) << 20;
    options.max_loop_iterations = 10000;
    groff::roff::Reader reader(diag, options);
    const std::string dir = options.sandbox ? sandbox_folder() : ".";
    const char* p = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);
    for (int n = 1; p <= end; ++n) {
        const char* stop = p;
        while (stop < end && *stop) ++stop;
        reader.add_document("in" + std::to_string(n), groff::input_text(std::string(p, stop)), dir);
        p = stop + 1;
    }
    groff::tree::Document doc = groff::format::build_document(
        reader, (data[0] & 1) ? groff::format::Package::Man : groff::format::Package::Ms);
    groff::latex::WriterOptions writer;
    writer.japanese = (data[0] & 2) != 0;
    std::string out;
    groff::latex::write_document(doc, writer, out);
}

}  // namespace kwilt_fuzz
