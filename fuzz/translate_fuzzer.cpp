// libFuzzer target: arbitrary bytes through translate with a fresh state,
// as a document, a man page or equation text (chosen by the first byte).
#include "one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwilt_fuzz::translate_input(data, size);
    return 0;
}
