// Scaled dot-product attention: weights = softmax(Q K^T / sqrt(d_k)) row by row (under the causal
// mask query i sees keys 0 to i), output = weights V, and the outputs' sum. That is all it
// computes (attention_heads, at the end); the rest of this file proves each shown float's 12
// digits, the cheapest way first, each pass taking only what the one before left unproved:
//   1. float_weights, float_outputs: scores as pairs of floats, one exp each, W V in floats, each
//      output with a rigorous error bound; most outputs are proved here.
//   2. float_pair_pass (PairRows): the weights' exponentials in pairs of floats (about 2^-80),
//      keys of equal rows of K taken together so values that cancel across them stay provable.
//   3. refine_outputs (precise_outputs): what is still unproved, in MPFR at rising precision from
//      the exact q . k, after an exact test of whether it is 0.
//   4. prove_weights: the weights shown, by their bounds or refined one row at a time.
// Multi-head attention runs attention_heads on each head's columns, then proves the heads' sum
// by the entries' bounds, the float-pair pass over every head (paired_heads_total) or MPFR
// (refined_heads_total). Step counts are charged once, up front, as the runtime would be.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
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

// The constants of the float passes' error bounds, each with the reason for its value.
// The unit roundoff: a correctly rounded operation's relative error.
constexpr double kUnit = 0x1p-53;
// A bound computed in floats is raised by 2^-40 of itself: far more than its own few dozen
// roundings, 2^-53 each, can take from it.
constexpr double kBoundMargin = 0x1p-40;
// A score pair's absolute error beside its relative one: forming the pair rounds a few products
// below the normal floats, 2^-1074 each; 2^14 of that covers them with room to spare.
constexpr double kScoreAbsError = 0x1p-1060;
// A weight's absolute error below the normal floats: its exponential's, its fma's and its
// division's roundings there, 2^-1075 or 2^-1074 each, stay below 2^-1072 together.
constexpr double kWeightAbsError = 0x1p-1072;
// One rounding below the normal floats (a product of a weight and a value, a sum's part there):
// 2^-1074 at most.
constexpr double kProductAbsError = 0x1p-1074;
// The float-pair pass's absolute parts: an exponential pair's 2^-1070 (kernels/float_pair.h) and
// the products' subnormal roundings together stay below 2^-1068.
constexpr double kPairAbsError = 0x1p-1068;
// A share's rest, beside the errors its bound names, rounds within a few u^2 of the share and a
// few 2^-1074: 2^-100 of it and kPairAbsError cover those with room to spare.
constexpr double kRestRoundings = 0x1p-100;
// A refined output is within 2^-56 of its value before the rounding to a float, so within
// 2^-52 of itself after it.
constexpr int kRefinedBits = 52;
// A bound within 2^-41 of the value leaves its 12 significant digits decided unless they lie
// near a rounding midpoint (10^-12 is about 2^-39.9).
constexpr int kTwelveDigitBits = 41;
// A product of two pairs keeps hi hi exactly and rounds the three cross terms once each; every
// lo within an ulp of its hi, those roundings lose at most 2^-103 of the product.
constexpr double kPairProductError = 0x1p-103;
// Pairs are trusted while their relative errors stay below 2^-60: 2^19 under the 2^-41 that
// proves 12 digits, so the outputs' own roundings decide the bound, and a refinement started
// from them at 128 bits keeps more than 60 good bits.
constexpr double kPairTrusted = 0x1p-60;
// The refinement's first precision, 128 bits, counts its slack in units of 2^-128: an argument
// off by e is off by e 2^128 of them.
constexpr double kFirstPrecisionUnits = 0x1p128;
// A score this far below its row's largest weighs under e^-4096 of it even off by half its size,
// far under the floor of 2^-4096 every refinement's bound carries for the terms below the floats
// (kernels/refine.cpp): its size counts in no slack, which it would leave infinite past 1e308.
constexpr double kFarBelow = 8192.0;

// Whether the refinement's score s lies kFarBelow under its row's largest.
bool far_below(mpfr_srcptr s, mpfr_srcptr top) {
    return mpfr_get_d(s, MPFR_RNDN) - mpfr_get_d(top, MPFR_RNDN) < -kFarBelow;
}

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

using Rows = std::vector<std::vector<kernels::Weighted>>;

// sum_i (sum_g C_g exp(b_g / r - top_i)) / (sum_t exp(a_t / r - top_i)) refined, r the root of
// width and top_i row i's largest a_t / r: rows[i] the terms {a_t, c_t}, numerators[i] the terms
// {b_g, C_g}, rows[i] itself where numerators is null (each row's share of a total).
kernels::Refined refined_shares(const Rows& rows, const Rows* numerators, unsigned long width) {
    return kernels::refine([&](kernels::Working& work) {
        const mpfr_prec_t bits = work.precision();
        mpfr_t root, top, sum, share, term, size, a;
        mpfr_inits2(bits, root, top, sum, share, term, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(64, size, a, static_cast<mpfr_ptr>(nullptr));
        mpfr_sqrt_ui(root, width, MPFR_RNDN);
        double slack = 0.0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<kernels::Weighted>& row = rows[i];
            // The row's weights exp(s - top) from scores rounded once each, then its share
            // sum_t w_t c_t / sum and size sum_t |w_t c_t| / sum, as for one head's total.
            std::vector<__mpfr_struct> w(row.size());
            double largest = 0.0;
            for (std::size_t t = 0; t < row.size(); ++t) {
                mpfr_init2(&w[t], bits);
                kernels::set_exact(a, row[t].argument);
                mpfr_div(&w[t], a, root, MPFR_RNDN);
                if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
            }
            for (std::size_t t = 0; t < row.size(); ++t)
                if (!far_below(&w[t], top)) largest = std::max(largest, std::fabs(mpfr_get_d(&w[t], MPFR_RNDA)));
            mpfr_set_ui(sum, 0, MPFR_RNDN);
            mpfr_set_ui(share, 0, MPFR_RNDN);
            mpfr_set_ui(size, 0, MPFR_RNDN);
            for (std::size_t t = 0; t < row.size(); ++t) {
                mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
                mpfr_exp(&w[t], &w[t], MPFR_RNDN);
                mpfr_add(sum, sum, &w[t], MPFR_RNDN);
                if (numerators != nullptr) continue;
                kernels::set_exact(a, row[t].weight);
                mpfr_mul(term, &w[t], a, MPFR_RNDN);
                add_term(share, size, term);
            }
            if (numerators != nullptr)
                for (const kernels::Weighted& g : (*numerators)[i]) {
                    kernels::set_exact(a, g.argument);
                    mpfr_div(term, a, root, MPFR_RNDN);
                    if (!far_below(term, top)) largest = std::max(largest, std::fabs(mpfr_get_d(term, MPFR_RNDA)));
                    mpfr_sub(term, term, top, MPFR_RNDN);
                    mpfr_exp(term, term, MPFR_RNDN);
                    kernels::set_exact(a, g.weight);
                    mpfr_mul(term, term, a, MPFR_RNDN);
                    add_term(share, size, term);
                }
            add_share(work, share, size, sum);
            slack = std::max(slack, 2.0 * (8.0 * largest + double(row.size()) + 8.0));
            for (__mpfr_struct& x : w) mpfr_clear(&x);
        }
        work.slack = slack + double(rows.size());
        mpfr_clears(root, top, sum, share, term, size, a, static_cast<mpfr_ptr>(nullptr));
    });
}

