// The capability's answer for every assignment of 0 and 1 to the names in a text input: either
// the assignment list the user typed, rewritten row by row, or the variables of up to three
// formulas, each replaced by a constant text the capability itself evaluates.
#include <algorithm>

#include "qn/base/ascii.h"
#include "qn/base/join.h"
#include "qn/base/number_text.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"
#include "qn/figures/truth_table.h"

namespace qn::figures {

namespace {

// Inputs that parse as formulas after the third keep the user's text in the evaluations.
constexpr std::size_t kMaxFormulaInputs = 3;
constexpr std::size_t kMaxTableVariables = 4;  // more are drawn as a Karnaugh map

struct TextInput {
    std::string name, text;
};

// The tokens hold offsets into text, so the two must stay together and text must not be edited
// once it has been parsed.
struct FormulaInput {
    std::string name, text;
    std::vector<VariableToken> tokens;
};

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// A boolean reads as 1 or 0, a number as itself when finite; nothing else is a number here.
std::optional<double> truth_number(const Json& value) {
    if (std::optional<bool> b = value.as_bool()) return *b ? 1.0 : 0.0;
    return finite_number(value);
}

// The pointer refers into the given vector and is good only as long as that vector is.
const ResultOutput* output_named(const std::vector<ResultOutput>& outputs, std::string_view name) {
    for (const ResultOutput& o : outputs)
        if (o.name == name) return &o;
    return nullptr;
}

// One evaluation's answer output read as a number; nothing on a refusal or without a number.
std::optional<double> evaluate_answer(EvalBudget& budget, const InputPairs& inputs, const std::string& answer) {
    const std::optional<EngineResult> r = evaluate_within_budget(budget, inputs);
    if (!r) return std::nullopt;
    // The outputs are held in a local because o points into them; the number is copied out before
    // they are destroyed.
    const std::vector<ResultOutput> outputs = result_outputs(*budget.model, budget.key, *r);
    const ResultOutput* o = output_named(outputs, answer);
    return o ? truth_number(o->value) : std::nullopt;
}

TruthCell cell_of(std::optional<double> v) { return v ? TruthCell{true, *v} : TruthCell{}; }

std::size_t nonzero_cells(const std::vector<TruthCell>& cells) {
    return static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](const TruthCell& c) { return c.defined && c.value != 0; }));
}

std::size_t defined_cells(const std::vector<TruthCell>& cells) {
    return static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](const TruthCell& c) { return c.defined; }));
}

// A map cell has room for one value, so the map shows only the last column. Callers must pass at
// least one column and put the one the caption counts last.
std::string draw(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                 std::optional<std::size_t> ring, std::string_view marker_line) {
    if (variables.size() <= kMaxTableVariables) return draw_truth_table(variables, columns, ring, marker_line);
    return draw_karnaugh_map(variables, columns.back().cells, ring, marker_line);
}

// The order of the inputs is kept. It decides which assignment list is found first and which
// formulas fall within the limit.
std::vector<TextInput> text_inputs(const FigureContext& ctx) {
    std::vector<TextInput> out;
    for (const auto& [name, value] : *ctx.inputs) {
        const InputDescriptor* d = descriptor_named(ctx.descriptors, name);
        if (!d || d->type != "text") continue;
        if (std::optional<std::string> text = scalar_text(value)) out.push_back({name, std::move(*text)});
    }
    return out;
}

std::vector<FormulaInput> formula_inputs(const std::vector<TextInput>& texts) {
    std::vector<FormulaInput> out;
    for (const TextInput& t : texts) {
        if (out.size() == kMaxFormulaInputs) break;
        if (std::optional<BoolFormula> f = read_bool_formula(t.text))
            out.push_back({t.name, t.text, std::move(f->tokens)});
    }
    return out;
}

InputPairs with_constant_formulas(const InputPairs& inputs, const std::vector<FormulaInput>& formulas,
                                  std::string_view constant) {
    InputPairs out = inputs;
    for (const FormulaInput& f : formulas) out = with_text_input(out, f.name, constant);
    return out;
}

