// Argument checks that every procedure runs before it computes. A failed check is a Value
// error whose message names the input first; checked inputs come back as normalised copies
// (lists of floats, lists of ints, rows of floats) and the procedure computes with those.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "qn/py/value.h"

namespace dsml {

// A Value error with msg when cond is false; also serves the procedures' own conditions.
qn::Status require(bool cond, std::string_view msg);
// The same with Python's truth value of cond.
qn::Status require(const qn::PyValue& cond, std::string_view msg);

// Every item of the iterable is an int, big int or float (not a bool) with a finite value.
qn::Status check_finite(std::string_view name, const qn::PyValue& values);
// At least n finite numbers in a list or tuple: a new list of floats.
qn::PyResult check_vector(std::string_view name, const qn::PyValue& v, std::int64_t n);
// At least n whole numbers below 2^53 in magnitude in a list or tuple: a new list of ints.
// The messages call each item a `noun` ("every size in sizes must be a whole number").
qn::PyResult check_labels(std::string_view name, const qn::PyValue& v, std::int64_t n,
                          std::string_view noun = "label");
// A finite whole number below 2^53 in magnitude (so that no two of them share a float): the int of its float.
qn::PyResult check_whole(std::string_view name, const qn::PyValue& x);
// Two sequences of equal length; the items are not looked at.
qn::Status check_same_length(const qn::PyValue& a, const qn::PyValue& b, std::string_view name_a,
                             std::string_view name_b);
// A dict from name to vector: each checked with at least one value, all of one length.
// A new dict of the checked lists, in the same order.
qn::PyResult check_same_lengths(const qn::PyValue& vectors);
// y_true and y_pred as vectors of at least n values and of equal length.
qn::Result<std::pair<qn::PyValue, qn::PyValue>> check_pair(const qn::PyValue& y_true, const qn::PyValue& y_pred,
                                                           std::int64_t n);
// Labels that are all 0 or 1: the list of ints.
qn::PyResult check_binary_labels(std::string_view name, const qn::PyValue& y, std::int64_t n);
// y_true and y_pred as label lists of at least one label (all 0 or 1 when binary) and of
// equal length; every check of y_true comes before those of y_pred.
qn::Result<std::pair<qn::PyValue, qn::PyValue>> check_label_pair(const qn::PyValue& y_true, const qn::PyValue& y_pred,
                                                                 bool binary);
// A rectangular matrix of finite numbers, at least rows by cols: new rows of floats.
qn::PyResult check_matrix(std::string_view name, const qn::PyValue& X, std::int64_t rows, std::int64_t cols);
// Each labelling has at least two distinct labels (counted by equality).
qn::Status check_two_clusters(const qn::PyValue& a, const qn::PyValue& b);
// The refusal of values the computation cannot hold in floats, naming the input:
// "X is outside the range this computation handles".
qn::PyError outside_range(std::string_view input);
// The refusal of an output whose every value is below the normal floats, of about 10^magnitude:
// worded as the formula path words it.
qn::PyError effectively_zero(std::string_view output, long magnitude);
// floor(log10 |x|) of a nonzero finite value of any exponent (nothing for 0).
std::optional<long> decimal_magnitude(mpfr_srcptr x);
// floor(log10 |x|) of a nonzero exact value or float (nothing for another value, or for the
// least subnormal, which marks a value proven below the normal floats).
std::optional<long> decimal_magnitude(const qn::PyValue& x);
// The math module's "math domain error" (log of 0, sqrt of a negative number, ...).
bool is_math_domain_error(const qn::PyError& e);
// r, with a math domain error replaced by the Value error message: a procedure names the input
// whose range the computation left instead of Python's wording.
qn::PyResult domain_as(qn::PyResult r, std::string_view message);

// The exact Fraction of a number (a float stands for its binary value).
qn::PyResult to_fraction(const qn::PyValue& x);

}  // namespace dsml
