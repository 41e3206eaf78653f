// Sums of rational multiples of logarithms of positive rationals, sum w ln a: entropies,
// divergences and the information of count tables. A float form of one is within a stated
// bound of it; where that bound holds a 12-digit midpoint, the digit comes from the exact terms,
// enclosed at rising precision.
#pragma once

#include <gmpxx.h>
#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "kernels/log_form.h"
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

// The sum enclosed at prec bits. Each logarithm is log1p of argument - 1, formed exactly before
// its one outward rounding, so an argument near 1 keeps the digits of its small logarithm.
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

// A float form of one value within relative |x| + absolute of it, decided near a midpoint, or
// below the normal floats where that bound reaches them, from the enclosure of its exact value,
// which make forms only then (the exact terms cost more than the float form).
FloatBound decided_bound(double relative, double absolute, std::function<Enclosure()> make);

}  // namespace dsml::kernels
