#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/classical/float_grid.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/classical.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/base/rational_double.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kPi = 3.141592653589793;

// The decision for a query whose squared gaps to the class means have no float: the sums of
// gap^2 / (2 var), all scaled by one 2^-E, order the classes. The best one's posterior is 1
// and every other's underflows to 0, unless two classes come within reach of each other,
// where the scaled sums cannot tell them apart.
template <class Gaps>
PyResult far_query_decision(const PyValue& classes, const std::vector<double>& settled, const Gaps& gaps, long unit) {
    long E = LONG_MIN;
    for (const auto& row : gaps)
        for (const auto& g : row)
            if (g.square != 0)
                E = std::max(E, long(mpz_sizeinbase(g.square.get_mpz_t(), 2)) + unit - long(std::bit_width(g.n_c2)) -
                                    long(std::ilogb(g.variance)));
    E -= 60;
    std::vector<double> sums;
    for (const auto& row : gaps) {
        std::vector<double> terms;
        for (const auto& g : row) terms.push_back(kernels::grid_quotient(g.square, g.n_c2, unit - E) / (2 * g.variance));
        sums.push_back(fsum_of(terms));
    }
    std::size_t best = 0;
    for (std::size_t c = 1; c < sums.size(); ++c)
        if (sums[c] < sums[best]) best = c;
    ValueVec scores;
    for (std::size_t c = 0; c < sums.size(); ++c) {
        if (c == best) {
            scores.push_back(py_float(0.0));
            continue;
        }
        // Far enough below the best that rounding cannot close the gap and exp() gives 0.
        const double apart = std::ldexp((sums[c] - sums[best]) - 0x1p-40 * sums[c], int(E));
        if (!(apart - std::fabs(settled[c] - settled[best]) > 800.0)) return outside_range("x");
        scores.push_back(py_float(-DBL_MAX));
    }
    // Posteriors exactly 1 and 0.
    return naive_bayes_decide(classes, new_list(std::move(scores)), proved_floats());
}

