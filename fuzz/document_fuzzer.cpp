// libFuzzer target: the whole per-document path of a run (classification,
// code conversion, translation, conversion back) over NUL-separated
// documents that share one state.
#include "one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwilt_fuzz::document_input(data, size);
    return 0;
}
