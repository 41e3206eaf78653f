// Short constructors for values in test tables.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "py/result_text.h"
#include "qn/py/value.h"

namespace dsml::test {

using qn::PyValue;

inline PyValue F(double x) { return qn::py_float(x); }
inline PyValue I(std::int64_t n) { return qn::py_int(n); }
inline PyValue B(bool b) { return qn::py_bool(b); }
inline PyValue S(std::string s) { return qn::new_str(std::move(s)); }
inline PyValue L(std::initializer_list<PyValue> items) { return qn::new_list(qn::ValueVec(items)); }
inline PyValue T(std::initializer_list<PyValue> items) { return qn::new_tuple(qn::ValueVec(items)); }
// Keys are plain strings here. Pairs reach qn::new_dict in the order written, and a key written
// twice is passed on twice, so tests that depend on order can rely on the literal.
inline PyValue D(std::initializer_list<std::pair<const char*, PyValue>> items) {
    qn::PairVec pairs;
    // The elements of an initializer_list are const, so each value is copied into the pair instead
    // of moved.
    for (const auto& [k, v] : items) pairs.emplace_back(qn::new_str(k), v);
    return qn::new_dict(std::move(pairs));
}
inline PyValue Il(std::initializer_list<std::int64_t> xs) {
    qn::ValueVec items;
    for (std::int64_t x : xs) items.push_back(I(x));
    return qn::new_list(std::move(items));
}
// Whole numbers become floats here: Fl({1, 2}) builds the floats 1.0 and 2.0, where Il({1, 2})
// builds integers.
inline PyValue Fl(std::initializer_list<double> xs) {
    qn::ValueVec items;
    for (double x : xs) items.push_back(F(x));
    return qn::new_list(std::move(items));
}

// Two label lists whose pairs (0, 0), (0, 1), (1, 0) and (1, 1) occur n00, n01, n10 and n11 times.
inline std::pair<PyValue, PyValue> labels_of_table(int n00, int n01, int n10, int n11) {
    qn::ValueVec x, y;
    const int counts[] = {n00, n01, n10, n11};
    for (int cell = 0; cell < 4; ++cell)
        for (int k = 0; k < counts[cell]; ++k) {
            // The cell number holds both labels: cell 2 gives 2 / 2 = 1 for x and 2 % 2 = 0 for y.
            // Counts 1, 0, 2, 1 give x = 0, 1, 1, 1 and y = 0, 0, 0, 1; a zero count adds nothing.
            x.push_back(I(cell / 2));
            y.push_back(I(cell % 2));
        }
    return {qn::new_list(std::move(x)), qn::new_list(std::move(y))};
}

using qn::test::frac;
using qn::test::pow2;
using qn::test::result_text;

// "Value(\"...\")" and friends: the debugging text of an error as result_text shows it.
inline std::string value_error_text(const std::string& message) {
    return qn::py_error_debug(qn::value_error(message));
}

}  // namespace dsml::test
