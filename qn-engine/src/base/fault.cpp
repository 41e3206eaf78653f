/*
 * Prints the caller's message to stderr, then aborts.
 */
#include "qn/base/fault.h"

#include <cstdio>
#include <cstdlib>

namespace qn {

[[noreturn]] void internal_fault(const char* what) {
    std::fprintf(stderr, "internal fault: %s\n", what);
    // Runs no destructors or atexit handlers.
    std::abort();
}

}  // namespace qn
