/*
 * Writes each 1/i as a whole share of lcm(1..m): m = 4 gives 12, 6, 4, 3 over 12.
 */
#include "dsml/kernels/ranking.h"

namespace dsml {

PositionShares position_shares(std::size_t m) {
    PositionShares out{1, {}};
    for (std::size_t i = 2; i <= m; ++i) mpz_lcm_ui(out.lcm.get_mpz_t(), out.lcm.get_mpz_t(), i);
    out.share.reserve(m);
    for (std::size_t i = 1; i <= m; ++i) out.share.push_back(out.lcm / i);
    return out;
}

}  // namespace dsml
