/*
 * Reads model.json and the capability files it lists, and gives back either the complete sources
 * or one error text holding the problems found. Each file is parsed and checked for shape first,
 * since the later checks take members without testing their types. CapabilityCheck then compares
 * the parts of one capability with each other and with model.json, and the value words are checked
 * last, when the capabilities are loaded. The checks share one Problems list and carry on after a
 * failure where they can, so a single run shows as many problems as possible.
 */
#include "model_sources.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "formula_scripts.h"
#include "json_path.h"
#include "meaning_rule.h"
#include "name_overlaps.h"
#include "qn/ask/question_terms.h"
#include "qn/base/utf8.h"
#include "qn/engine/model_pack.h"
#include "qn/unicode/unicode.h"
#include "shape.h"
#include "source_format.h"

namespace qn::model_data {

namespace {

namespace fs = std::filesystem;

// Gathers problems in the order they are found. A problem without a path concerns the file as a
// whole and leaves that part out: "model.json: cannot be read" against "model.json:
// topics[0].caps[1]: ...". The text has line breaks between problems but none at the end.
class Problems {
public:
    void add(const std::string& file, const std::string& path, const std::string& message) {
        lines_.push_back(file + ": " + (path.empty() ? "" : path + ": ") + message);
    }
    bool empty() const { return lines_.empty(); }
    std::string text() const {
        std::string out;
        for (const std::string& l : lines_) out += (out.empty() ? "" : "\n") + l;
        return out;
    }

private:
    std::vector<std::string> lines_;
};

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// An empty list reads as "none", so a message such as "expected the inputs none" still says
// something.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "none" : out;
}

// A value that is not a string reads as empty text, which lets the checks compare plain strings
// without unwrapping an optional each time.
std::string text_of(const Json& v) { return std::string(v.as_string().value_or("")); }

// Reads, parses (refusing duplicate keys) and shape-checks one file; nothing on any problem.
std::optional<Json> read_source(const fs::path& dir, const std::string& file, const Shape& shape, Problems& problems) {
    std::ifstream in(dir / file, std::ios::binary);
    std::stringstream buffer;
    // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file is
    // reported here as well, not as a parse error.
    if (!(in && buffer << in.rdbuf())) {
        problems.add(file, "", "cannot be read");
        return std::nullopt;
    }
    const std::string text = buffer.str();
    auto parsed = parse_json(text, JsonReadOptions{.reject_duplicate_keys = true});
    if (!parsed) {
        const std::string& message = parsed.error().message;
        std::size_t line = 0, column = 0;
        int read = 0;
        // The count for %n is stored only once everything before it has matched, so read stays 0
        // for any other parse error. This ties the code to the wording of the JSON reader's
        // message: if that changes, duplicate keys are still refused, but with the reader's line
        // and column instead of the key path.
        std::sscanf(message.c_str(), "line %zu, column %zu: duplicate key %n", &line, &column, &read);
        if (read > 0)
            problems.add(file, json_key_path_at(text, line, column),
                         "duplicate key (line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
        else
            problems.add(file, "", message);
        return std::nullopt;
    }
    std::vector<PathProblem> found;
    check_shape(parsed.value(), shape, "", found);
    // All shape problems of the file are reported before it is given up. The document must not go
    // further with one of them, because later code dereferences optional numbers on the strength
    // of the declared shape.
    for (const PathProblem& p : found) problems.add(file, p.path, p.message);
    if (!found.empty()) return std::nullopt;
    return std::move(parsed).value();
}

// Order and repeats are kept, so position i in the result is record i, and callers use it to build
// the path of a problem.
std::vector<std::string> values_of(const Json& records, std::string_view key) {
    std::vector<std::string> out;
    for (const Json& r : records.items()) out.push_back(text_of(r[key]));
    return out;
}

// The names come in the document's order, which lets a comparison with the declared inputs check
// names, count and order at once.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> out;
    for (const auto& member : object.members()) out.push_back(member.first);
    return out;
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Changes the letters A to Z and leaves other bytes alone, so UTF-8 text stays intact but a letter
// such as É is not lowered. The names people use go through unicode::lower instead.
std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The names of the arguments of "solve('id', a=..., b=[1, 2])", or nothing when the text is not
// such a call. Commas inside brackets and quotes do not separate arguments.
std::optional<std::vector<std::string>> solve_arguments(std::string_view text, const std::string& id) {
    const std::string head = "solve('" + id + "'";
    if (!text.starts_with(head) || !text.ends_with(")")) return std::nullopt;
    // The text starts with the head, which ends in a quote, and ends with a bracket, so it is at
    // least one longer than the head and the subtraction cannot wrap. For solve('id', a=1, b=[1,
    // 2]) the rest is ", a=1, b=[1, 2]".
    std::string_view rest = text.substr(head.size(), text.size() - head.size() - 1);
    std::vector<std::string> names;
    int depth = 0;
    bool in_quote = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\'') in_quote = !in_quote;
        if (in_quote) continue;
        if (c == '[' || c == '(') ++depth;
        if (c == ']' || c == ')') --depth;
        // A comma outside brackets and quotes opens an argument: one blank, the name, then "=". In
        // ", a=1, b=[1, 2]" the first two commas give a and b, and the third stands at depth 1 and
        // is passed over.
        if (c == ',' && depth == 0) {
            std::string_view arg = rest.substr(i + 1);
            if (!arg.starts_with(" ")) return std::nullopt;
            auto eq = arg.find('=');
            if (eq == std::string_view::npos) return std::nullopt;
            names.emplace_back(arg.substr(1, eq - 1));
        }
    }
    // Unbalanced brackets or an open quote mean the commas were not judged rightly, and a rest
    // that does not begin with a comma has something stuck to the id. An empty rest is a call
    // without arguments and gives an empty list.
    if (depth != 0 || in_quote || (!rest.empty() && rest[0] != ',')) return std::nullopt;
    return names;
}

