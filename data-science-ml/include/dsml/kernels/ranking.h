// What the ranking metrics share: the check that reads 0/1 relevance values as ints, and
// exact sums of fractions over rank positions.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "qn/py/value.h"

namespace dsml {

// At least one whole number, each 0 or 1 (tested once every item is whole): a new list of
// ints. The messages name the list: "every relevance in {name} must be 0 or 1".
qn::PyResult check_relevance(std::string_view name, const qn::PyValue& rel);

// Fractions x / i over positions i = 1..m share the denominator lcm(1..m): x / i is
// x * share[i - 1] / lcm. Sums over a row then add integers and reduce once, instead of
// reducing after every term of a denominator that grows with the row.
struct PositionShares {
    mpz_class lcm;
    std::vector<mpz_class> share;
};
PositionShares position_shares(std::size_t m);

}  // namespace dsml
