#include "ask_tables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "qn/ask/form_values.h"
#include "qn/engine/compute_json.h"

namespace dsml {

namespace {

using qn::Json;

std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

// A yes/no input may come back as a truth value or as the word the question wrote.
std::optional<bool> yes_no(const Json& v) {
    if (auto b = v.as_bool()) return b;
    const std::string t = text_of(v);
    if (t == "yes" || t == "true") return true;
    if (t == "no" || t == "false") return false;
    return std::nullopt;
}

// Results are tidied to 12 significant digits, so equal inputs give equal texts; the margin
// only forgives inputs that the reader read to within its own tolerance.
bool same_value(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = *a.as_double(), y = *b.as_double();
        return std::fabs(x - y) <= 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300});
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same_value(a.items()[i], b.items()[i])) return false;
        return true;
    }
    return a == b;
}

// A result's entry [symbol, value, unit] for one output: its "value" is the primary's.
Json named_value(const Json& result, const std::string& symbol) {
    for (const Json& entry : result["values"].items())
        if (entry[0].as_string() == symbol) return entry;
    return Json();
}

std::string wrong_inputs(const Json& read, const Json& expected) {
    if (!read.is_object() || read.size() != expected.size()) return "read the inputs " + read.to_string();
    for (const auto& [symbol, value] : expected.members()) {
        const Json* got = read.find(symbol);
        if (!got) return "did not read " + symbol;
        if (!same_input(*got, value)) return "read " + symbol + " = " + got->to_string() + ", not " + value.to_string();
    }
    return {};
}

}  // namespace

// A whole number the row writes as a number may come back as its text, and the reverse.
bool same_input(const Json& read, const Json& expected) {
    if (qn::input_values_equal(read, expected, false)) return true;
    auto a = yes_no(read), b = yes_no(expected);
    if (a && b) return *a == *b;
    for (const auto& [number, text] : {std::pair{&read, &expected}, std::pair{&expected, &read}}) {
        if (!number->is_number() || !text->is_string()) continue;
        auto parsed = qn::parse_json(*text->as_string());
        if (parsed && parsed.value().is_number() && parsed.value().as_double() == number->as_double()) return true;
    }
    return false;
}

std::string wrongly_filled(const Json& reply, const Json& written) {
    std::string wrong;
    for (const auto& [symbol, got] : reply["inputs"].members()) {
        const Json* want = written.find(symbol);
        if (want == nullptr || !same_input(got, *want)) wrong += " " + symbol + " = " + got.to_string();
    }
    return wrong;
}

std::vector<AskRow> read_ask_table(std::string_view name) {
    const std::string path = std::string(DSML_ASK_TABLES_DIR) + "/" + std::string(name) + ".jsonl";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<AskRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto parsed = qn::parse_json(line);
        if (!parsed || !parsed.value()["q"].is_string())
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not a row");
        const Json& r = parsed.value();
        rows.push_back({text_of(r["q"]), text_of(r["capability"]), text_of(r["output"]), r["inputs"], text_of(r["skip"]),
                        r["value"]});
    }
    return rows;
}

Json row_request_result(const qn::ModelPack& pack, const AskRow& row) {
    const Json request = Json::object({{"key", row.capability}, {"inputs", row.inputs}, {"target", row.output}});
    auto result = qn::parse_json(qn::compute_request_text(pack, request.to_string()));
    return result ? std::move(result).value() : Json();
}

AskJudgement judge_ask_reply(const qn::ModelPack& pack, const AskRow& row, const Json& reply) {
    const std::string outcome = text_of(reply["outcome"]);
    if (outcome != "SOLVED")
        return {outcome == "NEEDS_INPUT" ? AskVerdict::NeedsInput : AskVerdict::Other, outcome};
    const std::string capability = text_of(reply["capability"]), output = text_of(reply["answer"]["solved_for"]);
    auto wrong = [](std::string why) { return AskJudgement{AskVerdict::SolvedWrong, std::move(why)}; };
    if (row.output.empty()) return wrong("answered " + capability + " " + output + ", which no answer is");
    if (capability != row.capability) return wrong("answered by " + capability + ", not " + row.capability);
    if (output != row.output) return wrong("answered " + output + ", not " + row.output);
    if (std::string why = wrong_inputs(reply["inputs"], row.inputs); !why.empty()) return wrong(why);
    const Json expected = row_request_result(pack, row);
    if (text_of(expected["outcome"]) != "SOLVED") return wrong("the row's own request is " + expected.to_string());
    const Json got = named_value(reply["answer"], output), want = named_value(expected, row.output);
    if (want.is_null() || !same_value(got, want)) return wrong("answered " + got.to_string() + ", not " + want.to_string());
    return {AskVerdict::SolvedRight, {}};
}

}  // namespace dsml
