// Pass 3, the formula capabilities' own path (map: README.md here): the wordings and situations
// of the model's "terms", read leniently (this model has no formulas).
#include "qn/ask/term_vocabulary.h"

#include <limits>
#include <string_view>

namespace qn {

namespace {

std::string text_or(const Json& value, std::string_view fallback) {
    return std::string(value.as_string().value_or(fallback));
}

// The texts of an array table; an entry that is not a text is no wording at all.
std::vector<std::string> wordings(const Json& table) {
    std::vector<std::string> out;
    for (const Json& entry : table.items())
        if (std::optional<std::string_view> s = entry.as_string()) out.emplace_back(*s);
    return out;
}

}  // namespace

TermVocabulary read_term_vocabulary(const Json& terms) {
    TermVocabulary v;
    if (!terms.is_object()) return v;
    // items() and members() are empty for a value of another kind, which is the lenient reading.
    v.unsupported = wordings(terms["unsupported"]);
    v.sign = wordings(terms["sign"]);
    v.refine = wordings(terms["refine"]);
    // operator[] gives null for a non-object entry, so its phrase reads empty and never occurs.
    for (const Json& entry : terms["context"].items())
        v.context.push_back({text_or(entry["phrase"], ""), text_or(entry["tag"], "")});
    for (const auto& [kind, tag] : terms["kind_tags"].members()) v.kind_tags.emplace_back(kind, text_or(tag, ""));
    for (const Json& entry : terms["role_default_tags"].items()) v.role_default_tags.push_back(text_or(entry, ""));
    for (const Json& entry : terms["implied"].items()) {
        ImpliedValue iv;
        iv.phrase = text_or(entry["phrase"], "");
        iv.kind = text_or(entry["kind"], "");
        iv.role = text_or(entry["role"], "plain");
        iv.value = entry["value"].as_double().value_or(std::numeric_limits<double>::quiet_NaN());
        iv.unit = text_or(entry["unit"], "");
        v.implied.push_back(std::move(iv));
    }
    return v;
}

}  // namespace qn
