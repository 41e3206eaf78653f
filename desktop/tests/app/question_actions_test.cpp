/*
 * Follows a typed question until its page is open. run_question gives the reading to a worker
 * through the spawn hook, the worker sends its answer over the channel, and drain_results takes it
 * in, either opening the capability that was read or leaving a notice. The workers are held, so a
 * test decides which answer arrives and when. Opening a page can start a computation, which is
 * held in the same list, so indices into it count questions and computations alike. The last tests
 * take the same path through the ask box, where app_update does the draining.
 */
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/widgets.h"
#include "app/held_workers.h"
#include "app/question_sections.h"
#include "data/catalog.h"
#include "search/question_wrapper.h"

namespace desk {
namespace {

constexpr std::string_view kFbeta = "ml_fbeta_score";
constexpr std::string_view kBrier = "ml_brier_score";
constexpr std::string_view kCounts = "ml_binary_metrics_from_counts";  // TP, FP, FN and TN
constexpr const char* kFbetaQuestion = "F-beta score: TP = 6, FP = 1, FN = 2, beta = 0.5";

// workers is declared before s because the hooks keep its address; it is built first and destroyed
// last. A Fixture must therefore not be moved or copied.
struct Fixture {
    HeldWorkers workers;
    AppState s{ResultChannel::make(), workers.hooks()};
};

// Builds a reading of the F-beta capability. Its two alternatives differ on purpose in the tests:
// the Brier score shares no input with the question, while the counts capability shares TP, FP and
// FN and also wants TN. The outcome code follows from answered, so the two cannot disagree.
QuestionReading fbeta_reading(std::vector<ReadValue> values, bool answered, std::vector<std::string> needs = {}) {
    QuestionReading r;
    r.hit = make_search_hit(kModelId, kFbeta, "", 1, "");
    r.values = std::move(values);
    r.alternatives = {make_search_hit(kModelId, kBrier, "", 0, ""), make_search_hit(kModelId, kCounts, "", 0, "")};
    r.outcome = answered ? "SOLVED" : "NEEDS_INPUT";
    r.answered = answered;
    r.needs = std::move(needs);
    return r;
}

// The pointer leads into the open page's form, so it is good only while that page stays. A page
// must be open, as this is not checked; an unknown name gives null.
const InputRow* row(const AppState& s, std::string_view name) {
    for (const InputRow& r : s.view.page->form.rows)
        if (r.name == name) return &r;
    return nullptr;
}

// Opening from a reading ends in one of two ways: the page computes, which shows as busy with one
// held body, or it waits with an empty input named for focus. For the counts capability the
// reading gives 6, 1 and 2, and TN stays empty and takes the focus.
TEST(OpenFromReading, FillsComputesOrFocuses) {
    const std::vector<ReadValue> all{{"TP", "6", ""}, {"FP", "1", ""}, {"FN", "2", ""}, {"beta", "0.5", ""}};
    const std::vector<ReadValue> some{{"TP", "6", ""}, {"FN", "2", ""}};
    struct Case {
        const char* name;
        std::optional<QuestionReading> reading;
        std::string_view open;
        bool computes;
        std::optional<std::string> focus;
        // An empty list is a check of its own: the rows must then hold the values of the worked
        // example.
        std::vector<std::pair<std::string, std::string>> rows;  // expected value texts
    } cases[] = {
        {"own capability answered", fbeta_reading(all, true), kFbeta, true, std::nullopt,
         {{"TP", "6"}, {"FP", "1"}, {"FN", "2"}, {"beta", "0.5"}}},
        {"own capability needing input focuses the first need", fbeta_reading(some, false, {"FP", "beta"}), kFbeta, false,
         "FP", {{"TP", "6"}, {"FP", ""}, {"FN", "2"}}},
        {"own capability unanswered without needs focuses the first empty row", fbeta_reading(some, false), kFbeta, false,
         "FP", {{"FP", ""}}},
        {"an alternative sharing no input computes its worked example", fbeta_reading(all, true), kBrier, true,
         std::nullopt, {}},
        {"an alternative sharing inputs is filled and waits for the rest", fbeta_reading(all, true), kCounts, false, "TN",
         {{"TP", "6"}, {"FP", "1"}, {"FN", "2"}, {"TN", ""}}},
        {"without a reading the worked example computes", std::nullopt, kFbeta, true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.s.reading = c.reading;
        open_from_reading(f.s, kModelId, c.open);
        ASSERT_NE(f.s.page(), nullptr) << c.name;
        EXPECT_EQ(f.s.page()->key, c.open) << c.name;
        EXPECT_EQ(f.s.page()->busy, c.computes) << c.name;
        EXPECT_EQ(f.workers.bodies.size(), c.computes ? 1u : 0u) << c.name;
        EXPECT_EQ(f.s.first_empty_input, c.focus) << c.name;
        if (c.reading) {
            // The outer parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(f.s.reading_capability, (CapabilityRef{kModelId, std::string(c.open)})) << c.name;
        } else {
            EXPECT_FALSE(f.s.reading_capability) << c.name;
        }
        for (const auto& [name, value] : c.rows) {
            const InputRow* r = row(f.s, name);
            ASSERT_NE(r, nullptr) << c.name << " " << name;
            EXPECT_EQ(r->value_text, value) << c.name << " " << name;
        }
        if (c.rows.empty()) {
            for (const InputRow& r : f.s.page()->form.rows) EXPECT_EQ(r.value_text, r.example_value) << c.name << " " << r.name;
        }
    }
}

// A form whose target can be chosen takes the target from the reading, if it names a row. That row
// is the unknown, so it keeps its old text, and the row that was the target before becomes an
// input like the others.
TEST(OpenFromReading, AChoosableTargetNamedByTheReadingIsNeitherFilledNorChecked) {
    auto form_of = [] {
        CapabilityForm form;
        form.target_choosable = true;
        form.target = "c";
        for (const char* n : {"a", "b", "c"}) form.rows.push_back(InputRow{n, n, "m", "number", {}, "9", "km", "9", "km", true});
        // Makes c dimensionless, so the reading's "kg" must not replace its "km".
        form.rows[2].kind_unit = "1";
        return form;
    };
    QuestionReading reading;
    reading.hit = make_search_hit(kModelId, "x", "", 0, "");
    reading.values = {{"b", "2", "cm"}, {"c", "3", "kg"}};
    reading.target = "a";
    reading.answered = true;
    struct Case {
        const char* name;
        // With target "a", a keeps its 9 and c takes 3. With "z", which names no row, c stays the
        // target and keeps 9, while a, an input the reading gives no value for, is emptied.
        std::optional<std::string> target;
        std::string a, b, b_unit, c, c_unit, find;
    } cases[] = {
        {"the reading's target becomes the form's", "a", "9", "2", "cm", "3", "km", "a"},
        {"a target that names no row leaves the form's", "z", "", "2", "cm", "9", "km", "c"},
    };
    for (const Case& c : cases) {
        // fill_from_reading changes the form in place, so each case starts from a new one.
        CapabilityForm form = form_of();
        reading.target = c.target;
        const ReadingFill fill = fill_from_reading(form, reading, true);
        EXPECT_EQ(form.target, c.find) << c.name;
        EXPECT_EQ(form.rows[0].value_text, c.a) << c.name;
        EXPECT_EQ(form.rows[1].value_text, c.b) << c.name;
        EXPECT_EQ(form.rows[1].unit_text, c.b_unit) << c.name;
        EXPECT_EQ(form.rows[2].value_text, c.c) << c.name;
        EXPECT_EQ(form.rows[2].unit_text, c.c_unit) << c.name << ": a dimensionless row keeps its unit text";
        EXPECT_TRUE(fill.compute) << c.name;
    }
}

// Runs the newest held worker body of the question and takes in what it sent.
void answer(Fixture& f, std::size_t body) {
    // The caller chooses the body by its index. Bodies stay in the list after they ran, so indices
    // do not shift. Running one only puts its result into the channel; the state changes when the
    // results are drained.
    f.workers.run(body);
    drain_results(f.s);
}

TEST(RunQuestion, ABlankBoxChangesNothing) {
    Fixture f;
    f.s.unread = UnreadQuestion{"earlier", {}};
    // The last text is a tab and an ideographic space, so blank has to cover more than ASCII
    // spaces.
    for (const char* blank : {"", "  ", "\t\xE3\x80\x80"}) {
        f.s.ask = blank;
        run_question(f.s);
        EXPECT_FALSE(f.s.asking) << blank;
        EXPECT_EQ(f.s.question, 0u) << blank;
        EXPECT_EQ(f.workers.attempts, 0) << blank;
        ASSERT_TRUE(f.s.unread) << blank;
        EXPECT_EQ(f.s.unread->message, "earlier");
    }
}

TEST(RunQuestion, TheAnswerArrivesOverTheChannelAndOpensTheReading) {
    Fixture f;
    f.s.unread = UnreadQuestion{"earlier", {}};
    // The blanks around the question must not keep it from being read.
    f.s.ask = std::string("  ") + kFbetaQuestion + " ";
    run_question(f.s);
    EXPECT_TRUE(f.s.asking);
    EXPECT_EQ(f.s.view.kind, ViewKind::Home) << "nothing waits for the question";
    ASSERT_EQ(f.workers.bodies.size(), 1u);
    answer(f, 0);
    EXPECT_FALSE(f.s.asking);
    EXPECT_FALSE(f.s.unread);
    ASSERT_TRUE(f.s.reading);
    ASSERT_NE(f.s.page(), nullptr);
    EXPECT_EQ(f.s.page()->key, kFbeta);
    EXPECT_TRUE(f.s.page()->busy) << "an answered reading computes";
    EXPECT_EQ(row(f.s, "beta")->value_text, "0.5");
    // The values are listed in the reading's order, not in the order they were typed, which began
    // with TP.
    EXPECT_EQ(read_values_line(f.s.reading->values), "Read from the question: FN = 2, FP = 1, TP = 6, beta = 0.5.");
    EXPECT_TRUE(page_shows_reading(f.s, *f.s.page()));

    // A question that nothing reads leaves the page and drops the reading.
    f.s.ask = "Sigmoid:";
    run_question(f.s);
    // Index 2, because body 0 was the first question and body 1 is the computation that its page
    // started.
    answer(f, 2);
    ASSERT_TRUE(f.s.unread);
    EXPECT_FALSE(f.s.unread->hits.empty());
    EXPECT_FALSE(f.s.reading);
    EXPECT_EQ(f.s.page()->key, kFbeta);
}

// The two answers arrive in reverse order. The second question's comes first and opens its page
// even from the overview. The first one's then carries number 1 while the state is at 2, so it is
// dropped and the reading survives.
TEST(RunQuestion, OnlyTheNewestQuestionIsTakenWhateverTheView) {
    Fixture f;
    f.s.ask = "Sigmoid:";
    run_question(f.s);
    f.s.ask = kFbetaQuestion;
    run_question(f.s);
    EXPECT_EQ(f.s.question, 2u);
    show_overview(f.s, kModelId);
    answer(f, 1);
    EXPECT_FALSE(f.s.asking);
    ASSERT_NE(f.s.page(), nullptr) << "a question's answer is taken off the page too";
    EXPECT_EQ(f.s.page()->key, kFbeta);
    answer(f, 0);
    EXPECT_FALSE(f.s.unread) << "the superseded question's answer is dropped";
    EXPECT_TRUE(f.s.reading);
}

TEST(RunQuestion, WithoutAThreadTheQuestionIsReadAllTheSame) {
    Fixture f;
    // spawn now returns false and keeps no body, so the question has to be read on the calling
    // thread.
    f.workers.refuse = true;
    f.s.ask = kFbetaQuestion;
    run_question(f.s);
    drain_results(f.s);
    EXPECT_FALSE(f.s.asking);
    ASSERT_NE(f.s.page(), nullptr);
    EXPECT_EQ(f.s.page()->key, kFbeta);
}

// Calls the worker's body directly on this thread. The number 7 has to come back unchanged, since
// the receiver tells a superseded answer by it, and the callback must run once so that a frame
// picks the answer up.
TEST(QuestionWorker, ReportsItsNumberAndAsksForAFrame) {
    auto [sender, receiver] = ResultChannel::make();
    int repaints = 0;
    question_worker(QuestionJob{sender, "Sigmoid:", [&] { ++repaints; }, 7});
    std::optional<WorkerResult> m = receiver.try_receive();
    ASSERT_TRUE(m);
    const Asked& asked = std::get<Asked>(*m);
    EXPECT_EQ(asked.question, 7u);
    EXPECT_TRUE(std::holds_alternative<UnreadQuestion>(asked.outcome));
    EXPECT_EQ(repaints, 1);
}

TEST(StartUp, TheAskOptionAsksOnAWorkerAndOpenIsIgnored) {
    HeldWorkers workers;
    LaunchOptions options{"data_science_ml/ml_brier_score", {}, kFbetaQuestion};
    std::unique_ptr<AppState> s = make_app_state(options, true, workers.hooks());
    EXPECT_EQ(s->view.kind, ViewKind::Home);
    EXPECT_EQ(s->ask, kFbetaQuestion);
    EXPECT_TRUE(s->asking);
    ASSERT_EQ(workers.bodies.size(), 2u) << "warm-up and question";
    // Only the question's body runs. The warm-up, body 0, stays held, so the answer must not
    // depend on it.
    workers.run(1);
    drain_results(*s);
    ASSERT_NE(s->page(), nullptr);
    EXPECT_EQ(s->page()->key, kFbeta);
}

// The reading belongs to the page being left, whereas the notice is still there to be shown on
// Home.
TEST(GoHome, DropsTheReadingAndKeepsTheNotice) {
    Fixture f;
    f.s.reading = fbeta_reading({}, true);
    f.s.unread = UnreadQuestion{"n", {}};
    open_capability(f.s, kModelId, kFbeta, false);
    go_home(f.s);
    EXPECT_EQ(f.s.view.kind, ViewKind::Home);
    EXPECT_FALSE(f.s.reading);
    EXPECT_TRUE(f.s.unread);
}

// Covers the texts of the reading section, the list of other readings, and when a page shows the
// section at all. One value with a comma in it turns the separators between all values into
// semicolons, even before k = 2, which is no list.
TEST(QuestionSections, ReadingTextsAndOtherReadings) {
    struct Case {
        const char* name;
        std::vector<ReadValue> values;
        const char* line;
    } cases[] = {
        {"no values, no line", {}, ""},
        {"a unit after its value, none trailing without", {{"m", "3", "kg"}, {"v", "4", ""}}, "Read from the question: m = 3 kg, v = 4."},
        {"lists parted so that they do not run together",
         {{"y_true", "3, -0.5, 2", ""}, {"y_pred", "2.5, 0, 2", ""}, {"k", "2", ""}},
         "Read from the question: y_true = 3, -0.5, 2; y_pred = 2.5, 0, 2; k = 2."},
    };
    for (const Case& c : cases) EXPECT_EQ(read_values_line(c.values), c.line) << c.name;

    const QuestionReading r = fbeta_reading({}, true);
    // Joins the keys with a space after each one, hence the trailing space in the expected texts.
    // The hits are pointers, so the reading they come from has to outlive them.
    auto keys = [](const std::vector<const SearchHit*>& hits) {
        std::string out;
        for (const SearchHit* h : hits) out += h->key + " ";
        return out;
    };
    EXPECT_EQ(keys(other_readings(r, kModelId, kFbeta)), "ml_brier_score ml_binary_metrics_from_counts ");
    EXPECT_EQ(keys(other_readings(r, kModelId, kBrier)), "ml_fbeta_score ml_binary_metrics_from_counts ")
        << "the reader's own capability comes first once another is chosen";

    Fixture f;
    f.s.reading = r;
    // Opening a page this way does not record it as opened from the reading, even though the Brier
    // score is one of the alternatives; open_from_reading does record it.
    open_capability(f.s, kModelId, kBrier, false);
    EXPECT_FALSE(page_shows_reading(f.s, *f.s.page())) << "opened from the side panel, not from the reading";
    open_from_reading(f.s, kModelId, kBrier);
    EXPECT_TRUE(page_shows_reading(f.s, *f.s.page()));
    // Set by hand to match the page opened next, so a match with the recorded capability alone is
    // shown not to be enough.
    f.s.reading_capability = CapabilityRef{kModelId, "ml_adam_step"};
    open_from_reading(f.s, kModelId, "ml_adam_step");
    EXPECT_FALSE(page_shows_reading(f.s, *f.s.page())) << "neither the reading's capability nor an alternative";
}

}  // namespace
}  // namespace desk

namespace desk {
namespace {

// The ask box as a person uses it: a click into it, typed text, Enter.
struct AskBoxDriver {
    HeadlessGui gui;
    HeldWorkers workers;
    AppState s{ResultChannel::make(), workers.hooks()};

