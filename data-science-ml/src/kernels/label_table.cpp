#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <span>

#include "dsml/kernels/classification.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/statistics.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/exact_entropy.h"
#include "kernels/step_budget.h"
#include "list_ops.h"
#include "qn/libm/qn_libm.h"
#include "ratio_excess.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// Below this length every product of two counts stays under 2^53, so a quotient of counts
// is one correctly rounded double division, as the runtime's int / int is.
constexpr std::size_t kMaxCountedLength = std::size_t(1) << 26;

double quotient(std::int64_t a, std::int64_t b) { return double(a) / double(b); }

// The labels of a list of plain ints, or nothing.
std::optional<std::vector<std::int64_t>> plain_ints(const PyValue& labels) {
    if (!labels.is(Kind::List)) return std::nullopt;
    const ValueVec& items = labels.list().items;
    std::vector<std::int64_t> out;
    out.reserve(items.size());
    for (const PyValue& x : items) {
        if (!x.is(Kind::Int)) return std::nullopt;
        out.push_back(x.int_value());
    }
    return out;
}

// Each label as the position of its value among the distinct values, ascending.
std::vector<std::uint32_t> ascending_codes(const std::vector<std::int64_t>& labels, std::size_t& distinct) {
    std::vector<std::int64_t> values = labels;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    distinct = values.size();
    std::vector<std::uint32_t> codes;
    codes.reserve(labels.size());
    for (std::int64_t x : labels)
        codes.push_back(std::uint32_t(std::lower_bound(values.begin(), values.end(), x) - values.begin()));
    return codes;
}

std::optional<LabelTable::Counts> count_pairs(const PyValue& a, const PyValue& b) {
    const auto xs = plain_ints(a);
    if (!xs) return std::nullopt;
    const auto ys = plain_ints(b);
    if (!ys || ys->size() != xs->size() || xs->empty() || xs->size() >= kMaxCountedLength) return std::nullopt;
    LabelTable::Counts t;
    t.n = std::int64_t(xs->size());
    const std::vector<std::uint32_t> row = ascending_codes(*xs, t.rows);
    const std::vector<std::uint32_t> col = ascending_codes(*ys, t.cols);
    t.cells.assign(t.rows * t.cols, 0);
    t.row_sums.assign(t.rows, 0);
    t.col_sums.assign(t.cols, 0);
    for (std::size_t k = 0; k < row.size(); ++k) {
        const std::uint32_t i = row[k], j = col[k];
        const std::uint32_t cell = std::uint32_t(i * t.cols + j);
        if (t.row_sums[i]++ == 0) t.rows_seen.push_back(i);
        if (t.col_sums[j]++ == 0) t.cols_seen.push_back(j);
        if (t.cells[cell]++ == 0) t.cells_seen.push_back(cell);
    }
    return t;
}

// entropy_of_counts of counts already read, its steps charged by the caller.
double entropy_of(std::span<const std::int64_t> counts) {
    thread_local std::vector<mpz_class> whole;
    whole.clear();
    for (std::int64_t c : counts) whole.emplace_back(static_cast<long>(c));
    return kernels::entropy_of_count_shares(whole, std::nullopt);
}

PyResult counted_entropy(std::span<const std::int64_t> counts) {
    TRY(kernels::take_steps(kEntropyStepsPerCount * counts.size()));
    return py_float(entropy_of(counts));
}

// The counts of a margin in order of first occurrence.
std::vector<std::int64_t> in_seen_order(const std::vector<std::int64_t>& sums, const std::vector<std::uint32_t>& seen) {
    std::vector<std::int64_t> out;
    out.reserve(seen.size());
    for (std::uint32_t i : seen) out.push_back(sums[i]);
    return out;
}

// The positive counts of each row in order of first occurrence.
std::vector<std::vector<std::int64_t>> row_counts_in_seen_order(const LabelTable::Counts& t) {
    std::vector<std::vector<std::int64_t>> out(t.rows);
    for (std::uint32_t cell : t.cells_seen) out[cell / t.cols].push_back(t.cells[cell]);
    return out;
}