// The sign of sum_i (sum_t c_t exp(s_t)) / (sum_t exp(s_t)) over rows of terms {q . k, c_t},
// the scores s_t = q . k / sqrt(width), where the refinement computed it as 0: every term it kept
// cancelled exactly and the rest had exponentials past MPFR's exponent range (score gaps past
// about 7e8), so the value lies far below the normal floats. Taken again with each row's terms of
// one score together (their values summed exactly, the empty ones dropped) and every numerator's
// exponential divided by the largest left, a positive factor, the sum keeps a term of size 1 and
// its sign. 0 where that refinement proves nothing either.
int underflowed_sign(Rows rows, unsigned long width) {
    mpz_class scratch;
    const auto less = [&scratch](const kernels::Weighted& a, const kernels::Weighted& b) {
        return kernels::compare(a.argument, b.argument, scratch) < 0;
    };
    // Each row's terms less its largest score, sorted; its numerator's groups of one score.
    Rows groups(rows.size());
    std::optional<kernels::Dyadic> largest;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<kernels::Weighted>& row = rows[i];
        std::sort(row.begin(), row.end(), less);
        const kernels::Dyadic top = row.back().argument;
        for (kernels::Weighted& x : row) kernels::add_to(x.argument, top, -1, scratch);
        for (std::size_t t = 0; t < row.size();) {
            kernels::Weighted group{row[t].argument, {}};
            for (; t < row.size() && kernels::compare(row[t].argument, group.argument, scratch) == 0; ++t)
                kernels::add_to(group.weight, row[t].weight, 1, scratch);
            if (group.weight.m == 0) continue;
            if (!largest || kernels::compare(group.argument, *largest, scratch) > 0) largest = group.argument;
            groups[i].push_back(std::move(group));
        }
    }
    if (!largest) return 0;
    for (std::vector<kernels::Weighted>& row : groups)
        for (kernels::Weighted& g : row) kernels::add_to(g.argument, *largest, -1, scratch);
    const kernels::Refined r = refined_shares(rows, &groups, width);
    return r.proof == kernels::Proof::Nothing ? 0 : r.sign;
}

// The wanted entries of W V, and the total when asked, refined from the exact q . k over the
// root of d_k until their digits are proved: rounded weights times values of both signs keep
// few digits of an output near 0. An entry proved below the normal floats is the smallest
// subnormal of its sign, which the reply shows as 0 beside a normal one, and so is the total;
// nullopt when one proved nothing by the cap (the outputs scale with V).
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
                // At the first precision, a row whose score pairs are within kPairTrusted starts from
                // them, each argument then off by their errors (a weight by about twice the
                // largest, the share by twice that of its size); otherwise from the exact q . k.
                double largest = 0.0, pair_error = 0.0;
                for (std::size_t t = 0; t < seen(i); ++t) pair_error = std::max(pair_error, pairs.err[i][t]);
                const bool paired = bits == 128 && pair_error <= kPairTrusted;
                if (!paired) form_dots(i);
                for (std::size_t t = 0; t < seen(i); ++t) {
                    if (paired) {
                        mpfr_set_d(&w[t], pairs.hi[i][t], MPFR_RNDN);
                        mpfr_add_d(&w[t], &w[t], pairs.lo[i][t], MPFR_RNDN);
                    } else {
                        kernels::set_exact(a, dots[i][t]);
                        mpfr_div(&w[t], a, root, MPFR_RNDN);
                    }
                    if (t == 0 || mpfr_greater_p(&w[t], top)) mpfr_set(top, &w[t], MPFR_RNDN);
                }
                for (std::size_t t = 0; t < seen(i); ++t)
                    if (!far_below(&w[t], top)) largest = std::max(largest, std::fabs(mpfr_get_d(&w[t], MPFR_RNDA)));
                mpfr_set_ui(sum, 0, MPFR_RNDN);
                for (std::size_t t = 0; t < seen(i); ++t) {
                    mpfr_sub(&w[t], &w[t], top, MPFR_RNDN);
                    mpfr_exp(&w[t], &w[t], MPFR_RNDN);
                    mpfr_add(sum, sum, &w[t], MPFR_RNDN);
                }
                slack = std::max(slack, 2.0 * (8.0 * largest + double(seen(i)) + 8.0) + (paired ? kFirstPrecisionUnits * 8.0 * pair_error : 0.0));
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
        const bool entry = items[k].j != d_v;
        int sign = refined[k].sign;
        if (refined[k].proof == kernels::Proof::BelowNormal && sign == 0) {
            // Not 0 (the exact test above), yet computed so: terms past MPFR's range.
            Rows rows;
            for (std::size_t i = entry ? items[k].i : 0; i < (entry ? items[k].i + 1 : n_q); ++i) {
                form_dots(i);
                std::vector<kernels::Weighted>& row = rows.emplace_back();
                for (std::size_t t = 0; t < seen(i); ++t)
                    row.push_back({dots[i][t], entry ? kernels::dyadic_of(V_rows[t][items[k].j]) : row_sums[t]});
            }
            sign = underflowed_sign(std::move(rows), static_cast<unsigned long>(K_rows[0].size()));
        }
        if (refined[k].proof == kernels::Proof::BelowNormal && sign != 0) {
            const double marked = std::copysign(DBL_TRUE_MIN, double(sign));
            if (entry) out.entries[items[k].i * d_v + items[k].j] = marked;
            else out.total = marked;
            continue;
        }
        if (refined[k].proof != kernels::Proof::Digits) return std::nullopt;
        if (!entry) out.total = refined[k].value;
        else out.entries[items[k].i * d_v + items[k].j] = refined[k].value;
    }
    return out;
}

