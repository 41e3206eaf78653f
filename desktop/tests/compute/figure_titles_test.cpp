// The titles that every capability's worked example gets from the figure planner, with the
// clock standing still, against a checked-in list: a change in what is drawn shows in review.
// After an intended change (or new capabilities) rewrite the list with
//   QN_REWRITE_FIGURE_TITLES=1 build/tests/desk_tests --gtest_filter=FigureTitles.*
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "dsml/model.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/figures/figure.h"
#include "qn/py/budget.h"

namespace desk {
namespace {

qn::figures::MonotonicInstant still() { return {1000, 0}; }

std::string titles_of_worked_examples() {
    const qn::ModelPack& pack = dsml::model_accessor();
    std::string out =
        "# key: title of each figure of the capability's worked example, in order (regenerate: see "
        "figure_titles_test.cpp)\n";
    const qn::figures::FigureClock saved = qn::figures::set_figure_clock(still);
    for (const qn::Procedure& p : pack.procedures) {
        if (p.questions.empty()) continue;
        for (const qn::Json& f : pack.forms) {
            const qn::Json* q = f.find("q");
            const qn::Json* in = f.find("inputs");
            if (!q || !in || q->as_string() != std::string_view(p.questions.front())) continue;
            const qn::InputPairs inputs = qn::request_inputs(*in);
            const std::uint64_t c0 = qn::step_count();
            qn::EngineResult result = qn::compute(pack, p.key, inputs);
            const std::uint64_t steps = qn::step_count() - c0;
            const auto figures = qn::build_figures(pack, p.key, inputs, 0, std::nullopt, false, 0, false,
                                                   qn::PriorResult{std::move(result), steps});
            if (figures.empty()) out += p.key + ": (no figure)\n";
            for (const qn::Figure& fig : figures) out += p.key + ": " + fig.title + "\n";
            break;
        }
    }
    qn::figures::set_figure_clock(saved);
    return out;
}

TEST(FigureTitles, WorkedExamplesMatchTheList) {
    const std::string got = titles_of_worked_examples();
    if (std::getenv("QN_REWRITE_FIGURE_TITLES")) {
        std::ofstream(QN_FIGURE_TITLES, std::ios::binary) << got;
        GTEST_SKIP() << "rewrote " << QN_FIGURE_TITLES;
    }
    std::ifstream file(QN_FIGURE_TITLES, std::ios::binary);
    ASSERT_TRUE(file) << QN_FIGURE_TITLES;
    std::stringstream want;
    want << file.rdbuf();
    EXPECT_EQ(got, want.str());
    // Every capability's worked example gets a figure.
    EXPECT_EQ(got.find("(no figure)"), std::string::npos);
}

}  // namespace
}  // namespace desk
