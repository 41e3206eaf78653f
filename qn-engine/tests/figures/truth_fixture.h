// Capabilities that evaluate boolean formulas typed into text inputs, for the truth-table
// figure: one reads the constants "1" and "0", one only "true" and "false", and one evaluates
// a rule at an assignment list. Every text they receive is recorded.
#pragma once

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/kinds_fixture.h"
#include "qn/engine/model_pack.h"

namespace qn::figures::test {

// Not, and, xor, or, implication, equivalence (loosest last), parentheses, the constants
// true/false (and 1/0 when digits are allowed) and variables looked up in `values`.
class BoolEval {
public:
    // Keeps a view of the text and a reference to the map, so both must outlive the evaluator. The
    // position is never rewound, so one object serves one run.
    BoolEval(std::string_view text, const std::map<std::string, bool>& values, bool digits)
        : s_(text), values_(values), digits_(digits) {}

    // Parses from the loosest operator down to single operands, then insists on the end of the
    // text: "a b" yields a value for "a" but is refused because "b" is left over.
    std::optional<bool> run() {
        std::optional<bool> v = equivalence();
        skip();
        if (at_ < s_.size()) return std::nullopt;
        return v;
    }

    // The variables of the text, sorted, without evaluating it.
    static std::vector<std::string> names(std::string_view text) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < text.size();) {
            // The cast is needed because passing a negative char to std::isalpha is undefined. A
            // digit cannot start a name, so the constants 1 and 0 are stepped over.
            if (!std::isalpha(static_cast<unsigned char>(text[i])) && text[i] != '_') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            std::string w(text.substr(i, j - i)), lower;
            for (char c : w) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            static const char* const kWords[] = {"and", "or", "not", "xor", "implies", "iff", "true", "false"};
            bool keyword = false;
            for (const char* k : kWords) keyword = keyword || lower == k;
            // Keywords match in any letter case while names keep their spelling, so "A AND a"
            // yields the two variables "A" and "a".
            if (!keyword && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
            i = j;
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string_view s_;
    const std::map<std::string, bool>& values_;
    bool digits_;
    std::size_t at_ = 0;

    void skip() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    // Peeks at the next word in lower case. Leading space is passed, but the word itself stays
    // unread until the caller moves at_ past it.
    std::string word() {
        skip();
        std::size_t j = at_;
        while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_')) ++j;
        std::string w;
        for (std::size_t i = at_; i < j; ++i) w += static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i])));
        return w;
    }
    // Tries the symbol, then the keyword as a whole word, so a variable called "order" is not
    // taken for "or". A failed attempt skips space at most, which lets the caller try another
    // token.
    bool eat(std::string_view symbol, std::string_view keyword = {}) {
        skip();
        if (s_.substr(at_, symbol.size()) == symbol) {
            at_ += symbol.size();
            return true;
        }
        if (!keyword.empty() && word() == keyword) {
            at_ += keyword.size();
            return true;
        }
        return false;
    }
    // Both operands are already parsed when this is called, so there is no short circuit: "true or
    // zz" gives nothing when zz has no value.
    static std::optional<bool> both(std::optional<bool> a, std::optional<bool> b, bool (*op)(bool, bool)) {
        if (!a || !b) return std::nullopt;
        return op(*a, *b);
    }
    std::optional<bool> equivalence() {
        std::optional<bool> v = implication();
        while (eat("<->", "iff")) v = both(v, implication(), [](bool a, bool b) { return a == b; });
        return v;
    }
    // The right side recurses, which groups from the right: "a -> b -> c" is a -> (b -> c). With
    // a=0, b=1, c=0 that is true, while grouping from the left would give false.
    std::optional<bool> implication() {
        std::optional<bool> v = disjunction();
        if (eat("->", "implies")) return both(v, implication(), [](bool a, bool b) { return !a || b; });
        return v;
    }
    // Takes one bar at a time, so "a || b" does not read: the second bar stands where an operand
    // is expected.
    std::optional<bool> disjunction() {
        std::optional<bool> v = exclusive();
        while (eat("|", "or")) v = both(v, exclusive(), [](bool a, bool b) { return a || b; });
        return v;
    }
    // Sits between "or" and "and": "a | b ^ c & d" groups as a | (b ^ (c & d)).
    std::optional<bool> exclusive() {
        std::optional<bool> v = conjunction();
        while (eat("^", "xor")) v = both(v, conjunction(), [](bool a, bool b) { return a != b; });
        return v;
    }
    std::optional<bool> conjunction() {
        std::optional<bool> v = negation();
        while (eat("&", "and")) v = both(v, negation(), [](bool a, bool b) { return a && b; });
        return v;
    }
    // Recursing on itself lets negations stack, as in "not not a", and binds them tighter than
    // "and": "!a & b" is (!a) & b.
    std::optional<bool> negation() {
        if (eat("!") || eat("~", "not")) {
            std::optional<bool> v = negation();
            return v ? std::optional<bool>(!*v) : std::nullopt;
        }
        if (eat("(")) {
            std::optional<bool> v = equivalence();
            return eat(")") ? v : std::nullopt;
        }
        skip();
        // One digit is one constant, so "10" reads as 1 and leaves "0" for run() to refuse.
        if (at_ < s_.size() && (s_[at_] == '0' || s_[at_] == '1')) {
            if (!digits_) return std::nullopt;
            return s_[at_++] == '1';
        }
        // Remembered because word() returns lower case, while the lookup below needs the spelling
        // in the text.
        const std::size_t start = at_;
        const std::string w = word();
        if (w.empty()) return std::nullopt;
        at_ += w.size();
        if (w == "true" || w == "false") return w == "true";
        const auto v = values_.find(std::string(s_.substr(start, at_ - start)));
        if (v == values_.end()) return std::nullopt;
        return v->second;
    }
};

