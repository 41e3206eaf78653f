// mpf: arbitrary-precision binary floats on MPFR.
//
// Operands become mpfs of 64 bits, the operators compute at 117 bits, and every result
// leaves as a float: no operation hands out an mpf.
#pragma once

#include <mpfr.h>

#include <optional>
#include <string>
#include <string_view>

#include "qn/py/compare.h"
#include "qn/py/value.h"

namespace qn {

// Precision of an operand converted to mpf, and of the operators' results.
inline constexpr mpfr_prec_t kMpfOperandPrec = 64;
inline constexpr mpfr_prec_t kMpfResultPrec = 117;
// The largest precision parse_mpf_decimal accepts: far above what the runtime uses, and
// low enough that a conversion or power stays within milliseconds and kilobytes.
inline constexpr mpfr_prec_t kMpfMaxPrec = 65536;

// The payload: immutable once made.
struct MpfObj final : Object {
    mpfr_t v;
    explicit MpfObj(mpfr_prec_t prec) { mpfr_init2(v, prec); }
    ~MpfObj() override { mpfr_clear(v); }
    std::string repr_text() const override;
};

// An mpf value holding a copy of x at x's own precision.
PyValue new_mpf(mpfr_srcptr x);
// The number of an mpf value; the caller has checked the kind.
inline mpfr_srcptr mpf_of(const PyValue& v) { return v.as<MpfObj>().v; }

// The double nearest to x (ties to even); a zero of either sign gives +0.0.
double mpf_to_f64(mpfr_srcptr x);
// The operand conversion: bool, int, big int, float, Fraction and mpf; nothing for the rest.
std::optional<PyValue> to_mpf(const PyValue& v);
// A decimal text read at prec bits with the thread's constants. A text the library does not
// read, or a precision outside 1..kMpfMaxPrec, fails with Value.
PyResult parse_mpf_decimal(std::string_view text, long prec);
// The comparison used when either side is an mpf; nothing means unordered.
PartialOrdering mpf_compare(const PyValue& a, const PyValue& b);
// + - * / ** with an mpf operand (op is the operator's text): nothing when the hook does not
// apply (no mpf, or a complex operand), else a float or an error.
std::optional<PyResult> mpf_operator_hook(const PyValue& a, const PyValue& b, std::string_view op);

}  // namespace qn
