/*
 * Builds the nodes of formula trees and gives functions their names. A factory sets the kind and
 * then fills the storage that kind uses, so what x_ and y_ mean depends on the kind. The factories
 * store what they get without checking it: a zero denominator or an empty argument list goes in as
 * it is.
 */
#include "qn/engine/formula_node.h"

#include <utility>

namespace qn {

// Both branches of W share one name, so the name alone does not tell them apart.
std::string_view formula_func_name(FormulaFunc f) {
    switch (f) {
    case FormulaFunc::Sin: return "sin";
    case FormulaFunc::Cos: return "cos";
    case FormulaFunc::Tan: return "tan";
    case FormulaFunc::Asin: return "asin";
    case FormulaFunc::Acos: return "acos";
    case FormulaFunc::Atan: return "atan";
    case FormulaFunc::Exp: return "exp";
    case FormulaFunc::Expm1: return "expm1";
    case FormulaFunc::Log: return "log";
    case FormulaFunc::Log1p: return "log1p";
    case FormulaFunc::Abs: return "Abs";
    case FormulaFunc::Sinh: return "sinh";
    case FormulaFunc::Cosh: return "cosh";
    case FormulaFunc::Tanh: return "tanh";
    case FormulaFunc::LambertW0:
    case FormulaFunc::LambertWm1: return "LambertW";
    }
    return "";
}

FormulaNode FormulaNode::num(double v) {
    FormulaNode n(Kind::Num);
    n.x_ = v;
    return n;
}

// The two parts are kept undivided, so that an exponent of exactly 1/3 can still be recognised
// during evaluation.
FormulaNode FormulaNode::rational(double numerator, double denominator) {
    FormulaNode n(Kind::Rational);
    n.x_ = numerator;
    n.y_ = denominator;
    return n;
}

FormulaNode FormulaNode::complex(double re, double im) {
    FormulaNode n(Kind::Complex);
    n.x_ = re;
    n.y_ = im;
    return n;
}

FormulaNode FormulaNode::symbol(std::string name) {
    FormulaNode n(Kind::Symbol);
    n.name_ = std::move(name);
    return n;
}

FormulaNode FormulaNode::sum(std::vector<FormulaNode> terms) {
    FormulaNode n(Kind::Sum);
    n.children_ = std::move(terms);
    return n;
}

FormulaNode FormulaNode::product(std::vector<FormulaNode> factors) {
    FormulaNode n(Kind::Product);
    n.children_ = std::move(factors);
    return n;
}

// The base goes in first and the exponent second; only this order tells them apart.
FormulaNode FormulaNode::power(FormulaNode base, FormulaNode exponent) {
    FormulaNode n(Kind::Power);
    n.children_.reserve(2);
    n.children_.push_back(std::move(base));
    n.children_.push_back(std::move(exponent));
    return n;
}

FormulaNode FormulaNode::function(FormulaFunc f, std::vector<FormulaNode> args) {
    FormulaNode n(Kind::Function);
    n.func_ = f;
    n.children_ = std::move(args);
    return n;
}

}  // namespace qn
