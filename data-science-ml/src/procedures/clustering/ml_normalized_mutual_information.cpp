#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_normalized_mutual_information(PyValue labels_true, PyValue labels_pred, PyValue method) {
    // Two labellings of one length, each with two clusters, so both entropies are positive.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    // The mutual information of the table, in nats.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PyValue mi = TRY(table.mutual_information());
    // The chosen mean of the two entropies.
    const PyValue h_true = TRY(table.first_entropy());
    const PyValue h_pred = TRY(table.second_entropy());
    const PyValue normaliser = TRY(entropy_mean(h_true, h_pred, method));
    return tidy_result(named_results({{"nmi", TRY(py_truediv(mi, normaliser))}, {"mutual_information", mi}}));
}

}  // namespace dsml
