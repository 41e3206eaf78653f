/*
 * Checks the path from a filled-in form to the answer shown and its explanation. A form is written
 * as a JSON request, the engine solves it, and the reply is read into labelled values, a heading
 * and a message, with an explanation filled from the model's templates. The first tests take these
 * steps one at a time with forms and replies written by hand; later ones run the shipped model and
 * check what its explanations say. Only a reply whose outcome is exactly SOLVED yields values.
 */
#include "compute/compute_bridge.h"

#include <algorithm>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "compute/data_forms.h"
#include "dsml/model.h"
#include "qn/engine/last_solved.h"

namespace desk {
namespace {

// The defaults describe a plain number without dimension, so a case spells out only what it is
// about.
InputRow row(std::string name, std::string value, std::string kind_unit = "1", std::string unit = "1",
             std::string widget = "number") {
    InputRow r;
    r.name = std::move(name);
    r.value_text = std::move(value);
    r.kind_unit = std::move(kind_unit);
    r.unit_text = std::move(unit);
    r.widget_type = std::move(widget);
    return r;
}

// Carries the shipped model's id but keys such as "k" that stand for no capability, which is
// enough for writing requests and reading replies.
CapabilityForm form_of(std::string key, std::vector<InputRow> rows, std::optional<std::string> target = {}) {
    CapabilityForm f;
    f.key = std::move(key);
    f.rows = std::move(rows);
    f.target = std::move(target);
    f.model_id = "data_science_ml";
    return f;
}

const ModelEntry& shipped() { return *find_model_entry("data_science_ml"); }

// A request has two readings of the same rows: the engine gets each value as trimmed text, with
// the unit appended if the kind has a dimension, and the explanation gets the value as typed JSON
// with its unit apart. So "3" with " cm " becomes "3 cm" for the one and 3 with "cm" for the
// other.
TEST(ComputeBridge, RequestWriting) {
    struct Case {
        const char* name;
        CapabilityForm form;
        const char* request;
        const char* explain_inputs;
    };
    // A unit typed for a dimensionless or unknown kind is dropped on both sides. The row of the
    // target is left out too, because it is the unknown to solve for, even when a value still
    // stands in it.
    const Case cases[] = {
        {"blank row not sent, value trimmed", form_of("k", {row("a", "   "), row("b", " 3 ")}),
         R"({"key":"k","inputs":{"b":"3"},"target":null})", R"({"b":{"value":3,"unit":""}})"},
        {"unit of a dimensioned kind", form_of("k", {row("d", "3", "m", " cm ")}),
         R"({"key":"k","inputs":{"d":"3 cm"},"target":null})", R"({"d":{"value":3,"unit":"cm"}})"},
        {"no unit for a dimensionless kind", form_of("k", {row("d", "3", "1", "cm")}),
         R"({"key":"k","inputs":{"d":"3"},"target":null})", R"({"d":{"value":3,"unit":""}})"},
        {"no unit for an unknown kind", form_of("k", {row("d", "3", "", "cm")}),
         R"({"key":"k","inputs":{"d":"3"},"target":null})", R"({"d":{"value":3,"unit":""}})"},
        {"target row not sent", form_of("k", {row("x", "5"), row("y", "2")}, "x"),
         R"({"key":"k","inputs":{"y":"2"},"target":"x"})", R"({"y":{"value":2,"unit":""}})"},
        {"boolean sent as written", form_of("k", {row("flag", "TRUE", "1", "1", "boolean")}),
         R"({"key":"k","inputs":{"flag":"TRUE"},"target":null})", R"({"flag":{"value":true,"unit":""}})"},
    };
    for (const Case& c : cases) {
        WrittenRequest w = write_request(c.form);
        EXPECT_EQ(w.text, c.request) << c.name;
        EXPECT_EQ(w.explain_inputs.to_string(), c.explain_inputs) << c.name;
    }
}

TEST(ComputeBridge, WorkedExamplesAsRequests) {
    struct Case {
        const char* key;
        const char* request;
    };
    const Case cases[] = {
        {"ml_cohen_kappa",
         R"({"key":"ml_cohen_kappa","inputs":{"y1":"0, 1, 2, 2, 1, 0, 2, 1","y2":"0, 2, 2, 2, 1, 0, 1, 1",)"
         R"("weights":"none"},"target":null})"},
        {"ml_fbeta_score", R"({"key":"ml_fbeta_score","inputs":{"TP":"40","FP":"10","FN":"5","beta":"2"},"target":null})"},
    };
    for (const Case& c : cases) {
        std::optional<CapabilityForm> form = build_capability_form(c.key);
        ASSERT_TRUE(form) << c.key;
        // Compared as text, so the order of the inputs counts: it is the order of the form's rows.
        EXPECT_EQ(write_request(*form).text, c.request) << c.key;
    }
}

// Decides whether a typed value reaches the explanation as a number, a truth value or text.
TEST(ComputeBridge, ValueClassification) {
    struct Case {
        const char* name;
        const char* value;
        const char* widget;
        const char* json;
    };
    // Whole numbers keep all their digits, so thirty of them are not rounded to a double. A point
    // or an exponent makes a double, 1e3 becoming 1000.0. What is not a finite decimal number
    // stays text as typed, 1e999 and inf among them. TRUE turns into a truth value only in a
    // boolean row.
    const Case cases[] = {
        {"leading zeros", "007", "number", "7"},
        {"negative leading zeros", "-007", "number", "-7"},
        {"plus dropped", "+5", "number", "5"},
        {"negative zero", "-0", "number", "-0"},
        {"thirty digits kept", "123456789012345678901234567890", "number", "123456789012345678901234567890"},
        {"exponent as a double", "1e3", "number", "1000.0"},
        {"leading point", ".5", "number", "0.5"},
        {"trailing point", "1.", "number", "1.0"},
        {"exponent first", "e5", "number", R"("e5")"},
        {"two points", "1.2.3", "number", R"("1.2.3")"},
        {"lone minus", "-", "number", R"("-")"},
        {"infinity word", "inf", "number", R"("inf")"},
        {"overflow", "1e999", "number", R"("1e999")"},
        {"hex", "0x10", "number", R"("0x10")"},
        {"boolean row", "TRUE", "boolean", "true"},
        {"boolean row false", "fAlSe", "boolean", "false"},
        {"TRUE elsewhere", "TRUE", "text", R"("TRUE")"},
        {"list", "1, 2", "vector", R"("1, 2")"},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_value(c.value, c.widget).to_string(), c.json) << c.name;
}

TEST(ComputeBridge, ResultReading) {
    const CapabilityForm plain = form_of("k", {});
    // Its target x has a row with a label, so a reply with a single primary value can be given
    // both name and label from the form.
    CapabilityForm labelled = form_of("k", {row("x", "1")}, "x");
    labelled.rows[0].label = "the x";
    struct Case {
        const char* name;
        const CapabilityForm* form;
        const char* result;
        const char* outcome;
        bool solved;
        std::vector<std::vector<std::string>> values;  // name, label, display, exact, unit
        const char* heading;
    };
    // A value is a triple of name, value and unit, and the unit "1" is shown as none. Each value
    // is kept twice, for display and exactly: a list reads [1, 2] in the one and [1,2] in the
    // other, and null reads none and null. Without triples the primary value is named after the
    // reply's target, then the form's, then simply "value".
    const Case cases[] = {
        {"triples", &plain,
         R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"values":[["a",2.5,"m"],["b",null,"1"]]})",
         "SOLVED", true, {{"a", "", "2.5", "2.5", "m"}, {"b", "", "none", "null", ""}}, ""},
        {"primary value named after the target", &labelled, R"({"outcome":"SOLVED","message":"","value":4,"unit":"1"})",
         "SOLVED", true, {{"x", "the x", "4", "4", ""}}, ""},
        {"primary value without target", &plain, R"({"outcome":"SOLVED","message":"","value":4,"unit":"s"})", "SOLVED",
         true, {{"value", "", "4", "4", "s"}}, ""},
        {"result target wins", &labelled, R"({"outcome":"SOLVED","value":4,"unit":null,"target":"y"})", "SOLVED", true,
         {{"y", "", "4", "4", ""}}, ""},
        {"name and equation", &plain, R"({"outcome":"SOLVED","name":"E","equation":"E = m c^2"})", "SOLVED", true, {},
         "E: E = m c^2"},
        {"equation equal to the name", &plain, R"({"outcome":"SOLVED","name":"E","equation":"E"})", "SOLVED", true, {},
         "E"},
        {"equation without name", &plain, R"({"outcome":"SOLVED","equation":"E = 1"})", "SOLVED", true, {}, ": E = 1"},
        {"strings and lists", &plain, R"({"outcome":"SOLVED","values":[["s","text","1"],["l",[1,2],""],["t",true,""]]})",
         "SOLVED", true, {{"s", "", "text", "text", ""}, {"l", "", "[1, 2]", "[1,2]", ""}, {"t", "", "true", "true", ""}},
         ""},
        {"outcome not a text", &plain, R"({"outcome":3,"message":"m"})", "INTERNAL_ERROR", false, {}, ""},
        {"outcome with a space", &plain, R"({"outcome":"SOLVED ","values":[["a",1,""]]})", "SOLVED ", false, {}, ""},
        {"not JSON", &plain, "{", "INTERNAL_ERROR", false, {}, ""},
        {"needs input", &plain, R"({"outcome":"NEEDS_INPUT","message":"give x","values":[["a",1,""]]})", "NEEDS_INPUT",
         false, {}, ""},
    };
    for (const Case& c : cases) {
        // The elapsed time is passed in and must come out unchanged, also for a reply that cannot
        // be read.
        ComputeResult r = read_result(c.result, *c.form, shipped(), qn::Json::object(), 1.5);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.solved, c.solved) << c.name;
        EXPECT_EQ(r.heading, c.heading) << c.name;
        EXPECT_EQ(r.elapsed_ms, 1.5) << c.name;
        // Needed before the loop, which indexes the expected values by the same i.
        ASSERT_EQ(r.values.size(), c.values.size()) << c.name;
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            const ResultValue& v = r.values[i];
            EXPECT_EQ((std::vector<std::string>{v.name, v.label, v.display, v.exact, v.unit}), c.values[i]) << c.name;
        }
    }
    // The 3 among the assumptions is not text and is skipped, while the entries around it are
    // kept.
    ComputeResult with_list = read_result(R"({"outcome":"SOLVED","assumptions":["a",3,"b"]})", plain, shipped(),
                                          qn::Json::object(), 0);
    EXPECT_EQ(with_list.assumptions, (std::vector<std::string>{"a", "b"}));
    // A failed reply keeps its message, but its assumptions are dropped and no explanation is
    // made, since they would describe an answer that is not there.
    ComputeResult failed = read_result(R"({"outcome":"INVALID_INPUT","message":"bad","assumptions":["a"]})", plain,
                                       shipped(), qn::Json::object(), 0);
    EXPECT_EQ(failed.message, "bad");
    EXPECT_TRUE(failed.assumptions.empty());
    EXPECT_FALSE(failed.explanation);
}

