#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult ml_brier_score(PyValue y_true, PyValue p) {
    // 1-3. 0/1 labels and finite probabilities, of one length.
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));

    // 4. Every comparison is made before any is judged.
    TRY(require(TRY(all_probabilities(probabilities)), "every probability must lie between 0 and 1"));

    // 5-6. The exact mean of the squared differences.
    const PyValue pairs[] = {labels, probabilities};
    ValueVec squares;
    for (const PyValue& pair : TRY(iterate(TRY(py_zip(pairs))))) {
        const PyValue d = TRY(py_sub(TRY(to_fraction(kernels::second_of(pair))), kernels::first_of(pair)));
        squares.push_back(TRY(py_pow(d, py_int(2))));
    }
    const PyValue brier = TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), TRY(py_len(labels))));
    return tidy_result(named_results({{"brier", brier}}));
}

}  // namespace dsml
