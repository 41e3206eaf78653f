#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/exact_entropy.h"
#include "kernels/log_sum.h"
#include "kernels/range_scaling.h"
#include "kernels/ratio_excess.h"
#include "kernels/step_budget.h"
#include "kernels/table_information.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// -sum of p ln p over the positive p, summed exactly: entropy_of_probabilities over floats,
// whose test per entry and product per positive entry the caller charges.
double entropy_in_nats(std::span<const double> ps, std::vector<double>& terms) {
    terms.clear();
    for (double p : ps)
        if (0.0 < p) terms.push_back(p * libm::log(p));
    return -fsum_of(terms);
}

// The exact sums of the rows (by_columns: of the columns) of the r x c cells.
std::vector<kernels::Dyadic> exact_sums(std::span<const double> cells, std::size_t r, std::size_t c, bool by_columns) {
    const std::size_t groups = by_columns ? c : r, members = by_columns ? r : c;
    std::vector<kernels::Dyadic> sums(groups);
    mpz_class scratch;
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t k = 0; k < members; ++k)
            kernels::add_to(sums[g], kernels::dyadic_of(by_columns ? cells[k * c + g] : cells[g * c + k]), 1, scratch);
    return sums;
}

// The entropy of the exact marginal over the table's exact total shown in the unit: each term's
// logarithm from the exact sum, never from a sum rounded to a float (which turns 1 - 1e-9 - 1e-17 into 1 - 1e-9).
double marginal_entropy(const std::vector<kernels::Dyadic>& sums, const mpq_class& total, std::optional<unsigned long> base) {
    std::vector<mpq_class> shares;
    shares.reserve(sums.size());
    for (const kernels::Dyadic& s : sums) shares.push_back(kernels::to_rational(s) / total);
    return kernels::entropy_of_shares(shares, base);
}

// H(Y | X) in nats for the r x c cells (rows X), or H(X | Y) with by_columns: sum of p ln(m / p)
// over the positive cells, m the cell's row (or column) sum, as p ln(1 + rest / p) with rest the
// other cells' exact sum rounded once. Every term is >= 0: H(X, Y) - H(X) of two nearly equal
// entropies would keep few digits of a small conditional entropy.
// Its steps: a test per cell, and per positive cell a quotient and a product (and a difference
// of logarithms where the quotient has no float).
double conditional_entropy_in_nats(std::span<const double> cells, std::size_t r, std::size_t c, bool by_columns,
                                   std::vector<double>& terms, std::uint64_t& steps) {
    steps += cells.size();
    terms.clear();
    const std::size_t groups = by_columns ? c : r, members = by_columns ? r : c;
    const std::vector<kernels::Dyadic> sums = exact_sums(cells, r, c, by_columns);
    kernels::Dyadic x, rest;
    mpz_class scratch;
    for (std::size_t g = 0; g < groups; ++g) {
        const auto at = [&](std::size_t k) { return by_columns ? cells[k * c + g] : cells[g * c + k]; };
        const kernels::Dyadic& sum = sums[g];
        for (std::size_t k = 0; k < members; ++k) {
            const double p = at(k);
            if (!(0.0 < p)) continue;
            kernels::set_dyadic(x, p);
            kernels::sum_of(rest, sum, x, -1, scratch);
            const double other = kernels::to_double(rest), ratio = other / p;
            // A ratio past the floats (p near the least subnormal): the logarithms apart.
            steps += std::isfinite(ratio) ? 2 : 3;
            terms.push_back(std::isfinite(ratio) ? p * libm::log1p(ratio)
                                                 : p * (libm::log(other) - libm::log(p)));
        }
    }
    return fsum_of(terms);
}

std::uint64_t positives(std::span<const double> xs) {
    return std::uint64_t(std::count_if(xs.begin(), xs.end(), [](double x) { return 0.0 < x; }));
}

}  // namespace

