/*
 * Finds which symbol of a relation a typed name means. It tries the exact name, a kind/role pair,
 * the kind alone, a label of the pack and last the description. Apart from the exact name, a match
 * must be unique, since an ambiguous name gives nothing rather than a guess.
 */
#include "qn/engine/symbol_resolution.h"

#include "engine_text.h"
#include "qn/unicode/unicode.h"

namespace qn {

std::optional<std::string> resolve_symbol(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                          std::string_view name) {
    // The one symbol that passes the test, or nothing when none or several do.
    auto only = [&](auto&& test) -> std::optional<std::string> {
        const RelationSymbol* found = nullptr;
        for (const RelationSymbol& s : symbols) {
            if (!test(s)) continue;
            if (found) return std::nullopt;
            found = &s;
        }
        return found ? std::optional<std::string>(found->name) : std::nullopt;
    };
    // Compared before any lowering of case, so that symbols such as "T" and "t" stay distinct.
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return s.name;
    const std::string t = spaced(unicode::lower(unicode::trim_white_space(name)));
    if (std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        std::string_view kind = name.substr(0, slash), role = name.substr(slash + 1);
        // "mass/" therefore asks for the role "plain". Both parts come from the name as typed,
        // without trimming or lowering.
        if (role.empty()) role = "plain";
        return only([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }
    std::string kind_name = t;
    for (char& c : kind_name)
        if (c == ' ') c = '_';
    // Several symbols of one kind do not end the search here, because a label may still tell them
    // apart by role.
    if (auto by_kind = only([&](const RelationSymbol& s) { return s.kind == kind_name; })) return by_kind;
    if (auto label = pack.labels.find(t); label != pack.labels.end()) {
        // Plain references, not structured bindings: lambdas below capture them.
        const std::string& kind = label->second.first;
        const std::string& role = label->second.second;
        bool any = false;
        for (const RelationSymbol& s : symbols) any = any || (s.kind == kind && s.role == role);
        // Kind alone is a fallback for when no symbol has the label's role; several symbols with
        // that role give nothing.
        if (any) return only([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
        return only([&](const RelationSymbol& s) { return s.kind == kind; });
    }
    // Empty descriptions are excluded because a blank name would match them.
    return only([&](const RelationSymbol& s) { return !s.desc.empty() && unicode::lower(s.desc) == t; });
}

}  // namespace qn
