/*
 * Describes the accepted JSON of the model sources as constant tables and hands out the two root
 * shapes, one for the model file and one for a capability file. Small rule functions come first,
 * then shapes built from the leaves up, since a shape points at shapes declared before it.
 * check_shape follows those pointers from a root and calls a rule once the value's kind has
 * matched, which is why rules here dereference as_string() without a test. ranking_in_name sits
 * between two unnamed namespaces because it is also offered to other code, while name_text below
 * uses it as a rule.
 */
#include "source_format.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/formula/formula_tree.h"
#include "qn/base/ascii.h"
#include "qn/engine/model_pack.h"

namespace qn::model_data {

namespace {

using Problem = std::optional<std::string>;

// Builds the message from the list itself, so a new allowed word shows up in it at once. With one
// entry it reads: expected one of "procedure". The value must be a string, which the shapes using
// this rule ensure through Kind::String.
template <std::size_t N>
Problem one_of(const Json& v, const std::array<std::string_view, N>& allowed) {
    auto s = *v.as_string();
    if (std::find(allowed.begin(), allowed.end(), s) != allowed.end()) return std::nullopt;
    std::string m = "expected one of";
    for (std::size_t i = 0; i < N; ++i) m += std::string(i ? ", \"" : " \"") + std::string(allowed[i]) + "\"";
    return m;
}

Problem input_type(const Json& v) { return one_of(v, kInputTypeNames); }

// The comparison is exact, so "solved" in lower case is refused.
Problem form_outcome(const Json& v) {
    static constexpr std::array<std::string_view, 4> outcomes{"SOLVED", "NEEDS_INPUT", "INVALID_INPUT",
                                                               "UNRECOGNIZED_FORMAT"};
    return one_of(v, outcomes);
}

// The model has native procedures only; a formula capability needs relations, which it lacks.
Problem capability_kind(const Json& v) {
    static constexpr std::array<std::string_view, 1> kinds{"procedure"};
    return one_of(v, kinds);
}

// Expression trees of procedures (output expressions, conditions, equations) have no use in
// this model and are refused rather than shipped unchecked.
Problem no_expression(const Json& v) {
    if (!v.is_null()) return "must be null: the model's procedures carry no expression trees";
    return std::nullopt;
}

Problem no_expressions(const Json& v) {
    if (!v.empty()) return "must be empty: the model's procedures carry no expression trees";
    return std::nullopt;
}

// A dimension exponent as the loader reads it: an integer, a fraction or a decimal.
Problem exponent_text(const Json& v) {
    std::string_view s = *v.as_string();
    // The emptiness test matters because all_of is true for an empty range; without it "1/" or
    // ".5" would lose its check for a missing side.
    auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), is_ascii_digit);
    };
    // At most one sign is dropped: "-1/2" leaves "1/2", while "+-1" leaves "-1", which then fails
    // as digits.
    std::string_view body = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
    auto cut = body.find_first_of("/.");
    bool ok = digits(body);
    // Splits at the first slash or point, and the rest must be plain digits, so "1/2/3" fails on
    // "2/3".
    if (cut != std::string_view::npos) {
        std::string_view whole = body.substr(0, cut), rest = body.substr(cut + 1);
        // Zeros after a slash are refused however many there are ("1/0", "1/00"); after a point
        // they are fine, so "1.0" passes.
        bool zero_denominator = body[cut] == '/' && rest.find_first_not_of('0') == std::string_view::npos;
        ok = digits(whole) && digits(rest) && !zero_denominator;
    }
    if (!ok) return "expected an exponent such as \"1\", \"-2\", \"1/2\" or \"0.5\"";
    return std::nullopt;
}

Problem eight_exponents(const Json& v) {
    // Counts the entries; their text is checked one by one through the element shape kExponent.
    if (v.size() != 8) return "expected 8 exponents (kg, m, s, A, K, mol, cd, rad)";
    return std::nullopt;
}

// One run of a plain formula: its text and a style, 0 normal, 1 superscript, 2 subscript.
Problem eq_run(const Json& v) {
    auto style = v[1].as_int64();
    // The two members differ in kind, so kEqRun can name no element shape and this rule tests
    // both: ["x", 2] passes, ["x", 3] does not.
    if (v.size() != 2 || !v[0].is_string() || !style || *style < 0 || *style > 2)
        return "expected [text, style] with the style 0 (normal), 1 (superscript) or 2 (subscript)";
    return std::nullopt;
}