// The checks that tie one capability file together and to model.json.
class CapabilityCheck {
public:
    // The references must outlive the object, which holds no copy of the capability or the model.
    // The two symbol lists are read through procedure_, so that member has to be declared, and
    // thereby initialised, before them.
    CapabilityCheck(const std::string& file, const CapabilitySource& cap, const Json& model, Problems& problems)
        : file_(file), cap_(cap), model_(model), problems_(problems), procedure_(cap.doc["procedure"]),
          inputs_(values_of(procedure_["inputs"], "symbol")), outputs_(values_of(procedure_["outputs"], "symbol")) {}

    // The steps do not depend on each other: each one reports and returns, and the order decides
    // just the order in which problems are printed.
    void run() {
        procedure();
        forms();
        manifest();
        explain();
        overlapping_names();
        meanings();
    }

private:
    void add(const std::string& path, const std::string& message) { problems_.add(file_, path, message); }

    // Compares each name with those before it, so the first use stands and the later ones are
    // reported: for a, b, a the problem is at index 2. Comparison is exact, so n and N are two
    // different names.
    void unique(const std::vector<std::string>& names, const std::string& list_path, std::string_view what) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (std::find(names.begin(), names.begin() + long(i), names[i]) != names.begin() + long(i))
                add(element_path(list_path, i), "repeats the " + std::string(what) + " " + in_quotes(names[i]));
    }

    void known_kind(const Json& record, const std::string& path) {
        if (!model_["kinds"].contains(text_of(record["kind"])))
            add(member_path(path, "kind"), "names no quantity kind of model.json");
    }

    void procedure() {
        if (text_of(procedure_["key"]) != cap_.id) add("procedure.key", "must be the file's capability id " + in_quotes(cap_.id));
        if (text_of(procedure_["topic"]) != ascii_lower(cap_.topic))
            add("procedure.topic", "must be " + in_quotes(ascii_lower(cap_.topic)) + ", the lower-case name of the topic that lists it in model.json");
        unique(inputs_, "procedure.inputs", "symbol");
        unique(outputs_, "procedure.outputs", "symbol");
        for (std::size_t i = 0; i < inputs_.size(); ++i) input(procedure_["inputs"][i], element_path("procedure.inputs", i));
        // An output of words (the one-hot categories) is no quantity: "text" needs no kind of its own.
        for (std::size_t i = 0; i < outputs_.size(); ++i)
            if (text_of(procedure_["outputs"][i]["kind"]) != "text")
                known_kind(procedure_["outputs"][i], element_path("procedure.outputs", i));
        // The primary output is what a keyword asks for when name_outputs is absent, as
        // overlapping_names has it, so it must be one of the declared outputs.
        if (!contains(outputs_, text_of(procedure_["primary"]))) add("procedure.primary", "names no output");
        names();
        const std::vector<std::string> questions = values_of_texts(procedure_["questions"]);
        unique(questions, "procedure.questions", "question");
        const std::vector<std::string> templates = values_of_texts(procedure_["templates"]);
        for (std::size_t i = 0; i < templates.size(); ++i)
            if (!contains(questions, templates[i])) add(element_path("procedure.templates", i), "is not one of the questions");
        auto args = solve_arguments(text_of(procedure_["structured_example"]), cap_.id);
        // The whole list is compared, so a missing, extra or reordered argument is refused as well
        // as a misspelt one. With inputs a and b the message asks for solve('id', a=..., b=...).
        if (!args || *args != inputs_) {
            std::string call = "solve('" + cap_.id + "'";
            for (const std::string& s : inputs_) call += ", " + s + "=...";
            add("procedure.structured_example", "expected " + call + ")");
        }
    }

    // The names people use: each says one thing, so none may repeat within the capability's
    // keywords or across its outputs, and a bare name asks only for real outputs.
    void names() {
        unique(values_of_texts(procedure_["keywords"]), "procedure.keywords", "keyword");
        if (const Json* asked = procedure_.find("name_outputs")) {
            const std::vector<std::string> symbols = values_of_texts(*asked);
            unique(symbols, "procedure.name_outputs", "output");
            for (std::size_t i = 0; i < symbols.size(); ++i)
                if (!contains(outputs_, symbols[i])) add(element_path("procedure.name_outputs", i), "names no output");
        }
        if (const Json* listed = procedure_.find("listed_outputs")) listed_outputs(*listed);
        input_names();
        // One map serves the outputs together, so a name repeated within one output is refused as
        // well as one shared by two. Output symbols are not put in it, so an output may carry its
        // own symbol as a name. Case counts here, unlike for inputs.
        std::map<std::string, std::string> named_at;
        for (std::size_t i = 0; i < outputs_.size(); ++i) distinct_names(named_at, "procedure.outputs", i, false);
        ranked_output_names();
    }

    // An output's name holding a ranking word would be read as a request for one element, unless
    // the capability's own name writes it whole ("max pooling" of "Max pooling and average
    // pooling"): that is the method's established name, and the reader reads it so.
    void ranked_output_names() {
        const std::vector<std::string> name = phrase_terms(text_of(procedure_["name"]));
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            const Json* names = procedure_["outputs"][i].find("names");
            if (!names) continue;
            const std::string list = member_path(element_path("procedure.outputs", i), "names");
            std::size_t j = 0;
            for (const std::string& n : values_of_texts(*names)) {
                // The index moves on before any name is skipped, so the path still points at the
                // right entry after names without a ranking word.
                const std::string at = element_path(list, j++);
                const std::optional<std::string> rank = ranking_in_name(n);
                if (!rank) continue;
                const std::vector<std::string> terms = phrase_terms(n);
                // std::search finds an empty sequence anywhere, so a name that yields no terms has
                // to be kept from passing as part of the capability's name.
                if (!terms.empty() && std::search(name.begin(), name.end(), terms.begin(), terms.end()) != name.end()) continue;
                add(at, in_quotes(*rank) + " is a superlative, never a name");
            }
        }
    }

    // The names of the list's item i, each one recorded in named_at; one already there is refused.
    // With fold_case names are compared lower-cased.
    void distinct_names(std::map<std::string, std::string>& named_at, const std::string& items, std::size_t i, bool fold_case) {
        // One string serves both as the path in messages and as the way to the list:
        // "procedure.outputs" is cut after the dot to "outputs".
        const Json* names = procedure_[items.substr(items.find('.') + 1)][i].find("names");
        if (!names) return;
        const std::string list = member_path(element_path(items, i), "names");
        std::size_t j = 0;
        for (const std::string& name : values_of_texts(*names)) {
            const std::string at = element_path(list, j++);
            // emplace leaves an existing entry as it is, so the message names the place where the
            // name was first given, however many repeats follow.
            auto [it, first] = named_at.emplace(fold_case ? unicode::lower(name) : name, at);
            if (!first) add(at, in_quotes(name) + " is already a name at " + it->second);
        }
    }

    // A name people give an input says that input alone: it is no other input's symbol or name,
    // in any case, since the reader compares them lower-cased.
    void input_names() {
        // The symbols of all inputs go in before any name is looked at; otherwise a name equal to
        // the symbol of a later input would slip through. An input's own symbol is in the map too,
        // so repeating it as a name is refused. Symbols that differ only in case share one entry
        // and are not reported here.
        std::map<std::string, std::string> named_at;
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            named_at.emplace(unicode::lower(inputs_[i]), member_path(element_path("procedure.inputs", i), "symbol"));
        for (std::size_t i = 0; i < inputs_.size(); ++i) distinct_names(named_at, "procedure.inputs", i, true);
    }

    // Each output the capability's name lists is listed by one of its names, written whole in the
    // name: the reader takes that run of the name as naming the output.
    void listed_outputs(const Json& listed) {
        const std::vector<std::string> symbols = values_of_texts(listed);
        unique(symbols, "procedure.listed_outputs", "output");
        const std::vector<std::string> name = phrase_terms(text_of(procedure_["name"]));
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const auto at = std::find(outputs_.begin(), outputs_.end(), symbols[i]);
            if (at == outputs_.end()) {
                add(element_path("procedure.listed_outputs", i), "names no output");
                continue;
            }
            // outputs_ was built from this list in order, so the position found in one is valid in
            // the other.
            const Json& out = procedure_["outputs"][static_cast<std::size_t>(at - outputs_.begin())];
            // A symbol is tried as words as well as the given names: max_value is looked for as
            // "max value" in the capability's name. One text written whole is enough.
            std::string symbol_words = symbols[i];
            std::replace(symbol_words.begin(), symbol_words.end(), '_', ' ');
            std::vector<std::string> texts{symbol_words};
            if (const Json* names = out.find("names"))
                for (const std::string& n : values_of_texts(*names)) texts.push_back(n);
            const bool written = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                const std::vector<std::string> terms = phrase_terms(t);
                return !terms.empty() && std::search(name.begin(), name.end(), terms.begin(), terms.end()) != name.end();
            });
            if (!written)
                add(element_path("procedure.listed_outputs", i), "no name of " + symbols[i] + " is written in the capability's name");
        }
    }

    // A name written inside a keyword or another output's name: a question that writes the
    // longer one writes the shorter too, and may be answered with the shorter one's output.
    // Refused unless both are about one output (a keyword asks for the headline output: the bare
    // name's outputs, or the primary) or name_overlaps.cpp allows the pair with its reason.
    void overlapping_names() {
        struct Named {
            std::string output, text, path;
            std::vector<std::string> terms;
        };
        std::vector<Named> named;  // each output's symbol and names, as the question reader takes them
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            const std::string at = element_path("procedure.outputs", i);
            std::vector<std::pair<std::string, std::string>> texts{{outputs_[i], member_path(at, "symbol")}};
            if (const Json* names = procedure_["outputs"][i].find("names"))
                for (std::size_t j = 0; j < names->size(); ++j)
                    texts.emplace_back(text_of((*names)[j]), element_path(member_path(at, "names"), j));
            for (auto& [text, path] : texts) {
                std::vector<std::string> terms = phrase_terms(text);
                // A lone letter names nothing in prose, and the reader does not take it as a name.
                if (terms.empty() || (terms.size() == 1 && utf8_length(terms[0]) < 2)) continue;
                named.push_back({outputs_[i], std::move(text), std::move(path), std::move(terms)});
            }
        }
        // Whole terms in an unbroken run count: mean, squared, error holds squared, error but not
        // mean, error. Equal lists hold each other.
        auto holds = [](const std::vector<std::string>& outer, const std::vector<std::string>& inner) {
            return std::search(outer.begin(), outer.end(), inner.begin(), inner.end()) != outer.end();
        };
        const Json* asked = procedure_.find("name_outputs");
        // The outputs a keyword stands for. A keyword may hold their names freely, because the
        // answer would be the same output.
        const std::vector<std::string> headline = asked ? values_of_texts(*asked) : std::vector{text_of(procedure_["primary"])};
        // Entries are remembered by address, so allowed_overlaps() has to hand out the same
        // elements on each call. Those of this capability that are never used are reported at the
        // end.
        std::set<const AllowedOverlap*> used;
        auto refuse_unless_allowed = [&](bool keyword, const std::string& holder, const std::string& holder_text,
                                         const std::string& path, const Named& held, const std::string& about) {
            // For a keyword the holder is the keyword's text; for two outputs it is the symbol of
            // the outer one. The entry does not say which name is held, so one entry covers all
            // names of the held output inside that holder.
            for (const AllowedOverlap& a : allowed_overlaps())
                if (a.capability == cap_.id && a.keyword == keyword && a.holder == holder && a.held == held.output) {
                    used.insert(&a);
                    return;
                }
            add(path, in_quotes(holder_text) + " holds " + in_quotes(held.text) + ", a name of the output " + held.output +
                          ", but asks for " + about + ": a question in these words may be answered with " + held.output +
                          "; rename one, or allow the pair with its reason in tools/model_data/src/name_overlaps.cpp");
        };
        const std::vector<std::string> keywords = values_of_texts(procedure_["keywords"]);
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            const std::vector<std::string> terms = phrase_terms(keywords[k]);
            for (const Named& n : named)
                if (!contains(headline, n.output) && holds(terms, n.terms))
                    refuse_unless_allowed(true, keywords[k], keywords[k], element_path("procedure.keywords", k), n,
                                          joined(headline) + " (a keyword asks for the headline output)");
        }
        // Each ordered pair is tried, since holding goes one way: the longer name is reported, not
        // the shorter. If two outputs have names with the same terms, both directions are
        // reported, and allowing them takes an entry for each.
        for (const Named& outer : named)
            for (const Named& inner : named)
                if (outer.output != inner.output && holds(outer.terms, inner.terms))
                    refuse_unless_allowed(false, outer.output, outer.text, outer.path, inner, outer.output);
        // Keeps the list of exceptions tight: once a rename removes the overlap, its entry becomes
        // a problem, so it cannot silently allow a new one later.
        for (const AllowedOverlap& a : allowed_overlaps())
            if (a.capability == cap_.id && !used.contains(&a))
                add("procedure", "tools/model_data/src/name_overlaps.cpp allows " + std::string(a.keyword ? "the keyword " : "the output ") +
                                     in_quotes(a.holder) + " to hold a name of " + std::string(a.held) +
                                     ", which none of its names does now: remove the pair");
    }

    // Each input's and output's meaning in words: no range (the declaration holds it) and no
    // formula signs (the manifest's formula holds them). Meanings written before the rule are
    // listed in meanings_before_the_rule.cpp and kept as they are.
    void meanings() {
        for (const char* list : {"inputs", "outputs"}) {
            const Json& records = procedure_[list];
            for (std::size_t i = 0; i < records.size(); ++i) {
                const std::string meaning = text_of(records[i]["meaning"]);
                const std::string symbol = text_of(records[i]["symbol"]);
                // Capability, symbol and meaning must all match word for word. Changing one letter
                // of a frozen meaning therefore puts it under the rule and makes its old line a
                // problem below. Both calls must give the same underlying list, as their begin and
                // end are used as one range.
                const auto frozen = std::find_if(meanings_before_the_rule().begin(), meanings_before_the_rule().end(),
                                                 [&](const FrozenMeaning& f) {
                                                     return f.capability == cap_.id && f.symbol == symbol && f.meaning == meaning;
                                                 });
                if (frozen != meanings_before_the_rule().end()) {
                    frozen_seen_.insert(&*frozen);
                    continue;
                }
                if (auto problem = meaning_problem(meaning))
                    add(member_path(element_path(std::string("procedure.") + list, i), "meaning"), *problem);
            }
        }
        for (const FrozenMeaning& f : meanings_before_the_rule())
            if (f.capability == cap_.id && !frozen_seen_.contains(&f))
                add("procedure", "meanings_before_the_rule.cpp keeps the meaning of " + std::string(f.symbol) + " " +
                                     in_quotes(f.meaning) + ", which is no longer its meaning: remove the line");
    }

    static std::vector<std::string> values_of_texts(const Json& texts) {
        std::vector<std::string> out;
        for (const Json& t : texts.items()) out.push_back(text_of(t));
        return out;
    }

    void input(const Json& in, const std::string& path) {
        known_kind(in, path);
        // The type decides which of the optional members make sense; the checks below each refuse
        // a member that the type has no use for.
        const InputType type = input_type_of(text_of(in["type"]));  // the shape check admits only known types
        const bool numeric = type == InputType::Number || type == InputType::Integer;
        const bool sized = type == InputType::Vector || type == InputType::Matrix || type == InputType::Text ||
                           type == InputType::Edges;
        if (type == InputType::Choice && in["choices"].empty())
            add(member_path(path, "choices"), "a choice input needs its choices");
        if (type != InputType::Choice && in.contains("choices"))
            add(member_path(path, "choices"), "only a choice input has choices");
        // A vector's or matrix's bounds hold for each of its entries (probabilities lie in [0, 1]).
        const bool entries = type == InputType::Vector || type == InputType::Matrix;
        for (const char* key : {"min", "max"}) {
            if (!in.contains(key)) continue;
            if (!numeric && !entries) add(member_path(path, key), "only a number, integer, vector or matrix input has bounds");
            else if (type == InputType::Integer && !in[key].as_int64()) add(member_path(path, key), "an integer input's bound must be a whole number");
        }
        for (const char* key : {"min_length", "max_length"})
            if (in.contains(key) && !sized) add(member_path(path, key), "only a vector, matrix, text or edges input has lengths");
        for (const char* key : {"max_rows", "max_cols"})
            if (in.contains(key) && type != InputType::Matrix) add(member_path(path, key), "only a matrix input has rows and columns");
        if (in.contains("whole") && type != InputType::Vector && type != InputType::Matrix)
            add(member_path(path, "whole"), "only a vector or matrix input marks its entries whole");
        // Labels name classes: whole numbers, one per sample.
        if (in.contains("labels") && (type != InputType::Vector || !in["whole"].as_bool().value_or(false)))
            add(member_path(path, "labels"), "only a vector input of whole entries holds labels");
        // The values are dereferenced without a test, which relies on the shape check having let
        // through numbers alone. Equal bounds pass and leave a single permitted value.
        if (in.contains("min") && in.contains("max") && *in["min"].as_double() > *in["max"].as_double())
            add(member_path(path, "max"), "is below min");
        if (in.contains("min_length") && in.contains("max_length") && *in["min_length"].as_int64() > *in["max_length"].as_int64())
            add(member_path(path, "max_length"), "is below min_length");
    }

    // Input names of a form or check: the capability's inputs, in declared order.
    bool inputs_in_order(const Json& values, const std::string& path) {
        // Callers go on to read values by input name, so they stop at false instead of comparing
        // against inputs that may be absent.
        if (keys_of(values) == inputs_) return true;
        add(path, "expected the inputs " + joined(inputs_) + " in this order, found " + joined(keys_of(values)));
        return false;
    }

    // Every form writes an input the same way (all numbers, or all texts), so that one reader
    // of the question can be proved on all of them.
    void written_alike(const Json& values, const std::string& path) {
        for (const auto& [name, value] : values.members()) {
            // The first form or check that writes an input fixes its type for the rest of the
            // file, and the path kept with it is quoted later. If the first form has n as 5 and a
            // later one has "5", the later one is reported. Nothing is overwritten, so each
            // message points back to the same first place.
            auto [it, first] = written_as_.emplace(name, std::make_pair(value.type(), path));
            if (!first && it->second.first != value.type())
                add(member_path(path, name), std::string("is written as a ") + (value.is_string() ? "string" : "number") +
                                                 " but as a " + (value.is_string() ? "number" : "string") + " in " +
                                                 member_path(it->second.second, name));
        }
    }

    void forms() {
        const std::vector<std::string> questions = values_of_texts(procedure_["questions"]);
        std::size_t i = 0;
        for (const Json& form : cap_.doc["forms"].items()) {
            const std::string path = element_path("forms", i++);
            if (!contains(questions, text_of(form["q"]))) add(member_path(path, "q"), "is not one of procedure.questions");
            const bool solved = text_of(form["outcome"]) == "SOLVED";
            // Inputs and checks belong to a solved form and to no other: both must be there for
            // SOLVED and both must be absent for any other outcome.
            for (const char* key : {"inputs", "checks"}) {
                if (solved && !form.contains(key)) add(member_path(path, key), "a SOLVED form needs its " + std::string(key));
                if (!solved && form.contains(key)) add(member_path(path, key), "only a SOLVED form has " + std::string(key));
            }
            // Everything below compares a check with its form input by input, so a form without
            // well-ordered inputs ends here, its problem already reported.
            if (!solved || !form.contains("inputs") || !inputs_in_order(form["inputs"], member_path(path, "inputs"))) continue;
            written_alike(form["inputs"], member_path(path, "inputs"));
            std::size_t j = 0;
            for (const Json& check : form["checks"].items()) {
                const std::string cpath = element_path(member_path(path, "checks"), j++);
                if (text_of(check["q"]) == text_of(form["q"])) add(member_path(cpath, "q"), "must differ from its form's question");
                if (!inputs_in_order(check["inputs"], member_path(cpath, "inputs"))) continue;
                written_alike(check["inputs"], member_path(cpath, "inputs"));
                std::size_t changed = 0;
                // Goes by the declared inputs. Against a form with a=1 and b=2, a check with a=1
                // and b=3 counts 1 and passes; a=2 and b=3 counts 2, and an exact copy counts 0,
                // and both are refused.
                for (const std::string& name : inputs_) changed += !(check["inputs"][name] == form["inputs"][name]);
                if (changed != 1)
                    add(member_path(cpath, "inputs"), "must change exactly one input of its form, changes " + std::to_string(changed));
            }
        }
    }

    void manifest() {
        const Json& m = cap_.doc["manifest"];
        if (m["name"] != procedure_["name"]) add("manifest.name", "must equal procedure.name " + in_quotes(text_of(procedure_["name"])));
        if (values_of(m["outputs"], "symbol") != outputs_)
            add("manifest.outputs", "expected the outputs " + joined(outputs_) + " in this order, found " + joined(values_of(m["outputs"], "symbol")));
        // The page reads the manifest's copy, the reader and the figures the procedure's: one
        // meaning and one list of conditions, or they tell the user two things.
        const Json& outs = m["outputs"];
        // Stops at the shorter list, because a difference in length has been reported just above
        // and indexing past the end would add nothing.
        for (std::size_t i = 0; i < outs.size() && i < procedure_["outputs"].size(); ++i)
            if (outs[i]["meaning"] != procedure_["outputs"][i]["meaning"])
                add(member_path(element_path("manifest.outputs", i), "meaning"),
                    "must equal procedure.outputs[" + std::to_string(i) + "].meaning " +
                        in_quotes(text_of(procedure_["outputs"][i]["meaning"])));
        if (values_of_texts(m["conditions"]) != values_of_texts(procedure_["assumptions"]))
            add("manifest.conditions", "must equal procedure.assumptions " + joined(values_of_texts(procedure_["assumptions"])));
        if (keys_of(m["example"]) != inputs_)
            add("manifest.example", "expected the inputs " + joined(inputs_) + " in this order, found " + joined(keys_of(m["example"])));
        // Trees and conditions are matched by position, so a condition without a formula needs a
        // null to hold its place.
        if (m.contains("cond_math") && m["cond_math"].size() != m["conditions"].size())
            add("manifest.cond_math", "needs one tree or null per condition");
        if (m.contains("target") && !contains(inputs_, text_of(m["target"]))) add("manifest.target", "names no input");
        for (const std::string& problem : script_mismatches(m["math"], m["eq"])) add("manifest.math", problem);
        if (!contains(values_of_texts(procedure_["questions"]), text_of(m["question"])))
            add("manifest.question", "is not one of procedure.questions");
    }

    // The quantity kind's unit of an input or output symbol, or nothing when no such symbol.
    std::optional<std::string> unit_of(std::string_view list, std::string_view symbol) const {
        // Symbols lead to the unit by way of the record's kind, which is looked up in model.json.
        // Callers also use the result just to learn whether the symbol exists.
        for (const Json& r : procedure_[list].items())
            if (r["symbol"].as_string() == symbol) return text_of(model_["kinds"][text_of(r["kind"])]["unit"]);
        return std::nullopt;
    }

    // Placeholders {in:NAME}, {out:NAME}, {val:NAME} and {unit:NAME}: a template with one that
    // cannot be filled is never shown, so each must name a symbol of this capability.
    void placeholders(const std::string& text, const std::string& path) {
        // In "{in:n#sample|samples}" the kind is "in" and the raw name "n#sample|samples", which
        // is cut at the first ? or # to n. The search then resumes right after the opening brace.
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            std::size_t colon = open + 1;
            while (colon < text.size() && std::isalpha(static_cast<unsigned char>(text[colon]))) ++colon;
            // A brace not followed by letters and a colon is ordinary text, as in "{1, 2}" or
            // "{x}", and is passed over.
            if (colon == open + 1 || colon >= text.size() || text[colon] != ':') continue;
            const std::string kind = text.substr(open + 1, colon - open - 1);
            const std::size_t close = text.find('}', colon);
            std::string name = text.substr(colon + 1, close == std::string::npos ? std::string::npos : close - colon - 1);
            // {in:NAME?phrase when yes|phrase when no} and {in:NAME#phrase for 1|phrase for more} name NAME.
            name = name.substr(0, name.find_first_of("?#"));
            const std::string shown = "{" + kind + ":" + name + (close == std::string::npos ? "" : "}");
            // The symbol is looked up on both sides, because val and unit accept an input or an
            // output while in and out accept one side each.
            auto in = unit_of("inputs", name), out = unit_of("outputs", name);
            // The order of the branches matters: the last one dereferences the output's or the
            // input's unit, and the one before it has already taken the case where neither exists.
            // A unit of "1" marks a quantity without a unit, so a unit placeholder for it would
            // have nothing to show.
            if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") add(path, "unknown placeholder " + shown);
            else if (kind == "in" ? !in : kind == "out" ? !out : !in && !out)
                add(path, "placeholder " + shown + " names no " + (kind == "in" ? "input" : kind == "out" ? "output" : "input or output"));
            else if (kind == "unit" && (out ? *out : *in) == "1")
                add(path, "placeholder " + shown + " never fills: its quantity has no unit");
        }
    }

    void explain() {
        const Json* e = cap_.doc.find("explain");
        if (!e) return;
        for (const char* key : {"short", "standard"}) placeholders(text_of((*e)[key]), member_path("explain", key));
    }

    const std::string& file_;
    const CapabilitySource& cap_;
    const Json& model_;
    Problems& problems_;
    // Refers into the capability's document and is declared ahead of the symbol lists, which are
    // initialised from it.
    const Json& procedure_;
    const std::vector<std::string> inputs_, outputs_;
    // For each input name, the JSON type it was first written as and the path of the values where
    // that was. It is kept across the forms and checks of one capability.
    std::map<std::string, std::pair<Json::Type, std::string>> written_as_;
    // The frozen meanings this capability still uses, by address; whatever else the list holds for
    // it is reported as outdated.
    std::set<const FrozenMeaning*> frozen_seen_;
};