PyValue int_list(const std::vector<std::int64_t>& xs) {
    ValueVec out;
    out.reserve(xs.size());
    for (std::int64_t x : xs) out.push_back(py_int(x));
    return new_list(std::move(out));
}

std::int64_t pairs_among(std::int64_t m) { return m * (m - 1) / 2; }

}  // namespace

LabelTable::LabelTable(const PyValue& a, const PyValue& b) : a_(a), b_(b), counts_(count_pairs(a, b)) {}

Status LabelTable::tabulate() {
    if (counts_) return kernels::take_steps(std::uint64_t(counts_->n));  // one counted += per pair
    table_ = TRY(contingency_table(a_, b_));
    return {};
}

PyResult LabelTable::mutual_information() const {
    if (!counts_) return mutual_information_of_table(table_, TRY(py_len(a_)));
    const Counts& t = *counts_;
    // The margins' sums, a test per cell, n^2, per positive cell three products, a sum, a
    // difference and two quotients, and the empty cells' difference and quotient.
    TRY(kernels::take_steps(3 * t.rows * t.cols + 7 * t.cells_seen.size() + 3));
    // sum p ln(p / q) over the cells, p = cell / n and q = a_i b_j / n^2, as sum q e(d) with
    // d = p / q - 1 and the ratio excess e: sum p - q is 0, and every term is >= 0, so near
    // independence the sum keeps the digits that terms of both signs would cancel. An empty
    // cell's term is q; theirs together is 1 less the occupied cells' q, in whole numbers.
    thread_local std::vector<double> terms;
    terms.clear();
    const std::int64_t all = t.n * t.n;
    std::int64_t occupied = 0;
    for (std::size_t i = 0; i < t.rows; ++i) {
        for (std::size_t j = 0; j < t.cols; ++j) {
            const std::int64_t cell = t.cells[i * t.cols + j];
            if (cell <= 0) continue;
            const std::int64_t independent = t.row_sums[i] * t.col_sums[j];
            occupied += independent;
            terms.push_back(quotient(independent, all) * kernels::ratio_excess(quotient(t.n * cell - independent, independent)));
        }
    }
    terms.push_back(quotient(all - occupied, all));
    return py_float(fsum_of(terms));
}

Result<TableMargins> LabelTable::margins() const {
    if (!counts_) return table_margins(table_);
    const Counts& t = *counts_;
    TRY(kernels::take_steps(2 * t.rows * t.cols));  // each cell added into its row and its column
    return TableMargins{int_list(t.row_sums), int_list(t.col_sums)};
}

Result<std::vector<std::int64_t>> LabelTable::occupied_cells() const {
    std::vector<std::int64_t> out;
    if (counts_) {
        for (std::int64_t cell : counts_->cells)
            if (cell > 0) out.push_back(cell);
        return out;
    }
    for (const PyValue& row : TRY(iterate(table_)))
        for (const PyValue& cell : TRY(iterate(row)))
            if (const std::int64_t c = TRY(to_i64(cell)); c > 0) out.push_back(c);
    return out;
}

Result<PairCounts> LabelTable::pair_counts() const {
    if (!counts_) return pair_counts_of_table(table_, TRY(py_len(a_)));
    const Counts& t = *counts_;
    // C(m, 2) is a product and a difference; the cells' pairs are summed, then the margins are
    // summed from the cells and their pairs summed, and the pairs of all samples last.
    TRY(kernels::take_steps(5 * t.rows * t.cols + 3 * t.rows + 3 * t.cols + 2));
    std::int64_t both = 0, first = 0, second = 0;
    for (std::int64_t cell : t.cells) both += pairs_among(cell);
    for (std::int64_t m : t.row_sums) first += pairs_among(m);
    for (std::int64_t m : t.col_sums) second += pairs_among(m);
    return PairCounts{py_int(both), py_int(first), py_int(second), py_int(pairs_among(t.n))};
}