    // The keys apply to this one frame; a call without arguments holds none, which releases them.
    void frame(std::vector<int> held = {}) { gui.frame([&] { app_update(s); }, std::move(held)); }
    void click_box() {
        ImGuiIO& io = ImGui::GetIO();
        // A fixed point that has to lie in the ask box. If the layout moves, the click misses and
        // the typed text does not reach the state's ask field.
        io.MousePos = ImVec2(300, 21);
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    void type(const char* text) {
        // ImGui queues the characters and gives them to the focused input in the next frame, so
        // the box must have been clicked before.
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame();
    }
};

// The hint shows what to type: its question is one this model reads and answers.
TEST(AskBox, TheHintsQuestionIsAnswered) {
    EXPECT_TRUE(kAskHint.ends_with(kAskHintQuestion));
    // Asks directly, without a worker or a window, so a failure here lies in the reading and not
    // in the box.
    const AskOutcome outcome = ask_question(kAskHintQuestion);
    const auto* r = std::get_if<QuestionReading>(&outcome);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hit.key, kCounts);
    EXPECT_EQ(r->outcome, "SOLVED");
    EXPECT_TRUE(r->answered);
    const std::vector<ReadValue> values{{"FN", "5", ""}, {"FP", "10", ""}, {"TN", "45", ""}, {"TP", "40", ""}};
    EXPECT_EQ(r->values, values);
}

TEST(AskBox, EnterAsksAndABlankBoxIsLeftAlone) {
    AskBoxDriver d;
    d.frame();
    d.click_box();
    d.type("  \xE3\x80\x80");
    EXPECT_EQ(d.s.ask, "  \xE3\x80\x80") << "the click put the keyboard into the ask box";
    d.frame({HeadlessGui::kEnter});
    // One more frame, so that an effect arriving late would be seen too.
    d.frame();
    EXPECT_EQ(d.workers.attempts, 0) << "Enter in a blank box asks nothing";
    EXPECT_FALSE(d.s.unread) << "and shows no notice";

    d.click_box();
    // The box still holds the blanks from before, so this question is also read with blanks beside
    // it.
    d.type("F-beta score: TP = 6, FP = 1, FN = 2, beta = 0.5");
    d.frame({HeadlessGui::kEnter});
    EXPECT_EQ(d.workers.attempts, 1);
    EXPECT_TRUE(d.s.asking);
    // Clears what earlier frames asked for, so that the request found below comes from the next
    // frame.
    clear_animation_request();
    d.frame();
    EXPECT_TRUE(animation_requested()) << "the spinner turns while the question is read";
    EXPECT_EQ(d.s.view.kind, ViewKind::Home);
    d.workers.run(0);
    // app_update takes the answer from the channel in this frame, opens the page and starts its
    // computation, the second attempt.
    d.frame();
    EXPECT_FALSE(d.s.asking);
    ASSERT_NE(d.s.page(), nullptr);
    EXPECT_EQ(d.s.page()->key, kFbeta);
    EXPECT_EQ(d.workers.attempts, 2) << "the reading computes";
    d.frame();  // the page with its reading section draws
}

}  // namespace
}  // namespace desk
