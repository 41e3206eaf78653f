#include "procedures/ranking.h"

#include "dsml/checks.h"
#include "dsml/kernels/ranking.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_mean_average_precision(PyValue R) {
    // One row per query, rectangular, finite entries.
    const PyValue rows = TRY(check_matrix("R", R, 1, 1));
    const ValueVec& queries = rows.list().items;
    const PositionShares positions = position_shares(queries.front().list().items.size());
    // Row by row: its relevance, then its average precision, the mean of precision at i
    // over its relevant positions i. A row without one is refused before the next row is read.
    ValueVec average_precisions;
    average_precisions.reserve(queries.size());
    mpq_class sum_of_aps = 0;  // each AP times lcm(1..m)
    for (const PyValue& row : queries) {
        const PyValue labels = TRY(check_relevance("each row of R", row));
        const ValueVec& items = labels.list().items;
        std::int64_t hits = 0;
        mpz_class s = 0;  // over lcm(1..m)
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].int_value() != 1) continue;
            ++hits;
            s += positions.share[i] * hits;
        }
        TRY(kernels::take_steps(items.size() + 2 * std::uint64_t(hits) + 2));  // the sum, two per hit, the test and AP
        TRY(require(0 < hits, "a query has no relevant item (its average precision is undefined)"));
        average_precisions.push_back(kernels::exact_ratio(s, positions.lcm * hits));
        mpq_class scaled(s, mpz_class(hits));
        scaled.canonicalize();
        sum_of_aps += scaled;
    }
    // The exact mean over the queries.
    TRY(kernels::take_steps(queries.size() + 1));
    const PyValue map = new_fraction(sum_of_aps / (positions.lcm * queries.size()));
    return tidy_result(named_results({{"average_precision", new_list(std::move(average_precisions))}, {"map", map}}));
}

}  // namespace dsml
