// Values that no fixed precision holds: a sum whose terms nearly cancel, each term a tanh,
// sigmoid or exponential of an exact argument. The value is computed at rising precision
// until its error bound proves 12 significant digits, or proves it below the normal floats;
// past the cap nothing is proved and the caller refuses rather than show an unproven digit.
#pragma once

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dsml/tidy.h"
#include "kernels/dyadic.h"

namespace dsml::kernels {

// One evaluation at a working precision. The evaluation puts its result in value (initialised
// at precision bits) and counts each term it sums with add_size; its error is then at most
// slack * 2^-precision * (sum of the terms' magnitudes). slack covers the roundings of one
// term and of the sum (about the number of terms, plus a few per term).
class Working {
public:
    explicit Working(mpfr_prec_t precision);
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    ~Working();
    mpfr_prec_t precision() const { return precision_; }
    mpfr_ptr value() { return value_; }
    mpfr_srcptr value() const { return value_; }
    mpfr_srcptr size() const { return size_; }
    void add_size(mpfr_srcptr term);
    void set_size(mpfr_srcptr size);
    double slack = 8.0;

private:
    mpfr_prec_t precision_;
    mpfr_t value_, size_;
};

// The working value and its size over n: the mean of the terms summed into it.
inline void divide_by(Working& w, unsigned long n) {
    mpfr_t size;
    mpfr_init2(size, 64);
    mpfr_div_ui(size, w.size(), n, MPFR_RNDU);
    w.set_size(size);
    mpfr_div_ui(w.value(), w.value(), n, MPFR_RNDN);
    mpfr_clear(size);
}

// x exactly: the variable's precision raised to hold every bit of the mantissa.
void set_exact(mpfr_ptr out, const Dyadic& x);

enum class Proof {
    Digits,       // value holds 12 significant digits
    BelowNormal,  // every value the bound allows lies below the normal floats
    Nothing,      // the cap was reached
};

struct Refined {
    double value = 0.0;  // the last approximation rounded once (a subnormal or 0.0 when below normal)
    int sign = 0;        // its sign
    Proof proof = Proof::Nothing;
    long below = -1022;  // BelowNormal: |value| < 2^below, so that its products stay known
};

// A proved value as the reply takes it: one proved below the normal floats leaves as the
// smallest subnormal of its sign, which the reply shows as 0 with its note, beside a normal one.
inline double marked_value(const Refined& r) {
    return r.proof == Proof::BelowNormal ? std::copysign(DBL_TRUE_MIN, double(r.sign)) : r.value;
}

// The cap: an argument of the floats' whole exponent range beside 1 needs about 2,200 bits;
// the doublings stop past twice that and a little more.
inline constexpr mpfr_prec_t kRefineCap = 8192;
// The first working precision.
inline constexpr mpfr_prec_t kRefineStart = 128;

// Whether the working value proves its digits or lies below the normal floats.
std::optional<Refined> judged(const Working& w);
// The same for a value known within bound (of any precision).
std::optional<Refined> judged_within(mpfr_srcptr value, mpfr_srcptr bound);

// Several values refined together, where their evaluations share work (the terms of one
// sum feed several): evaluate(pending, works) fills works[k] for the value pending[k], at
// 128, 256, ... bits up to the cap, until each is judged. One not judged by the cap keeps
// Proof::Nothing.
template <class Evaluate>
std::vector<Refined> refine_each(std::size_t count, Evaluate&& evaluate) {
    std::vector<Refined> out(count);
    std::vector<std::size_t> pending(count);
    for (std::size_t k = 0; k < count; ++k) pending[k] = k;
    for (mpfr_prec_t bits = kRefineStart; bits <= kRefineCap && !pending.empty(); bits *= 2) {
        std::vector<std::unique_ptr<Working>> works;
        for (std::size_t k = 0; k < pending.size(); ++k) works.push_back(std::make_unique<Working>(bits));
        evaluate(std::as_const(pending), works);
        std::vector<std::size_t> left;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            if (std::optional<Refined> r = judged(*works[k])) out[pending[k]] = *r;
            else left.push_back(pending[k]);
        }
        pending = std::move(left);
    }
    return out;
}

// A whole computation evaluated at each working precision when a value first needs it, and kept:
// values refined one by one, as the result writer asks for them, read the same evaluation.
template <class Evaluation>
class PerPrecision {
public:
    explicit PerPrecision(std::function<std::unique_ptr<Evaluation>(mpfr_prec_t)> make) : make_(std::move(make)) {}
    const Evaluation& at(mpfr_prec_t bits) {
        std::unique_ptr<Evaluation>& made = made_[bits];
        if (!made) made = make_(bits);
        return *made;
    }

private:
    std::function<std::unique_ptr<Evaluation>(mpfr_prec_t)> make_;
    std::map<mpfr_prec_t, std::unique_ptr<Evaluation>> made_;
};

// One value: evaluate(Working&).
template <class Evaluate>
Refined refine(Evaluate&& evaluate) {
    return refine_each(1, [&](const std::vector<std::size_t>&, std::vector<std::unique_ptr<Working>>& works) {
        evaluate(*works[0]);
    })[0];
}

// One value as refine gives it, except where the cap proves nothing: a value exactly on a 12-digit
// midpoint proves nothing at any precision, so there the last approximation's nearest float is
// given (the value itself where it is a float), marked as proved digits.
template <class Evaluate>
Refined refine_or_nearest(Evaluate&& evaluate) {
    double last = 0.0;
    Refined r = refine([&](Working& w) {
        evaluate(w);
        last = mpfr_get_d(w.value(), MPFR_RNDN);
    });
    if (r.proof == Proof::Nothing) r = {last, last < 0 ? -1 : (last > 0 ? 1 : 0), Proof::Digits};
    return r;
}

// A float form x within error of its value, where that error proves 12 digits and no 12-digit
// midpoint lies within it (x normal); else the value refined by evaluate(Working&).
template <class Evaluate>
Refined proven_or_refined(double x, double error, Evaluate&& evaluate) {
    const double a = x < 0 ? -x : x;
    if (a >= 0x1p-1022 && a <= 0x1.fffffffffffffp1023 && error <= a * 0x1p-42 && !near_twelve_digit_tie(x, error))
        return {x, x < 0 ? -1 : 1, Proof::Digits};
    return refine(evaluate);
}

// How f(-a) follows from f(a): tanh is odd, the sigmoid's complement is 1 - sigma(a), the
// exponential has no such rule.
enum class Symmetry { Odd, Complement, None };

// A weighted value of the function at an exact argument.
struct Weighted {
    Dyadic argument, weight;
};

// Whether constant + sum weight_j f(argument_j) is exactly 0, f = tanh (Odd), the sigmoid
// (Complement) or exp (None), and for exp also the argument times any common positive factor.
// The terms are grouped by argument (by its magnitude where the symmetry folds the sign in);
// the values of f at distinct nonzero arguments are independent over the rationals (the sigmoid's
// poles, Lindemann-Weierstrass for exp), so the sum vanishes exactly when every group's weight
// and the constant do.
bool vanishes(std::vector<Weighted> terms, Dyadic constant, Symmetry f);

}  // namespace dsml::kernels