// The words that name one value of an input (terms.value_words): each row names an input of a
// capability; each word names a value that input takes, and each form holds one "{}" where the
// number stands.
void check_value_words(const ModelSources& sources, Problems& problems) {
    const Json& rows = sources.model["terms"]["value_words"];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Json& row = rows[r];
        const std::string path = element_path("terms.value_words", r);
        auto add = [&](const std::string& at, const std::string& message) { problems.add("model.json", at, message); };
        // Points into the loaded sources. A capability whose file was refused is not among them,
        // so a row naming it is reported here too, as a consequence of the earlier problem.
        const Json* input = nullptr;
        for (const CapabilitySource& cap : sources.capabilities)
            if (cap.id == text_of(row["capability"]))
                for (const Json& in : cap.doc["procedure"]["inputs"].items())
                    if (text_of(in["symbol"]) == text_of(row["input"])) input = &in;
        if (input == nullptr) {
            add(member_path(path, "input"), "names no input of the capability " + in_quotes(text_of(row["capability"])));
            continue;
        }
        const InputType type = input_type_of(text_of((*input)["type"]));
        const bool numeric = type == InputType::Number || type == InputType::Integer;
        if (!row.contains("words") && !row.contains("forms")) add(path, "needs words or forms");
        for (const auto& [w, v] : row["words"].members()) {
            const std::string at = member_path(member_path(path, "words"), w);
            if (std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) add(at, "must be lower-case words");
            // The branches narrow down step by step: choices and yes/no values are compared as
            // text, other types without numbers are refused, and the bounds are reached only by a
            // value known to be a number, which is why it can be dereferenced there. The bounds
            // themselves are permitted values.
            if (type == InputType::Choice) {
                bool listed = false;
                for (const Json& c : (*input)["choices"].items()) listed = listed || text_of(c) == text_of(v);
                if (!listed) add(at, "names no choice of the input");
            } else if (type == InputType::Boolean) {
                if (text_of(v) != "yes" && text_of(v) != "no") add(at, "a yes/no input's value is \"yes\" or \"no\"");
            } else if (!numeric) {
                add(at, "only a number, integer, choice or yes/no input has value words");
            } else if (!v.is_number()) {
                add(at, "expected a number");
            } else if (type == InputType::Integer && !v.as_int64()) {
                add(at, "an integer input's value must be a whole number");
            } else if ((input->contains("min") && *v.as_double() < *(*input)["min"].as_double()) ||
                       (input->contains("max") && *v.as_double() > *(*input)["max"].as_double())) {
                add(at, "is outside the input's bounds");
            }
        }
        if (row.contains("forms") && !numeric) add(member_path(path, "forms"), "only a number or integer input has value forms");
        for (std::size_t i = 0; i < row["forms"].size(); ++i) {
            const std::string form = text_of(row["forms"][i]);
            const std::size_t at = form.find("{}");
            // A length of 2 means the form is the bare "{}" with no words. So "{} samples" passes,
            // while "{}", "samples" and "{} of {}" are refused.
            if (at == std::string::npos || form.find("{}", at + 1) != std::string::npos || form.size() == 2)
                add(element_path(member_path(path, "forms"), i), "must hold \"{}\" once, beside its words");
        }
    }
}

}  // namespace

