/*
 * Exercises the self-test at three levels: the report writer on rows and tallies made by hand, the
 * question check on a small manifest with a fake reader, and a whole run over three capabilities
 * of the shipped model. The report cases start from a row that passes and spoil one thing, so a
 * FAIL has one cause. The run tests replace single sources (form, compute, ask) and read back what
 * the run wrote to temporary files. How much a run tells comes from an environment variable shared
 * by the whole process, so each run test sets or clears it first.
 */
#include "app/selftest.h"

#include "app/app_state.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace desk {
namespace {

// Lines come back without their line end. A closing line end yields no empty last line, because
// the loop stops once at reaches the size, while a last line without one is still looked at before
// the break.
std::vector<std::string> lines_starting(const std::string& text, std::string_view prefix) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with(prefix)) out.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// Drops one closing line end first, otherwise the last line would be the empty piece after it.
std::string last_line(const std::string& text) {
    const std::size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    // For a text of one line rfind gives npos, and npos + 1 wraps to 0, so the whole line is
    // returned.
    return text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
}

// A row that passes: 3 capabilities, all solved, with nothing in the lists of unanswered, crashed
// or undrawn entries. Tests that add unsolved entries must raise capabilities too, so that the
// counts still add up.
SelftestRow clean_row(std::uint64_t index = 0) {
    SelftestRow r;
    r.model_index = index;
    r.capabilities = r.solved = 3;
    r.figures = 4, r.capabilities_with_figures = 2, r.explained = 2;
    // Fractions on both sides of a half, so the report's rounding shows: 12.4 prints as 12ms, and
    // the 40.6 below prints as 41.
    r.slowest_ms = 12.4, r.slowest = "data_science_ml/ml_pca";
    r.model_ms = 40.6;
    return r;
}

// Entries with different endings (stem0, stem1, ...), so that a list of n has n distinct lines to
// count.
std::vector<std::string> numbered(std::string_view stem, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::string(stem) + std::to_string(i));
    return out;
}

// Fixes the whole text, column widths included, so any change of wording or spacing has to be made
// here as well. The percentages are rounded: 100 of 107 is 93.46, printed 93.5%, and 105 of 107 is
// 98.13%.
TEST(SelftestReport, ReadsCharacterForCharacter) {
    const AskTally ask{107, 100, 106};
    // 107 formulas with 105 typeset leave 2 shown as text. The failure list is empty, so failed
    // stays 0 and the run still passes: text shown in place of typesetting is not a failure by
    // itself.
    MathTally math{107, 105, 201, 146, {}};
    const SelftestReport r = selftest_report({clean_row()}, model_registry(), ask, math, 2, 12.345);
    EXPECT_EQ(r.text,
              "model                       caps  solved  figures  explain        ms\n"
              "data_science_ml                3       3        4        2        41\n"
              "ASK example_questions=107 read_as_own_capability=100 (93.5%) own_in_top6=106 (99.1%)\n"
              "MATH formulas=107 typeset=105 (98.13%) shown_as_text=2 conditions=201 conditions_with_typeset_math=146 "
              "failed=0\n"
              "SUMMARY models=1 capabilities=3 solved=3 not_answered=0 crashed=0 figures=4 (capabilities with figures 2) "
              "figures_not_drawn=0 explained=2 slowest=12ms (data_science_ml/ml_pca) total=12.3s threads=2 => PASS\n");
    EXPECT_TRUE(r.pass);
}

