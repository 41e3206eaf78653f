/*
 * Turns a model entry and the user's entered inputs into a list of quantities that figures can
 * vary, and finds labels for points and classes. Descriptors are built first from a procedure or
 * relation; the other functions look entered names up in them and coerce the raw values through
 * their specs. The sweep list is then filled by preference: plain numbers, next numbers inside
 * texts and vector entries, and matrix entries only when there is nothing else. It is cut to fixed
 * limits and to the evaluations left. Label lookup prefers the result's outputs and falls back on
 * the entered label lists.
 */
#include <algorithm>
#include <cmath>

#include "qn/base/number_text.h"
#include "qn/base/saturating.h"
#include "qn/base/utf8.h"
#include "qn/engine/coerce.h"
#include "qn/figures/bool_reader.h"
#include "qn/figures/kinds.h"
#include "qn/figures/number_reader.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxSweepInputs = 10;
constexpr std::size_t kMaxEmbeddedAdded = 8;
constexpr std::size_t kNumbersPerText = 2;
constexpr std::size_t kMaxNumberDigits = 6;
constexpr std::size_t kMaxVectorEntries = 64, kVectorEntriesSwept = 6;
constexpr std::size_t kMaxMatrixEntries = 400, kMatrixEntriesSwept = 4;
constexpr std::size_t kMaxEdgesRead = 200;
// Below 2^53, so a double still holds every whole number in this range exactly.
constexpr double kMaxWholeInput = 1e15;

