#include <mpfr.h>

#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// The row of a checked matrix as machine doubles.
std::vector<double> doubles_of(const PyValue& row) {
    std::vector<double> out;
    for (const PyValue& x : row.list().items) out.push_back(x.float_value());
    return out;
}

}  // namespace

namespace {

// The wanted entries of W V again at 320 bits: scores from the exact q . k over the exact root
// of d_k, their softmax, and each wanted output summed from those weights, every output and
// the total of the wanted ones rounded once. Rounded weights times values of both signs keep few digits of
// an output near 0.
struct PreciseOutputs {
    std::vector<std::vector<double>> entries;
    double total = 0.0;
};

PreciseOutputs precise_outputs(const std::vector<std::vector<double>>& queries, const std::vector<std::vector<double>>& K_rows,
                               const std::vector<std::vector<double>>& V_rows, bool masked, const std::vector<bool>& wanted,
                               const std::vector<bool>& wanted_entries) {
    const std::size_t n_k = K_rows.size(), d_v = V_rows[0].size();
    std::vector<__mpfr_struct> w(n_k);
    for (__mpfr_struct& x : w) mpfr_init2(&x, 320);
    mpfr_t root, top, sum, entry, total;
    mpfr_inits2(320, root, top, sum, entry, total, static_cast<mpfr_ptr>(nullptr));
    mpfr_sqrt_ui(root, static_cast<unsigned long>(K_rows[0].size()), MPFR_RNDN);
    mpfr_set_ui(total, 0, MPFR_RNDN);
    PreciseOutputs out;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        std::vector<double>& row = out.entries.emplace_back();
        if (!wanted[i]) continue;
        row.assign(d_v, 0.0);
        const std::size_t seen = masked ? i + 1 : n_k;
        for (std::size_t t = 0; t < seen; ++t) {
            const kernels::Dyadic dot = kernels::exact_dot(queries[i], K_rows[t], 0.0);
            mpfr_set_z(&w[t], dot.m.get_mpz_t(), MPFR_RNDN);
            mpfr_mul_2si(&w[t], &w[t], dot.e, MPFR_RNDN);
            mpfr_div(&w[t], &w[t], root, MPFR_RNDN);
            if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
        }
        mpfr_set_ui(sum, 0, MPFR_RNDN);
        for (std::size_t t = 0; t < seen; ++t) {
            mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
            mpfr_exp(&w[t], &w[t], MPFR_RNDN);
            mpfr_add(sum, sum, &w[t], MPFR_RNDN);
        }
        for (std::size_t j = 0; j < d_v; ++j) {
            if (!wanted_entries[i * d_v + j]) continue;
            mpfr_set_ui(entry, 0, MPFR_RNDN);
            for (std::size_t t = 0; t < seen; ++t) {
                mpfr_mul_d(top, &w[t], V_rows[t][j], MPFR_RNDN);
                mpfr_add(entry, entry, top, MPFR_RNDN);
            }
            mpfr_div(entry, entry, sum, MPFR_RNDN);
            mpfr_add(total, total, entry, MPFR_RNDN);
            row[j] = mpfr_get_d(entry, MPFR_RNDN);
        }
    }
    out.total = mpfr_get_d(total, MPFR_RNDN);
    for (__mpfr_struct& x : w) mpfr_clear(&x);
    mpfr_clears(root, top, sum, entry, total, static_cast<mpfr_ptr>(nullptr));
    return out;
}

}  // namespace

