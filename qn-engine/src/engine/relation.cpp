/*
 * Builds a Relation from its JSON object. read_relation takes the symbols first, then the forms,
 * then the remaining fields, and hands nested objects to read_default and read_form. The first
 * error ends the reading and comes back as text, so this order decides which of several faults is
 * reported.
 */
#include "qn/engine/relation.h"

#include <cmath>

#include "json_fields.h"
#include "qn/engine/number_text.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

Result<SymbolDefault, std::string> read_default(const Json& o, const std::string& relation_key) {
    SymbolDefault d;
    const Json* v = o.find("value");
    if (v && v->is_number()) {
        auto x = v->as_double();
        // A JSON number without a finite double value becomes 0 and is not an error, unlike text
        // that cannot be read.
        d.value = (x && std::isfinite(*x)) ? *x : 0.0;
    } else if (v && v->is_string()) {
        // The strict decimal spelling allows no white space, so the text is trimmed before it is
        // read.
        std::string_view t = unicode::trim_white_space(*v->as_string());
        if (t.empty()) return std::string("cannot parse float from empty string");
        auto x = read_number_text(t, NumberSpelling::Decimal);
        if (!x) return std::string("invalid float literal");
        d.value = *x;
    } else {
        // Reached when the value is absent or is neither a number nor a string.
        return relation_key + ": bad default";
    }
    d.unit = text_field(o, "unit");
    if (const Json* a = o.find("assumption"); a && a->is_string()) d.assumption = std::string(*a->as_string());
    d.unless = text_list(o, "unless");
    return d;
}

Result<RelationForm, std::string> read_form(const Json& o) {
    RelationForm f;
    // The alternative and the variants are optional: absent or of another JSON type, they are
    // skipped. Once taken up, an error inside them fails the whole form.
    if (const Json* alt = o.find("alt"); alt && alt->is_object()) f.alt = TRY(tree_field(o, "alt"));
    if (const Json* v = o.find("variants"); v && v->is_array()) f.variants = TRY(tree_list_field(o, "variants"));
    f.form = TRY(tree_field(o, "form"));
    f.terms = TRY(tree_list_field(o, "terms"));
    f.bounded_terms = TRY(tree_list_field(o, "bounded_terms"));
    return f;
}

}  // namespace

// The pointer leads into the symbols vector and holds only while that vector is unchanged; an
// unknown name gives null.
const RelationSymbol* Relation::symbol(std::string_view name) const {
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

Result<Relation, std::string> read_relation(const Json& o) {
    Relation r;
    const Json* symbols = o.find("symbols");
    if (!symbols || !symbols->is_object()) return std::string("no symbols");
    // The key is needed by the default reader's message before it is read in its turn.
    const std::string key = text_field(o, "key");
    // The "order" list decides which symbols are read and in what sequence; an entry of "symbols"
    // that it does not name is left out.
    for (const std::string& name : text_list(o, "order")) {
        const Json* so = symbols->find(name);
        // The embedded data never does this; the model frame stops the program on it.
        if (!so) return std::string("no entry found for key");
        RelationSymbol s;
        s.name = name;
        if (const Json* d = so->find("default"); d && d->is_object()) s.default_ = TRY(read_default(*d, key));
        // Role and sign are replaced only by nonempty text, so otherwise the initial values of
        // RelationSymbol remain.
        if (std::string role = text_field(*so, "role"); !role.empty()) s.role = std::move(role);
        if (std::string sign = text_field(*so, "sign"); !sign.empty()) s.sign = std::move(sign);
        s.kind = text_field(*so, "kind");
        s.desc = text_field(*so, "desc");
        r.symbols.push_back(std::move(s));
    }

    const Json* forms = o.find("forms");
    if (!forms || !forms->is_object()) return std::string("no forms");
    for (const auto& [name, list] : forms->members()) {
        if (!list.is_array()) return std::string("bad forms");
        std::vector<RelationForm> read;
        for (const Json& fo : list.items()) {
            RelationForm f = TRY(read_form(fo));
            read.push_back(std::move(f));
        }
        // A list is stored only after all its forms were read, and a repeated name replaces the
        // earlier list. An empty list is stored too; solve_numeric treats it like a missing one.
        r.forms.insert_or_assign(name, std::move(read));
    }

    r.key = key;
    r.name = text_field(o, "name");
    r.equation = text_field(o, "equation");
    r.lhs = text_field(o, "lhs");
    r.assumptions = text_list(o, "assumptions");
    r.requires_ = text_list(o, "requires");
    r.excludes = text_list(o, "excludes");
    r.dimensions_consistent = flag(o, "dimensions_consistent", false);
    // The solver adds up the residual terms, which must cancel at a solution, and uses the bounded
    // ones only to set the scale of that sum.
    r.residual_terms = TRY(tree_list_field(o, "residual_terms"));
    r.residual_bounded = TRY(tree_list_field(o, "residual_bounded"));
    r.family = text_field(o, "family");
    r.examples = text_list(o, "examples");
    return r;
}

}  // namespace qn