TEST(SelftestReport, ListsAndDecision) {
    // Each case spoils a passing row or tally, then names the prefix of the lines to count, a
    // piece of the summary and the decision. The lists may be cut, but the summary must give the
    // full count.
    struct Case {
        const char* name;
        std::function<void(SelftestRow&, MathTally&)> spoil;
        const char* prefix;
        std::size_t lines;
        const char* summary_part;
        bool pass;
    };
    const Case cases[] = {
        {"45 not answered print 40 and count 45",
         [](SelftestRow& r, MathTally&) {
             // 45 is above the 40 lines printed, so the printed and the counted number differ and
             // cannot be mistaken for each other.
             r.not_answered = numbered("data_science_ml/x: INVALID_INPUT ", 45);
             // Keeps the row consistent: 48 capabilities are 3 solved and 45 not answered.
             r.capabilities += 45;
         },
         "  not answered: ", 40, " not_answered=45 ", false},
        {"crashed entries are never cut",
         [](SelftestRow& r, MathTally&) {
             // The same 45 entries as in the case above, but all 45 lines are expected, since a
             // crash must not be hidden by the limit.
             r.crashed = numbered("data_science_ml/c", 45);
             r.capabilities += 45;
         },
         "  crashed: ", 45, " crashed=45 ", false},
        {"45 figures not drawn print 40",
         [](SelftestRow& r, MathTally&) { r.figures_not_drawn = numbered("data_science_ml/f#slug", 45); },
         "  figure not drawn: ", 40, " figures_not_drawn=45 ", false},
        {"25 formula failures print 20 and count 25",
         [](SelftestRow&, MathTally& m) { m.failures = numbered("data_science_ml/m: {}: text ", 25); },
         "  formula not typeset: ", 20, " failed=25\n", false},
        {"a solved capability whose only figure has no image fails",
         [](SelftestRow& r, MathTally&) { r.figures_not_drawn = {"data_science_ml/ml_pca#scree"}; },
         "  figure not drawn: data_science_ml/ml_pca#scree", 1, " figures_not_drawn=1 ", false},
        {"a clean run passes", [](SelftestRow&, MathTally&) {}, "  ", 0, " crashed=0 ", true},
    };
    // Row and tally are built anew for each case, so no spoiling carries over to the next one.
    for (const Case& c : cases) {
        SelftestRow row = clean_row();
        // All 107 formulas are typeset, so the formulas give no reason to fail unless the case
        // adds one.
        MathTally math{107, 107, 0, 0, {}};
        c.spoil(row, math);
        const SelftestReport r = selftest_report({row}, model_registry(), AskTally{}, math, 1, 1.0);
        // For the clean case the prefix is just the two blanks every list line starts with, so 0
        // means that no list was printed at all.
        EXPECT_EQ(lines_starting(r.text, c.prefix).size(), c.lines) << c.name;
        EXPECT_NE(r.text.find(c.summary_part), std::string::npos) << c.name;
        EXPECT_EQ(r.pass, c.pass) << c.name;
        // The printed verdict is checked besides r.pass, so the text and the value returned cannot
        // drift apart.
        EXPECT_TRUE(last_line(r.text).ends_with(c.pass ? "=> PASS" : "=> FAIL")) << c.name;
    }
}

// With no rows, questions or formulas every share would divide by zero. The report must print 0.0%
// and 0.00% then, not nan.
TEST(SelftestReport, NoQuestionsAndNoFormulasGiveZeros) {
    const SelftestReport r = selftest_report({}, model_registry(), AskTally{}, MathTally{}, 1, 0.0);
    EXPECT_EQ(lines_starting(r.text, "ASK ")[0],
              "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)");
    EXPECT_EQ(lines_starting(r.text, "MATH ")[0],
              "MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 conditions_with_typeset_math=0 failed=0");
    // Nothing slower than 0 ms: no name.
    EXPECT_NE(r.text.find(" slowest=0ms () "), std::string::npos);
}