PyResult ml_joint_conditional_entropy(PyValue P, PyValue unit) {
    // A rectangular table of non-negative cells (judged before the sum) summing to 1.
    // The checked table holds floats only; its cells are read once, row by row.
    const PyValue table = TRY(check_matrix("P", P, 1, 1));
    const ValueVec& rows = table.list().items;
    const std::size_t r = rows.size();
    const std::size_t c = rows.front().list().items.size();
    std::vector<double> cells;
    cells.reserve(r * c);
    for (const PyValue& row : rows)
        for (const PyValue& x : row.list().items) cells.push_back(x.float_value());
    // Every cell is tested before the verdict.
    TRY(kernels::take_steps(cells.size()));
    const bool non_negative = std::all_of(cells.begin(), cells.end(), [](double x) { return 0.0 <= x; });
    TRY(require(non_negative, "joint probabilities must be >= 0"));
    TRY(kernels::take_steps(2));  // the gap to 1 and its test
    TRY(require(std::fabs(fsum_of(cells) - 1.0) <= 1e-9, "the joint probabilities must sum to 1"));
    // The marginals of X (rows) and Y (columns) rounded to floats: what the steps are counted
    // over and where a product of two underflows; the entropies use the exact sums.
    std::vector<double> px(r), py(c), column(r);
    for (std::size_t i = 0; i < r; ++i) px[i] = fsum_of(std::span<const double>(cells).subspan(i * c, c));
    for (std::size_t j = 0; j < c; ++j) {
        for (std::size_t i = 0; i < r; ++i) column[i] = cells[i * c + j];
        py[j] = fsum_of(column);
    }
    // The entropies in nats: a test per entry and a product per positive one.
    const PyValue u = TRY(nats_per_unit(unit));
    const std::uint64_t positive_cells = positives(cells);
    std::uint64_t steps = cells.size() + positive_cells + r + positives(px) + c + positives(py);
    std::vector<double> terms;
    terms.reserve(cells.size());
    const double h_xy_raw = entropy_in_nats(cells, terms);
    // The mutual information by its own sum (kernels::table_mutual_information), charged as the
    // runtime's sum over the positive cells: a test per cell, and per positive cell two products
    // and a quotient. Its quotients are taken over the exact margins, never over their float
    // product, which loses its digits or becomes 0 below the float range.
    steps += cells.size() + 3 * positive_cells;
    TRY(kernels::take_steps(steps));
    const kernels::TableInformation information = kernels::table_mutual_information(cells, r, c);
    // Each conditional entropy by its own sum.
    std::uint64_t conditional_steps = 0;
    const double h_y_given_x = conditional_entropy_in_nats(cells, r, c, false, terms, conditional_steps);
    const double h_x_given_y = conditional_entropy_in_nats(cells, r, c, true, terms, conditional_steps);
    TRY(kernels::take_steps(conditional_steps));
    // The marginal entropies from the exact row and column sums, in the unit's exact logarithm.
    const std::optional<unsigned long> base = value_eq(unit, new_str("bits"))   ? std::optional(2UL)
                                              : value_eq(unit, new_str("bans")) ? std::optional(10UL)
                                                                                : std::nullopt;
    // Every measure is that of the cells over their exact total S.
    using namespace kernels;
    const Total total = total_of(cells);
    const double h_x = marginal_entropy(exact_sums(cells, r, c, false), total.exact, base);
    const double h_y = marginal_entropy(exact_sums(cells, r, c, true), total.exact, base);
    TRY(kernels::take_steps(2));  // their divisions by the unit, as the runtime would count them
    // The float forms' bounds, from the smallest positive cell and the size of the joint
    // entropy's terms (each within a unit and a half of its last place, the conditional
    // entropies' within two and a half, every one >= 0); a subnormal term is within the least
    // subnormal; the joint entropy over S then as over_total bounds it, a conditional entropy
    // over S two roundings more. Near a midpoint the exact cells decide.
    double smallest = 1.0, size = 0.0;
    for (double cell : cells) {
        if (!(0.0 < cell)) continue;
        smallest = std::min(smallest, cell);
        size += std::fabs(cell * libm::log(cell));
    }
    // The exact forms: -sum p ln p over the cells, sum p ln(m / p) with m the cell's row (column)
    // sum for a conditional entropy (terms of one sign: -sum p ln p + sum m ln m of a small one
    // cancels to its digits), and sum p ln(p / (p_x p_y)) for the information.
    enum class Form { Joint, YGivenX, XGivenY, Information };
    const auto exact_form = [&cells, r, c, &total](Form form) {
        return [&cells, r, c, form, &total] {
            const std::vector<Dyadic> rows = exact_sums(cells, r, c, false), cols = exact_sums(cells, r, c, true);
            LogSum out;
            for (std::size_t i = 0; i < r; ++i)
                for (std::size_t j = 0; j < c; ++j) {
                    const double cell = cells[i * c + j];
                    if (!(0.0 < cell)) continue;
                    const mpq_class p = mpq_class(cell) / total.exact;
                    if (form == Form::Information)
                        out.push_back({p, p * total.exact * total.exact / (to_rational(rows[i]) * to_rational(cols[j]))});
                    else if (form == Form::Joint) out.push_back({-p, p});
                    else out.push_back({p, to_rational(form == Form::YGivenX ? rows[i] : cols[j]) / mpq_class(cell)});
                }
            return out;
        };
    };
    const std::optional<unsigned long> in_base = unit_base(unit);
    const double divided = in_base ? 0x1p-53 + kInUnitError : 0.0, unit_size = TRY(to_f64(u));
    const double subnormal = 2 * DBL_TRUE_MIN * double(cells.size()) / unit_size;
    // A subnormal cell's share carries its rounding into a term of a logarithm up to 745.
    const double information_subnormal = 750 * subnormal;
    // The same sums in floats first (kernels::FloatLogSum), every weight a cell over the total:
    // ln(S / p), ln(m / p) and ln(p S / (m_x m_y)) for the cell p, its row or column sum m and the
    // total S, each a float rounded once, with the exact differences near 1.
    const auto float_form = [&cells, r, c, in_base](Form form) -> std::optional<double> {
        const qn::libm::NearestRounding nearest;
        const std::vector<Dyadic> rows = exact_sums(cells, r, c, false), cols = exact_sums(cells, r, c, true);
        Dyadic exact_total, x, excess, product;
        mpz_class scratch;
        for (const Dyadic& sum : rows) add_to(exact_total, sum, 1, scratch);
        std::vector<double> row_floats, column_floats;
        for (const Dyadic& sum : rows) row_floats.push_back(to_double(sum));
        for (const Dyadic& sum : cols) column_floats.push_back(to_double(sum));
        const double S = to_double(exact_total);
        FloatLogSum out;
        for (std::size_t i = 0; i < r; ++i)
            for (std::size_t j = 0; j < c; ++j) {
                const double cell = cells[i * c + j];
                if (!(0.0 < cell)) continue;
                if (!(cell >= DBL_MIN)) return std::nullopt;  // a subnormal cell's quotients lose its digits
                set_dyadic(x, cell);
                // (over - cell) / cell exactly, rounded thrice.
                const auto above = [&](const Dyadic& over) {
                    sum_of(excess, over, x, -1, scratch);
                    return excess.m == 0 ? 0.0 : normal_or_nan(to_double(excess)) / cell;
                };
                switch (form) {
                    case Form::Joint: out.add(cell, S / cell, [&] { return above(exact_total); }); break;
                    case Form::YGivenX: out.add(cell, row_floats[i] / cell, [&] { return above(rows[i]); }); break;
                    case Form::XGivenY: out.add(cell, column_floats[j] / cell, [&] { return above(cols[j]); }); break;
                    case Form::Information:
                        // Six roundings; the excess (p S - m_x m_y) / (m_x m_y) five.
                        out.add(cell, normal_or_nan(cell / row_floats[i]) * normal_or_nan(S / column_floats[j]), [&] {
                            product_of(product, x, exact_total);
                            Dyadic rc;
                            product_of(rc, rows[i], cols[j]);
                            add_to(product, rc, -1, scratch);
                            if (product.m == 0) return 0.0;
                            return normal_or_nan(normal_or_nan(to_double(product)) / row_floats[i]) / column_floats[j];
                        });
                        break;
                }
            }
        return out.decided(S, in_base);
    };
    auto bound = [&](double relative, double absolute, Form form) {
        return decided_bound(relative + divided, absolute,
                             enclosure_of(exact_form(form), [in_base](const Interval& v, mpfr_prec_t) { return in_unit(v, in_base); }),
                             [float_form, form] { return float_form(form); });
    };
    const double conditional = 8 * 0x1p-53, information_error = ratio_excess_sum_error_of_log(libm::log(1.02) - libm::log(smallest));
    const Bounded h_xy = over_total({h_xy_raw, 0x1p-52 * size * 1.01 + std::fabs(h_xy_raw) * 0x1p-53}, total);
    const FloatBounds bounds{
        {"H_XY", bound(0.0, h_xy.error / unit_size + subnormal, Form::Joint)},
        {"H_X", proved_floats()},
        {"H_Y", proved_floats()},
        {"H_Y_given_X", bound(conditional, subnormal, Form::YGivenX)},
        {"H_X_given_Y", bound(conditional, subnormal, Form::XGivenY)},
        {"mutual_information", bound(information_error, information_subnormal, Form::Information)},
    };
    // Below the normal floats a value is 0 exactly where the cells say so (one occupied cell,
    // row or column; at most one in every row or column; independent cells), and else marked as
    // proved there (the least subnormal), so the reply says it shows 0. Where a float form's
    // error reaches the normal floats the exact cells decide.
    std::vector<std::size_t> in_row(r), in_column(c);
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j)
            if (0.0 < cells[i * c + j]) ++in_row[i], ++in_column[j];
    const auto occupied = [](const std::vector<std::size_t>& counts) {
        return std::size_t(std::count_if(counts.begin(), counts.end(), [](std::size_t n) { return n > 0; }));
    };
    const auto shared = [](const std::vector<std::size_t>& counts) {
        return std::any_of(counts.begin(), counts.end(), [](std::size_t n) { return n > 1; });
    };
    const auto in_unit_of = [&u](double nats) -> Result<double> { return to_f64(TRY(py_truediv(py_float(nats), u))); };
    // The others in nats, divided once. A positive value below the normal floats is shown as
    // the least subnormal, a 0 as 0.
    const auto at = [](double v, bool positive) { return positive ? kernels::marked_if_below(v, 1) : 0.0; };
    const double values[] = {at(TRY(in_unit_of(h_xy.value)), positive_cells > 1), at(h_x, occupied(in_row) > 1),
                             at(h_y, occupied(in_column) > 1), at(TRY(in_unit_of(h_y_given_x / total.sum)), shared(in_row)),
                             at(TRY(in_unit_of(h_x_given_y / total.sum)), shared(in_column)),
                             at(TRY(in_unit_of(information.value)), !information.independent)};
    // Nothing normal: the joint entropy, the largest of them, is named by its exact size.
    if (std::optional<PyError> e = kernels::none_normal({values}, "H_XY", [&] {
            // Enough bits to hold a cell near the least subnormal beside 1.
            return decimal_magnitude(in_unit(enclose(exact_form(Form::Joint)(), 2048), in_base).hi());
        }))
        return *std::move(e);
    return tidy_result(named_results({
        {"H_XY", py_float(values[0])},
        {"H_X", py_float(values[1])},
        {"H_Y", py_float(values[2])},
        {"H_Y_given_X", py_float(values[3])},
        {"H_X_given_Y", py_float(values[4])},
        {"mutual_information", py_float(values[5])},
    }), bounds);
}

}  // namespace dsml