PyResult ml_scaled_dot_product_attention(PyValue Q, PyValue K, PyValue V, PyValue causal) {
    // Three matrices, then their shapes; the mask pairs query i with key i.
    const PyValue q = TRY(check_matrix("Q", Q, 1, 1));
    const PyValue k = TRY(check_matrix("K", K, 1, 1));
    const PyValue v = TRY(check_matrix("V", V, 1, 1));
    const ValueVec& queries = q.list().items;
    const ValueVec& keys = k.list().items;
    const ValueVec& values = v.list().items;
    const std::size_t n_q = queries.size(), n_k = keys.size();
    const std::size_t d_k = queries[0].list().items.size(), d_v = values[0].list().items.size();
    TRY(require(d_k == keys[0].list().items.size(), "Q and K need the same number of columns (the key dimension)"));
    TRY(require(n_k == values.size(), "K and V need the same number of rows"));
    const bool masked = truthy(causal);
    if (masked) TRY(require(n_q == n_k, "a causal mask needs as many queries as keys"));

    // Scores are multiplied by 1 / sqrt(d_k), never divided by the root itself (the last bit may differ).
    const double scale = TRY(py_truediv(py_int(1), TRY(math_function("sqrt", py_int(std::int64_t(d_k)))))).float_value();

    // The products, score scalings and output products in machine doubles: the runtime's float
    // operations, charged to the step budget as one would be one by one.
    TRY(kernels::take_steps(n_q * n_k * (d_k + 1) + n_q * d_v * n_k));
    std::vector<std::vector<double>> K_rows, V_rows;
    for (const PyValue& row : keys) K_rows.push_back(doubles_of(row));
    for (const PyValue& row : values) V_rows.push_back(doubles_of(row));

    // One weight row per query; masked keys are dropped before the softmax and stand as 0.0.
    // Each q . k is rounded once from its exact value: rounded products that nearly cancel would
    // keep few of its digits, and the softmax shows them.
    std::vector<std::vector<double>> W;
    std::vector<double> q_scaled(d_k), k_scaled(d_k);
    for (std::size_t i = 0; i < n_q; ++i) {
        const std::vector<double> query = doubles_of(queries[i]);
        const std::size_t seen = masked ? i + 1 : n_k;
        ValueVec scores;
        for (std::size_t t = 0; t < seen; ++t) {
            double score = kernels::rounded_dot(query, K_rows[t]) * scale;
            if (!std::isfinite(score)) {
                // The sum past the floats: the rows scaled near 1, the score scaled back.
                const int eq = kernels::largest_exponent(query), ek = kernels::largest_exponent(K_rows[t]);
                for (std::size_t c = 0; c < d_k; ++c) {
                    q_scaled[c] = std::ldexp(query[c], -eq);
                    k_scaled[c] = std::ldexp(K_rows[t][c], -ek);
                }
                score = std::ldexp(kernels::rounded_dot(q_scaled, k_scaled) * scale, eq + ek);
                // Laid to whichever of Q and K holds the magnitude farthest from 1.
                if (!std::isfinite(score)) return outside_range(kernels::blamed_input({{"Q", q}, {"K", k}}));
            }
            scores.push_back(py_float(score));
        }
        const PyValue w = TRY(stable_softmax(new_list(std::move(scores))));
        std::vector<double>& row = W.emplace_back(n_k, 0.0);
        for (std::size_t t = 0; t < seen; ++t) row[t] = w.list().items[t].float_value();
    }

    // output = W V in key order; the sum over the untidied entries.
    ValueVec weights, output;
    std::vector<double> terms(n_k), entries;
    for (std::size_t i = 0; i < n_q; ++i) {
        ValueVec weight_row, output_row;
        for (double x : W[i]) weight_row.push_back(py_float(x));
        for (std::size_t j = 0; j < d_v; ++j) {
            for (std::size_t t = 0; t < n_k; ++t) terms[t] = W[i][t] * V_rows[t][j];
            entries.push_back(fsum_of(terms));
            output_row.push_back(py_float(entries.back()));
        }
        weights.push_back(new_list(std::move(weight_row)));
        output.push_back(new_list(std::move(output_row)));
    }
    double total = fsum_of(entries);
    // A finite output below 2^-10 of its terms' sizes has lost digits past the twelfth: it is
    // taken again at 320 bits; a total below 2^-10 of the outputs' sizes, every output.
    bool finite = std::isfinite(total);
    for (double x : entries) finite = finite && std::isfinite(x);
    std::vector<bool> wanted(n_q, false), wanted_entries(n_q * d_v, false);
    bool any = false, every = false;
    if (finite) {
        double sizes = 0.0;
        for (std::size_t i = 0; i < n_q; ++i)
            for (std::size_t j = 0; j < d_v; ++j) {
                double size = 0.0;
                for (std::size_t t = 0; t < n_k; ++t) size += W[i][t] * std::fabs(V_rows[t][j]);
                const double x = entries[i * d_v + j];
                sizes += std::fabs(x);
                if (std::ldexp(std::fabs(x), 10) < size) wanted[i] = wanted_entries[i * d_v + j] = any = true;
            }
        every = std::ldexp(std::fabs(total), 10) < sizes;
        if (every) {
            wanted.assign(n_q, true);
            wanted_entries.assign(n_q * d_v, true);
        }
    }
    if (any || every) {
        std::vector<std::vector<double>> query_rows;
        for (const PyValue& row : queries) query_rows.push_back(doubles_of(row));
        const PreciseOutputs precise = precise_outputs(query_rows, K_rows, V_rows, masked, wanted, wanted_entries);
        output.clear();
        for (std::size_t i = 0; i < n_q; ++i) {
            for (std::size_t j = 0; j < d_v; ++j)
                if (wanted_entries[i * d_v + j]) entries[i * d_v + j] = precise.entries[i][j];
            ValueVec output_row;
            for (std::size_t j = 0; j < d_v; ++j) output_row.push_back(py_float(entries[i * d_v + j]));
            output.push_back(new_list(std::move(output_row)));
        }
        total = every ? precise.total : fsum_of(entries);
    }
    // The outputs scale with V: one past the floats, or nonzero below the normal ones, puts V out of range.
    for (double x : entries) TRY(kernels::normal_or_refused(x, x != 0.0, "V"));
    TRY(kernels::normal_or_refused(total, total != 0.0, "V"));
    // The weights are probabilities: one below the normal floats shows 0.0.
    return tidy_result(named_results({{"weights", below_normal_as_zero(new_list(std::move(weights)))},
                                      {"output", new_list(std::move(output))},
                                      {"output_sum", py_float(total)}}));
}

}  // namespace dsml