TEST(SelftestReport, RowsInModelOrderAndTheEarlierSlowestWinsATie) {
    // The pack and manifest functions are null, so the report has to manage with the ids and their
    // order alone.
    const ModelEntry registry[] = {{"a_model", nullptr, nullptr}, {"b_model", nullptr, nullptr}};
    SelftestRow second = clean_row(1), first = clean_row(0);
    second.slowest = "b_model/second", first.slowest = "a_model/first";
    // An exact tie at 50 ms. The row passed first belongs to the second model, so the winner shows
    // whether the report follows model order or order of arrival.
    second.slowest_ms = first.slowest_ms = 50;
    // The workers added the second model's row first.
    const SelftestReport r = selftest_report({second, first}, registry, AskTally{}, MathTally{}, 1, 0.0);
    // The line end before and the blank after the id pin the match to the table row; a_model/first
    // in the summary does not match.
    const auto a = r.text.find("\na_model "), b = r.text.find("\nb_model ");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_NE(r.text.find(" slowest=50ms (a_model/first) "), std::string::npos) << r.text;
    // Sums over both rows: 3 + 3 capabilities, 3 + 3 solved.
    EXPECT_NE(r.text.find("SUMMARY models=2 capabilities=6 solved=6 "), std::string::npos) << r.text;
}

// Five capabilities, one for each way a question can turn out. The four with a question are
// counted, one is read as itself, and one more is found among the alternatives, which makes 2 in
// the top 6.
TEST(SelftestAsk, CountsOwnReadingsAndAlternatives) {
    ModelManifest manifest;
    manifest.id = "data_science_ml";
    for (const char* key : {"own", "alternative", "other", "unread", "silent"}) {
        CapData d;
        // The question is the key itself, so the fake reader below can tell which capability is
        // being asked about.
        d.question = std::string(key) == "silent" ? "" : key;
        manifest.caps.emplace(key, d);
    }
    SelftestSources src;
    // The same manifest is returned for whatever id is asked, by address, so it has to outlive
    // src.
    src.manifest = [&](std::string_view) { return &manifest; };
    src.ask = [](std::string_view q) -> std::optional<SelftestReading> {
        const SelftestHit other{"data_science_ml", "something_else"};
        if (q == "own") return SelftestReading{{"data_science_ml", "own"}, {other}};
        if (q == "alternative") return SelftestReading{other, {{"data_science_ml", "alternative"}}};
        // The right key under another model's id. It must not count as own, so a hit needs both
        // the model and the capability to match.
        if (q == "other") return SelftestReading{other, {{"another_model", "other"}}};
        // Reached by the question "unread": it counts as a question asked, but not as read or
        // found.
        return std::nullopt;
    };
    const AskTally t = selftest_ask_check(src);
    EXPECT_EQ(t.example_questions, 4u);
    EXPECT_EQ(t.read_as_own, 1u);
    EXPECT_EQ(t.own_in_top6, 2u);
}

TEST(SelftestAsk, TheShippedModelReadsItsOwnQuestion) {
    const ModelManifest* manifest = model_manifest("data_science_ml");
    ASSERT_NE(manifest, nullptr);
    const CapData* d = cap_data(*manifest, "ml_fbeta_score");
    ASSERT_NE(d, nullptr);
    const auto r = ask_shipped_model(d->question);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->read.model_id, "data_science_ml");
    EXPECT_EQ(r->read.capability, "ml_fbeta_score");
    // The capability read is not repeated among the alternatives, so being in the top 6 means
    // being the reading or one of these.
    for (const SelftestHit& h : r->alternatives) EXPECT_NE(h.capability, "ml_fbeta_score");
    EXPECT_FALSE(ask_shipped_model("").has_value());
}

// A run's standard output and error, captured.
struct Captured {
    // Neither 0 nor 1, so a status never filled in is not taken for a result of the run.
    int status = -1;
    std::string out, err;
};
// Rewinds first, because writing left the position at the end of the file. It also closes f, which
// deletes a file made by tmpfile, so each stream can be read only once.
std::string read_all(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}
Captured run_captured(const SelftestSources& src) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Captured c;
    // Both streams are read only after the run has returned, so the texts are complete.
    c.status = run_selftest(src, out, err);
    c.out = read_all(out);
    c.err = read_all(err);
    return c;
}

