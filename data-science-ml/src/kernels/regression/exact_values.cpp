#include "kernels/regression/exact_values.h"

#include "dsml/checks.h"
#include "kernels/step_budget.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

std::vector<Dyadic> exact_values(const PyValue& floats) {
    std::vector<Dyadic> out(floats.list().items.size());
    for (std::size_t i = 0; i < out.size(); ++i) kernels::set_dyadic(out[i], floats.list().items[i].float_value());
    return out;
}

std::vector<Dyadic> exact_errors(const std::vector<Dyadic>& t, const std::vector<Dyadic>& q) {
    std::vector<Dyadic> e(t.size());
    mpz_class scratch;
    for (std::size_t i = 0; i < t.size(); ++i) kernels::sum_of(e[i], t[i], q[i], -1, scratch);
    return e;
}

Dyadic sum_of_squares(const std::vector<Dyadic>& values) {
    Dyadic total, square;
    mpz_class scratch;
    for (const Dyadic& v : values) {
        kernels::product_of(square, v, v);
        kernels::add_to(total, square, 1, scratch);
    }
    return total;
}

Result<mpq_class> total_sum_of_squares(const std::vector<Dyadic>& t) {
    // n SS_tot = n sum t^2 - (sum t)^2: whole numbers over powers of two, no mean formed.
    Dyadic sum, n_squares, sum_squared;
    mpz_class scratch;
    for (const Dyadic& v : t) kernels::add_to(sum, v, 1, scratch);
    n_squares = sum_of_squares(t);
    n_squares.m *= long(t.size());
    kernels::product_of(sum_squared, sum, sum);
    kernels::add_to(n_squares, sum_squared, -1, scratch);
    // The sum and division of the mean, then a difference and an addition per value.
    TRY(kernels::take_steps(3 * t.size() + 1));
    TRY(require(n_squares.m != 0, "R^2 is undefined: every true value is the same"));
    return mpq_class(kernels::to_rational(n_squares) / long(t.size()));
}

}  // namespace dsml
