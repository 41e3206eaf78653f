#include "dsml/checks.h"
#include "dsml/kernels/ranking.h"
#include "kernels/step_budget.h"

#include <string>

namespace dsml {

using namespace qn;

PyResult check_relevance(std::string_view name, const PyValue& rel) {
    // Whole numbers, the first failing item deciding the message.
    PyValue labels = TRY(check_labels(name, rel, 1, "grade"));
    // Every label a member of (0, 1) by numeric equality, all of them tested.
    const ValueVec& items = labels.list().items;
    bool binary = true;
    for (const PyValue& label : items) binary = binary && (label.int_value() == 0 || label.int_value() == 1);
    TRY(kernels::take_steps(items.size()));  // one membership test per label
    TRY(require(binary, "every relevance in " + std::string(name) + " must be 0 or 1"));
    return labels;
}

}  // namespace dsml