// What the float-pair pass reads of the float pass: each exponential's argument as a pair and
// its error bound (negative: the weight is 0 within the absolute part), row after row of n_k in
// one block each (a vector per row cost the heads' passes more in allocation than in
// arithmetic), and each row's largest score.
struct ArgumentPairs {
    std::vector<kernels::FloatPair> arguments;
    std::vector<double> argument_errors;
    std::vector<std::size_t> tops;
    // Each key's first key of a bitwise-equal row of K: their scores, weights and errors agree.
    std::vector<std::size_t> key_class;
    std::size_t n_k = 0;
    bool masked = false;
    std::size_t seen(std::size_t i) const { return masked ? i + 1 : n_k; }
};

// The float pass's weights and what the later passes take from them.
struct FloatWeights {
    std::vector<std::vector<double>> W;    // one row per query, n_k weights, masked keys 0.0
    std::vector<std::vector<double>> rel;  // each weight's exponential's relative error bound
    ScorePairs pairs;                      // the scores as pairs, where the refinement may start
    ArgumentPairs args;                    // for the float-pair pass
};

// Each row's first row with the same bits: equal rows give every computation on them the same
// result, so the same error.
std::vector<std::size_t> first_equal_rows(const kernels::FloatRows& rows) {
    std::vector<std::size_t> order(rows.size()), out(rows.size());
    for (std::size_t t = 0; t < rows.size(); ++t) order[t] = t;
    const auto bits_less = [&](std::size_t a, std::size_t b) {
        const int c = std::memcmp(rows[a].data(), rows[b].data(), rows[a].size() * sizeof(double));
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(order.begin(), order.end(), bits_less);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool same = k > 0 && std::memcmp(rows[order[k]].data(), rows[order[k - 1]].data(), rows[0].size() * sizeof(double)) == 0;
        out[order[k]] = same ? out[order[k - 1]] : order[k];
    }
    return out;
}

// 1 / sqrt(d_k) as hi + lo, to twice the float precision.
kernels::FloatPair root_reciprocal(std::size_t d_k) {
    mpfr_t r;
    mpfr_init2(r, 128);
    mpfr_set_ui(r, static_cast<unsigned long>(d_k), MPFR_RNDN);
    mpfr_rec_sqrt(r, r, MPFR_RNDN);
    kernels::FloatPair out;
    out.hi = mpfr_get_d(r, MPFR_RNDN);
    mpfr_sub_d(r, r, out.hi, MPFR_RNDN);
    out.lo = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return out;
}

// Each score of one row less the row's largest, hi + lo within err of the exact difference
// (dot_err its part from q . k, -1 where the difference is past the floats and the score -inf;
// dot the difference as a pair of floats).
void shift_row_scores(const std::vector<double>& query, const std::vector<std::vector<double>>& K_rows,
                      std::size_t seen, double rh, double rl, std::vector<double>& sh, std::vector<double>& sl,
                      std::vector<double>& err, std::vector<double>& dot_err, std::vector<kernels::FloatPair>& dot) {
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
        dot[t] = {hi, lo};
        sh[t] = hi * rh;
        sl[t] = std::fma(hi, rh, -sh[t]) + (hi * rl + lo * rh);
        // lo rounded once from the exact rest.
        dot_err[t] = kUnit * std::fabs(lo) * rh * (1 + kBoundMargin) + kScoreAbsError;
        err[t] = 8 * kUnit * kUnit * std::fabs(sh[t]) + dot_err[t];
    }
}

