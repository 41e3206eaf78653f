// Complex values as (re, im) pairs and the elementary functions the formula trees extend to
// them. Real parts go through the musl port; the formulas are fixed so results are the same
// on every platform.
#pragma once

namespace qn {

struct ComplexValue {
    double re = 0.0;
    double im = 0.0;
    bool operator==(const ComplexValue&) const = default;
};

// The modulus without overflow or underflow, following musl's algorithm.
double hypot(double x, double y);
inline double modulus(ComplexValue z) { return hypot(z.re, z.im); }

ComplexValue complex_log(ComplexValue z);
ComplexValue complex_exp(ComplexValue z);
ComplexValue complex_sin(ComplexValue z);
ComplexValue complex_cos(ComplexValue z);
ComplexValue complex_asin(ComplexValue z);
ComplexValue complex_acos(ComplexValue z);
// The principal value of z^w, with the real cases kept real.
ComplexValue eval_complex_pow(ComplexValue z, ComplexValue w);

}  // namespace qn