// How many operands a node of each kind takes, said after the tree check's own "unknown node L
// with 4 arguments", which names no count (resources/model/README.md lists them too).
std::string_view operands_wanted(std::string_view kind) {
    // The number at the start of a text is the required count; optional operands are told in words
    // after it.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kWanted{{
        {"_", "2: the base and the subscript"},
        {"^", "2: the base and the superscript"},
        {"^_", "3: the base, the subscript and the superscript"},
        {"f", "2: the numerator and the denominator, and may take a bar flag third"},
        {"q", "1: the radicand, and may take the root index second"},
        {"L", "3: the operator text, the lower limit and the upper limit, each limit a node or null"},
        {"d", "3: the left and the right delimiter texts and the body"},
        {"a", "2: the accent name and the body"},
        {"m", "3: the rows, the left and the right delimiter texts, and may take an alignment fourth"},
    }};
    for (const auto& [k, wanted] : kWanted)
        if (k == kind) return wanted;
    // An empty result means the kind is not in the table, and formula_tree then adds no hint.
    return {};
}

// Passes on the tree check's message and, for an unknown node of a listed kind, adds what that
// kind takes. A kind can be known and still be reported so when its operand count is wrong.
Problem formula_tree(const Json& v) {
    auto p = check_formula_tree(v);
    if (!p) return std::nullopt;
    std::string line = "bad formula tree: " + *p;
    constexpr std::string_view kUnknown = "unknown node ";
    if (p->starts_with(kUnknown)) {
        // Cuts out the text between the prefix and " with ": in "unknown node L with 4 arguments"
        // the prefix is 13 characters long and " with " starts at 14, which leaves "L". Were "
        // with " absent, substr would clamp the huge length and take the rest of the message.
        const std::string kind = p->substr(kUnknown.size(), p->find(" with ", kUnknown.size()) - kUnknown.size());
        if (const std::string_view wanted = operands_wanted(kind); !wanted.empty())
            line += " (" + kind + " takes " + std::string(wanted) + ")";
    }
    return line;
}

// A value in a documented question: a number, or a text as a user would type it.
Problem form_value(const Json& v) {
    // Booleans, null, arrays and objects are refused.
    if (!v.is_number() && !v.is_string()) return "expected a number or a string";
    return std::nullopt;
}

// Words that rank rather than name ("best", "largest"): the reader treats them as a request for
// one element, so a keyword or an output's name holding one would answer a question it cannot.
bool ranking_word(std::string_view w) {
    // Whole words in lower case; a capital would slip past this list, so name_text refuses
    // capitals first.
    static constexpr std::array<std::string_view, 8> ranks{"best", "worst", "max", "min", "maximum", "minimum", "most", "least"};
    // Words that end like a superlative and are none.
    static constexpr std::array<std::string_view, 10> plain{"test", "rest", "forest", "interest", "request",
                                                            "manifest", "digest", "honest", "modest", "harvest"};
    auto in = [w](const auto& list) { return std::find(list.begin(), list.end(), w) != list.end(); };
    // The ending "est" counts from five letters on: "largest" ranks, "west" is too short, and
    // "forest" is spared by the plain list. A new ordinary word with this ending needs an entry
    // there.
    return in(ranks) || (w.size() > 4 && w.ends_with("est") && !in(plain));
}

// An output's name: a lower-case name people use. Its ranking words are checked with the
// capability's name in hand (read_model_sources): "max pooling" is the method's own name.
Problem output_name_text(const Json& v) {
    std::string_view s = *v.as_string();
    if (s.empty()) return "must not be empty";
    // Tests ASCII capitals alone; digits, spaces, hyphens and non-ASCII letters pass.
    if (std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return "must be lower-case";
    return std::nullopt;
}

}  // namespace

