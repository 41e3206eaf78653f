/*
 * Checks how a figure request's JSON text becomes a plan, and how a planner's JSON answer becomes
 * drawn images. Small planners written as lambdas stand in for the shipped one, so reading and
 * drawing are tested apart from planning. The last suite runs the shipped planner over the model's
 * procedures. A plan can carry the result of an earlier computation, held per thread and matched
 * by request text, so tests that need it compute first on the same thread with the same text.
 */
#include "compute/figure_bridge.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "compute/compute_bridge.h"
#include "dsml/model.h"
#include "compute/raster_fixture.h"
#include "qn/engine/compute_json.h"
#include "test_parts.h"

namespace desk {
namespace {

const qn::ModelPack& pack() { return dsml::model_accessor(); }

TEST(FigureBridge, RequestReading) {
    // Seventy inputs, x0 to x69, go past the limit of 64: the first 64 are kept in written order
    // and x64 to x69 are dropped without failing the request.
    std::string seventy = R"({"key":"k","inputs":{)";
    for (int i = 0; i < 70; ++i) seventy += (i ? "," : "") + ("\"x" + std::to_string(i) + "\":" + std::to_string(i));
    seventy += "}}";
    std::optional<FigurePlan> big = read_figure_request(pack(), seventy);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->inputs.size(), 64u);
    EXPECT_EQ(big->inputs.front().first, "x0");
    EXPECT_EQ(big->inputs.back().first, "x63");

    // Inputs may also be a list of pairs. A name that is no string reads as "", a missing value as
    // null, and a target that is a number is dropped; none of these voids the plan.
    std::optional<FigurePlan> pairs = read_figure_request(pack(), R"({"inputs":[["x",3],[5,4],["y"]],"target":7})");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->inputs.size(), 3u);
    EXPECT_EQ(pairs->inputs[0].first, "x");
    EXPECT_EQ(*pairs->inputs[0].second.as_int(), 3);
    EXPECT_EQ(pairs->inputs[1].first, "");
    EXPECT_EQ(*pairs->inputs[1].second.as_int(), 4);
    EXPECT_EQ(pairs->inputs[2].first, "y");
    EXPECT_TRUE(pairs->inputs[2].second.as_json()->is_null());
    EXPECT_EQ(pairs->key, "");
    EXPECT_FALSE(pairs->target);

    // Text that does not parse gives no plan at all, unlike the odd members above.
    EXPECT_FALSE(read_figure_request(pack(), "{"));
}

TEST(FigureBridge, BudgetAndDuration) {
    // Each extra is one JSON member set between braces to make a whole request; ms is compared
    // only where has_ms is true.
    struct Case {
        const char* name;
        const char* extra;
        std::optional<std::uint64_t> budget;
        bool has_ms;
        double ms;
    };
    // 18446744073709551615 is 2^64 - 1, the largest value that fits; one more must leave the
    // budget unset, not wrap to 0. 1e2 equals 100 but is still refused for its exponent.
    const Case cases[] = {
        {"whole budget", R"("budget":12)", 12, false, 0},
        {"largest budget", R"("budget":18446744073709551615)", UINT64_MAX, false, 0},
        {"budget past 64 bits", R"("budget":18446744073709551616)", std::nullopt, false, 0},
        {"fraction", R"("budget":12.5)", std::nullopt, false, 0},
        {"exponent", R"("budget":1e2)", std::nullopt, false, 0},
        {"negative", R"("budget":-3)", std::nullopt, false, 0},
        {"text", R"("budget":"12")", std::nullopt, false, 0},
        {"zero ms", R"("ms":0)", std::nullopt, false, 0},
        {"negative ms", R"("ms":-5)", std::nullopt, false, 0},
        {"ms", R"("ms":250.5)", std::nullopt, true, 250.5},
    };
    for (const Case& c : cases) {
        std::optional<FigurePlan> plan = read_figure_request(pack(), std::string("{") + c.extra + "}");
        ASSERT_TRUE(plan) << c.name;
        EXPECT_EQ(plan->budget, c.budget) << c.name;
        EXPECT_EQ(plan->has_ms, c.has_ms) << c.name;
        if (c.has_ms) {
            EXPECT_EQ(plan->ms, c.ms) << c.name;
        }
    }
}