// Names and values of an assignment list such as "a=1, B: False"; nothing when unreadable.
inline std::optional<std::map<std::string, bool>> assignment_values(std::string_view text) {
    // Text made of separators alone returns this map empty, which differs from an unreadable list.
    // A repeated name keeps its last value.
    std::map<std::string, bool> out;
    std::size_t i = 0;
    auto is_sep = [&](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';'; };
    for (;;) {
        while (i < text.size() && is_sep(text[i])) ++i;
        if (i == text.size()) return out;
        std::size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
        const std::string name(text.substr(i, j - i));
        while (j < text.size() && text[j] == ' ') ++j;
        if (name.empty() || j == text.size() || (text[j] != '=' && text[j] != ':')) return std::nullopt;
        ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        std::size_t k = j;
        std::string value;
        while (k < text.size() && std::isalnum(static_cast<unsigned char>(text[k])))
            value += static_cast<char>(std::tolower(static_cast<unsigned char>(text[k++])));
        // One unknown value, such as "yes", makes the whole list unreadable instead of dropping
        // that name.
        if (value == "1" || value == "t" || value == "true")
            out[name] = true;
        else if (value == "0" || value == "f" || value == "false")
            out[name] = false;
        else
            return std::nullopt;
        i = k;
    }
}

// Every text each input received, in order.
inline std::map<std::string, std::vector<std::string>>& received() {
    // Shared by the whole process, so texts pile up from one test to the next until someone clears
    // the map.
    static std::map<std::string, std::vector<std::string>> texts;
    return texts;
}

