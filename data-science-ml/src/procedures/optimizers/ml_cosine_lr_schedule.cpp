#include <cfloat>
#include <optional>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/cosine_annealing.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::is_whole_kind;

PyResult ml_cosine_lr_schedule(PyValue lr_max, PyValue eta_min, PyValue T_max, PyValue epoch) {
    TRY(check_finite("lr_max", new_tuple({lr_max})));
    TRY(check_finite("eta_min", new_tuple({eta_min})));
    TRY(require(TRY(py_lt(py_int(0), lr_max)) && TRY(py_le(py_int(0), eta_min)) && TRY(py_lt(eta_min, lr_max)),
                "need lr_max > 0 and 0 <= eta_min < lr_max"));
    const bool steps = is_whole_kind(T_max) && TRY(py_le(py_int(1), T_max)) && TRY(py_le(T_max, py_int(1000))) &&
                       is_whole_kind(epoch) && TRY(py_le(py_int(0), epoch)) && TRY(py_le(epoch, T_max));
    TRY(require(steps, "1 <= T_max <= 1000 and 0 <= epoch <= T_max (whole numbers)"));

    // The end of the schedule is eta_min itself, not the cosine's rounding of it.
    if (value_eq(epoch, T_max)) return tidy_result(named_results({{"lr", eta_min}}), {{"lr", proved_floats()}});
    // Before the end the rate is above 0 and scales with lr_max and eta_min: refused where no
    // normal float holds it.
    const PyValue lr = TRY(kernels::cosine_annealing(lr_max, eta_min, epoch, T_max));
    const std::string_view blamed = kernels::blamed_input({{"lr_max", lr_max}, {"eta_min", eta_min}});
    // Below them the rate is all the reply has: effectively zero, sized from the exact inputs.
    if (TRY(to_f64(lr)) < DBL_MIN)
        if (const std::optional<long> m = kernels::cosine_annealing_magnitude(TRY(to_f64(lr_max)), TRY(to_f64(eta_min)),
                                                                             TRY(to_i64(epoch)), TRY(to_i64(T_max))))
            return effectively_zero("lr", *m);
    TRY(kernels::normal_or_refused(TRY(to_f64(lr)), true, blamed));
    return tidy_result(named_results({{"lr", lr}}), {{"lr", kernels::cosine_annealing_bound(TRY(to_f64(lr_max)), TRY(to_f64(eta_min)),
                                                                                          TRY(to_i64(epoch)), TRY(to_i64(T_max)), blamed)}});
}

}  // namespace dsml
