#include "procedures/ranking.h"

#include "dsml/checks.h"
#include "dsml/kernels/ranking.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_mean_reciprocal_rank(PyValue R) {
    // One row per query, rectangular, finite entries.
    const PyValue rows = TRY(check_matrix("R", R, 1, 1));
    const ValueVec& queries = rows.list().items;
    const PositionShares positions = position_shares(queries.front().list().items.size());
    // Row by row: its relevance, then 1 / rank of its first relevant item (0 without one).
    ValueVec reciprocal_ranks;
    reciprocal_ranks.reserve(queries.size());
    mpz_class total = 0;  // over lcm(1..m)
    for (const PyValue& row : queries) {
        const PyValue labels = TRY(check_relevance("each row of R", row));
        const ValueVec& items = labels.list().items;
        std::size_t first = 0;
        while (first < items.size() && items[first].int_value() != 1) ++first;
        TRY(kernels::take_steps(1 + first));  // the membership test and the search; the rank
        if (first == items.size()) {
            reciprocal_ranks.push_back(kernels::exact_ratio(0, 1));
            continue;
        }
        reciprocal_ranks.push_back(kernels::exact_ratio(1, mpz_class(first + 1)));
        total += positions.share[first];
    }
    // The exact mean over the queries.
    TRY(kernels::take_steps(queries.size() + 1));
    const PyValue mrr = kernels::exact_ratio(total, positions.lcm * queries.size());
    return tidy_result(named_results({{"reciprocal_ranks", new_list(std::move(reciprocal_ranks))}, {"mrr", mrr}}));
}

}  // namespace dsml