Result<ModelSources> read_model_sources(const fs::path& dir) {
    Problems problems;
    ModelSources sources;
    auto model = read_source(dir, "model.json", model_file_shape(), problems);
    // Nothing else can be judged without the topics and kinds of model.json, so this failure ends
    // the run at once.
    if (!model) return other_error(problems.text());
    sources.model = std::move(*model);

    // The capabilities model.json lists, with their topics and where each is listed.
    std::vector<std::pair<std::string, std::string>> listed;  // id, topic name
    std::map<std::string, std::string> listed_at;
    for (std::size_t t = 0; t < sources.model["topics"].size(); ++t) {
        const Json& topic = sources.model["topics"][t];
        for (std::size_t c = 0; c < topic["caps"].size(); ++c) {
            const std::string id = text_of(topic["caps"][c]);
            const std::string at = element_path(member_path(element_path("topics", t), "caps"), c);
            // An id listed twice is reported with its first place and not added again, so its file
            // is read once and the capability appears once in the sources.
            if (!listed_at.emplace(id, at).second) problems.add("model.json", at, in_quotes(id) + " is already listed at " + listed_at[id]);
            else listed.emplace_back(id, text_of(topic["name"]));
        }
    }

    std::set<std::string> files;
    std::error_code ec;
    // With an error code the iterator does not throw when the directory cannot be opened: the loop
    // is then empty and the error is reported after it. The set stays empty too, so each listed
    // capability is also reported as having no file.
    for (const auto& entry : fs::directory_iterator(dir / "capabilities", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") problems.add("capabilities/" + name, "", "is not a capability file (<id>.json)");
        else files.insert(entry.path().stem().string());
    }
    if (ec) problems.add("capabilities", "", "cannot be read: " + ec.message());
    // The two directions are checked apart: a file no topic lists is found here, a listed id
    // without a file in the loop below.
    for (const std::string& id : files)
        if (!listed_at.contains(id)) problems.add("capabilities/" + id + ".json", "", "is listed in no topic of model.json");

    // Goes by the order of model.json, not of the directory, so the capabilities of a topic end up
    // side by side and the documents come out the same on each machine.
    for (const auto& [id, topic] : listed) {
        const std::string file = "capabilities/" + id + ".json";
        if (!files.contains(id)) {
            problems.add("model.json", listed_at[id], "lists " + in_quotes(id) + " but " + file + " does not exist");
            continue;
        }
        auto doc = read_source(dir, file, capability_file_shape(), problems);
        if (!doc) continue;
        sources.capabilities.push_back({id, topic, std::move(*doc)});
        // The check holds a reference to the element just added, and a later push_back may move
        // the elements. The object is a temporary that is gone before the next round, so it must
        // not be kept any longer.
        CapabilityCheck(file, sources.capabilities.back(), sources.model, problems).run();
    }
    check_value_words(sources, problems);
    // The sources are handed over only if no check has complained; a single problem withholds them
    // all, and the error text carries the whole list.
    if (!problems.empty()) return other_error(problems.text());
    return sources;
}

}  // namespace qn::model_data
