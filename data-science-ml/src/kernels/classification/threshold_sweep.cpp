#include "dsml/kernels/threshold_sweep.h"

#include "kernels/list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The sort key of a (score, label) pair: -score, so an ascending stable sort puts the
// highest score first and keeps tied scores in input order.
PyValue negated_score_key() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        if (args.size() != 1) return type_error("key takes 1 argument");
        return py_neg(TRY(py_getitem(args[0], py_int(0))));
    });
}

}  // namespace

Result<ThresholdSweep> threshold_sweep(const PyValue& y, const PyValue& scores) {
    // 1-2. The pairs in descending order of score.
    const PyValue zipped[] = {scores, y};
    const PyValue pairs = TRY(py_sorted_key(TRY(py_zip(zipped)), negated_score_key(), false));
    const ValueVec& items = pairs.list().items;
    const PyValue n = py_int(std::int64_t(items.size()));
    const PyValue one = py_int(1);

    // 3-4. One entry per run of equal scores, with the counts up to and including the run.
    ValueVec thresholds, tps, fps;
    PyValue tp = py_int(0), fp = py_int(0), i = py_int(0);
    while (TRY(py_lt(i, n))) {
        const PyValue s = kernels::first_of(items[std::size_t(i.int_value())]);
        while (TRY(py_lt(i, n))) {
            const PyValue& pair = items[std::size_t(i.int_value())];
            if (!value_eq(kernels::first_of(pair), s)) break;
            const PyValue& label = kernels::second_of(pair);
            tp = TRY(py_add(tp, label));
            fp = TRY(py_add(fp, TRY(py_sub(one, label))));
            i = TRY(py_add(i, one));
        }
        thresholds.push_back(s);
        tps.push_back(tp);
        fps.push_back(fp);
    }
    return ThresholdSweep{new_list(std::move(thresholds)), new_list(std::move(tps)), new_list(std::move(fps))};
}

}  // namespace dsml
