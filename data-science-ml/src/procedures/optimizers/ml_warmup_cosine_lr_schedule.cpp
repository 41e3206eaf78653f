#include <cfloat>
#include <optional>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/cosine_annealing.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "procedures/named_results.h"
#include "procedures/optimizers.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::is_whole_kind;

PyResult ml_warmup_cosine_lr_schedule(PyValue lr_max, PyValue start_factor, PyValue warmup, PyValue total,
                                      PyValue eta_min, PyValue step) {
    TRY(check_finite("lr_max", new_tuple({lr_max})));
    TRY(check_finite("start_factor", new_tuple({start_factor})));
    TRY(check_finite("eta_min", new_tuple({eta_min})));
    const bool rates = TRY(py_lt(py_int(0), lr_max)) && TRY(py_lt(py_int(0), start_factor)) &&
                       TRY(py_le(start_factor, py_int(1))) && TRY(py_le(py_int(0), eta_min)) &&
                       TRY(py_lt(eta_min, lr_max));
    TRY(require(rates, "need lr_max > 0, 0 < start_factor <= 1, 0 <= eta_min < lr_max"));
    const bool whole = is_whole_kind(warmup) && is_whole_kind(total) && is_whole_kind(step);
    const bool steps = whole && TRY(py_le(py_int(1), warmup)) && TRY(py_lt(warmup, total)) &&
                       TRY(py_le(total, py_int(1000))) && TRY(py_le(py_int(0), step)) && TRY(py_le(step, total));
    TRY(require(steps, "need whole numbers 1 <= warmup < total <= 1000 and 0 <= step <= total"));

    // Before the end the rate is above 0 and scales with lr_max and, in each phase, one other
    // input: refused where no normal float holds it, naming an input of that phase; below them
    // it is all the reply has, and refused as effectively zero, sized from the exact inputs.
    const auto held = [&](const PyValue& lr, const PyValue& other, std::string_view other_name, const auto& bound,
                          const auto& magnitude) -> PyResult {
        const std::string_view blamed = kernels::blamed_input({{"lr_max", lr_max}, {other_name, other}});
        if (TRY(to_f64(lr)) < DBL_MIN)
            if (const std::optional<long> m = magnitude()) return effectively_zero("lr", *m);
        TRY(kernels::normal_or_refused(TRY(to_f64(lr)), true, blamed));
        return tidy_result(named_results({{"lr", lr}}), {{"lr", bound(blamed)}});
    };
    const double top = TRY(to_f64(lr_max)), f = TRY(to_f64(start_factor)), low = TRY(to_f64(eta_min));
    // Warm-up: lr_max (f + ((1 - f) step) / warmup), five roundings of one sign's terms; near a
    // 12-digit midpoint the digit comes from that rational exactly.
    if (TRY(py_lt(step, warmup))) {
        const PyValue c = TRY(py_truediv(TRY(py_mul(TRY(py_sub(py_int(1), start_factor)), step)), warmup));
        const long s = TRY(to_i64(step)), k = TRY(to_i64(warmup));
        const auto exact = [&]() -> mpq_class {
            mpq_class share(s, k);
            share.canonicalize();
            return mpq_class(top) * (mpq_class(f) + (1 - mpq_class(f)) * share);
        };
        return held(
            TRY(py_mul(lr_max, TRY(py_add(start_factor, c)))), start_factor, "start_factor",
            [&](std::string_view) {
                FloatBound bound = rounded_once([&](std::size_t) -> mpq_class { return exact(); });
                bound.relative = 0x1p-49;
                return bound;
            },
            [&] { return decimal_magnitude(new_fraction(exact())); });
    }
    // Decay: the half cosine over the steps after the warm-up, ending at eta_min itself.
    const PyValue t = TRY(py_sub(step, warmup));
    const PyValue T = TRY(py_sub(total, warmup));
    if (value_eq(t, T)) return tidy_result(named_results({{"lr", eta_min}}), {{"lr", proved_floats()}});
    const long t_i = TRY(to_i64(t)), T_i = TRY(to_i64(T));
    return held(
        TRY(kernels::cosine_annealing(lr_max, eta_min, t, T)), eta_min, "eta_min",
        [&](std::string_view blamed) { return kernels::cosine_annealing_bound(top, low, t_i, T_i, blamed); },
        [&] { return kernels::cosine_annealing_magnitude(top, low, t_i, T_i); });
}

}  // namespace dsml