OptDraft assignment_figure(EvalBudget& budget, const FigureContext& ctx, const TextInput& input,
                           const std::vector<Assignment>& list, const ResultOutput& answer) {
    const std::size_t n = list.size(), R = std::size_t{1} << n;
    // The user's own row is already solved, so R - 1 evaluations are enough: three assignments
    // make 8 rows and need 7 left.
    if (evaluations_left(budget) + 1 < R) return std::nullopt;
    const std::string_view text = input.text;
    std::size_t u = 0;  // the user's own row, taken from the solved result
    // Each step doubles u and adds the next truth value, which makes the first assignment the
    // highest bit, as in row_bits. The values 1, 0, 1 take u through 1 and 2 to 5.
    for (const Assignment& a : list)
        u = 2 * u + (assignment_truth(text.substr(a.value_start, a.value_end - a.value_start)) ? 1 : 0);
    const std::optional<double> entered = truth_number(answer.value);
    TruthColumn column{answer.name, std::vector<TruthCell>(R)};
    for (std::size_t r = 0; r < R; ++r) {
        if (r == u) {
            column.cells[r] = cell_of(entered);
            continue;
        }
        const InputPairs row = with_text_input(*ctx.inputs, input.name, rewrite_assignments(text, list, r));
        column.cells[r] = cell_of(evaluate_answer(budget, row, answer.name));
    }
    // At least two rows must have an answer, the user's own included, or there is no figure.
    if (defined_cells(column.cells) < 2) return std::nullopt;
    const std::size_t z = nonzero_cells(column.cells);

    std::vector<std::string> names;
    for (const Assignment& a : list) names.push_back(a.name);
    const bool map = n > kMaxTableVariables;
    const std::string rows = std::to_string(R);
    FigureDraft d;
    d.body = draw(names, {column}, u, ctx.marker_line);
    d.title = "Truth table: " + answer.name + " for every value of " + truncate_keeping_entry(join_texts(names, ", "), 40);
    d.caption = sentence_start(strip_paren_suffix(output_label(ctx.outputs, answer.name))) + " for each of the " +
                rows + " assignments of 0 and 1 to " + join_texts(names, ", ") +
                (map ? " (cells ordered as a Karnaugh map)" : "") + ", each computed with that assignment as " +
                input.name + " and your other inputs as entered; " + std::to_string(z) + " of " + rows +
                " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") + ": your " + input.name + " (" +
                truncate_chars(input.text, 40) + ") gives " + answer.name + " = " + (entered ? sig4(*entered) : "") +
                ".";
    return d;
}

// The row an output spells out as {variable: truth value}, when one does.
struct Ring {
    std::string output;
    std::size_t row;
};

// Takes the first output that is an object of 1 to n members whose keys are all variables and
// whose values all read as truth numbers. A variable the object leaves out counts as 0: with
// variables p, q, r, the object {p: true, r: true} gives 4 + 1 = row 5.
std::optional<Ring> ringed_row(const std::vector<ResultOutput>& outputs, const std::vector<std::string>& variables) {
    const std::size_t n = variables.size();
    for (const ResultOutput& o : outputs) {
        if (!o.value.is_object() || o.value.size() < 1 || o.value.size() > n) continue;
        bool fits = true;
        for (const auto& [key, value] : o.value.members())
            if (std::find(variables.begin(), variables.end(), key) == variables.end() || !truth_number(value))
                fits = false;
        if (!fits) continue;
        std::size_t row = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const Json* v = o.value.find(variables[j]);
            if (v && *truth_number(*v) != 0) row |= std::size_t{1} << (n - 1 - j);
        }
        return Ring{o.name, row};
    }
    return std::nullopt;
}

