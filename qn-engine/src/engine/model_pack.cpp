#include "qn/engine/model_pack.h"

#include <cmath>

#include "json_fields.h"
#include "qn/engine/formula_node.h"
#include "qn/py/num.h"

namespace qn {

namespace {

bool is_i64_text(std::string_view t) {
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    for (std::size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return false;
    auto j = Json::number_from_text(t);
    return j && j->as_int64().has_value();
}

std::optional<Bound> read_bound(const Json& o, std::string_view key) {
    const Json* v = o.find(key);
    if (!v || !v->is_number()) return std::nullopt;
    std::string_view t = *v->number_text();
    if (is_i64_text(t)) return Bound{double(*v->as_int64()), std::string(t)};
    auto d = v->as_double();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return Bound{*d, float_repr(*d)};
}

std::optional<std::uint64_t> read_length(const Json& o, std::string_view key) {
    const Json* v = o.find(key);
    if (!v || !v->is_number()) return std::nullopt;
    std::string_view t = *v->number_text();
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    unsigned __int128 n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + unsigned(c - '0');
        if (n > UINT64_MAX) return std::nullopt;
    }
    return std::uint64_t(n);
}

Result<FormulaRef, std::string> read_tree(const Json& o, std::string_view key) {
    FormulaNode tree = TRY(tree_field(o, key));
    return std::make_shared<const FormulaNode>(std::move(tree));
}

InputSpec read_input(const Json& o) {
    InputSpec s;
    s.symbol = text_field(o, "symbol");
    s.kind = text_field(o, "kind");
    s.meaning = text_field(o, "meaning");
    s.required = flag(o, "required", true);
    s.set_type(text_field(o, "type"));
    s.whole = flag(o, "whole", false);
    s.labels = flag(o, "labels", false);
    s.choices = text_list(o, "choices");
    s.names = text_list(o, "names");
    s.min = read_bound(o, "min");
    s.max = read_bound(o, "max");
    s.min_length = read_length(o, "min_length");
    s.max_length = read_length(o, "max_length");
    s.max_rows = read_length(o, "max_rows");
    s.max_cols = read_length(o, "max_cols");
    return s;
}

// Fills `p` from one procedure object; an error text when a tree does not read.
Result<void, std::string> read_procedure(const Json& o, Procedure& p) {
    for (const Json& in : object_array(o, "inputs")) p.inputs.push_back(read_input(in));
    for (const Json& out : object_array(o, "outputs")) {
        OutputSpec s;
        s.symbol = text_field(out, "symbol");
        s.kind = text_field(out, "kind");
        s.meaning = text_field(out, "meaning");
        s.names = text_list(out, "names");
        s.labels = flag(out, "labels", false);
        s.ranks = text_field(out, "ranks");
        s.bounded = flag(out, "bounded", false);
        const Json* e = out.find("expr");
        if (e && !e->is_null()) s.expr = TRY(read_tree(out, "expr"));
        p.outputs.push_back(std::move(s));
    }
    for (const Json& c : object_array(o, "conditions")) {
        FormulaRef diff = TRY(read_tree(c, "diff"));
        p.conditions.push_back({text_field(c, "text"), std::move(diff), text_field(c, "op")});
    }
    for (const Json& e : object_array(o, "equations")) {
        FormulaRef lhs = TRY(read_tree(e, "lhs"));
        FormulaRef rhs = TRY(read_tree(e, "rhs"));
        p.equations.push_back({std::move(lhs), std::move(rhs)});
    }
    p.key = text_field(o, "key");
    p.name = text_field(o, "name");
    p.method = text_field(o, "method");
    p.primary = text_field(o, "primary");
    p.name_outputs = text_list(o, "name_outputs");
    p.listed_outputs = text_list(o, "listed_outputs");
    p.assumptions = text_list(o, "assumptions");
    p.structured_example = text_field(o, "structured_example");
    p.native = flag(o, "native", false);
    p.topic = text_field(o, "topic");
    p.keywords = text_list(o, "keywords");
    p.templates = text_list(o, "templates");
    p.questions = text_list(o, "questions");
    return {};
}

}  // namespace

InputType input_type_of(std::string_view text) {
    if (text.empty()) return InputType::Number;
    for (std::size_t i = 0; i < kInputTypeNames.size(); ++i)
        if (kInputTypeNames[i] == text) return InputType(i);
    return InputType::Other;
}

Result<ModelPack, std::string> load_pack(std::string_view document) {
    auto parsed = parse_json(document);
    if (!parsed.ok()) return parsed.error().message;
    const Json& doc = parsed.value();
    ModelPack pack;

    const Json* kinds = doc.find("kinds");
    if (!kinds || !kinds->is_object()) return std::string("no kinds");
    for (const auto& [name, k] : kinds->members()) {
        QuantityKind qk;
        qk.name = name;
        std::vector<std::string> dims = text_list(k, "dim");
        for (std::size_t i = 0; i < dims.size() && i < kBaseDims; ++i) {
            auto e = parse_exponent(dims[i]);
            if (!e) return "bad dimension of " + name;
            qk.dim.exps[i] = *e;
        }
        qk.unit = text_field(k, "unit");
        qk.difference = flag(k, "difference", false);
        pack.kinds.insert_or_assign(name, std::move(qk));
    }

    const Json* relations = doc.find("relations");
    if (!relations || !relations->is_array()) return std::string("no relations");
    for (const Json& r : relations->items()) {
        Relation relation = TRY(read_relation(r));
        pack.relations.push_back(std::move(relation));
    }

    for (const Json& po : object_array(doc, "procedures")) {
        Procedure p;
        TRY(read_procedure(po, p));
        pack.procedures.push_back(std::move(p));
    }

    if (const Json* labels = doc.find("labels"); labels && labels->is_object()) {
        for (const auto& [name, v] : labels->members()) {
            if (!v.is_array() || v.size() != 2) continue;
            auto text_of = [](const Json& j) { return j.is_string() ? std::string(*j.as_string()) : std::string(); };
            pack.labels.insert_or_assign(name, std::pair{text_of(v.items()[0]), text_of(v.items()[1])});
        }
    }

    pack.model = text_field(doc, "model");
    pack.distribution = text_field(doc, "distribution");
    pack.version = text_field(doc, "version");
    const Json* terms = doc.find("terms");
    pack.terms = terms ? *terms : Json(nullptr);
    for (const Json& f : object_array(doc, "forms")) pack.forms.push_back(f);
    return pack;
}

}  // namespace qn
