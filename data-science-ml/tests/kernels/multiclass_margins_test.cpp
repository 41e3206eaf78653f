// The multi-class hinge sums in 128-bit words against the same sums kept in GMP: the same
// exact values, the same refusal and the same steps drawn, also when a limit cuts them short.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "kernels/multiclass_margins.h"
#include "kernels/scaled_rows.h"
#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"

namespace dsml {
namespace {

using namespace test;

struct Drawn {
    std::string text;
    std::uint64_t steps;
};

// The two sums as exact values and the steps drawn, or the error; `limit` steps when given.
Drawn margins(const PyValue& labels, const PyValue& rows, bool words, std::uint64_t limit = 0) {
    const std::uint64_t before = qn::step_count();
    if (limit > 0) qn::set_step_limit(before + limit);
    const auto r = kernels::multiclass_margin_sums(labels, rows, words);
    const std::uint64_t steps = qn::step_count() - before;
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    if (!r) return {qn::py_error_debug(r.error()), steps};
    const PyValue cs = kernels::scaled_value(r.value().crammer_singer, r.value().unit);
    const PyValue ww = kernels::scaled_value(r.value().weston_watkins, r.value().unit);
    return {result_text(T({cs, ww})), steps};
}

// n rows of K scores from a fixed sequence: whole steps of `step` around zero, so that ties
// and clipped terms are frequent.
PyValue score_rows(std::size_t n, std::size_t K, double step) {
    qn::ValueVec rows;
    std::uint64_t s = 88172645463325252ull;
    for (std::size_t i = 0; i < n; ++i) {
        qn::ValueVec row;
        for (std::size_t j = 0; j < K; ++j) {
            s ^= s << 13, s ^= s >> 7, s ^= s << 17;
            row.push_back(F(double(int(s % 9) - 4) * step));
        }
        rows.push_back(qn::new_list(std::move(row)));
    }
    return qn::new_list(std::move(rows));
}

PyValue labels_below(std::size_t n, std::size_t K) {
    qn::ValueVec ys;
    for (std::size_t i = 0; i < n; ++i) ys.push_back(I(std::int64_t((i * 7) % K)));
    return qn::new_list(std::move(ys));
}

TEST(MulticlassMargins, WordsAndGmpAgree) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    const std::string column = value_error_text("every label must be a column index of D (0 to K-1)");
    const struct {
        const char* what;
        PyValue labels, rows;
        std::string want;  // the exact sums, or the refusal
    } cases[] = {
        {"binary fractions", Il({0, 1, 2}), Fm({{1.25, 0.5, -0.5}, {0.25, 0.75, 1.0}, {-0.25, 0.125, 2.0}}),
         "tuple (Fraction(3, 2), Fraction(2, 1))"},
        {"ties for the best other score", Il({0, 2}), Fm({{0, 1, 1}, {2, 2, 2}}), "tuple (Fraction(3, 1), Fraction(6, 1))"},
        {"all zeros", Il({1}), Fm({{0, 0, 0}}), "tuple (Fraction(1, 1), Fraction(2, 1))"},
        {"negative zeros", Il({1}), Fm({{-0.0, -0.0, 0.0}}), "tuple (Fraction(1, 1), Fraction(2, 1))"},
        {"exactly on the margin", Il({1}), Fm({{0.25, 1.25, -3}}), "tuple (Fraction(0, 1), Fraction(0, 1))"},
        {"whole scores above 1", Il({0}), Fm({{1024, 3072, 1e15}}),
         "tuple (Fraction(999999999998977, 1), Fraction(1000000000001026, 1))"},
        {"huge scores", Il({0}), Fm({{0, huge, 1}}), ""},
        {"a subnormal score", Il({0}), Fm({{tiny, 0, -tiny}}), ""},
        {"huge and subnormal together", Il({2, 0}), Fm({{tiny, huge, 1}, {-huge, 0.5, tiny}}), ""},
        {"label K", Il({0, 3}), Fm({{1, 2, 3}, {1, 2, 3}}), column},
        {"label -1 first", Il({-1, 0}), Fm({{1, 2, 3}, {1, 2, 3}}), column},
        {"many samples", labels_below(400, 37), score_rows(400, 37, 0.125), ""},
        {"many samples in tenths", labels_below(300, 11), score_rows(300, 11, 0.1), ""},
    };
    for (const auto& c : cases) {
        const Drawn words = margins(c.labels, c.rows, true);
        const Drawn gmp = margins(c.labels, c.rows, false);
        if (!c.want.empty()) {
            EXPECT_EQ(gmp.text, c.want) << c.what;
        }
        EXPECT_EQ(words.text, gmp.text) << c.what;
        EXPECT_EQ(words.steps, gmp.steps) << c.what;
        // Cut short: the same limit stops both at the same point with the same error.
        for (const std::uint64_t limit : {std::uint64_t(1), gmp.steps / 2, gmp.steps - 1}) {
            if (limit == 0) continue;
            const Drawn w = margins(c.labels, c.rows, true, limit);
            const Drawn g = margins(c.labels, c.rows, false, limit);
            EXPECT_EQ(w.text, g.text) << c.what << " limit " << limit;
            EXPECT_EQ(w.steps, g.steps) << c.what << " limit " << limit;
        }
    }
}

}  // namespace
}  // namespace dsml
