#include "procedures/ranking.h"

#include <span>

#include "dsml/checks.h"
#include "dsml/kernels/ranking.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

bool is_integer(const PyValue& x) { return x.is(Kind::Int) || x.is(Kind::Bool) || x.is(Kind::BigInt); }

}  // namespace

PyResult ml_precision_recall_at_k(PyValue rel, PyValue n_relevant, PyValue k) {
    // 0/1 relevance in rank order.
    const PyValue labels = TRY(check_relevance("rel", rel));
    const ValueVec& items = labels.list().items;
    const PyValue length = py_int(std::int64_t(items.size()));
    // A cut-off inside the list; each term only once the one before holds.
    const bool k_ok = is_integer(k) && TRY(py_le(py_int(1), k)) && TRY(py_le(k, length));
    TRY(require(k_ok, "k must be between 1 and the length of the ranked list"));
    // Relevant items in the top k.
    const std::int64_t top = TRY(to_i64(k));
    const PyValue hits = TRY(kernels::count_where(std::span(items).first(std::size_t(top)),
                                                  [](const PyValue& x) { return x.int_value() == 1; }));
    // The query's relevant items include every one the list holds, not only the top k.
    const PyValue in_list = TRY(kernels::count_where(items, [](const PyValue& x) { return x.int_value() == 1; }));
    const bool n_ok = is_integer(n_relevant) && TRY(py_le(in_list, n_relevant)) && TRY(py_le(py_int(1), n_relevant));
    TRY(require(n_ok, "n_relevant must be at least the number of relevant items in the list and at least 1"));
    // Exact ratios; the counts stay ints.
    return tidy_result(named_results({
        {"precision_at_k", TRY(kernels::fraction_of(hits, k))},
        {"recall_at_k", TRY(kernels::fraction_of(hits, n_relevant))},
        {"hits", hits},
        {"hit_rate", py_int(truthy(hits) ? 1 : 0)},
    }));
}

}  // namespace dsml