// The float pass's weights: one row per query; masked keys are dropped before the softmax and
// stand as 0.0. Each score is carried as a pair of floats (q . k from its compensated or exact
// sum, times the root's pair), so each exponent's argument is off by about 2^-106 of the scores,
// not 2^-53: scores of thousands would otherwise leave no weight near another 12 digits, and
// every output they mix would need the exact path. rel[i][t] bounds the relative error of the
// weight's exponential; each also carries kWeightAbsError absolute (a subnormal's rounding).
// Without with_weights, only the arguments: W and rel stay empty.
FloatWeights float_weights(const kernels::FloatRows& queries, const kernels::FloatRows& K_rows, bool masked,
                           bool with_weights = true) {
    const std::size_t n_q = queries.size(), n_k = K_rows.size(), d_k = K_rows[0].size();
    // Round-to-nearest held over the pass, for its many short dot products and exponentials: the
    // bounds below hold under it only, and reading the mode at each cost as much as the work.
    const qn::libm::NearestRounding nearest;
    const kernels::FloatPair root = root_reciprocal(d_k);
    const double rh = root.hi, rl = root.lo;
    FloatWeights f;
    ArgumentPairs& args = f.args;
    args.key_class = first_equal_rows(K_rows);
    args.n_k = n_k;
    args.masked = masked;
    args.arguments.assign(n_q * n_k, {});
    args.argument_errors.assign(n_q * n_k, -1.0);
    args.tops.resize(n_q);
    if (with_weights) f.rel.resize(n_q);
    std::vector<double> sh, sl, err, dot_err, e;
    std::vector<kernels::FloatPair> dot;
    for (std::size_t i = 0; i < n_q; ++i) {
        const std::vector<double>& query = queries[i];
        const std::size_t seen = masked ? i + 1 : n_k;
        sh.assign(seen, 0.0);
        sl.assign(seen, 0.0);
        err.assign(seen, 0.0);
        dot_err.assign(seen, -1.0);
        dot.assign(seen, {});
        bool past_floats = false;
        for (std::size_t t = 0; t < seen && !past_floats; ++t) {
            const kernels::DotPair p = kernels::nearest_held::dot_pair(query, K_rows[t]);
            if (std::isfinite(p.hi)) {
                dot[t] = {p.hi, p.lo};
                sh[t] = p.hi * rh;
                sl[t] = std::fma(p.hi, rh, -sh[t]) + (p.hi * rl + p.lo * rh);
                dot_err[t] = p.error * rh * (1 + kBoundMargin) + kScoreAbsError;
                err[t] = 8 * kUnit * kUnit * std::fabs(sh[t]) + dot_err[t];
                continue;
            }
            past_floats = true;
        }
        // A q . k past the floats: the softmax sees only differences of scores, so the row's
        // scores are taken less its largest, from the exact q . k (a difference past the floats
        // leaves its weight below every float).
        if (past_floats) shift_row_scores(query, K_rows, seen, rh, rl, sh, sl, err, dot_err, dot);
        // exp(s - top) once per score, from the difference's pair: exp(dh) (1 + dl).
        const std::size_t top = std::size_t(std::max_element(sh.begin(), sh.end()) - sh.begin());
        args.tops[i] = top;
        if (with_weights) {
            e.assign(seen, 0.0);
            f.rel[i].assign(seen, 0.0);
        }
        kernels::FloatPair* arguments = &args.arguments[i * n_k];
        double* argument_errors = &args.argument_errors[i * n_k];
        for (std::size_t t = 0; t < seen; ++t) {
            if (t == top) {
                if (with_weights) e[t] = 1.0;
                argument_errors[t] = 0.0;
                continue;
            }
            const double a = sh[t] - sh[top];
            if (!std::isfinite(a)) continue;  // below every float, exactly as its error allows
            const double z = a - sh[t], ea = (sh[t] - (a - z)) + (-sh[top] - z);
            const double b = ea + (sl[t] - sl[top]);
            const double dh = a + b, zz = dh - a, dl = (a - (dh - zz)) + (b - zz);
            // Pairs formed alike from equal sums round alike: only the sums' own errors remain.
            // Equal score pairs alone do not show it: the root's low part times a q . k near
            // 1e290 leaves sl an ulp far above a lo of 6 or -3, and rounds both alike.
            const bool alike = dot_err[t] >= 0.0 && dot_err[top] >= 0.0 && dot[t].hi == dot[top].hi && dot[t].lo == dot[top].lo;
            const double errd = alike ? dot_err[t] + dot_err[top]
                                      : (err[t] + err[top]) * (1 + kBoundMargin) + 8 * kUnit * kUnit * std::fabs(sh[t]) +
                                            8 * kUnit * kUnit * std::fabs(sh[top]);
            if (with_weights) {
                const double x = qn_musl_exp(dh);
                e[t] = std::fma(x, dl, x);
            }
            // Past the floats' bottom even with the argument's error: 0 within the absolute part.
            if (dh + errd < kernels::kExpBelowFloats) continue;
            if (with_weights) f.rel[i][t] = 5 * kUnit + qn_musl_expm1(errd) * (1 + kBoundMargin);
            arguments[t] = {dh, dl};
            argument_errors[t] = errd;
        }
        if (!with_weights) continue;
        f.pairs.hi.push_back(sh);
        f.pairs.lo.push_back(sl);
        f.pairs.err.push_back(err);
        const double total = fsum_of(e);
        std::vector<double>& row = f.W.emplace_back(n_k, 0.0);
        for (std::size_t t = 0; t < seen; ++t) row[t] = e[t] / total;
    }
    return f;
}

// The outputs W V (row-major) and their sum, with what each pass has proved of them.
struct Outputs {
    std::vector<double> entries;
    std::vector<double> bounds;  // each entry's proven error bound, NaN while none is
    std::vector<bool> wanted;    // entries whose 12 digits are not proved yet
    std::vector<bool> nonzero;   // entries proved nonzero
    double total = 0.0;
    bool total_wanted = false;   // the sum is shown and its 12 digits are not proved yet
    bool nonzero_total = false;
    bool any_wanted() const { return std::find(wanted.begin(), wanted.end(), true) != wanted.end(); }
};

// The float pass's outputs: W V in key order, each a correctly rounded sum, the total over the
// entries likewise, and their error bounds. Each weight carries its exponential's error, and the
// weights share their correctly rounded sum's; each product (a subnormal one kProductAbsError
// absolute) and each correctly rounded sum adds an ulp. An output whose bound does not prove 12
// digits is wanted by the later passes, and the total likewise.
Outputs float_outputs(const FloatWeights& f, const kernels::FloatRows& V_rows, bool with_total) {
    const std::size_t n_q = f.W.size(), n_k = V_rows.size(), d_v = V_rows[0].size();
    Outputs out;
    std::vector<double> terms(n_k);
    for (std::size_t i = 0; i < n_q; ++i)
        for (std::size_t j = 0; j < d_v; ++j) {
            for (std::size_t t = 0; t < n_k; ++t) terms[t] = f.W[i][t] * V_rows[t][j];
            out.entries.push_back(fsum_of(terms));
        }
    out.total = fsum_of(out.entries);
    out.wanted.assign(n_q * d_v, false);
    out.nonzero.assign(n_q * d_v, false);
    out.bounds.assign(n_q * d_v, NAN);
    bool finite = std::isfinite(out.total);
    for (double x : out.entries) finite = finite && std::isfinite(x);
    if (!finite) return out;
    double total_bound = kUnit * std::fabs(out.total);
    for (std::size_t i = 0; i < n_q; ++i) {
        const std::size_t seen = f.rel[i].size();
        // The sum's relative error: its terms' weighted, its rounding, the absolute parts
        // over a sum of at least 1.
        double shared = 3 * kUnit + double(seen) * kWeightAbsError;
        for (std::size_t t = 0; t < seen; ++t) shared += f.W[i][t] * f.rel[i][t];
        for (std::size_t j = 0; j < d_v; ++j) {
            double size = 0.0, own = 0.0;
            for (std::size_t t = 0; t < seen; ++t) {
                const double v = std::fabs(V_rows[t][j]), term = f.W[i][t] * v;
                size += term;
                own += term * (f.rel[i][t] + kUnit) + v * kWeightAbsError + kProductAbsError;
            }
            const std::size_t c = i * d_v + j;
            const double x = out.entries[c], bound = (own + shared * size + kUnit * std::fabs(x)) * (1 + kBoundMargin);
            total_bound += bound;
            out.bounds[c] = bound;
            // Not proved (a NaN bound from an unbounded error included): wanted. One below the
            // normal floats is left to the refinement, which marks it so: taken here, it would
            // stand as a subnormal the reply refuses.
            out.wanted[c] = !attention_proves_digits(bound, x) || std::fabs(x) < DBL_MIN;
            out.nonzero[c] = bound < std::fabs(x);
        }
    }
    out.total_wanted = with_total && !attention_proves_digits(total_bound, out.total);
    out.nonzero_total = total_bound < std::fabs(out.total);
    return out;
}