// Finds a boolean answer, collects the variables of the formulas, learns which constant texts
// work, then fills one column per formula that matters and usually one for the answer itself. The
// formulas are evaluated only by substituting constants and solving again, so each filled cell
// costs an evaluation from the budget.
OptDraft formula_figure(EvalBudget& budget, const FigureContext& ctx, const std::vector<TextInput>& texts) {
    const ResultOutput* answer = nullptr;
    if (const ResultOutput* p = output_named(ctx.outputs, ctx.primary); p && p->value.is_bool()) answer = p;
    for (const ResultOutput& o : ctx.outputs)
        if (!answer && o.value.is_bool()) answer = &o;
    if (!answer) return std::nullopt;
    const std::string name = answer->name;
    const std::string label = output_label(ctx.outputs, name);

    const std::vector<FormulaInput> formulas = formula_inputs(texts);
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const FormulaInput& f : formulas)
        for (const VariableToken& t : f.tokens) variables.push_back(t.text);
    // Sorting brings repeated names together, which unique needs, and fixes the bit order used for
    // the rows: q, p, q becomes p, q, with p as the higher bit.
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    // This limit has to come before the shift below, which would overflow for a large n.
    if (variables.size() > kBoolMaxNames) return std::nullopt;
    const std::size_t n = variables.size(), R = std::size_t{1} << n;
    // The least that can give a figure is one probe of the constant texts and one full column, so
    // three variables need 9 evaluations.
    if (evaluations_left(budget) < R + 1) return std::nullopt;

    // The capability decides which constant texts it reads: "1" and "0", else "true" and "false".
    std::string true_text = "1", false_text = "0";
    // T is the answer with the formulas all true. It is the reference that later answers are
    // compared with.
    std::optional<double> T = evaluate_answer(budget, with_constant_formulas(*ctx.inputs, formulas, true_text), name);
    if (!T) {
        true_text = "true";
        false_text = "false";
        T = evaluate_answer(budget, with_constant_formulas(*ctx.inputs, formulas, true_text), name);
    }
    if (!T) return std::nullopt;
    const InputPairs all_true = with_constant_formulas(*ctx.inputs, formulas, true_text);

    // A formula matters when making it false alone changes the answer.
    std::vector<const FormulaInput*> relevant;
    for (const FormulaInput& f : formulas) {
        const std::uint64_t left = evaluations_left(budget);
        // After this probe the budget must still cover the columns already promised, this
        // formula's own and the answer's. With R = 8 and nothing relevant yet that is 16 cells, so
        // 17 evaluations must be left. The zero case is split off because left is unsigned and
        // would wrap.
        if ((left == 0 ? 0 : left - 1) < (relevant.size() + 2) * R) continue;
        const std::optional<double> v = evaluate_answer(budget, with_text_input(all_true, f.name, false_text), name);
        if (v && *v != *T) relevant.push_back(&f);
    }

    std::vector<TruthColumn> columns;
    // With the other formulas held true, the answer equals T when this formula is true, since
    // making it false was seen to change the answer. The cell therefore records agreement with T,
    // not the answer itself: if T is 0, a row answering 0 is marked 1.
    for (const FormulaInput* f : relevant) {
        TruthColumn column{f->name, std::vector<TruthCell>(R)};
        for (std::size_t r = 0; r < R; ++r) {
            const std::string text =
                substitute_variables(f->text, f->tokens, variables, row_bits(r, n), true_text, false_text);
            const std::optional<double> v = evaluate_answer(budget, with_text_input(all_true, f->name, text), name);
            if (v) column.cells[r] = {true, *v == *T ? 1.0 : 0.0};
        }
        columns.push_back(std::move(column));
    }
    // A lone formula that matters needs no answer column, as its own column already tells the
    // story. In the other cases the answer column is added, even when no formula matters, so
    // columns is not empty below.
    if (!(formulas.size() == 1 && relevant.size() == 1)) {
        TruthColumn column{name, std::vector<TruthCell>(R)};
        for (std::size_t r = 0; r < R; ++r) {
            InputPairs inputs = *ctx.inputs;
            // The formulas all take their values from the same row here, so a variable shared by
            // two of them has one value in both.
            for (const FormulaInput& f : formulas)
                inputs = with_text_input(
                    inputs, f.name,
                    substitute_variables(f.text, f.tokens, variables, row_bits(r, n), true_text, false_text));
            column.cells[r] = cell_of(evaluate_answer(budget, inputs, name));
        }
        // The answer column must go in last: the map draws only the last column, and z counts the
        // nonzero cells of that column.
        columns.push_back(std::move(column));
    }
    if (std::none_of(columns.begin(), columns.end(), [](const TruthColumn& c) { return defined_cells(c.cells) >= 2; }))
        return std::nullopt;

    const std::optional<Ring> ring = ringed_row(ctx.outputs, variables);
    const std::size_t z = nonzero_cells(columns.back().cells);
    std::vector<std::string> names;
    for (const FormulaInput& f : formulas) names.push_back(f.name);
    std::vector<std::string> formula_columns;
    for (const TruthColumn& c : columns)
        if (c.name != name) formula_columns.push_back(c.name);
    const std::string rows = std::to_string(R), vars = join_texts(variables, ", ");

    FigureDraft d;
    d.body = draw(variables, columns, ring ? std::optional<std::size_t>(ring->row) : std::nullopt, ctx.marker_line);
    d.title = "Truth table of " + truncate_keeping_entry(join_texts(names, " and "), 30) + " over " + truncate_keeping_entry(vars, 30);
    d.caption = "Every assignment of true (1) and false (0) to " + vars + " (" + rows + " " +
                (n <= kMaxTableVariables ? "rows" : "cells, ordered as a Karnaugh map") +
                "), each computed with the variables of " + join_texts(names, " and ") + " replaced by those values. ";
    // This holds when the lone formula's column stands without an answer column, so z counts the
    // rows that make the formula true. Otherwise z counts rows where the answer is true.
    if (formula_columns.size() == 1 && columns.back().name != name) {
        d.caption += "Column " + formula_columns.front() + ": the formula's value in that row; " + std::to_string(z) +
                     " of " + rows + " rows make it true.";
    } else {
        // The formula columns are described only for a table, because a map does not show them.
        if (n <= kMaxTableVariables && !formula_columns.empty())
            d.caption += "Columns " + join_texts(formula_columns, ", ") + ": each formula's value in that row; ";
        d.caption += "column " + name + " (" + lower_first(label) + "): the answer for that row's values alone; " +
                     std::to_string(z) + " of " + rows + " rows give true.";
    }
    if (ring) {
        const std::vector<bool> bits = row_bits(ring->row, n);
        std::vector<std::string> parts;
        for (std::size_t j = 0; j < n; ++j) parts.push_back(variables[j] + " = " + (bits[j] ? "1" : "0"));
        d.caption += " Ringed: " + ring->output + " (" + join_texts(parts, ", ") + ").";
    }
    return d;
}

}  // namespace

