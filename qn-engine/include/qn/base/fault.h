// An internal fault: a broken invariant of this program, never a user's mistake.
#pragma once

namespace qn {

// Prints "internal fault: <what>" and aborts.
[[noreturn]] void internal_fault(const char* what);

}  // namespace qn