// The exact sum of xs less s, within error: a cascade of exact two_sums with their errors
// gathered in floats errs by at most u of the result and gamma^2 of the terms' magnitudes, gamma
// = n u / (1 - n u) for n terms, and by 2^-1074 a term where those errors fall below the
// normal floats. A correctly rounded sum would be exact, but slow where the terms cancel to
// about u of themselves, as a sum less its own float does.
struct Rest {
    double value = 0.0, error = 0.0;
};
Rest rest_of(std::span<const double> xs, double s) {
    const qn::libm::NearestRounding nearest;
    double hi = -s, lo = 0.0, size = std::fabs(s);
    for (double x : xs) {
        const kernels::FloatPair t = kernels::nearest_held::two_sum(hi, x);
        hi = t.hi;
        lo += t.lo;
        size += std::fabs(x);
    }
    const double value = hi + lo, n = double(xs.size() + 1), gamma = n * kUnit / (1 - n * kUnit);
    return {value, (kUnit * std::fabs(value) + gamma * gamma * size + n * kProductAbsError) * (1 + kBoundMargin)};
}

// The float-pair pass's rows: row i's weights as pairs of floats (each within kPairExpError and
// its argument's error), its sums of products correctly rounded from their exact parts. With
// w_t the exact weights, S their sum and x the exact output, sum E_t v_t / sum E_t - x =
// sum (E_t - w_t)(v_t - x) / sum E_t, so each weight's error counts against |v_t| + |x| (|x|
// within the row's size), and the three roundings against the result alone.
// Keys of bitwise-equal rows of K whose weight pairs came out equal share one error E - w, so
// their terms are taken as one, E (v_t + v_u), and that error counts against |v_t + v_u| only:
// values that cancel across equal keys (a row of V and its negation rounded) then leave a bound
// of the cancelled size, not of the values'.
class PairRows {
public:
    explicit PairRows(const ArgumentPairs& f) : f_(f) {}

    struct Share {
        double value, bound;
        bool zero = false;  // exactly 0: every group's values sum to exactly 0
        // The share to twice the float precision, value + rest within pair_bound: a sum over
        // many rows that cancels needs more than value's own rounding leaves. NaN until a share
        // proves it, so that a total over rows proves nothing from a row the pass could not use.
        double rest = 0.0, pair_bound = NAN;
    };
    static constexpr Share kUnusable{0.0, NAN, false, 0.0, NAN};

    // Row i's share sum_t w_t c_t / S for values c_t = value_of(t) = hi + lo (lo 0, or within an
    // ulp of hi and rounded once from the exact rest), the sum of the floats parts_of(t), and its
    // error bound; a NaN bound where the pass proves nothing. The share's rest only with_rest.
    template <class ValueOf, class PartsOf>
    Share share(std::size_t i, const ValueOf& value_of, const PartsOf& parts_of, bool with_rest) {
        // Round-to-nearest held over the row: reading the mode at every pair step cost as much
        // as the steps.
        const qn::libm::NearestRounding nearest;
        form_row(i);
        if (!usable_) return kUnusable;
        parts_.clear();
        double own = 0.0, size = 0.0;
        bool zero = true;
        for (std::size_t g = 0; g + 1 < starts_.size(); ++g) {
            const std::size_t lead = members_[starts_[g]];
            kernels::FloatPair c = value_of(lead);
            // A group's values summed to a pair from their exact parts: hi correctly rounded, lo
            // the rest rounded once, off by at most kUnit of itself; that error is kept absolute,
            // as the pair may have cancelled.
            double rest = 0.0;
            const std::size_t members = starts_[g + 1] - starts_[g];
            if (members > 1) {
                values_.clear();
                for (std::size_t m = starts_[g]; m < starts_[g + 1]; ++m) {
                    const std::span<const double> parts = parts_of(members_[m]);
                    values_.insert(values_.end(), parts.begin(), parts.end());
                }
                if (values_.size() == 2) {
                    // Two floats (a value and its negation rounded, most often): their sum is a
                    // pair exactly, the one the correctly rounded sums below would give.
                    c = kernels::nearest_held::two_sum(values_[0], values_[1]);
                } else {
                    c.hi = fsum_of(values_);
                    values_.push_back(-c.hi);
                    c.lo = std::isfinite(c.hi) ? fsum_of(values_) : 0.0;
                }
                if (!std::isfinite(c.hi)) return kUnusable;
                rest = kUnit * std::fabs(c.lo);
            }
            // A sum of exact parts that rounds to 0 is 0: its exact rest is a multiple of 2^-1074.
            zero = zero && c.hi == 0.0 && c.lo == 0.0 && rest == 0.0;
            const kernels::FloatPair w = weights_[lead];
            const kernels::FloatPair p = kernels::nearest_held::two_product(w.hi, c.hi);
            parts_.insert(parts_.end(), {p.hi, p.lo, w.hi * c.lo, w.lo * c.hi, w.lo * c.lo});
            const double v = std::fabs(c.hi) + std::fabs(c.lo), weight = w.hi / row_sum_;
            size += weight * v;
            own += weight * v * (rel_[lead] + kPairProductError) + v * kPairAbsError + kPairAbsError + weight * rest;
        }
        // A sum past the floats proves nothing here (its parts may still hold a float).
        const double numerator = fsum_of(parts_), x = numerator / row_sum_;
        if (zero) return {0.0, 0.0, true, 0.0, 0.0};
        if (!std::isfinite(x)) return kUnusable;
        const double base = own + shared_ * size;
        const double bound = (base + 4 * kUnit * std::fabs(x)) * (1 + kBoundMargin);
        if (!with_rest) return {x, bound};
        // The numerator's and the row sum's rests, each within its error, and the quotient's
        // remainder, exact by fma but below the normal floats: beside those errors (the row
        // sum's a relative one, S at least 1), the rest's roundings stay within a few u^2 of x
        // and a few 2^-1074, well within 2^-100 and 2^-1068.
        if (std::isnan(row_sum_rest_.value)) {
            values_.clear();
            for (const kernels::FloatPair& w : weights_) values_.insert(values_.end(), {w.hi, w.lo});
            row_sum_rest_ = rest_of(values_, row_sum_);
        }
        const Rest numerator_rest = rest_of(parts_, numerator);
        const double remainder = std::fma(-x, row_sum_, numerator) + (numerator_rest.value - x * row_sum_rest_.value);
        const double errors = numerator_rest.error + std::fabs(x) * row_sum_rest_.error;
        return {x, bound, false, remainder / row_sum_, (base + errors + kRestRoundings * std::fabs(x) + kPairAbsError) * (1 + kBoundMargin)};
    }

private:
    // Row i's weight pairs, their sum and shared error, and its keys in groups of one error,
    // kept while the shares of one row are taken. Under round-to-nearest, which share holds.
    void form_row(std::size_t i) {
        if (row_ == i) return;
        row_ = i;
        const std::size_t seen = f_.seen(i);
        const kernels::FloatPair* arguments = &f_.arguments[i * f_.n_k];
        const double* argument_errors = &f_.argument_errors[i * f_.n_k];
        weights_.assign(seen, {});
        rel_.assign(seen, 0.0);
        parts_.clear();
        for (std::size_t t = 0; t < seen; ++t) {
            // An equal row of K before t has the same argument: the same pair, computed once.
            const std::size_t first = f_.key_class[t];
            if (first != t && t != f_.tops[i] && first != f_.tops[i]) {
                weights_[t] = weights_[first];
                rel_[t] = rel_[first];
            } else if (t == f_.tops[i]) weights_[t] = {1.0, 0.0};
            else if (argument_errors[t] >= 0.0) {
                weights_[t] = kernels::nearest_held::exp_pair(arguments[t]);
                rel_[t] = (kernels::kPairExpError + qn_musl_expm1(argument_errors[t])) * (1 + kBoundMargin);
            }
            parts_.push_back(weights_[t].hi);
            parts_.push_back(weights_[t].lo);
        }
        row_sum_ = fsum_of(parts_);
        row_sum_rest_ = {NAN, NAN};  // formed when a share's rest is first asked for
        // The weights' own errors, and the absolute parts over a sum of at least 1; the
        // computed weights stand for the exact ones only while those errors are small.
        shared_ = double(seen) * kPairAbsError;
        double worst = 0.0;
        for (std::size_t t = 0; t < seen; ++t) {
            shared_ += weights_[t].hi / row_sum_ * rel_[t];
            worst = std::max(worst, rel_[t]);
        }
        usable_ = worst <= kPairTrusted && shared_ <= kPairTrusted;
        group_keys(seen);
    }

