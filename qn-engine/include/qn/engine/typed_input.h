// An input after coercion by its declared type; the runtime turns it into a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qn {

struct Edge {
    std::string u, v;  // trimmed, never empty
    std::optional<double> weight;
};

using Matrix = std::vector<std::vector<double>>;
using EdgeList = std::vector<Edge>;

// The variant order is the numbering the dispatcher reads: number, integer, text, boolean,
// vector, matrix, edges.
struct TypedInput {
    struct Boolean {
        bool value;
    };
    std::variant<double, std::int64_t, std::string, Boolean, std::vector<double>, Matrix, EdgeList> v;

    static TypedInput number(double x) { return {x}; }
    static TypedInput integer(std::int64_t i) { return {i}; }
    static TypedInput text(std::string s) { return {std::move(s)}; }
    static TypedInput boolean(bool b) { return {Boolean{b}}; }
    static TypedInput vector(std::vector<double> xs) { return {std::move(xs)}; }
    static TypedInput matrix(Matrix m) { return {std::move(m)}; }
    static TypedInput edges(EdgeList e) { return {std::move(e)}; }

    const std::string* as_text() const { return std::get_if<std::string>(&v); }
};

using TypedInputs = std::unordered_map<std::string, TypedInput>;

}  // namespace qn