// Two capabilities of the shipped model: one whose example is spoilt so that it does not solve,
// one whose computation throws, one that solves.
struct Fixture {
    CatalogIndex catalog{IndexModel{"data_science_ml", "Data Science", "", "", "1",
                                    {IndexTopic{"T",
                                                {{"ml_huber_loss", "Huber", "procedure"},
                                                 {"ml_log_loss_multiclass", "Log loss", "procedure"},
                                                 {"ml_fbeta_score", "F-beta", "formula"}}}}}};
    SelftestSources sources() const {
        SelftestSources src;
        // Points into this fixture, so the fixture must live as long as the sources are used.
        src.catalog = &catalog;
        src.form = [](const ModelEntry&, std::string_view key) {
            auto form = build_capability_form(key);
            // Every row is spoilt, so the capability fails whichever input is read first.
            if (form && key == "ml_huber_loss")
                for (InputRow& r : form->rows) r.value_text = "not a number";
            return form;
        };
        src.compute = [](const ModelEntry& e, const CapabilityForm& f) {
            // Thrown inside the part of the run that is guarded for each capability: it has to end
            // as one crashed entry, with the others still computed.
            if (f.key == "ml_log_loss_multiclass") throw std::runtime_error("the kernel gave up");
            return run_compute(e, f);
        };
        return src;
    }
};

// Of the three capabilities one solves, one is not answered and one crashes. One bad entry is
// enough for status 1, but the report is still written to its end.
TEST(SelftestRun, AnExampleThatDoesNotSolveFailsTheRun) {
    // A variable left in the environment would make the run write to standard error and break the
    // last check.
    unsetenv("QOBRIN_SELFTEST_VERBOSE");
    const Fixture fixture;
    const Captured c = run_captured(fixture.sources());
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(c.out.starts_with("QOBRIN Data Science and Machine Learning " + std::string(kAppVersion) + " self-test: 1 models\n"))
        << c.out;
    const auto not_answered = lines_starting(c.out, "  not answered: ");
    ASSERT_EQ(not_answered.size(), 1u) << c.out;
    EXPECT_TRUE(not_answered[0].starts_with("  not answered: data_science_ml/ml_huber_loss: ")) << not_answered[0];
    EXPECT_EQ(lines_starting(c.out, "  crashed: "), std::vector<std::string>{"  crashed: data_science_ml/ml_log_loss_multiclass"});
    EXPECT_NE(c.out.find("data_science_ml                3       1 "), std::string::npos) << c.out;
    EXPECT_TRUE(last_line(c.out).starts_with("SUMMARY models=1 capabilities=3 solved=1 not_answered=1 crashed=1 "));
    EXPECT_TRUE(last_line(c.out).ends_with(" => FAIL")) << c.out;
    // Quiet: the crash is counted, not told.
    EXPECT_EQ(c.err, "");
}

TEST(SelftestRun, VerboseTellsTheModelAndTheCrash) {
    setenv("QOBRIN_SELFTEST_VERBOSE", "", 1);
    const Fixture fixture;
    const Captured c = run_captured(fixture.sources());
    // Cleared before the checks, so a failing one cannot leave the variable set for later tests.
    unsetenv("QOBRIN_SELFTEST_VERBOSE");
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(c.err.starts_with("start data_science_ml\n")) << c.err;
    EXPECT_NE(c.err.find("data_science_ml/ml_log_loss_multiclass: the kernel gave up\n"), std::string::npos) << c.err;
}

// Here the question reader throws, which no guard for a single capability covers. The run ends
// with a status other than 0, one line on standard error and no summary, so a stopped run cannot
// be read as a finished one.
TEST(SelftestRun, AnErrorOutsideTheGuardStopsTheRunWithOneLine) {
    unsetenv("QOBRIN_SELFTEST_VERBOSE");
    const Fixture fixture;
    SelftestSources src = fixture.sources();
    src.ask = [](std::string_view) -> std::optional<SelftestReading> { throw std::runtime_error("no index"); };
    const Captured c = run_captured(src);
    EXPECT_NE(c.status, 0);
    EXPECT_EQ(c.err, "self-test stopped: no index\n");
    EXPECT_EQ(c.out.find("SUMMARY"), std::string::npos);
}

}  // namespace
}  // namespace desk