    // The seen keys in groups: a key joins the group of its first equal row of K where their
    // weight pairs are equal (equal rows have equal exact weights, and equal computed ones then
    // the same error); members_ lists them group by group, from starts_[g] to starts_[g + 1],
    // each group led by its first key.
    void group_keys(std::size_t seen) {
        group_.assign(seen, 0);
        std::size_t groups = 0;
        for (std::size_t t = 0; t < seen; ++t) {
            // The first equal key comes before t and leads its own group.
            const std::size_t first = f_.key_class[t];
            if (first != t && weights_[first].hi == weights_[t].hi && weights_[first].lo == weights_[t].lo) {
                group_[t] = group_[first];
                continue;
            }
            group_[t] = groups++;
        }
        starts_.assign(groups + 1, 0);
        for (std::size_t t = 0; t < seen; ++t) ++starts_[group_[t] + 1];
        for (std::size_t g = 1; g < starts_.size(); ++g) starts_[g] += starts_[g - 1];
        members_.assign(seen, 0);
        std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t t = 0; t < seen; ++t) members_[next[group_[t]]++] = t;
    }

    const ArgumentPairs& f_;
    std::vector<kernels::FloatPair> weights_;
    std::vector<double> rel_, parts_, values_;
    std::vector<std::size_t> group_, starts_, members_;
    std::size_t row_ = SIZE_MAX;
    double row_sum_ = 0.0, shared_ = 0.0;
    Rest row_sum_rest_;
    bool usable_ = false;
};

// Each key's row of V summed as a pair: the values the total's shares weigh.
std::vector<kernels::FloatPair> pair_row_sums(const kernels::FloatRows& V_rows) {
    std::vector<kernels::FloatPair> sums(V_rows.size());
    for (std::size_t t = 0; t < V_rows.size(); ++t) {
        std::vector<double> row = V_rows[t];
        sums[t].hi = fsum_of(row);
        row.push_back(-sums[t].hi);
        sums[t].lo = std::isfinite(sums[t].hi) ? fsum_of(row) : 0.0;
    }
    return sums;
}

// The shares of a total over rows 0 .. n_q - 1, each key weighing its row of V summed as a pair:
// each share's value and rest appended to parts, their bounds added to bound.
void add_total_shares(PairRows& rows, std::size_t n_q, const kernels::FloatRows& V_rows, std::vector<double>& parts,
                      double& bound) {
    const std::vector<kernels::FloatPair> row_sums = pair_row_sums(V_rows);
    for (std::size_t i = 0; i < n_q; ++i) {
        const PairRows::Share r =
            rows.share(i, [&](std::size_t t) { return row_sums[t]; }, [&](std::size_t t) { return std::span<const double>(V_rows[t]); }, true);
        parts.insert(parts.end(), {r.value, r.rest});
        bound += r.pair_bound;
    }
}

