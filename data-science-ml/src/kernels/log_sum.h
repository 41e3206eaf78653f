// Sums of rational multiples of logarithms of positive rationals, sum w ln a: entropies,
// divergences and the information of count tables. A float form of one is within a stated
// bound of it; where that bound holds a 12-digit midpoint, the digit comes from the exact terms,
// enclosed at rising precision.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_form.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// Relative error bounds of the float forms: an entropy of whole counts (entropy_of_count_shares:
// each term within 8 units of its last place, all of one sign, and the sum's rounding), and a
// division by a unit's float logarithm (within a unit of its last place) with its rounding.
inline constexpr double kCountEntropyError = 0x1p-49;
inline constexpr double kInUnitError = 3 * 0x1p-53;

// weight ln argument, argument > 0.
struct LogTerm {
    mpq_class weight, argument;
};
using LogSum = std::vector<LogTerm>;

// The sum enclosed at prec bits. Each logarithm from half up is log1p of argument - 1, formed
// exactly before its one outward rounding, so an argument near 1 keeps the digits of its small
// logarithm; below, that of the argument rounded outward.
Interval enclose(const LogSum& sum, mpfr_prec_t prec);
// ln k, k >= 1.
Interval enclosed_log(unsigned long k, mpfr_prec_t prec);
Interval sum(const Interval& a, const Interval& b);
// a r for a rational r.
Interval scaled(const Interval& a, const mpq_class& r);
// exp(a).
Interval exponential(const Interval& a);
// a / ln(base) where there is a base.
Interval in_unit(const Interval& a, std::optional<unsigned long> base);

// weight times the entropy in nats of whole counts (zeros skipped) with total n:
// ln n - (1 / n) sum c ln c.
void add_count_entropy(LogSum& out, std::span<const std::int64_t> counts, const mpq_class& weight = 1);

// out += weight s.
void add_sum(LogSum& out, const LogSum& s, const mpq_class& weight);

// The entropies in nats of two labellings (the rows and the columns of their table) and of
// their pairs (its cells), and what follows from them.
struct TableEntropies {
    LogSum first, second, joint;
    LogSum mutual_information() const;
    // H(second | first): the second labelling's entropy within each label of the first, weighted.
    LogSum second_given_first() const;
};
// From a tabulated table; its margins take their steps.
qn::Result<TableEntropies> table_entropies(const LabelTable& table);

// An enclosure of a value formed from a table's entropies.
using TableEnclosure = std::function<Interval(const TableEntropies&, mpfr_prec_t)>;
// The enclosure of one sum of them.
TableEnclosure enclosed(LogSum (*form)(const TableEntropies&));
// A float form within relative |x| of a value of the table, in base's unit (nothing: nats),
// decided near a midpoint from the table's exact counts, read then; their failure refuses.
FloatBound decided_table_bound(double relative, const LabelTable& table, TableEnclosure enclose,
                               std::optional<unsigned long> base);

// The logarithm base of an information unit: 2 for "bits", 10 for "bans", nothing for nats.
std::optional<unsigned long> unit_base(const qn::PyValue& unit);

// A distribution's exact total S, by which its entries are normalised before any measure:
// entries read as doubles (0.9 and 0.1 sum to 1 + 2.8e-17), or accepted within 1e-9 of 1, leave
// the simplex otherwise. The float of S and that of S - 1, each rounded once, and S itself.
struct Total {
    double sum = 1.0, excess = 0.0;
    mpq_class exact = 1;
};
Total total_of(std::span<const double> entries);

// A float form of a value and a bound on its error.
struct Bounded {
    double value = 0.0, error = 0.0;
};
// h / S + ln T / unit: -sum p ln q over entries p summing to S and q summing to T, as that of
// the entries over their totals, from h within its error (in the unit whose logarithm is unit).
Bounded over_totals(Bounded h, const Total& weights, const Total& arguments, double unit = 1.0);
// -sum p ln p over entries summing to S as that of the entries over S: h / S + ln S.
inline Bounded over_total(Bounded h, const Total& total) { return over_totals(h, total, total); }

// An enclosure of one value at a given precision.
using Enclosure = std::function<Interval(mpfr_prec_t)>;

// The float of the 12-digit decimal that every point of the enclosure rounds to, at 128, 256,
// ... bits; past the cap (only a value on a midpoint itself gets there) that of its midpoint.
double decided_twelve_digits(const Enclosure& enclose);

// The enclosure of finish(the sum of terms()) (nothing: the sum itself), the terms formed
// when it is first asked for.
using Finish = std::function<Interval(const Interval&, mpfr_prec_t)>;
std::function<Enclosure()> enclosure_of(std::function<LogSum()> terms, Finish finish = {});

// x where it is a normal float, else NaN, which fails what it reaches.
inline double normal_or_nan(double x) { return std::fabs(x) >= DBL_MIN && std::fabs(x) <= DBL_MAX ? x : NAN; }

// The cheap first try at a sum (1 / S) sum c ln a, c >= 0 floats: each logarithm in floats within
// a relative 2^-49 of itself, each term within 2^-48 of its size. Where that bound decides the
// 12 digits no exact term is formed; a sum whose terms cancel far is left to them.
class FloatLogSum {
public:
    // c ln a for a (a float of the argument within a relative 2^-50, under round-to-nearest);
    // near 1 from excess(), argument - 1 within the same (0 only where it is 0). A float past the
    // normal range (NaN) fails the sum.
    template <class Excess>
    void add(double c, double a, Excess&& excess) {
        if (failed_ || c == 0.0) return;
        double L = 0.0;
        if (!(std::fabs(a) >= DBL_MIN && a <= DBL_MAX)) failed_ = true;
        else if (a <= 0.49 || a >= 2.01) L = qn::libm::log(a);  // |ln a| > 0.7: a's error moves it 1.5 times
        else if (const double x = excess(); x != 0.0) {
            // log1p moves with x by at most 1.5 times its relative error for x in (-0.51, 1.01).
            if (std::isnan(normal_or_nan(x))) failed_ = true;
            else L = qn::libm::log1p(x);
        }
        const double t = c * L;
        if (t != 0.0 && std::isnan(normal_or_nan(t))) failed_ = true;
        terms_.push_back(t);
        size_ += std::fabs(t);
    }
    // The float of the 12-digit decimal every point within the bound rounds to, the sum over the
    // total (a float within 2^-53 of the exact one) in base's unit; nothing where a midpoint is
    // within it, the value is not a normal float, or the sum failed.
    std::optional<double> decided(double total, std::optional<unsigned long> base) const;

private:
    std::vector<double> terms_;
    double size_ = 0.0;
    bool failed_ = false;
};

// A float form of one value within relative |x| + absolute of it, decided near a midpoint, or
// below the normal floats where that bound reaches them, from first() where that decides it
// and else from the enclosure of its exact value, which make forms only then (the exact terms
// cost more than the float form).
FloatBound decided_bound(double relative, double absolute, std::function<Enclosure()> make,
                         std::function<std::optional<double>()> first = {});

}  // namespace dsml::kernels