// A name's first ranking word ("best", "min"), where ranks joined ("min-max") name a method.
std::optional<std::string> ranking_in_name(std::string_view s) {
    // A word is letters joined by hyphens. Ranks joined ("min-max") name a method, none ranks;
    // a rank joined to another word ("min-sum") still ranks.
    auto letter = [&s](std::size_t i) { return i < s.size() && is_ascii_letter(static_cast<unsigned char>(s[i])); };
    // Takes the name word by word and returns the first rank found, copied into a string of its
    // own. "max pooling" gives "max", "min-max scaling" gives nothing, and an empty name gives
    // nothing.
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = start;
        while (letter(end) || (end > start && s[end] == '-' && letter(end + 1))) ++end;
        std::vector<std::string_view> parts;
        for (std::size_t p = start; p < end;) {
            // The search runs over the whole name, so min() keeps a hyphen of a later word, or
            // npos, from reaching past this word. For "min-max" the cuts fall at 3 and 7, giving
            // "min" and "max".
            const std::size_t q = std::min(s.find('-', p), end);
            parts.push_back(s.substr(p, q - p));
            p = q + 1;
        }
        // The size test keeps a lone "max" from passing as a method name. "min-sum" fails all_of
        // because "sum" does not rank, so its "min" is returned.
        const bool method = parts.size() > 1 && std::all_of(parts.begin(), parts.end(), ranking_word);
        for (std::string_view part : parts)
            if (!method && ranking_word(part)) return std::string(part);
        // Steps over the character that ended the word; where no word began, end equals start and
        // this moves on by one.
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// A keyword or an input's name: a lower-case name people use, never a ranking word.
Problem name_text(const Json& v) {
    // Goes first because the ranking words are compared in lower case: "Best" must stop here.
    if (Problem p = output_name_text(v)) return p;
    if (const std::optional<std::string> rank = ranking_in_name(*v.as_string()))
        return "\"" + *rank + "\" is a superlative, never a name";
    return std::nullopt;
}

// An optional list is left out rather than written empty.
Problem not_empty_list(const Json& v) {
    // Serves arrays and maps alike, on fields that are marked as not required, so leaving the key
    // out is open to the writer.
    if (v.empty()) return "must not be empty: leave the key out instead";
    return std::nullopt;
}

// ---- Shapes of values ----
constexpr Shape kBool{Kind::Bool};
// An empty string is accepted here; kName is the shape for text that must say something.
constexpr Shape kString{Kind::String};
// Shapes are filled by position (kind, element, fields, rule, nullable), so the empty places
// before a rule have to be written out.
constexpr Shape kName{Kind::String, nullptr, {}, non_empty_text};
constexpr Shape kNumber{Kind::Number, nullptr, {}, finite_number};
constexpr Shape kCount{Kind::Number, nullptr, {}, unsigned_integer};
constexpr Shape kStrings{Kind::Array, &kString};
// Accepts whatever JSON value stands there, null included; kAnythings therefore checks just that
// there is an array.
constexpr Shape kAnything{Kind::Any};
constexpr Shape kAnythings{Kind::Array, &kAnything};
constexpr Shape kTextPair{Kind::Array, nullptr, {}, text_pair};
// Kind::Any leaves the whole judgement of the value to check_formula_tree.
constexpr Shape kTree{Kind::Any, nullptr, {}, formula_tree};
// The last member is nullable, so null is accepted before the rule could see it.
constexpr Shape kTreeOrNull{Kind::Any, nullptr, {}, formula_tree, true};
constexpr Shape kNameText{Kind::String, nullptr, {}, name_text};
constexpr Shape kNameTexts{Kind::Array, &kNameText};
// Unlike kNameTexts, which takes an empty list, this one demands at least one entry.
constexpr Shape kSomeNameTexts{Kind::Array, &kNameText, {}, not_empty_list};
// Lets ranking words through; kNameText refuses them.
constexpr Shape kOutputNameText{Kind::String, nullptr, {}, output_name_text};
constexpr Shape kSomeOutputNameTexts{Kind::Array, &kOutputNameText, {}, not_empty_list};
constexpr Shape kSomeNames{Kind::Array, &kName, {}, not_empty_list};

// ---- model.json ----
constexpr Shape kExponent{Kind::String, nullptr, {}, exponent_text};
// Entries are checked before the count, so seven exponents with a bad third one give two problems,
// at "dim[2]" and at "dim" below the kind's path.
constexpr Shape kExponents{Kind::Array, &kExponent, {}, eight_exponents};
// A field is required unless its third member says false, so all three keys must be written,
// "difference" included.
constexpr Field kQuantityKindFields[] = {
    {"dim", &kExponents},
    {"unit", &kName},
    {"difference", &kBool},
};
constexpr Shape kQuantityKind{Kind::Object, nullptr, kQuantityKindFields};
constexpr Shape kQuantityKinds{Kind::Map, &kQuantityKind};

constexpr Field kContextFields[] = {{"phrase", &kName}, {"tag", &kName}};
constexpr Shape kContext{Kind::Object, nullptr, kContextFields};
constexpr Shape kContexts{Kind::Array, &kContext};
// "role" and "unit" must be present but may be empty strings; "phrase" and "kind" may not be
// empty.
constexpr Field kImpliedFields[] = {
    {"phrase", &kName}, {"kind", &kName}, {"role", &kString}, {"value", &kNumber}, {"unit", &kString},
};
constexpr Shape kImplied{Kind::Object, nullptr, kImpliedFields};
constexpr Shape kImplieds{Kind::Array, &kImplied};
constexpr Shape kKindTags{Kind::Map, &kAnything};
constexpr Shape kValueWordMap{Kind::Map, &kAnything, {}, not_empty_list};
// The shape takes a row with "words", with "forms", with both or with neither.
constexpr Field kValueWordFields[] = {
    {"capability", &kName}, {"input", &kName}, {"words", &kValueWordMap, false}, {"forms", &kSomeNameTexts, false},
};
constexpr Shape kValueWordRow{Kind::Object, nullptr, kValueWordFields};
constexpr Shape kValueWordRows{Kind::Array, &kValueWordRow};
// Apart from "value_words" the keys are required, but their lists and maps may be empty.
constexpr Field kTermsFields[] = {
    {"unsupported", &kStrings}, {"sign", &kStrings},  {"refine", &kStrings},           {"context", &kContexts},
    {"implied", &kImplieds},    {"kind_tags", &kKindTags}, {"role_default_tags", &kAnythings},
    {"value_words", &kValueWordRows, false},
};
constexpr Shape kTerms{Kind::Object, nullptr, kTermsFields};
constexpr Shape kLabels{Kind::Map, &kTextPair};

// Tests for non-empty text; an id that matches no capability has a valid shape.
constexpr Shape kCapabilityIds{Kind::Array, &kName};
constexpr Field kTopicFields[] = {{"name", &kName}, {"caps", &kCapabilityIds}};
constexpr Shape kTopic{Kind::Object, nullptr, kTopicFields};
constexpr Shape kTopics{Kind::Array, &kTopic};

constexpr Field kModelFields[] = {
    {"id", &kName},       {"display", &kName},      {"field", &kName}, {"summary", &kName},
    {"version", &kName},  {"distribution", &kName}, {"kinds", &kQuantityKinds}, {"terms", &kTerms},
    {"labels", &kLabels}, {"topics", &kTopics},
};
constexpr Shape kModelFile{Kind::Object, nullptr, kModelFields};

// ---- capabilities/<id>.json: the distribution's procedure entry ----
constexpr Shape kInputType{Kind::String, nullptr, {}, input_type};
// The "required" entry is a boolean key of the JSON input, not the required flag of Field. Bounds
// may be negative or fractional, while lengths, rows and columns must be plain digits. Nothing
// here compares "min" with "max".
constexpr Field kInputFields[] = {
    {"symbol", &kName},
    {"kind", &kName},
    {"meaning", &kName},
    {"required", &kBool},
    {"type", &kInputType},
    {"whole", &kBool, false},
    {"labels", &kBool, false},
    {"choices", &kStrings, false},
    {"names", &kSomeNameTexts, false},
    {"min", &kNumber, false},
    {"max", &kNumber, false},
    {"min_length", &kCount, false},
    {"max_length", &kCount, false},
    {"max_rows", &kCount, false},
    {"max_cols", &kCount, false},
};
constexpr Shape kInput{Kind::Object, nullptr, kInputFields};
constexpr Shape kInputs{Kind::Array, &kInput};
// Kind::Any lets a non-null value reach no_expression, whose message explains the refusal better
// than a kind mismatch would.
constexpr Shape kNoExpression{Kind::Any, nullptr, {}, no_expression};
// "expr" is required although it can hold nothing but null, so leaving it out is a problem too.
constexpr Field kOutputFields[] = {
    {"symbol", &kName},
    {"kind", &kName},
    {"labels", &kBool, false},
    {"ranks", &kName, false},
    {"bounded", &kBool, false},
    {"meaning", &kName},
    {"expr", &kNoExpression},
    {"names", &kSomeOutputNameTexts, false},
};
constexpr Shape kOutput{Kind::Object, nullptr, kOutputFields};
constexpr Shape kOutputs{Kind::Array, &kOutput};
// The key must be there with an empty array; null fails on its kind before the rule runs.
constexpr Shape kNoExpressions{Kind::Array, nullptr, {}, no_expressions};

constexpr Field kProcedureFields[] = {
    {"key", &kName},
    {"name", &kName},
    {"topic", &kName},
    {"method", &kName},
    {"primary", &kName},
    {"name_outputs", &kSomeNames, false},
    {"listed_outputs", &kSomeNames, false},
    {"assumptions", &kStrings},
    {"structured_example", &kName},
    {"native", &kBool},
    {"keywords", &kNameTexts},
    {"templates", &kStrings},
    {"questions", &kStrings},
    {"inputs", &kInputs},
    {"outputs", &kOutputs},
    {"conditions", &kNoExpressions},
    {"equations", &kNoExpressions},
};
constexpr Shape kProcedure{Kind::Object, nullptr, kProcedureFields};

// ---- documented questions ----
constexpr Shape kFormValue{Kind::Any, nullptr, {}, form_value};
// Keys are free here, so a misspelt input symbol has a valid shape.
constexpr Shape kFormInputs{Kind::Map, &kFormValue};
constexpr Field kCheckFields[] = {{"q", &kName}, {"inputs", &kFormInputs}};
constexpr Shape kCheck{Kind::Object, nullptr, kCheckFields};
constexpr Shape kChecks{Kind::Array, &kCheck};
constexpr Shape kOutcome{Kind::String, nullptr, {}, form_outcome};
// "inputs" may be left out whatever the outcome is; the shape does not tie the two together.
constexpr Field kFormFields[] = {
    {"q", &kName},
    {"outcome", &kOutcome},
    {"inputs", &kFormInputs, false},
    {"checks", &kChecks, false},
};
constexpr Shape kForm{Kind::Object, nullptr, kFormFields};
constexpr Shape kForms{Kind::Array, &kForm};

// ---- the manifest record (CapData) and the explanation templates ----
constexpr Shape kEqRun{Kind::Array, nullptr, {}, eq_run};
constexpr Shape kEqRuns{Kind::Array, &kEqRun};
// Single entries may be null, but the list itself may not.
constexpr Shape kTreesOrNulls{Kind::Array, &kTreeOrNull};
constexpr Field kManifestOutputFields[] = {{"symbol", &kName}, {"meaning", &kName}, {"unit", &kString}};
constexpr Shape kManifestOutput{Kind::Object, nullptr, kManifestOutputFields};
constexpr Shape kManifestOutputs{Kind::Array, &kManifestOutput};
// Maps a free key to two strings, either of which may be empty, as in ["2", ""].
constexpr Shape kExample{Kind::Map, &kTextPair};
constexpr Shape kCapabilityKind{Kind::String, nullptr, {}, capability_kind};
constexpr Field kManifestFields[] = {
    {"name", &kName},
    {"kind", &kCapabilityKind},
    {"purpose", &kName},
    {"eq", &kEqRuns},
    {"conditions", &kStrings},
    {"cond_math", &kTreesOrNulls, false},
    {"target", &kName, false},
    {"outputs", &kManifestOutputs},
    {"question", &kName},
    {"math", &kTree},
    {"example", &kExample},
};
constexpr Shape kManifest{Kind::Object, nullptr, kManifestFields};
constexpr Field kExplainFields[] = {{"short", &kName}, {"standard", &kName}};
constexpr Shape kExplain{Kind::Object, nullptr, kExplainFields};

// A capability may come without "explain", but once present it needs both of its texts.
constexpr Field kCapabilityFields[] = {
    {"procedure", &kProcedure},
    {"forms", &kForms},
    {"manifest", &kManifest},
    {"explain", &kExplain, false},
};
constexpr Shape kCapabilityFile{Kind::Object, nullptr, kCapabilityFields};

}  // namespace

// Both functions return constants of static storage, so a caller may keep the reference.
const Shape& model_file_shape() { return kModelFile; }
const Shape& capability_file_shape() { return kCapabilityFile; }

}  // namespace qn::model_data
