// Reproducible random systems and their exact rational values, for checking the exact kernels
// against GMP arithmetic done independently of the runtime.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <vector>

#include "qn/py/value.h"

namespace dsml::test {

using RationalMatrix = std::vector<std::vector<mpq_class>>;

// Numbers with two decimals in [-span, span]: floats whose binary values are not the decimals.
class RandomDecimals {
public:
    explicit RandomDecimals(std::uint64_t seed) : gen_(seed) {}
    double next(int span = 9) {
        const std::int64_t range = 200 * static_cast<std::int64_t>(span) + 1;
        return static_cast<double>(static_cast<std::int64_t>(gen_() % range) - 100 * span) / 100.0;
    }
    std::int64_t next_int(int span = 9) {
        return static_cast<std::int64_t>(gen_() % (2 * span + 1)) - span;
    }

private:
    std::mt19937_64 gen_;  // raw outputs are the same on every platform
};

// The exact value of an int, float or Fraction.
inline mpq_class exact(const qn::PyValue& v) {
    if (v.is(qn::Kind::Fraction)) return v.frac();
    if (v.is(qn::Kind::Float)) return mpq_class(v.float_value());
    return mpq_class(static_cast<long>(v.int_value()));
}

inline std::vector<mpq_class> exact_vector(const qn::PyValue& list) {
    std::vector<mpq_class> out;
    for (const qn::PyValue& x : list.list().items) out.push_back(exact(x));
    return out;
}

inline RationalMatrix exact_matrix(const qn::PyValue& rows) {
    RationalMatrix out;
    for (const qn::PyValue& row : rows.list().items) out.push_back(exact_vector(row));
    return out;
}

// M v.
inline std::vector<mpq_class> times(const RationalMatrix& M, const std::vector<mpq_class>& v) {
    std::vector<mpq_class> out;
    for (const auto& row : M) {
        mpq_class s = 0;
        for (std::size_t j = 0; j < v.size(); ++j) s += row[j] * v[j];
        out.push_back(s);
    }
    return out;
}

}  // namespace dsml::test
