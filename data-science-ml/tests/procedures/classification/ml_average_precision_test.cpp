/*
 * Pins average precision and the trapezoidal area under the precision-recall curve, along with the
 * refusals of their inputs. A second test checks that running out of the step budget surfaces as a
 * result of its own. That budget is state shared through qn, so the test has to put it back.
 */
#include "procedures/classification.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"

namespace dsml {
namespace {

using namespace test;

// Scores are walked from high to low, and equal scores form one curve point. The step sum adds
// recall gain times precision; the trapezoids start from recall 0, precision 1. For the single tie
// the only point is recall 1, precision 0.5, giving 0.5 by steps and (1 + 0.5) / 2 = 0.75 by
// trapezoids.
TEST(AveragePrecision, StepsAndTrapezoids) {
    expect_cases({
        {"first template", [] { return ml_average_precision(Fl({0, 1, 1, 0, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2})); },
         dict_of("'average_precision': 0.916666666667, 'pr_auc_trapezoid': 0.902777777778")},
        {"second template, a tie", [] { return ml_average_precision(Fl({1, 0, 1, 0, 0, 1}), Fl({3, 1, 2, 2, 0, 4})); },
         dict_of("'average_precision': 0.916666666667, 'pr_auc_trapezoid': 0.958333333333")},
        {"tie across classes", [] { return ml_average_precision(Fl({1, 0, 1}), Fl({0.5, 0.5, 0.1})); },
         dict_of("'average_precision': 0.583333333333, 'pr_auc_trapezoid': 0.666666666667")},
        {"one tie only", [] { return ml_average_precision(Fl({1, 0}), Fl({0.5, 0.5})); },
         dict_of("'average_precision': 0.5, 'pr_auc_trapezoid': 0.75")},
        {"negative first", [] { return ml_average_precision(Fl({0, 1}), Fl({0.9, 0.1})); },
         dict_of("'average_precision': 0.5, 'pr_auc_trapezoid': 0.25")},
        {"all positive", [] { return ml_average_precision(Fl({1, 1, 1}), Fl({0.2, 0.9, 0.4})); },
         dict_of("'average_precision': 1.0, 'pr_auc_trapezoid': 1.0")},
        {"all negative", [] { return ml_average_precision(Fl({0, 0}), Fl({0.2, 0.9})); },
         value_error_text("average precision needs at least one positive sample")},
        {"scores not finite", [] { return ml_average_precision(Fl({0, 1}), Fl({0.2, INFINITY})); },
         value_error_text("every value in scores must be a finite number")},
        {"lengths", [] { return ml_average_precision(Fl({0, 1}), Fl({0.2})); },
         value_error_text("y_true and scores must have the same length")},
    });
}

TEST(AveragePrecision, WorkLimitReachesTheCaller) {
    // The limit is an absolute step count, so the steps already spent are added to leave this call
    // 20 more.
    qn::set_step_limit(qn::step_count() + 20);
    const qn::PyResult r = ml_average_precision(Fl({0, 1, 1, 0, 1, 0, 1, 1}), Fl({0.1, 0.9, 0.8, 0.3, 0.2, 0.5, 0.6, 0.7}));
    // The limit and its hit flag are both reset before the comparison, so that neither carries
    // over into later tests.
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(result_text(r), "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml
