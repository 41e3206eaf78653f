#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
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

// The wanted entries of W V, and the total when asked, refined from the exact q . k over the
// root of d_k until their digits are proved: rounded weights times values of both signs keep
// few digits of an output near 0. nullopt when one is nonzero below the normal floats or
// proved nothing by the cap (the outputs scale with V).
struct PreciseOutputs {
    std::vector<double> entries;  // row-major, the unwanted ones 0.0
    double total = 0.0;
};

std::optional<PreciseOutputs> precise_outputs(const std::vector<std::vector<double>>& queries,
                                              const std::vector<std::vector<double>>& K_rows,
                                              const std::vector<std::vector<double>>& V_rows, bool masked,
                                              const std::vector<bool>& wanted_entries, bool want_total) {
    const std::size_t n_q = queries.size(), n_k = K_rows.size(), d_v = V_rows[0].size();
    std::vector<std::vector<kernels::Dyadic>> dots(n_q);
    const auto seen = [&](std::size_t i) { return masked ? i + 1 : n_k; };
    const auto form_dots = [&](std::size_t i) {
        if (dots[i].empty())
            for (std::size_t t = 0; t < seen(i); ++t) dots[i].push_back(kernels::exact_dot(queries[i], K_rows[t], 0.0));
    };
    // The values refined: (row, column) of each wanted entry, column d_v for the total, whose
    // terms weigh each key by its row of V summed exactly.
    struct Item {
        std::size_t i, j;
    };
    std::vector<Item> items;
    PreciseOutputs out;
    out.entries.assign(n_q * d_v, 0.0);
    for (std::size_t i = 0; i < n_q; ++i)
        for (std::size_t j = 0; j < d_v; ++j) {
            if (!wanted_entries[i * d_v + j]) continue;
            form_dots(i);
            std::vector<kernels::Weighted> terms;
            for (std::size_t t = 0; t < seen(i); ++t) terms.push_back({dots[i][t], kernels::dyadic_of(V_rows[t][j])});
            if (!kernels::vanishes(std::move(terms), {}, kernels::Symmetry::None)) items.push_back({i, j});
        }
    std::vector<kernels::Dyadic> row_sums(n_k);
    if (want_total) {
        mpz_class scratch;
        for (std::size_t t = 0; t < n_k; ++t)
            for (double x : V_rows[t]) kernels::add_to(row_sums[t], kernels::dyadic_of(x), 1, scratch);
        // Rows that see the same scores share their softmax's denominator: the total is 0 when
        // each such group's numerator is.
        for (std::size_t i = 0; i < n_q; ++i) form_dots(i);
        std::vector<std::size_t> order(n_q);
        std::vector<std::vector<kernels::Dyadic>> sorted(n_q);
        const auto less = [&scratch](const kernels::Dyadic& a, const kernels::Dyadic& b) {
            return kernels::compare(a, b, scratch) < 0;
        };
        for (std::size_t i = 0; i < n_q; ++i) {
            order[i] = i;
            sorted[i] = dots[i];
            std::sort(sorted[i].begin(), sorted[i].end(), less);
        }
        const auto same = [&](std::size_t a, std::size_t b) {
            if (sorted[a].size() != sorted[b].size()) return false;
            for (std::size_t t = 0; t < sorted[a].size(); ++t)
                if (kernels::compare(sorted[a][t], sorted[b][t], scratch) != 0) return false;
            return true;
        };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::lexicographical_compare(sorted[a].begin(), sorted[a].end(), sorted[b].begin(), sorted[b].end(), less);
        });
        bool zero = true;
        for (std::size_t g = 0; g < n_q && zero;) {
            std::size_t h = g;
            std::vector<kernels::Weighted> terms;
            for (; h < n_q && same(order[g], order[h]); ++h)
                for (std::size_t t = 0; t < seen(order[h]); ++t) terms.push_back({dots[order[h]][t], row_sums[t]});
            zero = kernels::vanishes(std::move(terms), {}, kernels::Symmetry::None);
            g = h;
        }
        if (!zero) items.push_back({0, d_v});
    }
    std::vector<bool> rows_needed(n_q, false);
    for (const Item& item : items) {
        if (item.j < d_v) rows_needed[item.i] = true;
        else rows_needed.assign(n_q, true);
    }
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        items.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works[0]->precision();
            mpfr_t root, top, sum, term, a;
            mpfr_inits2(bits, root, top, sum, term, static_cast<mpfr_ptr>(nullptr));
            mpfr_init2(a, 64);
            std::vector<__mpfr_struct> w(n_k);
            for (__mpfr_struct& x : w) mpfr_init2(&x, bits);
            mpfr_sqrt_ui(root, static_cast<unsigned long>(K_rows[0].size()), MPFR_RNDN);
            // The total's sum over rows and its size, kept beside the entries' own.
            kernels::Working* total = nullptr;
            for (std::size_t k = 0; k < pending.size(); ++k)
                if (items[pending[k]].j == d_v) total = works[k].get();
            double slack = 0.0;
            for (std::size_t i = 0; i < n_q; ++i) {
                bool row_pending = total != nullptr;
                for (std::size_t k = 0; k < pending.size() && !row_pending; ++k) row_pending = items[pending[k]].i == i;
                if (!rows_needed[i] || !row_pending) continue;
                // Scores rounded once each (the root's and the quotient's roundings), the weights
                // exp(s - top) from them: an error of the score's size times 2^-bits each.
                double largest = 0.0;
                for (std::size_t t = 0; t < seen(i); ++t) {
                    kernels::set_exact(a, dots[i][t]);
                    mpfr_div(&w[t], a, root, MPFR_RNDN);
                    largest = std::max(largest, std::fabs(mpfr_get_d(&w[t], MPFR_RNDA)));
                    if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
                }
                mpfr_set_ui(sum, 0, MPFR_RNDN);
                for (std::size_t t = 0; t < seen(i); ++t) {
                    mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
                    mpfr_exp(&w[t], &w[t], MPFR_RNDN);
                    mpfr_add(sum, sum, &w[t], MPFR_RNDN);
                }
                slack = std::max(slack, 2.0 * (8.0 * largest + double(seen(i)) + 8.0));
                for (std::size_t k = 0; k < pending.size(); ++k) {
                    const Item& item = items[pending[k]];
                    if (item.j < d_v && item.i != i) continue;
                    // The row's share sum_t w_t v_t / sum and its size sum_t |w_t v_t| / sum.
                    mpfr_t share, size;
                    mpfr_init2(share, bits);
                    mpfr_init2(size, 64);
                    mpfr_set_ui(share, 0, MPFR_RNDN);
                    mpfr_set_ui(size, 0, MPFR_RNDN);
                    for (std::size_t t = 0; t < seen(i); ++t) {
                        if (item.j < d_v) {
                            mpfr_mul_d(term, &w[t], V_rows[t][item.j], MPFR_RNDN);
                        } else {
                            kernels::set_exact(a, row_sums[t]);
                            mpfr_mul(term, &w[t], a, MPFR_RNDN);
                        }
                        mpfr_add(share, share, term, MPFR_RNDN);
                        if (mpfr_signbit(term)) mpfr_sub(size, size, term, MPFR_RNDU);
                        else mpfr_add(size, size, term, MPFR_RNDU);
                    }
                    mpfr_div(share, share, sum, MPFR_RNDN);
                    mpfr_div(size, size, sum, MPFR_RNDU);
                    kernels::Working& work = *works[k];
                    mpfr_add(work.value(), work.value(), share, MPFR_RNDN);
                    mpfr_add(size, size, work.size(), MPFR_RNDU);
                    work.set_size(size);
                    mpfr_clears(share, size, static_cast<mpfr_ptr>(nullptr));
                }
            }
            for (std::size_t k = 0; k < pending.size(); ++k)
                works[k]->slack = slack + (items[pending[k]].j == d_v ? double(n_q) : 0.0);
            for (__mpfr_struct& x : w) mpfr_clear(&x);
            mpfr_clears(root, top, sum, term, a, static_cast<mpfr_ptr>(nullptr));
        });
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (refined[k].proof != kernels::Proof::Digits) return std::nullopt;
        if (items[k].j == d_v) out.total = refined[k].value;
        else out.entries[items[k].i * d_v + items[k].j] = refined[k].value;
    }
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
    std::vector<std::vector<double>> W, S;
    std::vector<double> q_scaled(d_k), k_scaled(d_k);
    for (std::size_t i = 0; i < n_q; ++i) {
        const std::vector<double> query = doubles_of(queries[i]);
        const std::size_t seen = masked ? i + 1 : n_k;
        ValueVec scores;
        std::vector<double>& score_row = S.emplace_back();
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
            score_row.push_back(score);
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
    // The float form's error bound: each weight carries its score's error (the score's size
    // times a few ulps; none for the top score, whose difference is 0 exactly) through exp, and
    // the weights share their correctly rounded sum's; each product and each correctly rounded
    // sum adds an ulp. An output whose bound does not prove 12 digits (2^-41 of it) is refined,
    // and the total likewise.
    constexpr double u = 0x1p-53;
    bool finite = std::isfinite(total);
    for (double x : entries) finite = finite && std::isfinite(x);
    std::vector<bool> wanted_entries(n_q * d_v, false);
    bool any = false, every = false;
    if (finite) {
        double total_bound = u * std::fabs(total);
        std::vector<double> errors(n_k, 0.0);
        for (std::size_t i = 0; i < n_q; ++i) {
            const std::size_t seen = S[i].size();
            const double top = *std::max_element(S[i].begin(), S[i].end());
            double shared = 3 * u;
            for (std::size_t t = 0; t < seen; ++t) {
                errors[t] = S[i][t] == top ? 4 * u : (4 * (std::fabs(S[i][t]) + std::fabs(top)) + 4) * u;
                shared += W[i][t] * errors[t];
            }
            for (std::size_t j = 0; j < d_v; ++j) {
                double size = 0.0, own = 0.0;
                for (std::size_t t = 0; t < seen; ++t) {
                    const double term = W[i][t] * std::fabs(V_rows[t][j]);
                    size += term;
                    own += term * (errors[t] + u);
                }
                const double x = entries[i * d_v + j], bound = (own + shared * size + u * std::fabs(x)) * (1 + 0x1p-40);
                total_bound += bound;
                if (bound > std::ldexp(std::fabs(x), -41)) wanted_entries[i * d_v + j] = any = true;
            }
        }
        every = total_bound > std::ldexp(std::fabs(total), -41);
    }
    if (any || every) {
        std::vector<std::vector<double>> query_rows;
        for (const PyValue& row : queries) query_rows.push_back(doubles_of(row));
        const std::optional<PreciseOutputs> precise =
            precise_outputs(query_rows, K_rows, V_rows, masked, wanted_entries, every);
        if (!precise) return outside_range("V");
        output.clear();
        for (std::size_t i = 0; i < n_q; ++i) {
            for (std::size_t j = 0; j < d_v; ++j)
                if (wanted_entries[i * d_v + j]) entries[i * d_v + j] = precise->entries[i * d_v + j];
            ValueVec output_row;
            for (std::size_t j = 0; j < d_v; ++j) output_row.push_back(py_float(entries[i * d_v + j]));
            output.push_back(new_list(std::move(output_row)));
        }
        total = every ? precise->total : fsum_of(entries);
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