// Every output that shares its name with an input of its capability, read from the model: the
// answer card labels it by what it means as a result, not by the input's description.
TEST(ComputeBridge, OutputsNamedLikeInputsKeepTheirOwnMeaning) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_TRUE(manifest);
    std::vector<std::string> keys;
    for (const auto& [key, data] : manifest->caps) keys.push_back(key);
    // Sorted, so that failures are listed by key whatever order the manifest holds them in.
    std::sort(keys.begin(), keys.end());
    int shared = 0;
    for (const std::string& key : keys) {
        const CapData& data = manifest->caps.at(key);
        std::optional<CapabilityForm> form = build_capability_form(key);
        ASSERT_TRUE(form) << key;
        for (const Output& o : data.outputs) {
            auto row = std::find_if(form->rows.begin(), form->rows.end(), [&](const InputRow& r) { return r.name == o.symbol; });
            // Only outputs that share a name with an input row matter here; for the others the two
            // labels cannot be confused.
            if (row == form->rows.end()) continue;
            ++shared;
            // A reply written by hand with the value 1: the label depends on the name alone, so
            // nothing has to be computed.
            const std::string result = R"({"outcome":"SOLVED","values":[[")" + o.symbol + R"(",1,""]]})";
            ComputeResult r = read_result(result, *form, shipped(), qn::Json::object(), 0);
            ASSERT_EQ(r.values.size(), 1u) << key;
            EXPECT_EQ(r.values[0].label, o.meaning) << key << " " << o.symbol << " (input: " << row->label << ")";
        }
    }
    // The one-hot encoding's categories, backpropagation's loss and the dense pass's output at least.
    EXPECT_GE(shared, 3);
}

