// Passes 2 and 7 (map: README.md here): input values as forms and checks write them, and whether two
// written values mean the same input.
#include "qn/ask/form_values.h"

#include <cmath>
#include <optional>
#include <string>

#include "qn/ask/question_values.h"
#include "qn/ask/tokenizer.h"

namespace qn {

namespace {

// Forms may round what they state; slots are matched tighter (1e-9) when a reader is built.
constexpr double kFormTolerance = 1e-6;

// A value with no double and an infinite one both come out as NaN, so callers need no separate
// test for either.
double finite_or_nan(const Json& v) {
    std::optional<double> x = v.as_double();
    return x && std::isfinite(*x) ? *x : std::nan("");
}

// A list written as text, with or without its brackets.
std::optional<Json> read_list_text(std::string_view text) {
    // Text that does not read as it stands gets a second try in brackets: "1, 2" can still be read
    // as "[1, 2]".
    if (std::optional<Json> list = read_value_text(text)) return list;
    return read_value_text("[" + std::string(text) + "]");
}

bool same_tokens(std::string_view a, std::string_view b) {
    std::vector<QuestionToken> ta = tokenize_question(a), tb = tokenize_question(b);
    if (ta.size() != tb.size()) return false;
    for (std::size_t i = 0; i < ta.size(); ++i) {
        const QuestionToken &x = ta[i], &y = tb[i];
        // Numbers match by value under the default tolerance of numbers_match, not kFormTolerance;
        // a pair that fails here can still pass on identical text below.
        if (x.kind == TokenKind::Number && y.kind == TokenKind::Number && numbers_match(x.value, y.value)) continue;
        if (x.text != y.text) return false;
    }
    return true;
}

}  // namespace

// With formula set, only the numeric "si" members count, and a side without one equals nothing.
// Otherwise the types of both sides choose the comparison, and text may equal a list.
bool input_values_equal(const Json& a, const Json& b, bool formula) {
    if (formula) {
        const Json *sa = a.find("si"), *sb = b.find("si");
        return sa && sb && sa->is_number() && sb->is_number() &&
               numbers_match(finite_or_nan(*sa), finite_or_nan(*sb), kFormTolerance);
    }
    if (a.is_number()) return b.is_number() && numbers_match(finite_or_nan(a), finite_or_nan(b), kFormTolerance);
    if (a.is_string() && b.is_string()) {
        std::optional<Json> la = read_list_text(*a.as_string()), lb = read_list_text(*b.as_string());
        // Both texts must read as values to be compared as such; if either does not, their tokens
        // decide.
        if (la && lb) return input_values_equal(*la, *lb, false);
        return same_tokens(*a.as_string(), *b.as_string());
    }
    if (a.is_string() && b.is_array()) {
        std::optional<Json> la = read_list_text(*a.as_string());
        return la && input_values_equal(*la, b, false);
    }
    // Swapping the sides lands in the branch above, so the rule for text against a list stands
    // once.
    if (a.is_array() && b.is_string()) return input_values_equal(b, a, false);
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        // Order counts here, and nested items recurse with the form tolerance.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!input_values_equal(a.items()[i], b.items()[i], false)) return false;
        return true;
    }
    // What is left, such as objects, gets no tolerance, even for numbers inside them.
    return json_equal_unordered(a, b);
}

Json input_value_to_json(const InputValue& value) {
    if (const Json* j = value.as_json()) return *j;
    if (const std::string* s = value.as_text()) return Json(*s);
    if (const std::int64_t* i = value.as_int()) return Json(*i);
    // Dereferenced without a test: a value that is none of the three kinds above must hold a
    // float.
    return Json(*value.as_float());
}

// Only object members may differ in order; array items are compared position by position.
bool json_equal_unordered(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!json_equal_unordered(a.items()[i], b.items()[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Sizes already agree, so with distinct keys, finding each member of a in b leaves none
        // over in b.
        for (const Json::Member& m : a.members()) {
            const Json* other = b.find(m.first);
            if (!other || !json_equal_unordered(m.second, *other)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace qn
