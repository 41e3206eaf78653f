#include <cmath>
#include <optional>
#include <string>

#include "qn/engine/formula_node.h"
#include "qn/py/num.h"

namespace qn {

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;

PyError fail(std::string message) { return value_error(std::move(message)); }

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const Json& v) {
    auto d = v.as_double();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<FormulaFunc> func_by_name(std::string_view name) {
    for (int code = 0; code <= static_cast<int>(FormulaFunc::LambertW0); ++code) {
        auto f = static_cast<FormulaFunc>(code);
        if (formula_func_name(f) == name) return f;
    }
    return std::nullopt;
}

Result<FormulaNode> read_function(const Json& f, const Json& a) {
    std::string name(f.as_string().value_or(""));
    auto func = func_by_name(name);
    if (!func) return fail("unsupported function " + name);
    if (*func == FormulaFunc::LambertW0) {
        if (!a.is_array() || a.size() < 1 || a.size() > 2) return fail("bad LambertW arguments");
        if (a.size() == 2) {
            const Json& branch = a[1];
            auto k = branch.is_object() ? finite_number(branch["n"]) : std::nullopt;
            if (!k) return fail("bad LambertW branch");
            if (*k == -1.0) func = FormulaFunc::LambertWm1;
            else if (*k != 0.0) return fail("unsupported LambertW branch " + complex_part_text(*k));
        }
    }
    auto args = TRY(read_formula_list(a));
    // Evaluation reads the first argument, so a call without one is refused here.
    if (args.empty()) return fail("a function needs an argument");
    return FormulaNode::function(*func, std::move(args));
}

}  // namespace

Result<FormulaNode> read_formula_node(const Json& v) {
    if (!v.is_object()) return fail("an expression node must be an object");
    // The first key present decides the kind; the order is part of the format.
    if (const Json* n = v.find("n")) {
        auto d = finite_number(*n);
        if (!d) return fail("bad number");
        return FormulaNode::num(*d);
    }
    if (const Json* k = v.find("k"); k && k->is_string()) {
        std::string_view name = *k->as_string();
        if (name == "e") return FormulaNode::num(kE);
        if (name == "pi") return FormulaNode::num(kPi);
        return fail("unknown constant " + std::string(name));
    }
    if (const Json* q = v.find("q"); q && q->is_array()) {
        if (q->size() < 2) return fail("bad rational");
        return FormulaNode::rational(finite_number((*q)[0]).value_or(0.0), finite_number((*q)[1]).value_or(1.0));
    }
    if (const Json* c = v.find("c")) {
        if (!c->is_array() || c->size() < 2) return fail("bad complex");
        return FormulaNode::complex(finite_number((*c)[0]).value_or(0.0), finite_number((*c)[1]).value_or(0.0));
    }
    if (const Json* s = v.find("s")) {
        if (!s->is_string()) return fail("bad symbol");
        return FormulaNode::symbol(std::string(*s->as_string()));
    }
    if (const Json* terms = v.find("+")) return FormulaNode::sum(TRY(read_formula_list(*terms)));
    if (const Json* factors = v.find("*")) return FormulaNode::product(TRY(read_formula_list(*factors)));
    if (const Json* p = v.find("^")) {
        auto nodes = TRY(read_formula_list(*p));
        if (nodes.size() < 2) return fail("bad power");
        // Only the last two count: base and exponent.
        std::size_t last = nodes.size() - 1;
        return FormulaNode::power(std::move(nodes[last - 1]), std::move(nodes[last]));
    }
    const Json* f = v.find("f");
    const Json* a = v.find("a");
    if (!f || !a) return fail("unknown expression node");
    return read_function(*f, *a);
}

Result<std::vector<FormulaNode>> read_formula_list(const Json& v) {
    if (!v.is_array()) return fail("bad list");
    std::vector<FormulaNode> out;
    out.reserve(v.size());
    for (const Json& item : v.items()) out.push_back(TRY(read_formula_node(item)));
    return out;
}

}  // namespace qn