TEST(ComputeBridge, ExplanationFallsBackToTheShortTemplate) {
    // Holds x and y only, so a placeholder for any other name cannot be filled.
    auto data = qn::parse_json(R"({"inputs":{"x":{"value":2,"unit":""}},"outputs":{"y":{"value":4,"unit":""}}})").value();
    struct Case {
        const char* name;
        Explain templates;
        std::optional<std::string> text;
    };
    // The first text is the short template, the second the standard one, which is tried first. One
    // placeholder without data rejects a whole template, so a half-filled sentence never appears:
    // "standard {out:missing}" gives way to "short 4".
    const Case cases[] = {
        {"standard first", {"short {out:y}", "standard {in:x} gives {out:y}"}, "standard 2 gives 4"},
        {"standard cannot fill", {"short {out:y}", "standard {out:missing}"}, "short 4"},
        {"empty standard passed over", {"short {out:y}", ""}, "short 4"},
        {"neither fills", {"{out:z}", "{in:z}"}, std::nullopt},
        {"none given", {std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fill_explanation(c.templates, data), c.text) << c.name;
}

TEST(ComputeBridge, WorkedExampleSolvesWithLabelsAndExplanation) {
    std::optional<CapabilityForm> form = build_capability_form("ml_fbeta_score");
    ASSERT_TRUE(form);
    ComputeRun run = run_compute(shipped(), *form);
    EXPECT_EQ(run.result.outcome, "SOLVED") << run.result.message;
    ASSERT_FALSE(run.result.values.empty());
    // A value without a label would show as a bare symbol on the answer card.
    for (const ResultValue& v : run.result.values) EXPECT_FALSE(v.label.empty()) << v.name;
    EXPECT_TRUE(run.result.explanation.has_value());
    EXPECT_FALSE(run.result.heading.empty());
    EXPECT_GE(run.result.elapsed_ms, 0.0);
}

// The slot holds the last solved computation of the thread that ran it, so later work on that
// thread can build on it without solving again. It must be empty on other threads and after a
// failure.
TEST(ComputeBridge, LastSolvedKeepsOnlyThisThreadsSolvedComputation) {
    std::optional<CapabilityForm> form = build_capability_form("ml_fbeta_score");
    ASSERT_TRUE(form);
    ComputeRun solved = run_compute(shipped(), *form);
    ASSERT_TRUE(solved.result.solved);
    // A reference to the slot, not a copy, so the checks below have to come before the next
    // computation changes it.
    const std::optional<qn::LastSolved>& slot = qn::last_solved();
    ASSERT_TRUE(slot);
    // The key is an array of capability, inputs and target. The inputs stand as the texts that
    // were sent, not as parsed numbers.
    EXPECT_EQ(slot->request_key, R"(["ml_fbeta_score",{"TP":"40","FP":"10","FN":"5","beta":"2"},null])");
    EXPECT_EQ(slot->result.outcome, "SOLVED");
    EXPECT_GT(slot->steps, 0u);

    bool other_thread_empty = false;
    // Joined at once, so the flag is written before it is read. A new thread has computed nothing,
    // so its slot is empty.
    std::thread([&] { other_thread_empty = !qn::last_solved().has_value(); }).join();
    EXPECT_TRUE(other_thread_empty);

    CapabilityForm broken = *form;
    // The same capability with one bad input.
    broken.rows[0].value_text = "forty";
    ComputeRun invalid = run_compute(shipped(), broken);
    EXPECT_EQ(invalid.result.outcome, "INVALID_INPUT");
    // The earlier solution is cleared, not kept, so nothing can take it for the result of the
    // failed request.
    EXPECT_FALSE(qn::last_solved().has_value());
}

}  // namespace
}  // namespace desk

