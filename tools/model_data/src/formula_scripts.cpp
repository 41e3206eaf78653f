/*
 * Checks that a formula tree and its flat list of styled runs write the same scripts. Both sides
 * are reduced to comparable text first: the runs are normalised once, and each "^_" node met on a
 * walk of the tree has its three operands flattened by plain_text and normalised the same way. The
 * node passes when its three texts stand in consecutive runs, and otherwise gives one message.
 */
#include "formula_scripts.h"

#include <string_view>

namespace qn::model_data {

namespace {

constexpr int kNormal = 0, kSuperscript = 1, kSubscript = 2;

// Texts compared as a reader sees them: without blanks, the minus sign as a hyphen.
std::string normalised(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ') continue;
        // The minus sign takes three bytes in UTF-8, so three are compared and the loop's own step
        // is topped up by two.
        if (s.substr(i, 3) == "\u2212") {
            out += '-';
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

// The combining mark a plain run writes for an accent (x̄ for ["a", "bar", x]).
std::string_view accent_mark(std::string_view name) {
    if (name == "hat") return "\u0302";
    if (name == "bar") return "\u0304";
    if (name == "dot") return "\u0307";
    if (name == "ddot") return "\u0308";
    if (name == "vec") return "\u20D7";
    if (name == "ring") return "\u030A";
    // Any other name ends here, an empty one included, and gives the combining tilde.
    return "\u0303";
}

// The characters a node shows, in reading order, without its layout.
std::string plain_text(const Json& node) {
    if (!node.is_array() || node.empty() || !node[0].is_string()) return "";
    const std::string_view kind = *node[0].as_string();
    std::string out;
    // A combining mark follows the character it sits on, so the operand comes before the accent.
    if (kind == "a" && node.size() == 3) return plain_text(node[2]) + std::string(accent_mark(node[1].as_string().value_or("")));
    if (kind == "d" && node.size() == 4)
        return std::string(node[1].as_string().value_or("")) + plain_text(node[3]) + std::string(node[2].as_string().value_or(""));
    if (kind == "m" && node.size() > 1) {
        for (const Json& row : node[1].items())
            for (const Json& cell : row.items()) out += plain_text(cell);
        return out;
    }
    for (std::size_t i = 1; i < node.size(); ++i) {
        const Json& operand = node[i];
        // The string operands of an "s" node are left out of the text; its array operands are
        // still read below. A "g" operand is a list of nodes, not a node, and plain_text would
        // give nothing for it as a whole, so its items are read one by one.
        if (operand.is_string() && kind != "s") out += *operand.as_string();
        else if (kind == "g" && operand.is_array()) {
            for (const Json& item : operand.items()) out += plain_text(item);
        } else if (operand.is_array()) {
            out += plain_text(operand);
        }
    }
    return out;
}

struct Run {
    std::string text;
    int style;
};

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A normal run ending in the base, followed by the two scripts in either order.
bool written(const std::vector<Run>& runs, const std::string& base, const std::string& sub, const std::string& sup) {
    auto is = [](const Run& r, int style, const std::string& text) { return r.style == style && r.text == text; };
    // Written as k + 2 < size because size - 2 would wrap round for fewer than two runs. For s_j^2
    // the runs "s" normal, "j" subscript, "2" superscript match at k = 0; a tree with subscript
    // "2" and superscript "j" finds no match.
    for (std::size_t k = 0; k + 2 < runs.size(); ++k) {
        if (runs[k].style != kNormal || !ends_with(runs[k].text, base)) continue;
        const Run &a = runs[k + 1], &b = runs[k + 2];
        if ((is(a, kSubscript, sub) && is(b, kSuperscript, sup)) || (is(a, kSuperscript, sup) && is(b, kSubscript, sub)))
            return true;
    }
    return false;
}

void visit(const Json& node, const std::vector<Run>& runs, std::vector<std::string>& out) {
    if (!node.is_array()) return;
    if (!node.empty() && node[0].is_string() && *node[0].as_string() == "^_" && node.size() == 4) {
        const std::string base = normalised(plain_text(node[1])), sub = normalised(plain_text(node[2])),
                          sup = normalised(plain_text(node[3]));
        if (!written(runs, base, sub, sup))
            out.push_back("the node \"^_\" writes " + base + " with the subscript \"" + sub + "\" and the superscript \"" +
                          sup + "\", which eq does not");
    }
    // Children are visited even when this node matched, since a script or a base may hold further
    // "^_" nodes.
    for (const Json& child : node.items()) visit(child, runs, out);
}

}  // namespace

std::vector<std::string> script_mismatches(const Json& math, const Json& eq) {
    std::vector<Run> runs;
    for (const Json& r : eq.items())
        runs.push_back({normalised(r[0].as_string().value_or("")), int(r[1].as_int64().value_or(kNormal))});
    std::vector<std::string> out;
    visit(math, runs, out);
    return out;
}

}  // namespace qn::model_data