// Every assignment of the variables of f and g, the first variable most significant; the first
// that makes both true is the witness.
inline NativeOutcome satisfiable(const TypedInputs& in, bool digits) {
    using Items = std::vector<std::pair<std::string, Json>>;
    // A missing g becomes the word "true", which leaves the conjunction unchanged and also reads
    // when digits are refused.
    std::string f = *in.at("f").as_text(), g = "true";
    if (auto it = in.find("g"); it != in.end()) g = *it->second.as_text();
    // Recorded before anything is evaluated, so a text that fails to read is still on the list. h
    // and k are recorded here and used nowhere else.
    for (const char* name : {"f", "g", "h", "k"})
        if (auto it = in.find(name); it != in.end()) received()[name].push_back(*it->second.as_text());
    // The space keeps the last name of f from running into the first name of g.
    std::vector<std::string> vars = BoolEval::names(f + " " + g);
    // Without variables the shift gives one row, so a formula of constants is still evaluated
    // once.
    for (std::size_t row = 0; row < (std::size_t{1} << vars.size()); ++row) {
        std::map<std::string, bool> values;
        // With variables a and b, row 2 is binary 10: a takes 2 >> 1 = 1 and b takes the low bit,
        // 0.
        for (std::size_t j = 0; j < vars.size(); ++j) values[vars[j]] = (row >> (vars.size() - 1 - j)) & 1;
        const std::optional<bool> a = BoolEval(f, values, digits).run(), b = BoolEval(g, values, digits).run();
        // Whether a formula reads does not depend on the values, so an unreadable one fails at row
        // 0.
        if (!a || !b) return {NativeOutcome::Error{"the formulas do not read"}};
        if (*a && *b) {
            Json witness = Json::object();
            for (const auto& [name, v] : values) witness.set(name, Json(v));
            return {NativeOutcome::Results{Items{{"satisfiable", Json(true)}, {"witness", witness}}, 0.0}};
        }
    }
    return {NativeOutcome::Results{Items{{"satisfiable", Json(false)}, {"witness", Json::object()}}, 0.0}};
}

inline const ModelPack& truth_pack() {
    static const ModelPack pack = [] {
        ModelPack p;
        auto optional_text = [](const char* name, const char* meaning) {
            InputSpec s = input(name, "text", "number", meaning);
            s.required = false;
            return s;
        };
        // The order counts: tests overwrite the answer as output 0 and the witness as output 1.
        const std::vector<OutputSpec> sat_outputs = {
            {"satisfiable", "number", "Some assignment satisfies f and g", nullptr},
            {"witness", "number", "the first such assignment", nullptr}};
        // h and k are read and ignored: their formulas never change the answer.
        const std::vector<InputSpec> formulas = {
            input("f", "text", "number", "the first formula"), optional_text("g", "the second formula"),
            optional_text("h", "an ignored formula"), optional_text("k", "another ignored formula")};
        // The two keys share inputs and outputs; they differ in whether the evaluator accepts the
        // digits 1 and 0.
        p.procedures.push_back(procedure("fx_sat", formulas, sat_outputs));
        p.procedures.push_back(procedure("fx_sat_words", formulas, sat_outputs));
        p.procedures.push_back(procedure(
            "fx_rule", {input("rule", "text", "number", "the rule"), input("at", "text", "number", "the point")},
            {{"value", "number", "The rule's value (at the point)", nullptr}, {"rule_length", "number", "", nullptr}}));
        p.native = [](std::string_view key, const TypedInputs& in) -> NativeOutcome {
            // Counted before dispatch, so calls that end in an error count too.
            ++native_calls();
            using Items = std::vector<std::pair<std::string, Json>>;
            if (key == "fx_rule") {
                const std::string& rule = *in.at("rule").as_text();
                const std::string& at = *in.at("at").as_text();
                // Recorded before it is read, so a malformed point can still be inspected.
                received()["at"].push_back(at);
                const auto values = assignment_values(at);
                if (!values) return {NativeOutcome::Error{"the point does not read"}};
                const std::optional<bool> v = BoolEval(rule, *values, true).run();
                if (!v) return {NativeOutcome::Error{"the rule does not read"}};
                // The length depends on the rule's text alone and stays the same at every point.
                return {NativeOutcome::Results{
                    Items{{"value", Json(*v)}, {"rule_length", Json(static_cast<std::int64_t>(rule.size()))}}, 0.0}};
            }
            return satisfiable(in, key == "fx_sat");
        };
        return p;
    }();
    return pack;
}

}  // namespace qn::figures::test
