// SymPy's answers for differentiation, expansion, substitution, integration, the coefficients
// of polynomials with symbolic coefficients, N and sign
// (sym_oracle.inc, made by sym_oracle.py beside it), compared by value at several points.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/py/methods.h"
#include "qn/py/symbolic.h"
#include "qn/sym/evalf.h"
#include "qn/sym/text.h"
#include "sym/form_reader.h"

namespace qn {
namespace {

// One recorded operation. op decides how the rest is read: receiver is always a form for the
// reader, but want is a form, a decimal number or the word "complex" for N, an exact text for
// sign, and a list separated by semicolons for all_coeffs.
struct OracleRow {
    const char* op;
    const char* receiver;
    std::vector<const char*> args;
    const char* want;
};

const OracleRow kRows[] = {
#include "sym_oracle.inc"
};

Expr read(std::string_view form) { return symtest::FormReader(form).read(); }

// Points with every symbol positive and one with z negative, so that logarithms of a symbol
// are compared somewhere.
struct Point {
    double x, y, z, t;
};
const Point kPoints[] = {{0.625, 1.375, -0.875, 2.25}, {1.3, 0.7, 2.1, 0.4}, {0.35, 2.2, 0.9, 1.7}, {-0.45, 0.3, 1.2, 0.8}};

// Gives no value when the evaluation fails, so the caller can tell a missing value from a number.
// Only the four names of a Point are known.
std::optional<double> value_at(const Expr& e, const Point& p) {
    auto v = expr_evalf(e, [&](std::string_view n) -> std::optional<double> {
        if (n == "x") return p.x;
        if (n == "y") return p.y;
        if (n == "z") return p.z;
        if (n == "t") return p.t;
        return std::nullopt;
    });
    if (!v.ok()) return std::nullopt;
    return v.value();
}

// Equal values wherever SymPy's answer has one (an antiderivative may differ by a constant).
void expect_same_meaning(const Expr& ours, const Expr& theirs, bool up_to_constant, const std::string& what) {
    // Counts the points that were really compared. Points where SymPy's answer has no value are
    // skipped, and without the count a row skipped everywhere would pass.
    int compared = 0;
    std::optional<double> offset;
    for (const Point& p : kPoints) {
        auto b = value_at(theirs, p);
        if (!b) continue;
        auto a = value_at(ours, p);
        // ASSERT leaves only this function, so the test goes on with the next row.
        ASSERT_TRUE(a) << what << " has no value where SymPy's answer has " << *b;
        double d = *a - *b;
        // The first compared point fixes the constant and so agrees with itself. Only later points
        // test anything: x**2 against x**2 + 3 has d = -3 at each of them.
        if (up_to_constant && !offset) offset = d;
        double want = up_to_constant ? *offset : 0.0;
        // The tolerance is relative for large values and absolute below 1: 1e-9 at a value of
        // 1000, 1e-12 at 0.01.
        EXPECT_NEAR(d, want, 1e-12 * std::max(1.0, std::fabs(*b))) << what;
        ++compared;
    }
    EXPECT_GE(compared, 2) << what;
}

TEST(SymOracle, OperationsAgreeWithSymPy) {
    // Catches a table that was generated empty or cut short, which the loop would otherwise pass
    // without complaint.
    ASSERT_GT(std::size(kRows), 60u);
    for (const OracleRow& r : kRows) {
        const std::string op = r.op;
        const std::string what = op + " of " + r.receiver;
        PyValue receiver = expr_to_value(read(r.receiver));
        ValueVec args;
        if (op == "subs") {
            PairVec pairs;
            // The arguments lie flat as name, value, name, value: x, 2, y, 3 becomes the dict {x:
            // 2, y: 3}.
            for (std::size_t i = 0; i + 1 < r.args.size(); i += 2)
                pairs.emplace_back(expr_to_value(read(r.args[i])), expr_to_value(read(r.args[i + 1])));
            args.push_back(new_dict(std::move(pairs)));
        } else if (op == "definite") {
            ValueVec bounds;
            // The variable and both bounds go into one tuple, the form integrate() reads as a
            // definite integral.
            for (const char* a : r.args) bounds.push_back(expr_to_value(read(a)));
            args.push_back(new_tuple(std::move(bounds)));
        } else {
            for (std::string_view a : r.args)
                args.push_back(a[0] >= '0' && a[0] <= '9' ? py_int(std::stol(std::string(a))) : expr_to_value(read(a)));
        }
        if (op == "N") {
            PyResult got = sym_function("N", ValueVec{receiver});
            ASSERT_TRUE(got.ok()) << what;
            if (std::string_view(r.want) == "complex") {
                EXPECT_TRUE(got.value().is(Kind::Complex) && std::isnan(got.value().real())) << what;
            } else {
                double want = std::stod(r.want);
                // Relative to the wanted value, so a wanted 0 must be met exactly.
                EXPECT_NEAR(got.value().float_value(), want, 1e-15 * std::fabs(want)) << what;
            }
            continue;
        }
        if (op == "sign") {
            PyResult got = sym_function("sign", ValueVec{receiver});
            ASSERT_TRUE(got.ok()) << what;
            EXPECT_EQ(expr_to_text(expr_of(got.value())), r.want) << what;
            continue;
        }
        if (op == "all_coeffs") {
            PyValue poly = sym_function("Poly", ValueVec{receiver, args[0]}).value();
            PyResult got = call_method(poly, "all_coeffs", {});
            ASSERT_TRUE(got.ok()) << what;
            std::vector<std::string> want;
            // Splits at the semicolons: "a;1" gives "a" and "1". The last piece has no semicolon
            // after it and ends the loop once it is stored.
            for (std::string_view w = r.want;;) {
                std::size_t cut = w.find(';');
                want.emplace_back(w.substr(0, cut));
                if (cut == std::string_view::npos) break;
                w.remove_prefix(cut + 1);
            }
            const ValueVec& items = got.value().list().items;
            ASSERT_EQ(items.size(), want.size()) << what;
            for (std::size_t i = 0; i < items.size(); ++i)
                expect_same_meaning(expr_of(items[i]), read(want[i]), false, what + " coefficient " + std::to_string(i));
            continue;
        }
        // "definite" is a name of the table only; the runtime knows the method as integrate.
        const char* method = op == "definite" ? "integrate" : r.op;
        PyResult got = call_method(receiver, method, args);
        ASSERT_TRUE(got.ok()) << what << ": " << py_error_debug(got.error());
        const Expr& ours = expr_of(got.value());
        // Only an antiderivative may be off by a constant. A definite integral has to match in
        // value.
        expect_same_meaning(ours, read(r.want), op == "integrate", what + " = " + expr_to_text(ours));
    }
}

}  // namespace
}  // namespace qn
