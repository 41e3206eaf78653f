#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::is_whole_kind;

PyResult ml_step_lr_schedule(PyValue lr0, PyValue step_size, PyValue gamma, PyValue epoch) {
    TRY(check_finite("lr0", new_tuple({lr0})));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(require(TRY(py_lt(py_int(0), lr0)) && TRY(py_lt(py_int(0), gamma)) && TRY(py_le(gamma, py_int(1))),
                "need lr0 > 0 and 0 < gamma <= 1"));
    const bool steps = is_whole_kind(step_size) && TRY(py_le(py_int(1), step_size)) && is_whole_kind(epoch) &&
                       TRY(py_le(py_int(0), epoch)) && TRY(py_le(epoch, py_int(1000)));
    TRY(require(steps, "step_size >= 1 and 0 <= epoch <= 1000 (whole numbers)"));

    const PyValue decays = TRY(py_floordiv(epoch, step_size));
    const PyValue lr = TRY(py_mul(lr0, TRY(py_pow(gamma, decays))));
    return tidy_result(named_results({{"lr", lr}, {"decays", decays}}));
}

}  // namespace dsml
