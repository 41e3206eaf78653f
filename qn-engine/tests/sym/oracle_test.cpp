// Random constructions whose meaning and value were checked against SymPy when the table was
// made (oracle_cases.py, beside the table): the text must stay exactly as it was and the value
// within a relative 1e-15 of SymPy's.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/sym/evalf.h"
#include "qn/sym/text.h"
#include "form_reader.h"
#include "oracle_points.h"
#include "sym_build.h"

namespace qn {
namespace {

struct OracleCase {
    const char* form;  // (add a b ...), (mul ...), (pow b e), (div a b), (neg a), (sin a) ...
    const char* text;
    double value;
    const char* failure;  // "Domain" or "Undefined", else nullptr
};

const OracleCase kCases[] = {
#include "oracle_cases.inc"
};

TEST(SymOracle, TextAndValueAgreeWithTheTable) {
    ASSERT_GT(std::size(kCases), 100u);
    for (const OracleCase& c : kCases) {
        Expr e = symtest::FormReader(c.form).read();
        EXPECT_EQ(expr_to_text(e), c.text) << c.form;
        auto v = expr_evalf(e, symtest::oracle_point);
        if (c.failure) {
            std::string got = v.ok() ? "a value" : v.error() == EvalFailure::Domain ? "Domain" : "Undefined";
            EXPECT_EQ(got, c.failure) << c.form;
        } else {
            double tolerance = c.value == 0.0 ? 1e-15 : 1e-15 * std::fabs(c.value);
            EXPECT_NEAR(v.ok() ? v.value() : NAN, c.value, tolerance) << c.form;
        }
    }
}

}  // namespace
}  // namespace qn
