// The titles that every capability's worked example gets from the figure planner, with the
// clock standing still, against a checked-in list: a change in what is drawn shows in review.
// After an intended change (or new capabilities) rewrite the list with
//   QN_REWRITE_FIGURE_TITLES=1 build/tests/desk_tests --gtest_filter=FigureTitles.*
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compute/form_figures.h"

namespace desk {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string titles_of_worked_examples() {
    const qn::ModelPack& pack = dsml::model_accessor();
    std::string out =
        "# key: title of each figure of the capability's worked example, in order (regenerate: see "
        "figure_titles_test.cpp)\n";
    for (const qn::Procedure& p : pack.procedures) {
        if (p.questions.empty()) continue;
        for (const qn::Json& f : pack.forms) {
            const qn::Json* q = f.find("q");
            const qn::Json* in = f.find("inputs");
            if (!q || !in || q->as_string() != std::string_view(p.questions.front())) continue;
            const auto figures = test::figures_of_form(p.key, *in);
            if (figures.empty()) out += p.key + ": (no figure)\n";
            for (const qn::Figure& fig : figures) out += p.key + ": " + fig.title + "\n";
            break;
        }
    }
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
    // Only the lines that differ, with two of context (GoogleTest's own diff): the two lists
    // whole would bury them.
    if (got != want.str())
        ADD_FAILURE() << "the figure titles differ from " << QN_FIGURE_TITLES << " (- the list, + now; rewrite it with "
                      << "QN_REWRITE_FIGURE_TITLES=1 build/tests/desk_tests --gtest_filter=FigureTitles.* and review "
                      << "its diff: only a new capability's lines are added):\n"
                      << testing::internal::edit_distance::CreateUnifiedDiff(lines_of(want.str()), lines_of(got));
    // Every capability's worked example gets a figure.
    EXPECT_EQ(got.find("(no figure)"), std::string::npos)
        << "a worked example draws no figure (\"(no figure)\" above); whether it computes: "
        << "`build/bin/qn-cli examples | grep '\"<id>\"' | QN_DEBUG=1 build/bin/qn-cli compute`";
}

}  // namespace
}  // namespace desk
