/*
 * Validates binary labels together with their scores, and tests whether values all lie in [0, 1].
 */
#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

Result<ScoredLabels> check_scored_labels(const PyValue& y_true, const PyValue& values, std::string_view values_name) {
    PyValue labels = TRY(check_binary_labels("y_true", y_true, 1));
    PyValue checked = TRY(check_vector(values_name, values, 1));
    TRY(check_same_length(labels, checked, "y_true", values_name));
    return ScoredLabels{std::move(labels), std::move(checked)};
}

Result<bool> all_probabilities(const PyValue& values) {
    bool all = true;
    // The comparison stands left of all, so later entries are still compared after a failure and
    // their errors still surface. An empty list gives true.
    for (const PyValue& q : TRY(iterate(values))) all = (TRY(py_le(py_int(0), q)) && TRY(py_le(q, py_int(1)))) && all;
    return all;
}

}  // namespace dsml
