// The prefix form of the oracle tables, (add a b ...), (mul ...), (pow b e), (div a b), (neg a),
// (sin a) ..., numbers as n or n/d, read and built through the canonical constructors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "qn/sym/expr.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn::symtest {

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

}  // namespace qn::symtest
