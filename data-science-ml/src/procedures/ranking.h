// The procedures of the topic "Ranking metrics", one per capability; each lives in
// ranking/<capability id>.cpp, and its test in tests/procedures/ranking/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"average_precision", "map"}: the exact AP of each query (row of R) and their mean; a
// query without a relevant item is an error.
qn::PyResult ml_mean_average_precision(qn::PyValue R);
// {"reciprocal_ranks", "mrr"}: 1 / rank of each query's first relevant item (0 without
// one) and their exact mean.
qn::PyResult ml_mean_reciprocal_rank(qn::PyValue R);
// {"dcg", "idcg", "ndcg"} of the first k grades, linear or exponential gain, summed with fsum.
qn::PyResult ml_ndcg_at_k(qn::PyValue rel, qn::PyValue k, qn::PyValue gain);
// {"precision_at_k", "recall_at_k", "hits", "hit_rate"} of a 0/1 ranked list, exactly.
qn::PyResult ml_precision_recall_at_k(qn::PyValue rel, qn::PyValue n_relevant, qn::PyValue k);

}  // namespace dsml