// The posteriors from the training rows and then the query, row by row, as placed on the grid.
PyResult posteriors(const NaiveBayesData& data, const std::vector<double>& values) {
    const PyValue n = TRY(py_len(data.y));
    const ValueVec& query = data.x.list().items;
    const ValueVec& rows = data.X.list().items;
    const std::size_t d = query.size();
    const kernels::FloatGrid grid = kernels::float_grid(values);
    const long unit = 2 * grid.shift;
    // One score per class: log prior plus the Gaussian log density of every feature.
    // Each class's score apart from its squared gaps, and the gaps' parts: a query far beyond
    // the data has gaps whose squares leave the floats, and is decided from them below.
    std::vector<double> settled;
    struct Gap {
        mpz_class square;
        std::uint64_t n_c2;
        double variance;
    };
    std::vector<std::vector<Gap>> gaps;
    bool far = false;
    std::vector<std::vector<NaiveBayesFactor>> factors;
    double score_error = 0.0;  // the largest error of a class's score
    for (const PyValue& c : data.classes.list().items) {
        const std::vector<std::size_t> members = rows_of_class(data, c);
        const std::int64_t n_c = std::int64_t(members.size());
        const std::uint64_t n_c2 = std::uint64_t(n_c) * std::uint64_t(n_c);
        PyValue score = TRY(log_prior(members.size(), n));
        double class_error = std::fabs(score.float_value()) * 0x1p-52;
        std::vector<NaiveBayesFactor>& f = factors.emplace_back();
        f.push_back({mpq_class(mpz_class(n_c), mpz_class(std::int64_t(rows.size()))), 1.0});
        f.back().ratio.canonicalize();
        double prior_and_spreads = score.float_value();
        gaps.emplace_back();
        const std::vector<kernels::ColumnSums> sums = kernels::column_sums(grid, d, members);
        for (std::size_t j = 0; j < d; ++j) {
            // Mean and population variance exact, so close large values do not cancel:
            // var = (n_c S2 - S1^2) / n_c^2. The budget as the sums, the n_c deviations and
            // the two divisions and the test take it.
            TRY(kernels::take_steps(3 * std::uint64_t(n_c) + 3));
            const mpz_class spread = n_c * sums[j].squares - sums[j].values * sums[j].values;
            TRY(require(spread != 0, "a feature has zero variance within a class (the Gaussian likelihood is undefined)"));
            // A variance whose float is 0, subnormal or infinite (X spanning too many powers of
            // two, or x far off its scale) has no faithful logarithm: out of range, not a domain
            // error or a false tie.
            const double v = kernels::grid_quotient(spread, n_c2, unit);
            if (!(DBL_MIN <= v && std::isfinite(v)))
                return outside_range(kernels::blamed_input({{"X", data.X}, {"x", data.x}}));
            const PyValue vf = py_float(v);
            const PyValue two_pi = TRY(py_mul(py_int(2), py_float(kPi)));
            const PyValue a = TRY(py_mul(TRY(py_neg(py_float(0.5))), TRY(math_function("log", TRY(py_mul(two_pi, vf))))));
            // (x_j - mean)^2 = (n_c x_j - S1)^2 / n_c^2, charged as its subtraction.
            TRY(kernels::take_steps(1));
            const mpz_class gap = n_c * kernels::grid_value(grid, rows.size() * d + j) - sums[j].values;
            const PyValue gap_float = py_float(kernels::grid_quotient(gap * gap, n_c2, unit));
            const PyValue q = TRY(py_truediv(gap_float, TRY(py_mul(py_int(2), vf))));
            far = far || std::isinf(q.float_value());
            prior_and_spreads += a.float_value();
            // log of a variance rounded once, its product and the gap's quotient by it: a few
            // units of each part's last place.
            class_error += (std::fabs(a.float_value()) + std::fabs(q.float_value())) * 0x1p-50 + 0x1p-52;
            gaps.back().push_back({gap * gap, n_c2, v});
            mpq_class variance(spread, mpz_class(static_cast<unsigned long>(n_c2)));
            variance.canonicalize();
            mpq_class quadratic(gap * gap, 2 * spread);
            quadratic.canonicalize();
            f.push_back({variance, -0.5, -quadratic});
            score = TRY(py_iadd(score, TRY(py_sub(a, q))));
        }
        far = far || !std::isfinite(score.float_value());
        settled.push_back(prior_and_spreads);
        score_error = std::max(score_error, class_error + std::fabs(prior_and_spreads) * double(d + 1) * 0x1p-53);
    }
    if (far) return far_query_decision(data.classes, settled, gaps, unit);
    // Each score less the first class's, the squared-gap parts subtracted exactly: a query far
    // from the data has scores near -x^2 whose floats agree where their difference does not.
    std::vector<mpq_class> quadratic;
    for (const auto& row : gaps) {
        mpq_class q = 0;
        for (const auto& g : row) q += mpq_class(g.square) / (mpq_class(g.n_c2) * 2 * mpq_class(g.variance));
        quadratic.push_back(q);
    }
    ValueVec relative;
    std::vector<double> shifted;
    for (std::size_t c = 0; c < gaps.size(); ++c) {
        mpq_class apart = quadratic[c] - quadratic[0];
        if (unit >= 0)
            mpq_mul_2exp(apart.get_mpq_t(), apart.get_mpq_t(), mp_bitcnt_t(unit));
        else
            mpq_div_2exp(apart.get_mpq_t(), apart.get_mpq_t(), mp_bitcnt_t(-unit));
        const double gap = rational_to_double(apart.get_num(), apart.get_den());
        shifted.push_back((settled[c] - settled[0]) - gap);
        relative.push_back(py_float(shifted.back()));
    }
    // A posterior exp(s_c - m - L) moves relatively by the errors of two scores and by the
    // roundings of its argument, which grows as the posterior shrinks.
    const double top = *std::max_element(shifted.begin(), shifted.end());
    double reach = 0.0;
    for (double s : shifted) reach = std::max(reach, top - s);
    const double relative_error =
        2.0 * score_error + (reach + double(shifted.size()) + 8.0) * 0x1p-51 + std::fabs(top) * 0x1p-51;
    // Where that holds a midpoint the posterior is refined from the exact variances: per class the
    // prior n_c / n, per feature var^-1/2 and exp(-gap^2 / (2 var)). The factor (2 pi)^-1/2 of
    // every feature is common to all classes and left out; so is the grid's power of two, which
    // scales every variance of a feature alike (gap^2 / var = n_c^2 gap'^2 / spread is free of it).
    const std::string_view blamed = kernels::blamed_input({{"X", data.X}, {"x", data.x}});
    // Every posterior refined together, once, for whichever the writer asks first.
    std::optional<std::vector<std::optional<double>>> refined;
    const FloatBound bound{relative_error, 0.0, [&](std::size_t c) -> Result<double> {
                               if (!refined) refined = refined_posteriors(factors);
                               const std::vector<std::optional<double>>& p = *refined;
                               if (c >= p.size() || !p[c]) return outside_range(blamed);
                               return *p[c];
                           }};
    return naive_bayes_decide(data.classes, new_list(std::move(relative)), bound);
}

}  // namespace

