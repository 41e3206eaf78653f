/*
 * Checks the background workers and the channel that brings their results back. Each test makes a
 * channel, moves a job holding a sender into a worker thread, and polls the receiver until the
 * message arrives or a deadline passes. Results carry the generation they were asked with, which
 * is how a receiver can tell them apart when they arrive in another order. Failures inside a
 * computation or a drawing must arrive as ordinary messages and not end the thread without a word.
 */
#include "app/workers.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "compute/raster_fixture.h"
#include "dsml/model.h"

namespace desk {
namespace {

// A model whose one capability throws from inside the engine.
const qn::ModelPack& throwing_pack() {
    // Built once, on first use, and returned by reference, so the model entry below can hand out
    // the same pack on every call.
    static const qn::ModelPack pack = [] {
        qn::ModelPack p;
        qn::Procedure boom;
        boom.key = "boom";
        // Sends the computation to p.native, where the exception is thrown.
        boom.native = true;
        p.procedures.push_back(boom);
        p.native = [](std::string_view, const qn::TypedInputs&) -> qn::NativeOutcome {
            throw std::runtime_error("engine defect");
        };
        return p;
    }();
    return pack;
}

std::string_view no_manifest() { return ""; }

// Has the same shape as an entry of the registry, so the worker runs it like a shipped model.
const ModelEntry kThrowingEntry{"fixture_model", &throwing_pack, &no_manifest};

// Waits (in the test, never in the window) for n messages.
std::vector<WorkerResult> receive(ResultChannel::Receiver& rx, std::size_t n) {
    std::vector<WorkerResult> out;
    // Far longer than a computation here should need. When it passes, fewer than n messages come
    // back, so callers check the size before they index.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
        // try_receive returns at once, so a short sleep between tries keeps the wait from using a
        // whole core.
        if (auto m = rx.try_receive()) out.push_back(std::move(*m));
        else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
}

// A planner that draws one figure-shaped document and records what it was handed.
struct FakePlanner {
    // Shared pointers, because the planner is copied into a job and called on another thread,
    // while the test reads the same counters afterwards.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> had_prior = std::make_shared<std::atomic<bool>>(false);
    FigurePlanner planner() const {
        return [calls = calls, had_prior = had_prior](const FigurePlan& plan) {
            // Counts the calls, so a test can show that no figures were asked for after a failed
            // computation.
            ++*calls;
            *had_prior = plan.prior.has_value();
            qn::Json fig = qn::Json::object({{"slug", "s"}, {"title", "T"},
                                             {"svg", test::figure_svg(R"(<rect width="10" height="10"/>)")},
                                             {"caption", "C"}});
            // The second document has a drawing that cannot be parsed. It must still come back as
            // a figure, only without an image.
            return qn::Json::array({fig, qn::Json::object({{"slug", "broken"}, {"svg", "<svg"}})}).to_string();
        };
    }
};

TEST(ResultChannel, ManySendersAndAReceiveThatNeverWaits) {
    // Sender and receiver are separate ends: the sender is copied into every thread, the receiver
    // stays here.
    auto [tx, rx] = Channel<int>::make();
    EXPECT_FALSE(rx.try_receive());
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([tx = tx, i] {
            for (int k = 0; k < 100; ++k) tx.send(i);
        });
    // Joined before counting: from here on nothing more is sent, so the first empty try means that
    // all 4 x 100 messages were taken.
    for (auto& t : threads) t.join();
    int n = 0;
    while (rx.try_receive()) ++n;
    EXPECT_EQ(n, 400);
    {
        auto [tx2, rx2] = Channel<int>::make();
        { auto gone = std::move(rx2); }
        // The receiver has already been destroyed at the end of the inner block, as when a window
        // closes while a worker still computes. Sending must then neither throw nor block.
        tx2.send(1);  // dropped without a word
    }
}

TEST(Workers, ComputeWorkerReportsWithGenerationAndPalette) {
    auto [tx, rx] = ResultChannel::make();
    std::atomic<int> repaints = 0;
    FakePlanner fake;
    struct Case {
        const char* name;
        const char* key;
        const char* first_value;  // replaces the first row's value when set
        std::uint64_t generation;
        bool dark;
        const char* outcome;
        std::size_t figures;
    };
    // Generation and palette differ between the cases, so a worker that reported fixed values
    // would fail one of them.
    const Case cases[] = {
        {"solved with figures", "ml_fbeta_score", nullptr, 7, true, "SOLVED", 2},
        {"invalid input without figures", "ml_fbeta_score", "forty", 8, false, "INVALID_INPUT", 0},
    };
    for (const Case& c : cases) {
        std::optional<CapabilityForm> form = build_capability_form(c.key);
        ASSERT_TRUE(form);
        // Spoils the first input only, so the engine refuses the request and the worker must skip
        // the figures.
        if (c.first_value) form->rows[0].value_text = c.first_value;
        ComputeJob job{tx, *form, find_model_entry("data_science_ml"), [&] { ++repaints; }, c.generation, c.dark,
                       fake.planner(), {}};
        // The lambda is mutable so that the job can be moved on into the worker instead of being
        // copied.
        ASSERT_TRUE(spawn_worker([job = std::move(job)]() mutable { compute_worker(std::move(job)); }));
        std::vector<WorkerResult> got = receive(rx, 1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        const Computed& m = std::get<Computed>(got[0]);
        EXPECT_EQ(m.result.outcome, c.outcome) << c.name;
        EXPECT_EQ(m.generation, c.generation) << c.name;
        EXPECT_EQ(m.dark, c.dark) << c.name;
        EXPECT_FALSE(m.request_text.empty()) << c.name;
        // Stops the test here if the count is wrong, because figures 0 and 1 are indexed next.
        ASSERT_EQ(m.figures.size(), c.figures) << c.name;
        if (c.figures) {
            EXPECT_NE(m.figures[0].image, nullptr);
            EXPECT_EQ(m.figures[0].title, "T");
            EXPECT_EQ(m.figures[1].image, nullptr);  // could not be drawn, kept with its texts
            EXPECT_EQ(m.figures[1].slug, "broken");
        }
    }
    EXPECT_EQ(fake.calls->load(), 1);  // the invalid computation asked for no figures
    EXPECT_TRUE(fake.had_prior->load());  // the planner was handed the worker's own result
    // The repaint call may still be under way on the worker's thread when its message is already
    // here, so the count is given up to a second (200 x 5 ms) to reach 2.
    for (int i = 0; i < 200 && repaints < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(repaints.load(), 2);
}

TEST(Workers, AnExceptionInTheEngineBecomesInternalError) {
    auto [tx, rx] = ResultChannel::make();
    CapabilityForm form;
    form.key = "boom";
    form.model_id = "fixture_model";
    std::atomic<int> repaints = 0;
    ComputeJob job{tx, form, &kThrowingEntry, [&] { ++repaints; }, 3, false, FakePlanner{}.planner(), {}};
    ASSERT_TRUE(spawn_worker([job = std::move(job)]() mutable { compute_worker(std::move(job)); }));
    std::vector<WorkerResult> got = receive(rx, 1);
    ASSERT_EQ(got.size(), 1u);
    const Computed& m = std::get<Computed>(got[0]);
    EXPECT_EQ(m.result.outcome, "INTERNAL_ERROR");
    // A fixed sentence for the reader: the exception's own text, "engine defect", does not appear
    // in it.
    EXPECT_EQ(m.result.message, "This computation stopped unexpectedly. Try other inputs.");
    EXPECT_FALSE(m.result.solved);
    // An exception leaves no half-filled result: time, request text and figures are empty, but the
    // generation is still the job's, so the message can be matched to its request.
    EXPECT_EQ(m.result.elapsed_ms, 0.0);
    EXPECT_TRUE(m.request_text.empty());
    EXPECT_TRUE(m.figures.empty());
    EXPECT_EQ(m.generation, 3u);

    // The next computation works normally.
    std::optional<CapabilityForm> next = build_capability_form("ml_fbeta_score");
    ASSERT_TRUE(next);
    // Uses the same channel after the failure. Repaint and planner are null here, so a job can run
    // without either.
    ComputeJob again{tx, *next, find_model_entry("data_science_ml"), nullptr, 4, false, nullptr, {}};
    ASSERT_TRUE(spawn_worker([job = std::move(again)]() mutable { compute_worker(std::move(job)); }));
    got = receive(rx, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<Computed>(got[0]).result.outcome, "SOLVED");
}

TEST(Workers, TwoComputationsBothReport) {
    auto [tx, rx] = ResultChannel::make();
    std::optional<CapabilityForm> form = build_capability_form("ml_cohen_kappa");
    ASSERT_TRUE(form);
    for (std::uint64_t generation : {1u, 2u}) {
        ComputeJob job{tx, *form, find_model_entry("data_science_ml"), nullptr, generation, false, nullptr, {}};
        ASSERT_TRUE(spawn_worker([job = std::move(job)]() mutable { compute_worker(std::move(job)); }));
    }
    // The two threads may finish in either order, so the test does not look at the order of the
    // messages.
    std::vector<WorkerResult> got = receive(rx, 2);
    ASSERT_EQ(got.size(), 2u);
    std::uint64_t sum = 0;
    for (const WorkerResult& m : got) sum += std::get<Computed>(m).generation;
    // 1 + 2. One generation reported twice would give 2 or 4.
    EXPECT_EQ(sum, 3u);
}

TEST(Workers, RerenderWorkerRedrawsInTheNewPaletteAtTheSizeShown) {
    auto [tx, rx] = ResultChannel::make();
    const std::string svg = test::figure_svg(R"(<rect class="g" width="50" height="50"/>)", ".g{fill:#6e6b79}");
    FigureImage kept{"s", "T", "C", svg, nullptr};
    // A figure that cannot be drawn, with its texts. It has to stay in the list, so that the
    // figures keep their positions.
    FigureImage broken{"b", "B", "C", "<svg", nullptr};
    std::atomic<int> repaints = 0;
    // Generation 9 and serial 5 both come back unchanged. The serial marks this redrawing, apart
    // from the computation the figures belong to.
    RerenderJob job{tx, {kept, broken}, [&] { ++repaints; }, 9, true, FigureFit{400, 1}, 5};
    ASSERT_TRUE(spawn_worker([job = std::move(job)]() mutable { rerender_figures_worker(std::move(job)); }));
    std::vector<WorkerResult> got = receive(rx, 1);
    ASSERT_EQ(got.size(), 1u);
    const Rerendered& m = std::get<Rerendered>(got[0]);
    EXPECT_EQ(m.generation, 9u);
    EXPECT_EQ(m.serial, 5u);
    EXPECT_TRUE(m.dark);
    ASSERT_EQ(m.figures.size(), 2u);
    ASSERT_NE(m.figures[0].image, nullptr);
    EXPECT_EQ(m.figures[0].image->width, 400u);
    // The style's colour #6e6b79 starts with 6e. The pixel's first channel reads b4 instead, so
    // the dark palette was applied to the drawing.
    EXPECT_EQ(test::pixel(*m.figures[0].image, 10, 10)[0], 0xb4);
    // The text kept is the one handed in, not the recoloured one, so the next change of palette
    // starts from the same colours.
    EXPECT_EQ(m.figures[0].svg, svg);
    EXPECT_EQ(m.figures[1].image, nullptr);
    EXPECT_EQ(m.figures[1].title, "B");
}

TEST(Workers, WarmUpBuildsTheModelAndSearchIndex) {
    std::atomic<bool> done = false;
    ASSERT_TRUE(spawn_worker([&] {
        warm_up_worker();
        done = true;
    }));
    // 24000 x 5 ms, at most two minutes. The flag is polled because this worker sends no message.
    for (int i = 0; i < 24000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(done);
    EXPECT_FALSE(dsml::model_accessor().procedures.empty());
}

}  // namespace
}  // namespace desk