// The float-pair pass, where the floats proved too little: each wanted entry and the wanted
// total from weights in pairs, taken where their bounds prove 12 digits.
void float_pair_pass(const FloatWeights& f, const kernels::FloatRows& V_rows, Outputs& out) {
    const std::size_t n_q = f.W.size(), d_v = V_rows[0].size();
    PairRows rows(f.args);
    if (out.any_wanted())
        for (std::size_t i = 0; i < n_q; ++i)
            for (std::size_t j = 0; j < d_v; ++j) {
                const std::size_t c = i * d_v + j;
                if (!out.wanted[c]) continue;
                const PairRows::Share r = rows.share(
                    i, [&](std::size_t t) { return kernels::FloatPair{V_rows[t][j], 0.0}; },
                    [&](std::size_t t) { return std::span<const double>(&V_rows[t][j], 1); }, false);
                if (r.zero) {
                    // As the exact test of the refinement would find it.
                    out.entries[c] = 0.0;
                    out.wanted[c] = false;
                    out.bounds[c] = 0.0;
                    continue;
                }
                // One below the normal floats is left to the refinement, which marks it so.
                if (!attention_proves_digits(r.bound, r.value) || std::fabs(r.value) < DBL_MIN) {
                    out.nonzero[c] = out.nonzero[c] || r.bound < std::fabs(r.value);
                    continue;
                }
                out.entries[c] = r.value;
                out.wanted[c] = false;
                out.bounds[c] = r.bound;
                out.nonzero[c] = true;
            }
    if (!out.total_wanted) return;
    std::vector<double> shares;
    double bound = 0.0;
    add_total_shares(rows, n_q, V_rows, shares, bound);
    const double sum = fsum_of(shares);
    bound = (bound + kUnit * std::fabs(sum)) * (1 + kBoundMargin);
    if (attention_proves_digits(bound, sum) && std::fabs(sum) >= DBL_MIN) {
        out.total = sum;
        out.total_wanted = false;
    }
    out.nonzero_total = out.nonzero_total || bound < std::fabs(sum);
}

// The weights t of a query's row, exp(s_t) / sum_u exp(s_u) over its first seen keys, refined
// from the exact q . k less the row's largest (which the softmax does not see, and which keeps
// scores past the floats in a size the bound holds), over the root of d_k; 0.0 for one proved
// below the normal floats, nullopt where the cap proved nothing. Each score s_u <= 0 is rounded
// once, so its exponential e_u is off by (|s_u| + 1) 2^-bits of itself; as e_u |s_u| <= 1/e and
// the sum is at least 1 (e of the largest), the sum is off by (2 seen + 1) 2^-bits of itself,
// and the quotient by both, the numerator's and one more rounding: the slack is well above that.
std::vector<std::optional<double>> refined_weights(const std::vector<double>& query, const kernels::FloatRows& K_rows,
                                                   std::size_t seen, const std::vector<std::size_t>& wanted) {
    mpz_class scratch;
    std::vector<kernels::Dyadic> dots;
    for (std::size_t u = 0; u < seen; ++u) dots.push_back(kernels::exact_dot(query, K_rows[u], 0.0));
    kernels::Dyadic largest = dots[0];
    for (const kernels::Dyadic& x : dots)
        if (kernels::compare(x, largest, scratch) > 0) largest = x;
    for (kernels::Dyadic& x : dots) kernels::add_to(x, largest, -1, scratch);
    const unsigned long width = static_cast<unsigned long>(K_rows[0].size());
    const std::vector<kernels::Refined> refined = kernels::refine_each(
        wanted.size(), [&](const std::vector<std::size_t>& pending, std::vector<std::unique_ptr<kernels::Working>>& works) {
            const mpfr_prec_t bits = works[0]->precision();
            mpfr_t root, sum, a;
            mpfr_inits2(bits, root, sum, static_cast<mpfr_ptr>(nullptr));
            mpfr_init2(a, 64);
            mpfr_sqrt_ui(root, width, MPFR_RNDN);
            std::vector<__mpfr_struct> e(seen);
            std::vector<double> score(seen);
            mpfr_set_ui(sum, 0, MPFR_RNDN);
            for (std::size_t u = 0; u < seen; ++u) {
                mpfr_init2(&e[u], bits);
                kernels::set_exact(a, dots[u]);
                mpfr_div(&e[u], a, root, MPFR_RNDN);
                score[u] = std::fabs(mpfr_get_d(&e[u], MPFR_RNDA));
                mpfr_exp(&e[u], &e[u], MPFR_RNDN);
                mpfr_add(sum, sum, &e[u], MPFR_RNDN);
            }
            for (std::size_t k = 0; k < pending.size(); ++k) {
                const std::size_t t = wanted[pending[k]];
                kernels::Working& work = *works[k];
                mpfr_div(work.value(), &e[t], sum, MPFR_RNDN);
                mpfr_abs(a, work.value(), MPFR_RNDU);
                work.set_size(a);
                work.slack = 2.0 * (8.0 * score[t] + 4.0 * double(seen) + 8.0);
            }
            for (__mpfr_struct& x : e) mpfr_clear(&x);
            mpfr_clears(root, sum, a, static_cast<mpfr_ptr>(nullptr));
        });
    std::vector<std::optional<double>> out;
    for (const kernels::Refined& r : refined) {
        if (r.proof == kernels::Proof::BelowNormal) out.emplace_back(0.0);
        else if (r.proof == kernels::Proof::Digits) out.emplace_back(r.value);
        else out.emplace_back(std::nullopt);
    }
    return out;
}

// The weights shown on the right side of every 12-digit midpoint. Each is within its
// exponential's error and the row sum's (as in the outputs' bound: its terms' errors weighted,
// one rounding, the absolute parts over a sum of at least 1) and the division's rounding, with
// the absolute part of a subnormal; those whose bound holds a midpoint are refined. False where
// a refinement proved nothing by the cap.
bool prove_weights(FloatWeights& f, const kernels::FloatRows& queries, const kernels::FloatRows& K_rows) {
    std::vector<std::size_t> wanted;
    for (std::size_t i = 0; i < f.W.size(); ++i) {
        const std::size_t seen = f.rel[i].size();
        double shared = 3 * kUnit + double(seen) * kWeightAbsError;
        for (std::size_t t = 0; t < seen; ++t) shared += f.W[i][t] * f.rel[i][t];
        wanted.clear();
        for (std::size_t t = 0; t < seen; ++t) {
            const double x = f.W[i][t];
            if (std::fabs(x) < DBL_MIN) continue;  // shown as 0
            const double bound = (x * (f.rel[i][t] + shared + kUnit) + kWeightAbsError) * (1 + kBoundMargin);
            if (!attention_proves_digits(bound, x)) wanted.push_back(t);
        }
        if (wanted.empty()) continue;
        const std::vector<std::optional<double>> refined = refined_weights(queries[i], K_rows, seen, wanted);
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            if (!refined[k]) return false;
            f.W[i][wanted[k]] = *refined[k];
        }
    }
    return true;
}