PyResult ml_gaussian_naive_bayes(PyValue X, PyValue y, PyValue x) {
    // Checked data and the sorted classes.
    const NaiveBayesData data = TRY(naive_bayes_checks(X, y, x));
    const ValueVec& query = data.x.list().items;
    const ValueVec& rows = data.X.list().items;
    const std::size_t d = query.size();
    // The training rows and then the query as whole numbers on one grid.
    std::vector<double> values;
    values.reserve((rows.size() + 1) * d);
    for (const PyValue& row : rows)
        for (const PyValue& v : row.list().items) values.push_back(v.float_value());
    // Training values near 1e-300 or 1e300 have variances past the floats. One power of two on
    // every value shifts every class's log-score alike and leaves the posteriors, so such data
    // is brought near 1 first, when each value keeps its exact float; a query far off the
    // training values' scale is decided as far below.
    const int e = kernels::largest_exponent(values);
    const std::vector<double> as_given = values;
    for (const PyValue& v : query) values.push_back(v.float_value());
    if (std::abs(e) > 200) {
        bool exact = true;
        for (double v : values) exact = exact && std::ldexp(std::ldexp(v, -e), e) == v;
        if (exact)
            for (double& v : values) v = std::ldexp(v, -e);
    }
    PyResult decided = posteriors(data, values);
    if (decided) return decided;
    // Features of scales no one power of two holds (1e-150 beside 1e150): a power of two per
    // feature likewise shifts every class's score alike, so each is brought near 1 alone.
    std::vector<int> largest(d);
    for (std::size_t j = 0; j < d; ++j) {
        std::vector<double> column;
        for (std::size_t r = 0; r < rows.size(); ++r) column.push_back(as_given[r * d + j]);
        largest[j] = kernels::largest_exponent(column);
    }
    if (*std::ranges::max_element(largest) - *std::ranges::min_element(largest) <= 400) return decided;
    std::vector<double> per_feature = as_given;
    for (const PyValue& v : query) per_feature.push_back(v.float_value());
    for (std::size_t i = 0; i < per_feature.size(); ++i) {
        const int k = largest[i % d];
        if (std::ldexp(std::ldexp(per_feature[i], -k), k) != per_feature[i]) return decided;
        per_feature[i] = std::ldexp(per_feature[i], -k);
    }
    PyResult rescaled = posteriors(data, per_feature);
    return rescaled ? rescaled : decided;
}

}  // namespace dsml
