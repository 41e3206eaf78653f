// The procedures of the topic "Information theory", one per capability; each lives in
// information/<capability id>.cpp, and its test in tests/procedures/information/.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// {"entropy", "perplexity", "max_entropy", "normalized_entropy"} of one distribution.
qn::PyResult ml_entropy(qn::PyValue p, qn::PyValue unit);
// {"gini_parent", "gini_children", "gini_decrease"} of splitting labels y into the groups g, exact.
qn::PyResult ml_gini_split(qn::PyValue y, qn::PyValue g);
// {"entropy_bits", "gini", "misclassification"} of a node from its class counts.
qn::PyResult ml_impurity_from_counts(qn::PyValue counts);
// {"parent_entropy", "conditional_entropy", "information_gain", "split_info", "gain_ratio"} in
// bits of splitting labels y by the values of a feature x.
qn::PyResult ml_information_gain(qn::PyValue y, qn::PyValue x);
// {"H_XY", "H_X", "H_Y", "H_Y_given_X", "H_X_given_Y", "mutual_information"} of a joint
// probability table, X along the rows.
qn::PyResult ml_joint_conditional_entropy(qn::PyValue P, qn::PyValue unit);
// {"kl_pq", "kl_qp", "js_divergence", "cross_entropy", "entropy_p"} of two strictly positive
// distributions over the same outcomes.
qn::PyResult ml_kl_divergence_discrete(qn::PyValue p, qn::PyValue q, qn::PyValue unit);
// {"mutual_information", "H_x", "H_y", "H_x_given_y"} of two label sequences observed together.
qn::PyResult ml_mutual_information_labels(qn::PyValue x, qn::PyValue y, qn::PyValue unit);

}  // namespace dsml
