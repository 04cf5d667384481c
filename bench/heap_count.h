// The heap of a test or benchmark process, counted: every operator new and
// delete of the program goes through heap_count.cpp, so that a test can
// bound what a translation holds at its peak and the benchmark can report
// it. Allocations are the same from run to run, so the counts are too, with
// or without the sanitizers.
#pragma once

#include <cstddef>

namespace kwilt_heap {

// Calls of operator new so far.
std::size_t allocations();
// Bytes the heap holds now for operator new.
std::size_t in_use();
// The most it held since reset_peak() (at least what it holds then).
std::size_t peak();
void reset_peak();

}  // namespace kwilt_heap