PyResult LabelTable::first_entropy() const {
    if (!counts_) return label_entropy(a_);
    return counted_entropy(in_seen_order(counts_->row_sums, counts_->rows_seen));
}

PyResult LabelTable::second_entropy() const {
    if (!counts_) return label_entropy(b_);
    return counted_entropy(in_seen_order(counts_->col_sums, counts_->cols_seen));
}

Result<std::int64_t> LabelTable::first_classes() const {
    if (!counts_) return TRY(py_len(TRY(py_set(a_)))).int_value();
    return std::int64_t(counts_->rows);
}

PyResult LabelTable::branch_entropy() const {
    if (!counts_) {
        const PyValue n = TRY(py_len(b_));
        ValueVec terms;
        for (const PyValue& v : TRY(iterate(TRY(sorted_classes(a_))))) {
            const PyValue branch = TRY(labels_in_group(b_, a_, v));
            const PyValue w = TRY(py_truediv(TRY(py_len(branch)), n));
            terms.push_back(TRY(py_mul(w, TRY(label_entropy(branch)))));
        }
        return py_fsum(new_list(std::move(terms)));
    }
    const Counts& t = *counts_;
    // Per branch its share, its entropy and the product.
    TRY(kernels::take_steps(2 * t.rows + kEntropyStepsPerCount * t.cells_seen.size()));
    const auto branches = row_counts_in_seen_order(t);
    std::vector<double> terms;
    terms.reserve(t.rows);
    for (std::size_t i = 0; i < t.rows; ++i)
        terms.push_back(quotient(t.row_sums[i], t.n) * entropy_of(branches[i]));
    return py_float(fsum_of(terms));
}

PyResult LabelTable::second_gini() const {
    if (!counts_) {
        const std::array<PyValue, 1> args{b_};
        return py_call(gini_of_labels(), args);
    }
    const Counts& t = *counts_;
    TRY(kernels::take_steps(t.cols + 1));  // the sum of the squared shares, and 1 - it
    // 1 - sum (c / n)^2 = (n^2 - sum c^2) / n^2
    mpz_class squares = 0;
    for (std::int64_t c : t.col_sums) squares += mpz_class(c) * c;
    const mpz_class n2 = mpz_class(t.n) * t.n;
    return kernels::exact_ratio(n2 - squares, n2);
}

PyResult LabelTable::branch_gini() const {
    if (!counts_) {
        const PyValue n = TRY(py_len(b_));
        const PyValue gini = gini_of_labels();
        ValueVec terms;
        for (const PyValue& v : TRY(iterate(TRY(py_set(a_))))) {
            const PyValue w = TRY(kernels::fraction_of(TRY(count_of(a_, v)), n));
            const std::array<PyValue, 1> branch{TRY(labels_in_group(b_, a_, v))};
            terms.push_back(TRY(py_mul(w, TRY(py_call(gini, branch)))));
        }
        return py_sum(new_list(std::move(terms)));
    }
    const Counts& t = *counts_;
    // Per branch the sum of its squared shares, 1 - it and the weighting; then the sum.
    TRY(kernels::take_steps(t.cells_seen.size() + 3 * t.rows));
    // m / n (1 - sum (c / m)^2) = (m^2 - sum c^2) / (n m)
    mpq_class total = 0;
    for (std::size_t i = 0; i < t.rows; ++i) {
        mpz_class squares = 0;
        for (std::size_t j = 0; j < t.cols; ++j) {
            const std::int64_t c = t.cells[i * t.cols + j];
            squares += mpz_class(c) * c;
        }
        const mpz_class m = t.row_sums[i];
        mpq_class term(m * m - squares, mpz_class(t.n) * m);
        term.canonicalize();
        total += term;
    }
    return new_fraction(std::move(total));
}

}  // namespace dsml