// The refinement of what the float passes left unproved, from the exact q . k; false where it
// proved nothing by the cap.
bool refine_outputs(const kernels::FloatRows& queries, const kernels::FloatRows& K_rows, const kernels::FloatRows& V_rows,
                    bool masked, const ScorePairs& pairs, Outputs& out) {
    const std::optional<PreciseOutputs> precise = precise_outputs(queries, K_rows, V_rows, masked, out.wanted, out.total_wanted,
                                                                  out.nonzero, out.nonzero_total, pairs);
    if (!precise) return false;
    for (std::size_t c = 0; c < out.entries.size(); ++c)
        if (out.wanted[c]) {
            // Within 2^-56 of the value before its rounding to a float, so within 2^-52 after; one
            // marked below the normal floats within the smallest normal float of it.
            out.entries[c] = precise->entries[c];
            out.bounds[c] = std::fabs(out.entries[c]) == DBL_TRUE_MIN ? DBL_MIN : std::ldexp(std::fabs(out.entries[c]), -kRefinedBits);
        }
    if (out.total_wanted) out.total = precise->total;
    return true;
}

// The sum over every head's rows with weights in float pairs, as one head's total in the
// float-pair pass, from each head's arguments formed again (keeping every head's cost more in
// memory than forming them); nullopt where its bound proves no 12 digits (or a score leaves the
// floats). Heads whose outputs cancel in their sum are common (a sum of 10,000 outputs of both
// signs near 0), and this costs a hundredth of the multiple-precision pass.
std::optional<double> paired_heads_total(const std::vector<AttentionHead>& heads) {
    std::vector<double> shares;
    double bound = 0.0;
    for (const AttentionHead& head : heads) {
        const FloatWeights f = float_weights(head.queries, head.keys, false, false);
        PairRows rows(f.args);
        add_total_shares(rows, head.queries.size(), head.values, shares, bound);
    }
    const double sum = fsum_of(shares);
    bound = (bound + kUnit * std::fabs(sum)) * (1 + kBoundMargin);
    if (!std::isfinite(sum) || !attention_proves_digits(bound, sum) || !(bound < std::fabs(sum)) || std::fabs(sum) < DBL_MIN) return std::nullopt;
    return sum;
}

}  // namespace

bool attention_proves_digits(double bound, double x) {
    return bound <= std::ldexp(std::fabs(x), -kTwelveDigitBits) && !near_twelve_digit_tie(x, bound);
}

std::optional<double> refined_heads_total(const std::vector<AttentionHead>& heads, bool nonzero) {
    if (const std::optional<double> paired = paired_heads_total(heads)) return paired;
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
    const kernels::Refined r = refined_shares(rows, nullptr, width);
    if (r.proof == kernels::Proof::BelowNormal) {
        // Computed as 0 though not 0 (the exact test above): terms past MPFR's range.
        const int sign = r.sign != 0 ? r.sign : underflowed_sign(std::move(rows), width);
        if (sign != 0) return std::copysign(DBL_TRUE_MIN, double(sign));
    }
    if (r.proof != kernels::Proof::Digits) return std::nullopt;
    return r.value;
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

    // The products, score scalings and output products in machine doubles: the runtime's float
    // operations, charged to the step budget as one would be one by one.
    TRY(kernels::take_steps(n_q * n_k * (d_k + 1) + n_q * d_v * n_k));
    const kernels::FloatRows Q_rows = kernels::float_rows(q), K_rows = kernels::float_rows(k), V_rows = kernels::float_rows(v);

    FloatWeights f = float_weights(Q_rows, K_rows, masked);
    Outputs out = float_outputs(f, V_rows, with_total);
    if (out.any_wanted() || out.total_wanted) {
        float_pair_pass(f, V_rows, out);
        if ((out.any_wanted() || out.total_wanted) && !refine_outputs(Q_rows, K_rows, V_rows, masked, f.pairs, out))
            return outside_range("V");
    }
    // A total the float pass proved keeps its float: the entries' sum after a refinement of some
    // of them has no bound of its own.

    ValueVec output;
    for (std::size_t i = 0; i < n_q; ++i) output.push_back(kernels::float_list(std::span<const double>(out.entries).subspan(i * d_v, d_v)));
    if (unrounded != nullptr) unrounded->insert(unrounded->end(), out.entries.begin(), out.entries.end());
    if (bounds != nullptr) bounds->insert(bounds->end(), out.bounds.begin(), out.bounds.end());
    // The outputs scale with V: one past the floats, or nonzero below the normal ones and not
    // proved so, puts V out of range; one proved below them beside a normal one is shown as 0.
    // The weights are probabilities: one below the normal floats shows 0.0.
    // Every output float is proved: by its bound in a float pass or by the refinement.
    if (!with_total) {
        // One head of several, whose weights are not shown: whether a normal entry stands beside
        // the marked ones is judged over every head's output.
        for (double x : out.entries)
            if (std::fabs(x) != DBL_TRUE_MIN) TRY(kernels::normal_or_refused(x, x != 0.0, "V"));
        return tidy_result(named_results({{"output", new_list(std::move(output))}}), {{"output", proved_floats()}});
    }
    if (!prove_weights(f, Q_rows, K_rows)) return outside_range("V");
    ValueVec weights;
    for (std::size_t i = 0; i < n_q; ++i) weights.push_back(kernels::float_list(f.W[i]));
    // An output or sum proved below the normal floats is shown as 0 beside the weights, which
    // are probabilities and show 0.0 below them.
    return tidy_result(TRY(kernels::shown_or_refused({{"weights", below_normal_as_zero(new_list(std::move(weights))), "V"},
                                                      {"output", new_list(std::move(output)), "V"},
                                                      {"output_sum", py_float(out.total), "V"}})),
                       {{"weights", proved_floats()}, {"output", proved_floats()}, {"output_sum", proved_floats()}});
}

PyResult ml_scaled_dot_product_attention(PyValue Q, PyValue K, PyValue V, PyValue causal) {
    return attention_heads(std::move(Q), std::move(K), std::move(V), std::move(causal), true);
}

}  // namespace dsml
