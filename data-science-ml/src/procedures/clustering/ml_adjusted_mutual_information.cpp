#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_form.h"
#include "kernels/log_sum.h"
#include "kernels/step_budget.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

using kernels::Interval;
using kernels::LogForm;

constexpr mpfr_prec_t kFirstPrecision = 128;
constexpr mpfr_prec_t kLastPrecision = 16384;

// The information quantities as exact sums of logarithms over one common denominator:
// I, E[I] and the two entropies are sums c_k ln k with rational c_k, so their differences are
// exactly 0 when they are, and every shown digit can be made certain.
struct ExactInformation {
    kernels::PrimeTable primes;
    mpz_class denominator;
    LogForm mi, expected, entropy_true, entropy_pred;
};

// E[I] = sum over cells and counts k of P(k) (k/n) ln(n k / (a b)) with the hypergeometric
// P(k) = C(a, k) C(n - a, b - k) / C(n, b). Since the expected count of a cell is a b / n, this
// is H_U + H_V - ln n + (1/n) sum_k W_k k ln k, W_k the expected number of cells holding k; and
// I is the same with the observed cells. Cluster sizes that repeat share their terms.
Result<ExactInformation> exact_information(std::int64_t n, const std::vector<std::int64_t>& a,
                                           const std::vector<std::int64_t>& b, const std::vector<std::int64_t>& cells) {
    std::map<std::int64_t, std::int64_t> a_sizes, b_sizes;
    for (std::int64_t x : a) ++a_sizes[x];
    for (std::int64_t x : b) ++b_sizes[x];
    // D: the least common multiple of the C(n, b), over which every W_k is whole.
    mpz_class D = 1, choose;
    for (const auto& [size, count] : b_sizes) {
        mpz_bin_uiui(choose.get_mpz_t(), std::uint64_t(n), std::uint64_t(size));
        mpz_lcm(D.get_mpz_t(), D.get_mpz_t(), choose.get_mpz_t());
    }
    // D W_k for k = 0..n, the hypergeometric terms by their recurrence in whole numbers:
    // T(k + 1) = T(k) (a - k)(b - k) / ((k + 1)(n - a - b + k + 1)), each division exact.
    std::vector<mpz_class> weights(std::size_t(n) + 1, 0), share(std::size_t(n) + 1, 0);
    mpz_class term, rest, factor;
    for (const auto& [bj, b_count] : b_sizes) {
        for (mpz_class& x : share) x = 0;
        for (const auto& [ai, a_count] : a_sizes) {
            const std::int64_t lo = std::max<std::int64_t>(1, ai + bj - n), hi = std::min(ai, bj);
            TRY(kernels::take_steps(std::uint64_t(hi - lo + 1)));  // one per term of the sum
            mpz_bin_uiui(term.get_mpz_t(), std::uint64_t(ai), std::uint64_t(lo));
            mpz_bin_uiui(rest.get_mpz_t(), std::uint64_t(n - ai), std::uint64_t(bj - lo));
            term *= rest;
            for (std::int64_t k = lo; k <= hi; ++k) {
                share[std::size_t(k)] += a_count * term;
                if (k == hi) break;
                term *= (ai - k) * (bj - k);
                mpz_divexact_ui(term.get_mpz_t(), term.get_mpz_t(), std::uint64_t((k + 1) * (n - ai - bj + k + 1)));
            }
        }
        mpz_bin_uiui(choose.get_mpz_t(), std::uint64_t(n), std::uint64_t(bj));
        mpz_divexact(factor.get_mpz_t(), D.get_mpz_t(), choose.get_mpz_t());
        factor *= b_count;
        for (std::size_t k = 0; k < share.size(); ++k)
            if (share[k] != 0) weights[k] += factor * share[k];
    }
    // The sums over the denominator 2 n D (the 2 lets the arithmetic mean stay whole).
    ExactInformation out{kernels::PrimeTable(n), 2 * n * D, {}, {}, {}, {}};
    const kernels::PrimeTable& primes = out.primes;
    LogForm log_n = kernels::zero_form(primes), sizes_true = log_n, sizes_pred = log_n, observed = log_n,
            expected_cells = log_n;
    primes.add_log(log_n.c, 2 * D * n, n);
    for (std::int64_t x : a) primes.add_log(sizes_true.c, 2 * D * x, x);
    for (std::int64_t x : b) primes.add_log(sizes_pred.c, 2 * D * x, x);
    for (std::int64_t x : cells) primes.add_log(observed.c, 2 * D * x, x);
    for (std::int64_t k = 2; k <= n; ++k)
        if (weights[std::size_t(k)] != 0) primes.add_log(expected_cells.c, 2 * k * weights[std::size_t(k)], k);
    out.entropy_true = kernels::combined(log_n, sizes_true, -1);
    out.entropy_pred = kernels::combined(log_n, sizes_pred, -1);
    const LogForm both = kernels::combined(out.entropy_true, sizes_pred, -1);  // H_U + H_V - ln n
    out.mi = kernels::combined(both, observed, 1);
    out.expected = kernels::combined(both, expected_cells, 1);
    return out;
}

