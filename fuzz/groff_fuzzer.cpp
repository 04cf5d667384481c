// libFuzzer target: the whole -g path (code conversion, roff reader, man or
// ms macros, tree repair, LaTeX writer, with or without -j) over
// NUL-separated documents read as one input.
#include "one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwilt_fuzz::groff_input(data, size);
    return 0;
}