namespace desk {
namespace {

// The k nearest rows listed by index beside their distances listed nearest first: the rows of
// these cases lie in another order than their distances (row 0 is the third nearest), so an
// explanation that took the i-th row with the i-th distance would state false distances.
TEST(ComputeBridge, KnnExplanationsNeverPairARowWithAnotherRowsDistance) {
    // With x = 2.4 the rows 1, 2, 3, 10, 4, 0 lie at distances 1.4, 0.4, 0.6, 7.6, 1.6 and 2.4.
    // For k = 3 the rows are 0, 1, 2 and the sorted distances 0.4, 0.6, 1.4, so pairing by
    // position would give row 0 the distance of row 1.
    struct Case {
        const char* key;
        const char* y;
        const char* k;
        const char* rows;       // by row index
        const char* distances;  // nearest first
        const char* ending;
    };
    // The endings follow from y. For k = 3 the classes are 0, 1, 0, so class 0 has 2 votes, and
    // the regression gives (1.5 + 2.5 + 3) / 3 = 2.33333. For k = 5 it gives 11.5 / 5 = 2.3.
    const Case cases[] = {
        {"ml_knn_classify", "[0, 1, 0, 1, 1, 0]", "1", "[1]", "[0.4]", "class 1 wins with 1 vote."},
        {"ml_knn_classify", "[0, 1, 0, 1, 1, 0]", "3", "[0, 1, 2]", "[0.4, 0.6, 1.4]", "class 0 wins with 2 votes."},
        {"ml_knn_classify", "[0, 1, 0, 1, 1, 0]", "5", "[0, 1, 2, 4, 5]", "[0.4, 0.6, 1.4, 1.6, 2.4]", "class 0 wins with 3 votes."},
        {"ml_knn_regress", "[1.5, 2.5, 3, 9, 4, 0.5]", "1", "[1]", "[0.4]", "gives the prediction 2.5."},
        {"ml_knn_regress", "[1.5, 2.5, 3, 9, 4, 0.5]", "3", "[0, 1, 2]", "[0.4, 0.6, 1.4]", "gives the prediction 2.33333."},
        {"ml_knn_regress", "[1.5, 2.5, 3, 9, 4, 0.5]", "5", "[0, 1, 2, 4, 5]", "[0.4, 0.6, 1.4, 1.6, 2.4]", "gives the prediction 2.3."},
    };
    for (const Case& c : cases) {
        std::optional<CapabilityForm> form = build_capability_form(c.key);
        ASSERT_TRUE(form);
        for (InputRow& r : form->rows) {
            // Replaces the worked example's data by name, so the order of the rows in the form
            // does not matter. Any other input keeps its example value.
            const std::string name = r.name;
            if (name == "X") r.value_text = "[[1], [2], [3], [10], [4], [0]]";
            else if (name == "y") r.value_text = c.y;
            else if (name == "x") r.value_text = "[2.4]";
            else if (name == "k") r.value_text = c.k;
        }
        const ComputeRun run = run_compute(shipped(), *form);
        ASSERT_EQ(run.result.outcome, "SOLVED") << c.key << " k = " << c.k << ": " << run.result.message;
        ASSERT_TRUE(run.result.explanation);
        const std::string& text = *run.result.explanation;
        const std::string k = c.k;
        // One neighbour is one row and one distance.
        const std::string rows = k == "1" ? ". The nearest row is " : ". The " + k + " nearest rows, listed by row index, are ";
        const std::string distances = k == "1" ? ". Its distance is "
                                               : ". The " + k + " smallest distances, listed from nearest to farthest and so not in the order of "
                                                                "the rows above, are ";
        EXPECT_NE(text.find(rows + c.rows + ". "), std::string::npos) << text;
        EXPECT_NE(text.find(distances + std::string(c.distances) + ". "), std::string::npos) << text;
        // No sentence holds both lists, and nothing calls the distances the rows' own.
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            // Splits at a point followed by a blank, so the points inside numbers such as 0.4 do
            // not end a sentence. When no further one is found, npos is larger than the size and
            // min takes the end of the text.
            end = std::min(text.find(". ", at), text.size());
            const std::string sentence = text.substr(at, end - at);
            EXPECT_FALSE(sentence.find(c.rows) != std::string::npos && sentence.find(c.distances) != std::string::npos) << sentence;
        }
        for (const char* pairing : {"their distances", "respectively", "whose distances"})
            EXPECT_EQ(text.find(pairing), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
    }
}


// Sentences that claimed what nothing computes (a sufficient test set, an error that always
// falls, an unbiased estimate, a purpose) are gone or say what the numbers show.
TEST(ComputeBridge, ExplanationsClaimOnlyWhatIsComputed) {
    // For each capability a phrase that must be absent from the explanation and one that must be
    // present. A capability with two such phrases has two cases.
    struct Case {
        const char* key;
        const char* removed;
        const char* now;  // empty: removed without a replacement
    };
    const Case cases[] = {
        {"ml_train_test_split_sizes", "sufficient for statistical validity", ""},
        {"ml_gradient_descent_step_linear", "reduces prediction error",
         "A step lowers the error only when the learning rate is small enough; a larger one can raise it"},
        {"ml_loocv_linear_regression", "unbiased measure", "an estimate of the squared error on a sample the fit has not seen"},
        {"ml_logistic_regression_fit", "to find the exact gradient and Hessian",
         "Newton's method, with the exact gradient and Hessian of this strictly convex objective, finds"},
        {"ml_logistic_regression_fit", "balances fit and complexity", ""},
        {"ml_mse_gradient", "the direction and magnitude for adjusting parameters to reduce error",
         "the direction in which the loss grows fastest"},
        {"ml_step_lr_schedule", "helps stabilize convergence", "gamma = 1 leaves it unchanged"},
        {"ml_warmup_cosine_lr_schedule", "balancing rapid initial convergence", ""},
    };
    for (const Case& c : cases) {
        // The worked example is run unchanged, so the text checked is the one first shown for the
        // capability.
        std::optional<CapabilityForm> form = build_capability_form(c.key);
        ASSERT_TRUE(form) << c.key;
        const ComputeRun run = run_compute(shipped(), *form);
        ASSERT_TRUE(run.result.explanation) << c.key;
        const std::string& text = *run.result.explanation;
        EXPECT_EQ(text.find(c.removed), std::string::npos) << c.key << ": " << text;
        // An empty phrase is found at position 0 of any text, so cases without a replacement pass
        // here by themselves.
        EXPECT_NE(text.find(c.now), std::string::npos) << c.key << ": " << text;
    }
    // With a learning rate of 1 the worked example's loss grows, as the explanation now allows.
    std::optional<CapabilityForm> form = build_capability_form("ml_gradient_descent_step_linear");
    // Checked before the rows are used below.
    ASSERT_TRUE(form);
    for (InputRow& r : form->rows)
        if (r.name == "lr") r.value_text = "1";
    // The wording is fixed for all inputs, so it must hold for a large step as well as for the
    // small one of the example.
    const ComputeRun run = run_compute(shipped(), *form);
    ASSERT_TRUE(run.result.explanation) << run.result.message;
    EXPECT_NE(run.result.explanation->find("a larger one can raise it"), std::string::npos);
    // It claims neither way for the values shown: they may fall.
    EXPECT_NE(run.result.explanation->find("Comparing the two values shows whether this step lowered it."), std::string::npos);
    EXPECT_EQ(run.result.explanation->find("as comparing the two values shows"), std::string::npos);
}

}  // namespace
}  // namespace desk

