#include <string>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "kernels/list_ops.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// An integer (a bool counts as one; a whole float such as 3.0 does not) that is >= 0.
Status check_count(const char* name, const PyValue& x) {
    const bool ok = kernels::is_whole_kind(x) && TRY(py_le(py_int(0), x));
    return require(ok, std::string(name) + " must be a whole number >= 0");
}

}  // namespace

Status check_counts(const PyValue& tp, const PyValue& fp, const PyValue& fn, const PyValue& tn) {
    TRY(check_count("TP", tp));
    TRY(check_count("FP", fp));
    TRY(check_count("FN", fn));
    return check_count("TN", tn);
}

}  // namespace dsml