// The first name gets the highest bit: row 6 of three names gives 1, 1, 0. The table drawing,
// ringed_row and the user's row in assignment_figure count the same way, so the order can only be
// changed in all of them together.
std::vector<bool> row_bits(std::size_t row, std::size_t n) {
    std::vector<bool> bits(n);
    for (std::size_t j = 0; j < n; ++j) bits[j] = (row >> (n - 1 - j)) & 1;
    return bits;
}

// Copies the text between tokens unchanged and puts a constant in place of each token. Tokens must
// be in ascending order and must not overlap, since at only moves forward. With p = 1 and q = 0,
// "p & ~q" becomes "1 & ~0".
std::string substitute_variables(std::string_view formula, const std::vector<VariableToken>& tokens,
                                 const std::vector<std::string>& variables, const std::vector<bool>& bits,
                                 std::string_view true_text, std::string_view false_text) {
    std::string out;
    std::size_t at = 0;
    for (const VariableToken& t : tokens) {
        out += formula.substr(at, t.start - at);
        const auto v = std::find(variables.begin(), variables.end(), t.text);
        const std::size_t j = static_cast<std::size_t>(v - variables.begin());
        // A token whose name is not among the variables, or has no bit, is written as false.
        out += v != variables.end() && j < bits.size() && bits[j] ? true_text : false_text;
        at = t.end;
    }
    out += formula.substr(at);
    return out;
}

// Writes a truth value in the style the user typed: for false, "1" turns into "0", "T" into "F",
// "True" into "False" and "TRUE" into "FALSE". Other words, such as "yes", are replaced by true or
// false.
std::string styled_truth(std::string_view user_value, bool value) {
    const std::string lower = ascii_lower(user_value);
    std::string out = (lower == "0" || lower == "1")   ? (value ? "1" : "0")
                      : (lower == "t" || lower == "f") ? (value ? "t" : "f")
                                                       : (value ? "true" : "false");
    // Only the letters A to Z pass this test, so a typed digit never gets here and out holds
    // lowercase letters alone, which the shift to capitals relies on.
    const bool all_upper = !user_value.empty() && std::all_of(user_value.begin(), user_value.end(), is_upper);
    if (all_upper) {
        for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
    } else if (!user_value.empty() && is_upper(user_value.front())) {
        out.front() = static_cast<char>(out.front() - 'a' + 'A');
    }
    return out;
}

// Builds a new string, because a replacement may differ in length and the spans refer to the
// original text. The list must be in text order. For "A=True, B=0" row 1 has bits 0 and 1 and
// gives "A=False, B=1".
std::string rewrite_assignments(std::string_view text, const std::vector<Assignment>& list, std::size_t row) {
    const std::vector<bool> bits = row_bits(row, list.size());
    std::string out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Assignment& a = list[k];
        out += text.substr(at, a.value_start - at);
        out += styled_truth(text.substr(a.value_start, a.value_end - a.value_start), bits[k]);
        at = a.value_end;
    }
    out += text.substr(at);
    return out;
}

OptDraft truth_table_figure(EvalBudget& budget, const FigureContext& ctx) {
    if (!ctx.inputs) return std::nullopt;
    const std::vector<TextInput> texts = text_inputs(ctx);
    if (ctx.outputs.empty()) return std::nullopt;
    const ResultOutput* answer = nullptr;
    // The primary output is preferred if it reads as a number; otherwise the first output that
    // does is taken.
    if (const ResultOutput* p = output_named(ctx.outputs, ctx.primary); p && truth_number(p->value)) answer = p;
    for (const ResultOutput& o : ctx.outputs)
        if (!answer && truth_number(o.value)) answer = &o;
    if (!answer) return std::nullopt;
    // The first assignment list decides, even when its figure cannot be drawn.
    for (const TextInput& t : texts)
        if (std::optional<std::vector<Assignment>> list = read_assignments(t.text))
            return assignment_figure(budget, ctx, t, *list, *answer);
    // Reached only when no text input is an assignment list. The answer found above is not passed
    // on, because a formula figure needs a boolean one and looks for it again.
    return formula_figure(budget, ctx, texts);
}

}  // namespace qn::figures
