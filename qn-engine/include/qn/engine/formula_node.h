// Expression trees of the model distribution: closed forms, residuals, output expressions,
// conditions and equations, read once from JSON and then only evaluated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qn/json/json.h"
#include "qn/py/error.h"

namespace qn {

// The code is part of the data model: 14 and 15 are the two real branches of LambertW.
enum class FormulaFunc : std::uint8_t {
    Sin = 0,
    Cos = 1,
    Tan = 2,
    Asin = 3,
    Acos = 4,
    Atan = 5,
    Exp = 6,
    Expm1 = 7,
    Log = 8,
    Log1p = 9,
    Abs = 10,
    Sinh = 11,
    Cosh = 12,
    Tanh = 13,
    LambertW0 = 14,
    LambertWm1 = 15,
};

// The name by which the distribution writes the function ("LambertW" for both branches).
std::string_view formula_func_name(FormulaFunc f);

struct FormulaNode {
    enum class Kind : std::uint8_t { Num, Rational, Complex, Symbol, Sum, Product, Power, Function };

    static FormulaNode num(double v);
    // Kept apart from Num so that the exponents 1/3 and -1/3 stay recognisable.
    static FormulaNode rational(double numerator, double denominator);
    static FormulaNode complex(double re, double im);
    static FormulaNode symbol(std::string name);
    static FormulaNode sum(std::vector<FormulaNode> terms);
    static FormulaNode product(std::vector<FormulaNode> factors);
    static FormulaNode power(FormulaNode base, FormulaNode exponent);
    // Only the first argument is evaluated; a LambertW branch node rides along as the second.
    static FormulaNode function(FormulaFunc f, std::vector<FormulaNode> args);

    Kind kind() const { return kind_; }
    double value() const { return x_; }        // Num
    double numerator() const { return x_; }    // Rational
    double denominator() const { return y_; }  // Rational
    double re() const { return x_; }           // Complex
    double im() const { return y_; }           // Complex
    const std::string& name() const { return name_; }  // Symbol
    FormulaFunc func() const { return func_; }          // Function
    // Terms of a Sum, factors of a Product, arguments of a Function, {base, exponent} of a Power.
    const std::vector<FormulaNode>& children() const { return children_; }
    const FormulaNode& base() const { return children_[0]; }
    const FormulaNode& exponent() const { return children_[1]; }
    const FormulaNode& argument() const { return children_[0]; }

    bool is_function(FormulaFunc f) const { return kind_ == Kind::Function && func_ == f; }

private:
    explicit FormulaNode(Kind k) : kind_(k) {}

    Kind kind_;
    FormulaFunc func_ = FormulaFunc::Sin;
    double x_ = 0.0;
    double y_ = 0.0;
    std::string name_;
    std::vector<FormulaNode> children_;
};

// One tree from a distribution JSON value, or a Value error with the reader's message.
Result<FormulaNode> read_formula_node(const Json& value);
// An array of trees read in order; the first error wins.
Result<std::vector<FormulaNode>> read_formula_list(const Json& value);

}  // namespace qn