TEST(FigureBridge, PriorResultOnlyAfterTheSameSolvedRequestOnThisThread) {
    std::optional<CapabilityForm> form = build_capability_form("ml_fbeta_score");
    ASSERT_TRUE(form);
    ComputeRun run = run_compute(*find_model_entry("data_science_ml"), *form);
    ASSERT_TRUE(run.result.solved);
    std::optional<FigurePlan> same = read_figure_request(pack(), run.request_text);
    ASSERT_TRUE(same && same->prior);
    EXPECT_EQ(same->prior->first.outcome, "SOLVED");
    EXPECT_GT(same->prior->second, 0u);
    EXPECT_EQ(same->key, "ml_fbeta_score");

    // Key order inside "inputs" is part of the request's identity.
    EXPECT_FALSE(read_figure_request(
                     pack(), R"({"key":"ml_fbeta_score","inputs":{"FP":"10","TP":"40","FN":"5","beta":"2"},"target":null})")
                     ->prior);
    // Starts true so that the test passes only if the thread really wrote false; join() ends that
    // write before the value is read.
    bool other_thread_prior = true;
    std::thread([&] { other_thread_prior = read_figure_request(pack(), run.request_text)->prior.has_value(); }).join();
    EXPECT_FALSE(other_thread_prior);
}

TEST(FigureBridge, PlannerNotCalledForABrokenRequest) {
    int calls = 0;
    // The answer "[]" draws nothing, just as a broken request does, so only the call count tells
    // the two cases apart.
    FigurePlanner planner = [&](const FigurePlan&) {
        ++calls;
        return std::string("[]");
    };
    EXPECT_TRUE(draw_figures_with(planner, &dsml::model_accessor, "{", false, 1.0f).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(draw_figures_with(planner, &dsml::model_accessor, "{}", false, 1.0f).empty());
    EXPECT_EQ(calls, 1);
}

TEST(FigureBridge, FiguresJsonRead) {
    FigurePlanner planner = [](const FigurePlan&) {
        return std::string(
            R"([{"slug":"a","title":"A","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"/>","caption":"c"},)"
            R"({"slug":5,"svg":"<svg"},7])");
    };
    std::vector<FigureImage> figures = draw_figures_with(planner, &dsml::model_accessor, "{}", false, 2.0f);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].title, "A");
    EXPECT_EQ(figures[0].caption, "c");
    ASSERT_NE(figures[0].image, nullptr);
    // The SVG is 20 wide and the scale is 2, hence 40 pixels.
    EXPECT_EQ(figures[0].image->width, 40u);
    // Items with wrong types or an unreadable SVG keep their place in the list, with empty fields
    // and a null image.
    EXPECT_EQ(figures[1].slug, "");
    EXPECT_EQ(figures[1].image, nullptr);
    EXPECT_EQ(figures[2].svg, "");
    EXPECT_EQ(figures[2].image, nullptr);

    FigurePlanner not_array = [](const FigurePlan&) { return std::string("{}"); };
    EXPECT_TRUE(draw_figures_with(not_array, &dsml::model_accessor, "{}", false, 1.0f).empty());
}

// Every worked example of the model through the shipped planner, on this thread after its own
// computation, in both palettes: each figure planned is drawn. The images go to build/ for a
// person to look at. In four parts of the capabilities, each a CTest test.
class FigureBridgeParts : public ::testing::TestWithParam<::test::Part> {};

TEST_P(FigureBridgeParts, WorkedExamplesDrawTheirFigures) {
    const std::string folder = QN_BUILD_DIR "/desktop/figure_bridge_png";
    std::filesystem::create_directories(folder);
    std::size_t drawn = 0, index = 0;
    for (const qn::Procedure& p : pack().procedures) {
        // The index advances for skipped procedures too, so every part numbers them alike.
        if (!GetParam().holds(index++)) continue;
        const qn::Json* inputs = nullptr;
        // A form belongs to the procedure whose first question it repeats; with no break, the last
        // match wins.
        for (const qn::Json& f : pack().forms)
            if (f.find("q") && !p.questions.empty() && f["q"].as_string() == std::string_view(p.questions.front()))
                inputs = f.find("inputs");
        ASSERT_NE(inputs, nullptr) << p.key;
        const std::string request = qn::Json::object({{"key", p.key}, {"inputs", *inputs}}).to_string();
        // The same string must go to this call and to the drawing below, since a different key
        // order would find no prior result.
        qn::compute_request_text(pack(), request);
        for (bool dark : {false, true}) {
            for (const FigureImage& f : draw_figures_with(shipped_figure_planner(), &dsml::model_accessor, request, dark, 2.0f)) {
                ASSERT_NE(f.image, nullptr) << p.key << " " << f.slug;
                EXPECT_GT(f.image->width, 0u);
                ++drawn;
                // Both palettes share a slug, so writing the dark image as well would reuse the
                // light one's file name.
                if (!dark) test::write_png(*f.image, folder + "/" + f.slug + ".png");
            }
        }
    }
    // Counts both palettes, in integer arithmetic from the left: with a count of 4, 2 * 19 / 4
    // asks for at least 9 in each part.
    EXPECT_GE(drawn, 2 * 19u / GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(, FigureBridgeParts, ::testing::ValuesIn(::test::parts(4)), ::test::part_name);

}  // namespace
}  // namespace desk