Interval enclosed(const ExactInformation& info, const LogForm& form, mpfr_prec_t prec) {
    return kernels::enclose(form, info.denominator, info.primes, prec);
}

// The shown float of an exact sum: its value rounded to 12 significant digits, 0.0 for 0.
double shown(const ExactInformation& info, const LogForm& form) {
    if (form.is_zero()) return 0.0;
    return kernels::decided_twelve_digits([&](mpfr_prec_t prec) { return enclosed(info, form, prec); });
}

// The normaliser: an exact sum, or for the geometric mean of two different entropies only an
// enclosure at each precision.
struct Normaliser {
    std::optional<LogForm> form;
    bool geometric = false;
};

Result<Normaliser> normaliser_of(const ExactInformation& info, const PyValue& method) {
    const std::string m = method.is(Kind::Str) ? method.text() : std::string();
    const LogForm& hu = info.entropy_true;
    const LogForm& hv = info.entropy_pred;
    if (m == "arithmetic") {
        LogForm mean = kernels::combined(hu, hv, 1);
        for (mpz_class& c : mean.c) mpz_divexact_ui(c.get_mpz_t(), c.get_mpz_t(), 2);
        return Normaliser{mean};
    }
    if (hu == hv && (m == "geometric" || m == "min" || m == "max")) return Normaliser{hu};
    if (m == "geometric") return Normaliser{std::nullopt, true};
    if (m == "min" || m == "max") {
        // Two different sums of logarithms differ, so some precision orders them.
        const LogForm gap = kernels::combined(hu, hv, -1);
        for (mpfr_prec_t prec = kFirstPrecision;; prec *= 2)
            if (const std::optional<int> s = kernels::sign_of(enclosed(info, gap, prec)))
                return Normaliser{(*s < 0) == (m == "min") ? hu : hv};
    }
    return key_error("'" + m + "'");
}

Interval normaliser_gap(const ExactInformation& info, const Normaliser& N, mpfr_prec_t prec) {
    if (N.form) return enclosed(info, kernels::combined(*N.form, info.expected, -1), prec);
    const Interval mean = kernels::geometric_mean(enclosed(info, info.entropy_true, prec), enclosed(info, info.entropy_pred, prec));
    return kernels::difference(mean, enclosed(info, info.expected, prec));
}

// 1e-12 < |N - E|, judged on the exact value.
bool scalable(const ExactInformation& info, const Normaliser& N) {
    if (N.form && kernels::combined(*N.form, info.expected, -1).is_zero()) return false;
    for (mpfr_prec_t prec = kFirstPrecision; prec <= kLastPrecision; prec *= 2)
        if (const std::optional<bool> small = kernels::below(kernels::magnitude(normaliser_gap(info, N, prec)), 1e-12))
            return !*small;
    return false;
}

// (I - E) / (N - E) rounded to 12 significant digits, 0.0 when I = E exactly.
double adjusted(const ExactInformation& info, const Normaliser& N) {
    const LogForm excess = kernels::combined(info.mi, info.expected, -1);
    if (excess.is_zero()) return 0.0;
    return kernels::decided_twelve_digits(
        [&](mpfr_prec_t prec) { return kernels::quotient(enclosed(info, excess, prec), normaliser_gap(info, N, prec)); });
}

std::vector<std::int64_t> ints_of(const PyValue& list) {
    std::vector<std::int64_t> out;
    for (const PyValue& x : list.list().items) out.push_back(x.int_value());
    return out;
}

}  // namespace

PyResult ml_adjusted_mutual_information(PyValue labels_true, PyValue labels_pred, PyValue method) {
    // Two labellings of one length, each with two clusters.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    // The table and its margins (the cluster sizes).
    const std::int64_t n = TRY(to_i64(TRY(py_len(labels.first))));
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const TableMargins sizes = TRY(table.margins());
    // I, its expectation under chance and the two entropies, exactly.
    const ExactInformation info =
        TRY(exact_information(n, ints_of(sizes.rows), ints_of(sizes.columns), TRY(table.occupied_cells())));
    // The chosen mean of the cluster-size entropies.
    const Normaliser normaliser = TRY(normaliser_of(info, method));
    // A normaliser within 1e-12 of the expectation leaves nothing to scale by.
    TRY(require(scalable(info, normaliser), "the adjusted mutual information is undefined (normaliser equals the expected MI)"));
    // Each shown value is the exact one rounded to 12 significant digits.
    const PyValue ami = py_float(adjusted(info, normaliser));
    const PyValue expected = py_float(shown(info, info.expected));
    const PyValue mi = py_float(shown(info, info.mi));
    return tidy_result(named_results({{"ami", ami}, {"expected_mi", expected}, {"mutual_information", mi}}),
                       {{"ami", proved_floats()}, {"expected_mi", proved_floats()}, {"mutual_information", proved_floats()}});
}

}  // namespace dsml
