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
#include "kernels/float_pair.h"
#include "kernels/float_rows.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/neural.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/libm/qn_libm.h"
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

// One term w_t c_t of a row's share sum_t w_t c_t, its magnitude into the share's size.
void add_term(mpfr_ptr share, mpfr_ptr size, mpfr_srcptr term) {
    mpfr_add(share, share, term, MPFR_RNDN);
    if (mpfr_signbit(term)) mpfr_sub(size, size, term, MPFR_RNDU);
    else mpfr_add(size, size, term, MPFR_RNDU);
}

// The row's share and size over its weights' sum, added to the working value and its size.
void add_share(kernels::Working& work, mpfr_ptr share, mpfr_ptr size, mpfr_srcptr sum) {
    mpfr_div(share, share, sum, MPFR_RNDN);
    mpfr_div(size, size, sum, MPFR_RNDU);
    mpfr_add(work.value(), work.value(), share, MPFR_RNDN);
    mpfr_add(size, size, work.size(), MPFR_RNDU);
    work.set_size(size);
}

// Each row of V summed exactly.
std::vector<kernels::Dyadic> exact_row_sums(const std::vector<std::vector<double>>& V_rows) {
    mpz_class scratch;
    std::vector<kernels::Dyadic> sums(V_rows.size());
    for (std::size_t t = 0; t < V_rows.size(); ++t)
        for (double x : V_rows[t]) kernels::add_to(sums[t], kernels::dyadic_of(x), 1, scratch);
    return sums;
}

// Whether the sum over rows of sum_t c_t exp(a_t) / sum_t exp(a_t) is exactly 0, each row given
// by its terms {a_t, c_t}. Rows that see the same arguments share their softmax's denominator:
// the sum is 0 when each such group's numerator is. Groups of different denominators that
// cancel are not recognised; their refinement then proves nothing and is refused.
bool shares_vanish(std::vector<std::vector<kernels::Weighted>> rows) {
    mpz_class scratch;
    const auto less = [&scratch](const kernels::Weighted& a, const kernels::Weighted& b) {
        return kernels::compare(a.argument, b.argument, scratch) < 0;
    };
    const auto same = [&scratch](const std::vector<kernels::Weighted>& a, const std::vector<kernels::Weighted>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t t = 0; t < a.size(); ++t)
            if (kernels::compare(a[t].argument, b[t].argument, scratch) != 0) return false;
        return true;
    };
    for (std::vector<kernels::Weighted>& row : rows) std::sort(row.begin(), row.end(), less);
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    for (std::size_t g = 0; g < rows.size();) {
        std::size_t h = g;
        std::vector<kernels::Weighted> terms;
        for (; h < rows.size() && same(rows[g], rows[h]); ++h) terms.insert(terms.end(), rows[h].begin(), rows[h].end());
        if (!kernels::vanishes(std::move(terms), {}, kernels::Symmetry::None)) return false;
        g = h;
    }
    return true;
}

// The wanted entries of W V, and the total when asked, refined from the exact q . k over the
// root of d_k until their digits are proved: rounded weights times values of both signs keep
// few digits of an output near 0. nullopt when one is nonzero below the normal floats or
// proved nothing by the cap (the outputs scale with V).
struct PreciseOutputs {
    std::vector<double> entries;  // row-major, the unwanted ones 0.0
    double total = 0.0;
};

// The scores as pairs of floats, hi + lo within err of the exact score, row by row.
struct ScorePairs {
    std::vector<std::vector<double>> hi, lo, err;
};

