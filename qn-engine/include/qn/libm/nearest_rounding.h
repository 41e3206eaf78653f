#pragma once
// Round-to-nearest for a scope. musl's functions, the error-free transformations and the
// correctly rounded sum are proven under that mode only; under another one two-sum is inexact
// and a sum that is exactly 0 comes out nonzero. Reading the SSE control word costs a cycle or
// two, and the mode is changed only when another one is set, so the guard is free in use.

#include <cfenv>

#include <xmmintrin.h>

namespace qn::libm {

class NearestRounding {
public:
    NearestRounding() {
        // Bits 13 and 14 of MXCSR: the rounding control of SSE arithmetic, 0 for nearest.
        if (_mm_getcsr() & 0x6000u) {
            saved_ = std::fegetround();
            std::fesetround(FE_TONEAREST);
        }
    }
    ~NearestRounding() {
        if (saved_ != FE_TONEAREST) std::fesetround(saved_);
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int saved_ = FE_TONEAREST;
};

}  // namespace qn::libm
