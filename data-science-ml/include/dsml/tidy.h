// How results leave the model: integers exact, fractions as floats, every other finite
// nonzero float cut to 12 significant digits, every zero 0.0, sequences as lists.
#pragma once

#include <mpfr.h>

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// The procedure's result dict with every value tidied, keys and order unchanged.
qn::PyResult tidy_result(const qn::PyValue& d);

// How a float output's digits are known. A number reaches the writer as an exact value (an
// integer or a fraction, rounded once), or as a float of an output the procedure states here:
// either proved (the refinement gave it on the right side of any midpoint), or within
// relative |x| + absolute of its exact value. Where that reach holds a 12-digit midpoint the
// writer asks evaluate for the digit of that entry (its place among the output's numbers in
// reading order, from 0): a float the procedure decides from its exact inputs (kernels::refine),
// which is shown as a proved one; its error refuses the result.
// A float form below the normal floats whose bound reaches them is decided by evaluate too where
// that encloses the exact value (reaching_below), and shown 0 otherwise.
struct FloatBound {
    double relative = 0.0;
    double absolute = 0.0;
    std::function<qn::Result<double>(std::size_t entry)> evaluate;
    bool proved = false;
    bool reaching_below = false;
};
// The floats of a result that refinement proved, output by output.
inline FloatBound proved_floats() { return FloatBound{0.0, 0.0, {}, true}; }
// A float rounded once from an exact rational, exact(entry): near a midpoint the digit is that
// value's own.
FloatBound rounded_once(std::function<qn::Result<mpq_class>(std::size_t entry)> exact);
// The stated outputs by name; a float of an output not named here is bare, and refused.
using FloatBounds = std::vector<std::pair<std::string_view, FloatBound>>;
qn::PyResult tidy_result(const qn::PyValue& d, const FloatBounds& bounds);

// The output of a result whose float reached the writer with no exact value, bound or proof,
// while a witness is set (nullptr stops): the tests find a path that hands one.
void watch_bare_floats(std::vector<std::string>* witness);
// While on, the writer asks the evaluator of every bounded float on this thread, near a midpoint
// or not: the tests hold each evaluator to the references, which few requests would reach.
void decide_every_bounded_float(bool on);
// One value: itself, a float, or a new list; a value that is no real number is a Type error.
qn::PyResult tidy_value(const qn::PyValue& v);

// Every exact value tidy_value rounds on this thread, with the float it gave, while a witness
// is set (nullptr stops): the tests check the rounding over the model's capabilities.
using FractionWitness = std::vector<std::pair<mpq_class, double>>;
void watch_fractions(FractionWitness* witness);

// The float nearest to the 12-significant-digit decimal nearest to q (an exact tie to the even
// digit), rounded once from q itself; nothing when that decimal lies outside the normal floats.
std::optional<double> twelve_digit_of(const mpq_class& q);
// The same for +-sqrt(r), r >= 0 rational: the digit decided by comparing integer squares.
std::optional<double> twelve_digit_root(const mpq_class& r, bool negative);
// The 12-digit decimal every value of [lo, hi] rounds to, as its nearest float; nothing when
// the interval holds a midpoint between two such decimals, or lies outside the normal floats.
std::optional<double> twelve_digit_between(mpfr_srcptr lo, mpfr_srcptr hi);
// What tidy_value makes of a finite float: the nearest float to its 12-digit decimal.
double twelve_digit_float(double x);
// Whether x may lie too close to a midpoint between two 12-digit decimals for a float path
// whose relative error is at most 2^-reach_bits to decide its last digit. A path of a few
// roundings asks with a tighter reach, so that few of its values need the exact one.
bool near_twelve_digit_tie(double x, int reach_bits = 40);
// The same for a float path whose absolute error is at most error.
bool near_twelve_digit_tie(double x, double error);
// The reach for a float result of a few roundings (at most 4 units of 2^-53): 8 times that
// error, and few values come near enough to need their exact one.
inline constexpr int kFewRoundingsReach = 48;

}  // namespace dsml