// A kind the model does not know gives an empty unit, the same as a plain number, so callers
// cannot tell the two apart.
std::string kind_unit(const ModelPack& model, const std::string& kind) {
    if (kind == "number") return std::string();
    auto it = model.kinds.find(kind);
    return it == model.kinds.end() ? std::string() : it->second.unit;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether the character at byte i joins the digits beside it into a name ("l1", "x_2", "β2"):
// a letter or "_".
bool name_char(std::string_view t, std::size_t i) {
    // The index must be at the start of a character, because a full UTF-8 character is decoded
    // from there.
    if (t[i] == '_') return true;
    std::size_t at = i;
    return unicode::is_alphabetic(str_next_char(t, at));
}

// The whole numbers written inside a text, at most two: no decimals, no long digit runs, and no
// digits that belong to a name: varying the "1" of "l1" would rename a category, not count.
std::vector<std::pair<std::size_t, std::size_t>> embedded_numbers(std::string_view t) {
    // The pairs are byte ranges, end excluded. In "at 3.5 for 12 days" the 3 is refused for the
    // point after it and the 5 for the point before it, which leaves only (11, 13) for the 12.
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < t.size() && out.size() < kNumbersPerText;) {
        if (!digit(t[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < t.size() && digit(t[j])) ++j;
        const bool after_point = i > 0 && t[i - 1] == '.';
        // A point counts as a decimal point only when a digit follows, so a number that ends a
        // sentence is still taken.
        const bool before_point = j + 1 < t.size() && t[j] == '.' && digit(t[j + 1]);
        // The character before the digits may take several bytes, so its start is looked up first;
        // reading the byte at i - 1 alone would miss the letter in "β2".
        const bool in_name = (i > 0 && name_char(t, utf8_char_start_before(t, i))) || (j < t.size() && name_char(t, j));
        if (!after_point && !before_point && !in_name && j - i <= kMaxNumberDigits) out.emplace_back(i, j);
        // Jumps past the whole run, whether taken or not, so the tail of a refused run is not
        // looked at again as a shorter number.
        i = j;
    }
    return out;
}

// An entry of a vector or matrix declared whole is varied by whole numbers, when it is one.
bool whole_entry(const InputDescriptor& d, double v) {
    return d.spec && d.spec->whole && std::fabs(v) <= kMaxWholeInput && v == std::trunc(v);
}

// The classes present in any entered label list, ascending.
std::vector<double> classes_present(const std::vector<InputDescriptor>& descriptors, const InputPairs& inputs) {
    // Gathers over all label inputs together, so a class that occurs in only one list is still
    // offered to the entries of the others. Values that are not finite are left out, which also
    // keeps the sort order well defined.
    std::vector<double> out;
    for (const auto& [name, value] : inputs) {
        const InputDescriptor* d = descriptor_named(descriptors, name);
        if (!d || !d->spec || !d->spec->labels) continue;
        const std::optional<TypedInput> t = coerced_input(*d, value);
        if (const auto* xs = t ? std::get_if<std::vector<double>>(&t->v) : nullptr)
            for (double x : *xs)
                if (std::isfinite(x) && std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Empty both when the descriptor has no spec, as with those built from relations, and when
// coercion fails. Callers skip the input in either case.
std::optional<TypedInput> coerced_input(const InputDescriptor& d, const InputValue& v) {
    if (!d.spec) return std::nullopt;
    CoerceResult r = coerce_input(*d.spec, v);
    if (!r.ok()) return std::nullopt;
    return std::move(r).value();
}

// Searches in three steps: settle the number of points, try the result's label outputs, then the
// entered label lists. The first list that passes the checks wins and its name is kept as the
// source. If no count is given and no label list is entered, any length is accepted.
std::optional<PointLabels> point_labels(const FigureContext& ctx, std::optional<std::size_t> points) {
    PointLabels out;
    // Without a point set, an entered label list says how many points there are.
    if (!points && ctx.inputs)
        for (const auto& [name, value] : *ctx.inputs) {
            const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
            if (!d || !d->spec || !d->spec->labels) continue;
            const std::optional<TypedInput> t = coerced_input(*d, value);
            if (const auto* xs = t ? std::get_if<std::vector<double>>(&t->v) : nullptr; xs && !xs->empty()) {
                points = xs->size();
                break;
            }
        }
    for (const ResultOutput& o : ctx.outputs) {
        if (!o.labels || !o.value.is_array() || o.value.size() == 0 || (points && o.value.size() != *points)) continue;
        const auto items = o.value.items();
        // One item that is neither number nor string, such as a null or a nested list, rules out
        // the whole output rather than just that item.
        if (!std::all_of(items.begin(), items.end(), [](const Json& j) { return j.is_number() || j.is_string(); })) continue;
        // A number that is not finite becomes "0" instead of being dropped, so the labels stay
        // aligned with the points.
        for (const Json& j : items) out.labels.push_back(finite_number(j) || j.is_string() ? class_text(j) : "0");
        out.source = o.name;
        return out;
    }
    if (!ctx.inputs) return std::nullopt;
    for (const auto& [name, value] : *ctx.inputs) {
        const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
        if (!d || !d->spec || !d->spec->labels) continue;
        const std::optional<TypedInput> t = coerced_input(*d, value);
        const auto* xs = t ? std::get_if<std::vector<double>>(&t->v) : nullptr;
        if (!xs || xs->empty() || (points && xs->size() != *points)) continue;
        for (double x : *xs) out.labels.push_back(list_sig4(x));
        out.source = name;
        return out;
    }
    return std::nullopt;
}

// Gives a class its index, which figures use to pick its colour. Without a listed set of classes,
// the index is the order of first appearance among the point labels: for b, a, b the place of a is
// 1.
std::optional<std::size_t> class_place(const FigureContext& ctx, const Json& label) {
    const bool listed = std::any_of(ctx.outputs.begin(), ctx.outputs.end(),
                                    [](const ResultOutput& o) { return o.name == "classes" && o.labels && o.value.is_array(); });
    // When the result lists its classes, that list alone decides; a label it does not place is not
    // looked for among the point labels.
    if (listed) return class_position(ctx.outputs, label);
    const std::string name = class_text(label);
    const std::optional<PointLabels> points = point_labels(ctx, std::nullopt);
    if (name.empty() || !points) return std::nullopt;
    std::vector<std::string> distinct;
    for (const std::string& l : points->labels)
        if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
    const auto it = std::find(distinct.begin(), distinct.end(), name);
    return it == distinct.end() ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(it - distinct.begin()));
}

// The pointer refers into the caller's vector, so it lasts only as long as that vector is neither
// changed nor destroyed. With duplicate names the first one is returned.
const InputDescriptor* descriptor_named(const std::vector<InputDescriptor>& descriptors, std::string_view name) {
    for (const InputDescriptor& d : descriptors)
        if (d.name == name) return &d;
    return nullptr;
}

// Procedures are searched before relations, so a key found in both is read as a procedure. An
// unknown key gives an empty list. Only procedure inputs carry a spec, which decides whether their
// values can be coerced later.
std::vector<InputDescriptor> input_descriptors(const ModelPack& model, std::string_view key) {
    std::vector<InputDescriptor> out;
    if (const Procedure* p = find_procedure(model.procedures, key)) {
        for (const InputSpec& s : p->inputs) {
            InputDescriptor d;
            if (s.min) d.min = s.min->value;
            if (s.max) d.max = s.max->value;
            d.spec = s;
            d.name = s.symbol;
            d.label = s.meaning;
            d.type = s.type_text.empty() ? "number" : s.type_text;
            d.unit = kind_unit(model, s.kind);
            // A boolean's choices are fixed here, and any choices in its spec are ignored.
            d.choices = s.type_text == "boolean" ? std::vector<std::string>{"true", "false"} : s.choices;
            out.push_back(std::move(d));
        }
        return out;
    }
    if (const Relation* r = find_procedure(model.relations, key)) {
        for (const RelationSymbol& s : r->symbols) {
            InputDescriptor d;
            // Both signs give a minimum of 0, so the bound does not show that a positive symbol
            // excludes zero.
            if (s.sign == "nonnegative" || s.sign == "positive") d.min = 0;
            d.name = s.name;
            d.label = s.desc;
            d.unit = kind_unit(model, s.kind);
            out.push_back(std::move(d));
        }
    }
    return out;
}

// Decides whether a value may be varied when the inputs also hold a graph. With nodes "1", "2" and
// "3", a number or vector entry of 2 reads the same as a node name and is refused, while 2.5 or an
// input of type integer is kept.
bool keep_sweep_input(const std::vector<std::string>& node_names, const std::vector<InputDescriptor>& descriptors,
                      const SweepInput& input) {
    if (input.value != std::trunc(input.value)) return true;
    // The cast saturates because a whole double may lie outside the 64-bit range, where a plain
    // conversion is undefined.
    const std::string text = i64_text(saturating_cast<std::int64_t>(input.value));
    if (std::find(node_names.begin(), node_names.end(), text) == node_names.end()) return true;
    const InputDescriptor* d = descriptor_named(descriptors, input.name);
    return !(d && (d->type == "number" || d->type == "vector"));
}

// Sorts candidates into three pools: S for plain numbers, E for numbers inside texts and vector
// entries, M for matrix entries. Each pool keeps the order of entry, so the limits below drop the
// later inputs first. Inputs without a descriptor, or that do not parse, are passed over silently.
std::vector<SweepInput> sweep_inputs(const std::vector<InputDescriptor>& descriptors, const InputPairs& inputs,
                                     std::uint64_t evaluations_left) {
    std::vector<SweepInput> S, E, M;
    const std::vector<double> classes = classes_present(descriptors, inputs);
    for (const auto& [name, value] : inputs) {
        const InputDescriptor* d = descriptor_named(descriptors, name);
        if (!d) continue;
        const std::string label = d->label.empty() ? d->name : d->label;
        SweepInput base;
        base.name = name;
        base.label = label;
        if (d->type == "number" || d->type == "integer") {
            const std::optional<std::string> text = scalar_text(value);
            if (!text) continue;
            const std::optional<NumberText> num = parse_number_text(*text);
            if (!num) continue;
            SweepInput s = base;
            s.min = d->min;
            s.max = d->max;
            s.value = num->value;
            if (d->type == "number") {
                s.typed_unit = num->rest;
                // A unit typed with the value wins over the declared one, because the number was
                // entered in that unit. The typed unit is also kept apart, so an empty one shows
                // that the declared unit was used.
                s.unit = num->rest.empty() ? d->unit : num->rest;
            } else {
                // An integer input with trailing text, a fraction or a size beyond the
                // whole-number limit is left out altogether rather than rounded.
                if (!num->rest.empty() || std::fabs(num->value) > kMaxWholeInput || num->value != std::trunc(num->value))
                    continue;
                s.integer = true;
            }
            S.push_back(std::move(s));
        } else if (d->type == "text") {
            const std::optional<std::string> text = scalar_text(value);
            // Texts that read as assignments or as a Boolean formula are not searched for numbers,
            // and neither are texts over the size limit.
            if (!text || text->size() > kBoolTextMaxBytes || read_assignments(*text) || read_bool_formula(*text)) continue;
            for (const auto& [start, end] : embedded_numbers(*text)) {
                SweepInput s = base;
                const std::string digits = text->substr(start, end - start);
                // This cannot overflow or fail to parse, since the range holds one to six digits
                // and nothing else.
                s.value = std::stod(digits);
                s.min = 0;
                s.label = "the number " + digits + " in " + name + " (" + truncate_chars(*text, 24) + ")";
                s.embedded = SweepInput::Embedded{*text, start, end};
                s.integer = true;
                E.push_back(std::move(s));
            }
        } else if (d->type == "vector") {
            const std::optional<TypedInput> t = coerced_input(*d, value);
            const auto* xs = t ? std::get_if<std::vector<double>>(&t->v) : nullptr;
            // A vector over the limit is skipped as a whole. Within the limit, the first six
            // entries become candidates, each carrying a copy of the full vector as its context.
            if (!xs || xs->empty() || xs->size() > kMaxVectorEntries) continue;
            for (std::size_t k = 0; k < xs->size() && k < kVectorEntriesSwept; ++k) {
                SweepInput s = base;
                s.element = k;
                s.label = label + ", entry " + std::to_string(k + 1);
                s.unit = d->unit;
                s.entries = *xs;
                s.value = (*xs)[k];
                s.integer = whole_entry(*d, s.value);
                // An entry of a label list takes its values from the classes present instead of a
                // numeric range: with 0, 1, 1, 2 entered, the values are 0, 1 and 2. A fractional
                // label is treated as an ordinary number.
                if (d->spec && d->spec->labels && s.integer) {
                    s.labels = true;
                    s.values = classes;
                }
                E.push_back(std::move(s));
            }
        } else if (d->type == "matrix") {
            const std::optional<TypedInput> t = coerced_input(*d, value);
            const auto* m = t ? std::get_if<Matrix>(&t->v) : nullptr;
            if (!m || m->empty() || m->size() * m->front().size() > kMaxMatrixEntries) continue;
            const std::size_t cols = m->front().size();
            std::vector<double> entries;
            // Rows are laid end to end, so an entry's index gives back its place: with 3 columns,
            // index 3 is row 2, column 1.
            for (const auto& row : *m) entries.insert(entries.end(), row.begin(), row.end());
            for (std::size_t k = 0; k < entries.size() && k < kMatrixEntriesSwept; ++k) {
                SweepInput s = base;
                s.element = k;
                s.columns = cols;
                s.label = label + ", row " + std::to_string(k / cols + 1) + ", column " + std::to_string(k % cols + 1);
                s.unit = d->unit;
                s.entries = entries;
                s.value = entries[k];
                s.integer = whole_entry(*d, s.value);
                M.push_back(std::move(s));
            }
        }
    }
    std::vector<SweepInput> out = std::move(S);
    // The check keeps the unsigned subtraction below from wrapping when S alone exceeds the limit.
    // With 4 plain numbers up to 6 from E are added; with none, at most 8.
    if (out.size() < kMaxSweepInputs) {
        const std::size_t add = std::min(std::min(kMaxSweepInputs - out.size(), kMaxEmbeddedAdded), E.size());
        out.insert(out.end(), E.begin(), E.begin() + static_cast<std::ptrdiff_t>(add));
    }
    // Reached with an empty list only when both S and E were empty, so matrix entries are never
    // mixed with other candidates.
    if (out.empty()) out = std::move(M);
    if (out.size() > kMaxSweepInputs) out.resize(kMaxSweepInputs);

    std::vector<std::string> nodes;
    for (const auto& [name, value] : inputs) {
        const InputDescriptor* d = descriptor_named(descriptors, name);
        if (!d || d->type != "edges") continue;
        const std::optional<TypedInput> t = coerced_input(*d, value);
        const auto* edges = t ? std::get_if<EdgeList>(&t->v) : nullptr;
        if (!edges) continue;
        // Node names are gathered from the first 200 edges of each list, so a node that appears
        // only later does not affect the filter.
        for (std::size_t i = 0; i < edges->size() && i < kMaxEdgesRead; ++i)
            for (const std::string* end : {&(*edges)[i].u, &(*edges)[i].v})
                if (std::find(nodes.begin(), nodes.end(), *end) == nodes.end()) nodes.push_back(*end);
    }
    // The filter runs after the cap of ten, so a refused input is not replaced by one cut earlier.
    // It runs before the cut by budget, so a refused input does not use up one of those places.
    if (!nodes.empty())
        std::erase_if(out, [&](const SweepInput& s) { return !keep_sweep_input(nodes, descriptors, s); });
    // Allows one input for every ten evaluations left, but at least one: 45 left keeps 4, and 5
    // left still keeps 1.
    const std::size_t keep = std::max<std::uint64_t>(evaluations_left / 10, 1);
    if (out.size() > keep) out.resize(keep);
    return out;
}

}  // namespace qn::figures