std::optional<PreciseOutputs> precise_outputs(const std::vector<std::vector<double>>& queries,
                                              const std::vector<std::vector<double>>& K_rows,
                                              const std::vector<std::vector<double>>& V_rows, bool masked,
                                              const std::vector<bool>& wanted_entries, bool want_total,
                                              const std::vector<bool>& nonzero_entries, bool nonzero_total,
                                              const ScorePairs& pairs) {
    const std::size_t n_q = queries.size(), n_k = K_rows.size(), d_v = V_rows[0].size();
    std::vector<std::vector<kernels::Dyadic>> dots(n_q);
    const auto seen = [&](std::size_t i) { return masked ? i + 1 : n_k; };
    mpz_class scratch;
    const auto form_dots = [&](std::size_t i) {
        if (!dots[i].empty()) return;
        for (std::size_t t = 0; t < seen(i); ++t) dots[i].push_back(kernels::exact_dot(queries[i], K_rows[t], 0.0));
        // Each less the row's largest, which the softmax does not see: scores past the floats
        // keep a size the refinement's bound can hold.
        kernels::Dyadic largest = dots[i][0];
        for (const kernels::Dyadic& x : dots[i])
            if (kernels::compare(x, largest, scratch) > 0) largest = x;
        for (kernels::Dyadic& x : dots[i]) kernels::add_to(x, largest, -1, scratch);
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
            // One the float form proves nonzero needs no exact test.
            if (nonzero_entries[i * d_v + j]) {
                items.push_back({i, j});
                continue;
            }
            form_dots(i);
            std::vector<kernels::Weighted> terms;
            for (std::size_t t = 0; t < seen(i); ++t) terms.push_back({dots[i][t], kernels::dyadic_of(V_rows[t][j])});
            if (!kernels::vanishes(std::move(terms), {}, kernels::Symmetry::None)) items.push_back({i, j});
        }
    std::vector<kernels::Dyadic> row_sums(n_k);
    if (want_total) {
        row_sums = exact_row_sums(V_rows);
        bool zero = !nonzero_total;
        if (zero) {
            std::vector<std::vector<kernels::Weighted>> rows(n_q);
            for (std::size_t i = 0; i < n_q; ++i) {
                form_dots(i);
                for (std::size_t t = 0; t < seen(i); ++t) rows[i].push_back({dots[i][t], row_sums[t]});
            }
            zero = shares_vanish(std::move(rows));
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
                // At the first precision, a row whose score pairs are within 2^-60 starts from
                // them, each argument then off by their errors (a weight by about twice the
                // largest, the share by twice that of its size); otherwise from the exact q . k.
                double largest = 0.0, pair_error = 0.0;
                for (std::size_t t = 0; t < seen(i); ++t) pair_error = std::max(pair_error, pairs.err[i][t]);
                const bool paired = bits == 128 && pair_error <= 0x1p-60;
                if (!paired) form_dots(i);
                for (std::size_t t = 0; t < seen(i); ++t) {
                    if (paired) {
                        mpfr_set_d(&w[t], pairs.hi[i][t], MPFR_RNDN);
                        mpfr_add_d(&w[t], &w[t], pairs.lo[i][t], MPFR_RNDN);
                    } else {
                        kernels::set_exact(a, dots[i][t]);
                        mpfr_div(&w[t], a, root, MPFR_RNDN);
                    }
                    largest = std::max(largest, std::fabs(mpfr_get_d(&w[t], MPFR_RNDA)));
                    if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
                }
                mpfr_set_ui(sum, 0, MPFR_RNDN);
                for (std::size_t t = 0; t < seen(i); ++t) {
                    mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
                    mpfr_exp(&w[t], &w[t], MPFR_RNDN);
                    mpfr_add(sum, sum, &w[t], MPFR_RNDN);
                }
                slack = std::max(slack, 2.0 * (8.0 * largest + double(seen(i)) + 8.0) + (paired ? 0x1p128 * 8.0 * pair_error : 0.0));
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
                        add_term(share, size, term);
                    }
                    add_share(*works[k], share, size, sum);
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

std::optional<double> refined_heads_total(const std::vector<AttentionHead>& heads, bool nonzero) {
    // Every head's rows as their terms {q . k, sum of the key's row of V}, the scores all over
    // the root of one head width.
    std::vector<std::vector<kernels::Weighted>> rows;
    for (const AttentionHead& head : heads) {
        const std::vector<kernels::Dyadic> row_sums = exact_row_sums(head.values);
        for (const std::vector<double>& query : head.queries) {
            std::vector<kernels::Weighted>& row = rows.emplace_back();
            for (std::size_t t = 0; t < head.keys.size(); ++t)
                row.push_back({kernels::exact_dot(query, head.keys[t], 0.0), row_sums[t]});
        }
    }
    if (!nonzero && shares_vanish(rows)) return 0.0;
    const unsigned long width = static_cast<unsigned long>(heads[0].keys[0].size());
    const kernels::Refined r = kernels::refine([&](kernels::Working& work) {
        const mpfr_prec_t bits = work.precision();
        mpfr_t root, top, sum, share, term, size, a;
        mpfr_inits2(bits, root, top, sum, share, term, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(64, size, a, static_cast<mpfr_ptr>(nullptr));
        mpfr_sqrt_ui(root, width, MPFR_RNDN);
        double slack = 0.0;
        for (const std::vector<kernels::Weighted>& row : rows) {
            // The row's weights exp(s - top) from scores rounded once each, then its share
            // sum_t w_t c_t / sum and size sum_t |w_t c_t| / sum, as for one head's total.
            std::vector<__mpfr_struct> w(row.size());
            double largest = 0.0;
            for (std::size_t t = 0; t < row.size(); ++t) {
                mpfr_init2(&w[t], bits);
                kernels::set_exact(a, row[t].argument);
                mpfr_div(&w[t], a, root, MPFR_RNDN);
                largest = std::max(largest, std::fabs(mpfr_get_d(&w[t], MPFR_RNDA)));
                if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
            }
            mpfr_set_ui(sum, 0, MPFR_RNDN);
            mpfr_set_ui(share, 0, MPFR_RNDN);
            mpfr_set_ui(size, 0, MPFR_RNDN);
            for (std::size_t t = 0; t < row.size(); ++t) {
                mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
                mpfr_exp(&w[t], &w[t], MPFR_RNDN);
                mpfr_add(sum, sum, &w[t], MPFR_RNDN);
                kernels::set_exact(a, row[t].weight);
                mpfr_mul(term, &w[t], a, MPFR_RNDN);
                add_term(share, size, term);
            }
            add_share(work, share, size, sum);
            slack = std::max(slack, 2.0 * (8.0 * largest + double(row.size()) + 8.0));
            for (__mpfr_struct& x : w) mpfr_clear(&x);
        }
        work.slack = slack + double(rows.size());
        mpfr_clears(root, top, sum, share, term, size, a, static_cast<mpfr_ptr>(nullptr));
    });
    if (r.proof != kernels::Proof::Digits) return std::nullopt;
    return r.value;
}

// Each score of one row less the row's largest, hi + lo within err of the exact difference
// (dot_err its part from q . k, -1 where the difference is past the floats and the score -inf).
void shift_row_scores(const std::vector<double>& query, const std::vector<std::vector<double>>& K_rows,
                      std::size_t seen, double rh, double rl, std::vector<double>& sh, std::vector<double>& sl,
                      std::vector<double>& err, std::vector<double>& dot_err) {
    constexpr double u = 0x1p-53;
    mpz_class scratch;
    std::vector<kernels::Dyadic> dots;
    std::size_t top = 0;
    for (std::size_t t = 0; t < seen; ++t) {
        dots.push_back(kernels::exact_dot(query, K_rows[t], 0.0));
        if (kernels::compare(dots[t], dots[top], scratch) > 0) top = t;
    }
    const kernels::Dyadic largest = dots[top];
    for (std::size_t t = 0; t < seen; ++t) {
        kernels::add_to(dots[t], largest, -1, scratch);
        const double hi = kernels::to_double(dots[t]);
        if (!std::isfinite(hi)) {
            sh[t] = -HUGE_VAL;
            sl[t] = err[t] = 0.0;
            dot_err[t] = -1.0;
            continue;
        }
        kernels::add_to(dots[t], kernels::dyadic_of(hi), -1, scratch);
        const double lo = kernels::to_double(dots[t]);
        sh[t] = hi * rh;
        sl[t] = std::fma(hi, rh, -sh[t]) + (hi * rl + lo * rh);
        // lo rounded once from the exact rest.
        dot_err[t] = u * std::fabs(lo) * rh * (1 + 0x1p-40) + 0x1p-1060;
        err[t] = 8 * u * u * std::fabs(sh[t]) + dot_err[t];
    }
}

PyResult attention_heads(PyValue Q, PyValue K, PyValue V, PyValue causal, bool with_total, std::vector<double>* unrounded,
                         std::vector<double>* bounds) {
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

    // 1 / sqrt(d_k) as rh + rl, to twice the float precision.
    double rh = 0.0, rl = 0.0;
    {
        mpfr_t r;
        mpfr_init2(r, 128);
        mpfr_set_ui(r, static_cast<unsigned long>(d_k), MPFR_RNDN);
        mpfr_rec_sqrt(r, r, MPFR_RNDN);
        rh = mpfr_get_d(r, MPFR_RNDN);
        mpfr_sub_d(r, r, rh, MPFR_RNDN);
        rl = mpfr_get_d(r, MPFR_RNDN);
        mpfr_clear(r);
    }
    constexpr double u = 0x1p-53;

    // The products, score scalings and output products in machine doubles: the runtime's float
    // operations, charged to the step budget as one would be one by one.
    TRY(kernels::take_steps(n_q * n_k * (d_k + 1) + n_q * d_v * n_k));
    std::vector<std::vector<double>> K_rows, V_rows;
    for (const PyValue& row : keys) K_rows.push_back(doubles_of(row));
    for (const PyValue& row : values) V_rows.push_back(doubles_of(row));

    // One weight row per query; masked keys are dropped before the softmax and stand as 0.0.
    // Each score is carried as a pair of floats (q . k from its compensated or exact sum, times
    // the root's pair), so each exponent's argument is off by about 2^-106 of the scores, not
    // 2^-53: scores of thousands would otherwise leave no weight near another 12 digits, and
    // every output they mix would need the exact path. rel[i][t] bounds the relative error of
    // the weight's exponential; each also carries 2^-1073 absolute (a subnormal's rounding).
    std::vector<std::vector<double>> W, rel(n_q);
    ScorePairs pairs;
    // Each exponential's argument as a pair and its error bound (negative: the weight is 0 within
    // the absolute part), and each row's largest score, for the second pass below.
    std::vector<std::vector<kernels::FloatPair>> arguments(n_q);
    std::vector<std::vector<double>> argument_errors(n_q);
    std::vector<std::size_t> tops(n_q);
    std::vector<double> sh, sl, err, dot_err, e;
    for (std::size_t i = 0; i < n_q; ++i) {
        const std::vector<double> query = doubles_of(queries[i]);
        const std::size_t seen = masked ? i + 1 : n_k;
        sh.assign(seen, 0.0);
        sl.assign(seen, 0.0);
        err.assign(seen, 0.0);
        dot_err.assign(seen, -1.0);
        bool past_floats = false;
        for (std::size_t t = 0; t < seen && !past_floats; ++t) {
            const kernels::DotPair p = kernels::dot_pair(query, K_rows[t]);
            if (std::isfinite(p.hi)) {
                sh[t] = p.hi * rh;
                sl[t] = std::fma(p.hi, rh, -sh[t]) + (p.hi * rl + p.lo * rh);
                dot_err[t] = p.error * rh * (1 + 0x1p-40) + 0x1p-1060;
                err[t] = 8 * u * u * std::fabs(sh[t]) + dot_err[t];
                continue;
            }
            past_floats = true;
        }
        // A q . k past the floats: the softmax sees only differences of scores, so the row's
        // scores are taken less its largest, from the exact q . k (a difference past the floats
        // leaves its weight below every float).
        if (past_floats) shift_row_scores(query, K_rows, seen, rh, rl, sh, sl, err, dot_err);
        // exp(s - top) once per score, from the difference's pair: exp(dh) (1 + dl).
        const std::size_t top = std::size_t(std::max_element(sh.begin(), sh.end()) - sh.begin());
        e.assign(seen, 0.0);
        rel[i].assign(seen, 0.0);
        tops[i] = top;
        arguments[i].assign(seen, {});
        argument_errors[i].assign(seen, -1.0);
        for (std::size_t t = 0; t < seen; ++t) {
            if (t == top) {
                e[t] = 1.0;
                argument_errors[i][t] = 0.0;
                continue;
            }
            const double a = sh[t] - sh[top];
            if (!std::isfinite(a)) continue;  // below every float, exactly as its error allows
            const double z = a - sh[t], ea = (sh[t] - (a - z)) + (-sh[top] - z);
            const double b = ea + (sl[t] - sl[top]);
            const double dh = a + b, zz = dh - a, dl = (a - (dh - zz)) + (b - zz);
            // Pairs formed alike from equal sums round alike: only the sums' own errors remain.
            const bool alike = dot_err[t] >= 0.0 && dot_err[top] >= 0.0 && sh[t] == sh[top] && sl[t] == sl[top];
            const double errd = alike ? dot_err[t] + dot_err[top]
                                      : (err[t] + err[top]) * (1 + 0x1p-40) + 8 * u * u * std::fabs(sh[t]) + 8 * u * u * std::fabs(sh[top]);
            const double x = qn_musl_exp(dh);
            e[t] = std::fma(x, dl, x);
            // Past the floats' bottom even with the argument's error: 0 within the absolute part.
            if (dh + errd < -746.0) continue;
            rel[i][t] = 5 * u + qn_musl_expm1(errd) * (1 + 0x1p-40);
            arguments[i][t] = {dh, dl};
            argument_errors[i][t] = errd;
        }
        pairs.hi.push_back(sh);
        pairs.lo.push_back(sl);
        pairs.err.push_back(err);
        const double total = fsum_of(e);
        std::vector<double>& row = W.emplace_back(n_k, 0.0);
        for (std::size_t t = 0; t < seen; ++t) row[t] = e[t] / total;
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
    // The float form's error bound: each weight carries its exponential's error, and the
    // weights share their correctly rounded sum's; each product (a subnormal one an absolute
    // 2^-1074) and each correctly rounded sum adds an ulp. An output whose bound does not prove
    // 12 digits (2^-41 of it) is refined, and the total likewise.
    bool finite = std::isfinite(total);
    for (double x : entries) finite = finite && std::isfinite(x);
    std::vector<bool> wanted_entries(n_q * d_v, false), nonzero_entries(n_q * d_v, false);
    // Each entry's proven error bound, NaN while none is.
    std::vector<double> entry_bounds(n_q * d_v, NAN);
    bool any = false, every = false, nonzero_total = false;
    if (finite) {
        double total_bound = u * std::fabs(total);
        for (std::size_t i = 0; i < n_q; ++i) {
            const std::size_t seen = rel[i].size();
            // The sum's relative error: its terms' weighted, its rounding, the absolute parts
            // over a sum of at least 1.
            double shared = 3 * u + double(seen) * 0x1p-1072;
            for (std::size_t t = 0; t < seen; ++t) shared += W[i][t] * rel[i][t];
            for (std::size_t j = 0; j < d_v; ++j) {
                double size = 0.0, own = 0.0;
                for (std::size_t t = 0; t < seen; ++t) {
                    const double v = std::fabs(V_rows[t][j]), term = W[i][t] * v;
                    size += term;
                    own += term * (rel[i][t] + u) + v * 0x1p-1072 + 0x1p-1074;
                }
                const double x = entries[i * d_v + j], bound = (own + shared * size + u * std::fabs(x)) * (1 + 0x1p-40);
                total_bound += bound;
                entry_bounds[i * d_v + j] = bound;
                // Not proved (a NaN bound from an unbounded error included): refined.
                if (!(bound <= std::ldexp(std::fabs(x), -41))) wanted_entries[i * d_v + j] = any = true;
                nonzero_entries[i * d_v + j] = bound < std::fabs(x);
            }
        }
        every = with_total && !(total_bound <= std::ldexp(std::fabs(total), -41));
        nonzero_total = total_bound < std::fabs(total);
    }
    // Second pass, where the floats proved too little: the row's weights as pairs of floats
    // (each within kPairExpError and its argument's error), its sums of products correctly
    // rounded from their exact parts. With w_t the exact weights, S their sum and x the exact
    // output, sum E_t v_t / sum E_t - x = sum (E_t - w_t)(v_t - x) / sum E_t, so each weight's
    // error counts against |v_t| + |x| (|x| within the row's size), and the three roundings
    // against the result alone; a product's lost low part is 2^-103 of it at most.
    const bool revised = any || every;
    bool total_from_pairs = false;
    if (revised) {
        std::vector<kernels::FloatPair> weights_pair;
        std::vector<double> rel_pair, parts;
        std::size_t row = n_q;
        double row_sum = 0.0, shared = 0.0;
        bool usable = false;
        const auto form_row = [&](std::size_t i) {
            if (row == i) return;
            row = i;
            const std::size_t seen = arguments[i].size();
            weights_pair.assign(seen, {});
            rel_pair.assign(seen, 0.0);
            parts.clear();
            for (std::size_t t = 0; t < seen; ++t) {
                if (t == tops[i]) weights_pair[t] = {1.0, 0.0};
                else if (argument_errors[i][t] >= 0.0) {
                    weights_pair[t] = kernels::exp_pair(arguments[i][t]);
                    rel_pair[t] = (kernels::kPairExpError + qn_musl_expm1(argument_errors[i][t])) * (1 + 0x1p-40);
                }
                parts.push_back(weights_pair[t].hi);
                parts.push_back(weights_pair[t].lo);
            }
            row_sum = fsum_of(parts);
            // The weights' own errors, and the absolute parts over a sum of at least 1; the
            // computed weights stand for the exact ones only while those errors are small.
            shared = double(seen) * 0x1p-1068;
            double worst = 0.0;
            for (std::size_t t = 0; t < seen; ++t) {
                shared += weights_pair[t].hi / row_sum * rel_pair[t];
                worst = std::max(worst, rel_pair[t]);
            }
            usable = worst <= 0x1p-60 && shared <= 0x1p-60;
        };
        // Row i's share sum_t w_t c_t / S for values c_t = hi + lo (lo within an ulp of hi, or 0),
        // and its error bound; a NaN bound where the pass proves nothing.
        struct Share {
            double value, bound;
        };
        const auto share = [&](std::size_t i, const auto& value_of) -> Share {
            form_row(i);
            if (!usable) return {0.0, NAN};
            parts.clear();
            double own = 0.0, size = 0.0;
            for (std::size_t t = 0; t < weights_pair.size(); ++t) {
                const kernels::FloatPair c = value_of(t), w = weights_pair[t];
                const kernels::FloatPair p = kernels::two_product(w.hi, c.hi);
                parts.insert(parts.end(), {p.hi, p.lo, w.hi * c.lo, w.lo * c.hi, w.lo * c.lo});
                const double v = std::fabs(c.hi) + std::fabs(c.lo), weight = w.hi / row_sum;
                size += weight * v;
                own += weight * v * (rel_pair[t] + 0x1p-103) + v * 0x1p-1068 + 0x1p-1068;
            }
            // A sum past the floats proves nothing here (its parts may still hold a float).
            const double x = fsum_of(parts) / row_sum;
            if (!std::isfinite(x)) return {0.0, NAN};
            return {x, (own + shared * size + 4 * u * std::fabs(x)) * (1 + 0x1p-40)};
        };
        for (std::size_t i = 0; i < n_q; ++i)
            for (std::size_t j = 0; j < d_v && any; ++j) {
                if (!wanted_entries[i * d_v + j]) continue;
                const Share r = share(i, [&](std::size_t t) { return kernels::FloatPair{V_rows[t][j], 0.0}; });
                if (!(r.bound <= std::ldexp(std::fabs(r.value), -41))) {
                    nonzero_entries[i * d_v + j] = nonzero_entries[i * d_v + j] || r.bound < std::fabs(r.value);
                    continue;
                }
                entries[i * d_v + j] = r.value;
                wanted_entries[i * d_v + j] = false;
                entry_bounds[i * d_v + j] = r.bound;
                nonzero_entries[i * d_v + j] = true;
            }
        any = std::find(wanted_entries.begin(), wanted_entries.end(), true) != wanted_entries.end();
        if (every) {
            // The total from each key's row of V summed as a pair, row by row.
            std::vector<kernels::FloatPair> row_sums(n_k);
            for (std::size_t t = 0; t < n_k; ++t) {
                std::vector<double> row = V_rows[t];
                row_sums[t].hi = fsum_of(row);
                row.push_back(-row_sums[t].hi);
                row_sums[t].lo = std::isfinite(row_sums[t].hi) ? fsum_of(row) : 0.0;
            }
            std::vector<double> shares;
            double bound = 0.0;
            for (std::size_t i = 0; i < n_q; ++i) {
                const Share r = share(i, [&](std::size_t t) { return row_sums[t]; });
                shares.push_back(r.value);
                bound += r.bound;
            }
            const double sum = fsum_of(shares);
            bound = (bound + u * std::fabs(sum)) * (1 + 0x1p-40);
            if (bound <= std::ldexp(std::fabs(sum), -41)) {
                total = sum;
                every = false;
                total_from_pairs = true;
            }
            nonzero_total = nonzero_total || bound < std::fabs(sum);
        }
    }
    if (any || every) {
        std::vector<std::vector<double>> query_rows;
        for (const PyValue& row : queries) query_rows.push_back(doubles_of(row));
        const std::optional<PreciseOutputs> precise =
            precise_outputs(query_rows, K_rows, V_rows, masked, wanted_entries, every, nonzero_entries, nonzero_total, pairs);
        if (!precise) return outside_range("V");
        for (std::size_t c = 0; c < entries.size(); ++c)
            if (wanted_entries[c]) {
                // Within 2^-56 of the value before its rounding to a float, so within 2^-52 after.
                entries[c] = precise->entries[c];
                entry_bounds[c] = std::ldexp(std::fabs(entries[c]), -52);
            }
        if (every) total = precise->total;
    }
    if (revised) {
        output.clear();
        for (std::size_t i = 0; i < n_q; ++i) {
            ValueVec output_row;
            for (std::size_t j = 0; j < d_v; ++j) output_row.push_back(py_float(entries[i * d_v + j]));
            output.push_back(new_list(std::move(output_row)));
        }
        // A total the float bound proved stays within it of the entries' sum, refined or not.
        if (!every && !total_from_pairs) total = fsum_of(entries);
    }
    if (unrounded != nullptr) unrounded->insert(unrounded->end(), entries.begin(), entries.end());
    if (bounds != nullptr) bounds->insert(bounds->end(), entry_bounds.begin(), entry_bounds.end());
    // The outputs scale with V: one past the floats, or nonzero below the normal ones, puts V out of range.
    for (double x : entries) TRY(kernels::normal_or_refused(x, x != 0.0, "V"));
    // The weights are probabilities: one below the normal floats shows 0.0.
    if (!with_total)
        return tidy_result(named_results({{"weights", below_normal_as_zero(new_list(std::move(weights)))},
                                          {"output", new_list(std::move(output))}}));
    TRY(kernels::normal_or_refused(total, total != 0.0, "V"));
    return tidy_result(named_results({{"weights", below_normal_as_zero(new_list(std::move(weights)))},
                                      {"output", new_list(std::move(output))},
                                      {"output_sum", py_float(total)}}));
}

PyResult ml_scaled_dot_product_attention(PyValue Q, PyValue K, PyValue V, PyValue causal) {
    return attention_heads(std::move(Q), std::move(K), std::move(V), std::move(causal), true);
}

}  // namespace dsml