namespace desk {
namespace {

// The explanation as the page shows it, with one yes/no input set as the window sends it;
// nothing when these inputs admit no answer.
std::optional<std::string> explained_with(const CapabilityForm& form, std::size_t row, const char* value) {
    // Works on a copy, so one form can be tried with both values and stay unchanged.
    CapabilityForm f = form;
    f.rows[row].value_text = value;
    ComputeRun run = run_compute(shipped(), f);
    // Not a failure: some combinations of data and switch have no answer, and the caller passes
    // over them. A solved result without an explanation is reported as a failure.
    if (!run.result.solved) return std::nullopt;
    EXPECT_TRUE(run.result.explanation) << f.key << " " << f.rows[row].name << " = " << value;
    return run.result.explanation;
}

using test::data_forms;

// Where two texts differ, after their common start and end.
std::pair<std::string, std::string> differing_parts(const std::string& a, const std::string& b) {
    // Length of the common start. The common end is then counted only in what is left after it, so
    // the two never overlap: for "aa" and "aaa" the start is 2, the end 0, and the parts are
    // nothing and "a".
    std::size_t start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
    std::size_t end = 0;
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end] == b[b.size() - 1 - end]) ++end;
    return {a.substr(start, a.size() - start - end), b.substr(start, b.size() - start - end)};
}

