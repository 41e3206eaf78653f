/*
 * Walks a formula tree held as nested JSON arrays and returns a message for the first malformed
 * node, or nothing when the checks pass. A node is an array that starts with its kind as a string,
 * followed by its operands. The kind decides which operands must be text, a number, a list or a
 * further node, and further nodes are checked by recursion. A message from deep in the tree is
 * passed up unchanged, so it does not say where the node was.
 */
#include "qn/formula/formula_tree.h"

#include <cmath>
#include <string_view>

namespace qn {

std::optional<std::string> check_formula_tree(const Json& node) {
    if (!node.is_array() || node.empty() || !node[0].is_string()) return "not a node: " + node.to_string();
    const std::string kind(*node[0].as_string());
    const std::size_t n = node.size() - 1;
    // Operands counted from 0; past the end they read as null.
    auto operand = [&](std::size_t i) -> const Json& { return node[i + 1]; };
    auto child = [&](std::size_t i) { return check_formula_tree(operand(i)); };
    const std::string unknown = "unknown node " + kind + " with " + std::to_string(n) + " arguments";
    const std::string text = kind + ": text";

    if (kind == "g") {
        if (n < 1 || !operand(0).is_array()) return "g: row";
        for (const Json& item : operand(0).items())
            if (auto p = check_formula_tree(item)) return p;
        return std::nullopt;
    }
    // The length test comes first so that an empty kind is not indexed and a longer one does not
    // match by its first letter.
    if (kind.size() == 1 && std::string_view("iknoprt").find(kind[0]) != std::string_view::npos) {
        if (n < 1 || !operand(0).is_string()) return text;
        return std::nullopt;
    }
    if (kind == "s") {
        auto em = operand(0).as_double();
        if (n < 1 || !em || !std::isfinite(*em)) return "s: em";
        return std::nullopt;
    }
    if (kind == "_" || kind == "^" || kind == "^_") {
        if (n != (kind == "^_" ? 3u : 2u)) return unknown;
        for (std::size_t i = 0; i < n; ++i)
            if (auto p = child(i)) return p;
        return std::nullopt;
    }
    if (kind == "f" || kind == "q") {
        // A fraction's third operand is its bar flag and a root's second its index.
        if (n < (kind == "f" ? 2u : 1u)) return unknown;
        // Only these operands are nodes. A root with one operand has just that one checked, and
        // anything further is accepted unread.
        std::size_t nodes = kind == "f" ? 2 : std::min<std::size_t>(n, 2);
        for (std::size_t i = 0; i < nodes; ++i)
            if (auto p = child(i)) return p;
        return std::nullopt;
    }
    if (kind == "L") {
        if (n != 3) return unknown;
        if (!operand(0).is_string()) return text;
        // Either of the two nodes may be null, which means it is absent; the text before them is
        // required.
        for (std::size_t i = 1; i <= 2; ++i)
            if (!operand(i).is_null())
                if (auto p = child(i)) return p;
        return std::nullopt;
    }
    if (kind == "d") {
        if (n != 3) return unknown;
        if (!operand(0).is_string() || !operand(1).is_string()) return text;
        return child(2);
    }
    if (kind == "a") {
        if (n != 2) return unknown;
        if (!operand(0).is_string()) return text;
        return child(1);
    }
    if (kind == "m") {
        if (n < 3) return unknown;
        if (!operand(0).is_array()) return "m: rows";
        for (const Json& row : operand(0).items()) {
            if (!row.is_array()) return "m: row";
            for (const Json& cell : row.items())
                if (auto p = check_formula_tree(cell)) return p;
        }
        // Cells come first: a bad cell is reported before a bad delimiter.
        if (!operand(1).is_string() || !operand(2).is_string()) return text;
        return std::nullopt;
    }
    // Kinds that match none of the branches above end here, the empty string included.
    return unknown;
}

}  // namespace qn
