// The heap of the test process, counted: every operator new and delete of
// the test binary goes through heap_count.cpp, so that a test can bound what
// a translation holds at its peak. Allocations are the same from run to run,
// so the count is too, with or without the sanitizers.
#pragma once

#include <cstddef>

namespace kwilt_test {

// Bytes the heap holds now for operator new.
std::size_t heap_in_use();
// The most it held since reset_heap_peak() (at least what it holds then).
std::size_t heap_peak();
void reset_heap_peak();

}  // namespace kwilt_test
