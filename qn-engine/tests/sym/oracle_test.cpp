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

// Reads the prefix form and builds it through the constructors, as the sampler did.
class FormReader {
public:
    explicit FormReader(std::string_view s) : s_(s) {}

    Expr read() {
        skip_spaces();
        if (s_[pos_] != '(') return atom(word());
        ++pos_;
        std::string head = word();
        std::vector<Expr> args;
        for (skip_spaces(); s_[pos_] != ')'; skip_spaces()) args.push_back(read());
        ++pos_;
        if (head == "add") return add_terms(args);
        if (head == "mul") return mul_factors(args);
        if (head == "pow") return make_pow(args[0], args[1]);
        if (head == "div") return expr_div(args[0], args[1]);
        if (head == "neg") return expr_neg(args[0]);
        for (int k = 0; k < kFuncKindCount; ++k)
            if (func_name(FuncKind(k)) == head) return make_func(FuncKind(k), args[0]);
        ADD_FAILURE() << "unknown head " << head;
        return Expr::nan();
    }

private:
    void skip_spaces() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    std::string word() {
        skip_spaces();
        std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != ')' && s_[pos_] != '(') ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    static Expr atom(const std::string& w) {
        if (w == "pi") return Expr::pi();
        if (w == "E") return Expr::e();
        if (w[0] == '-' || (w[0] >= '0' && w[0] <= '9')) return Expr::number(Rational(w));
        return Expr::symbol(w);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

TEST(SymOracle, TextAndValueAgreeWithTheTable) {
    ASSERT_GT(std::size(kCases), 100u);
    for (const OracleCase& c : kCases) {
        Expr e = FormReader(c.form).read();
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