// Every explanation template that names a yes/no input, from the model: filled with yes and with
// no, each reads as a sentence about that value, never the bare word, and the two differ.
TEST(ComputeBridge, AYesNoInputIsExplainedByItsPhraseForEachValue) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_TRUE(manifest);
    // Finds yes, true and false as whole words, but "no" only before something other than a blank
    // or a letter, as in "no," or "no.". A phrase such as "no mask" is a proper wording and must
    // pass.
    static const std::regex bare(R"(\b(yes|true|false)\b|\bno\b[^ a-z])", std::regex::icase);
    std::size_t checked = 0;
    for (const auto& [key, templates] : manifest->explain) {
        std::optional<CapabilityForm> form = build_capability_form(key);
        ASSERT_TRUE(form) << key;
        for (std::size_t r = 0; r < form->rows.size(); ++r) {
            if (form->rows[r].widget_type != "boolean") continue;
            const std::string name = form->rows[r].name;
            // Whether a template refers to this input at all, either plainly as {in:name} or
            // {val:name}, or with a question mark after the name, which starts a choice of
            // phrases.
            bool named = false;
            for (const std::optional<std::string>* t : {&templates.standard, &templates.short_text})
                for (const char* kind : {"{in:", "{val:"})
                    named = named || (*t && (*t)->find(kind + name + "}") != std::string::npos) ||
                            (*t && (*t)->find(kind + name + "?") != std::string::npos);
            // An input that no template mentions cannot change the text, so the comparison below
            // would fail without reason.
            if (!named) continue;
            std::size_t both = 0;
            // Several sets of data are tried, since the worked example alone may not solve with
            // both values of the switch.
            for (const CapabilityForm& f : data_forms(*form)) {
                const std::optional<std::string> yes = explained_with(f, r, "true"), no = explained_with(f, r, "false");
                // Both texts are needed from the same data; otherwise they could differ for
                // reasons other than the switch.
                if (!yes || !no) continue;
                ++both;
                for (const std::string* text : {&*yes, &*no}) EXPECT_FALSE(std::regex_search(*text, bare)) << key << ": " << *text;
                // Only the parts that change with the switch are looked at: if they are just "yes"
                // and "no", the template printed the value instead of a phrase about it.
                const auto [when_yes, when_no] = differing_parts(*yes, *no);
                EXPECT_NE(*yes, *no) << key;
                EXPECT_FALSE(when_yes == "yes" || when_no == "no") << key << ": " << when_yes << " / " << when_no;
            }
            // Without this an input whose forms never solve for both values would be passed over
            // unnoticed.
            EXPECT_GE(both, 1u) << key << ": no form solves with both values of " << name;
            // Adds one for each input checked, not for each form tried.
            checked += both > 0;
        }
    }
    // Attention's causal mask, the biases of dense and convolution layers and an RNN's directions.
    EXPECT_GE(checked, 4u);
}

}  // namespace
}  // namespace desk
