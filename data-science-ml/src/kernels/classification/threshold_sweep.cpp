#include "dsml/kernels/threshold_sweep.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "kernels/step_budget.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

Result<ThresholdSweep> threshold_sweep(const PyValue& y, const PyValue& scores) {
    const ValueVec& labels = y.list().items;
    const ValueVec& s = scores.list().items;
    // Positions in descending order of score. The scores are finite floats, so "higher
    //      score first" is the order of the key -score, and the stable sort keeps tied scores
    //      in input order, as sorting the (score, label) pairs by that key does.
    std::vector<std::size_t> order(s.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return s[a].float_value() > s[b].float_value(); });

    // One entry per run of equal scores, with the counts up to and including the run.
    //      The labels are the ints 0 and 1, so the counts are plain machine integers.
    ValueVec thresholds, tps, fps;
    std::int64_t tp = 0, fp = 0;
    std::size_t i = 0;
    while (i < order.size()) {
        const PyValue& threshold = s[order[i]];
        while (i < order.size() && value_eq(s[order[i]], threshold)) {
            const std::int64_t label = labels[order[i]].int_value();
            tp += label;
            fp += 1 - label;
            ++i;
        }
        thresholds.push_back(threshold);
        tps.push_back(py_int(tp));
        fps.push_back(py_int(fp));
    }
    // The budget as the counted loop takes it: a bound test and four additions per pair, and two
    // more bound tests per run and one at the end.
    TRY(kernels::take_steps(5 * order.size() + 2 * thresholds.size() + 1));
    return ThresholdSweep{new_list(std::move(thresholds)), new_list(std::move(tps)), new_list(std::move(fps))};
}

}  // namespace dsml
