/*
 * Pins the per-class report: parallel lists of precision, recall, F1 and support in sorted class
 * order, plus the macro F1.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// Classes are the union of both lists, and a ratio with an empty denominator is reported as 0
// instead of refused. In the third case class 2 is only predicted: its support is 0, its recall 0,
// and it still divides the macro F1, (2/3 + 0 + 0) / 3 = 0.222. In the second template class 2 is
// found twice in three predictions, so precision 2/3 and recall 1 give F1 0.8.
TEST(ClassificationReport, PerClassTables) {
    expect_cases({
        {"first template", [] { return ml_classification_report(Fl({0, 1, 2, 2, 1, 0, 2, 1}), Fl({0, 2, 2, 2, 1, 0, 1, 1})); },
         dict_of("'classes': [0, 1, 2], 'precision': [1.0, 0.666666666667, 0.666666666667], "
                 "'recall': [1.0, 0.666666666667, 0.666666666667], 'f1': [1.0, 0.666666666667, 0.666666666667], "
                 "'support': [2, 3, 3], 'macro_f1': 0.777777777778")},
        {"second template", [] { return ml_classification_report(Fl({1, 1, 2, 2, 3, 3, 3}), Fl({1, 2, 2, 2, 3, 1, 3})); },
         dict_of("'classes': [1, 2, 3], 'precision': [0.5, 0.666666666667, 1.0], 'recall': [0.5, 1.0, 0.666666666667], "
                 "'f1': [0.5, 0.8, 0.8], 'support': [2, 2, 3], 'macro_f1': 0.7")},
        {"a class only predicted", [] { return ml_classification_report(Fl({0, 0, 1, 1}), Fl({0, 1, 2, 2})); },
         dict_of("'classes': [0, 1, 2], 'precision': [1.0, 0.0, 0.0], 'recall': [0.5, 0.0, 0.0], "
                 "'f1': [0.666666666667, 0.0, 0.0], 'support': [2, 2, 0], 'macro_f1': 0.222222222222")},
        {"nothing right", [] { return ml_classification_report(Fl({0, 0}), Fl({1, 1})); },
         dict_of("'classes': [0, 1], 'precision': [0.0, 0.0], 'recall': [0.0, 0.0], 'f1': [0.0, 0.0], "
                 "'support': [2, 0], 'macro_f1': 0.0")},
        {"y_pred not whole, lengths differ", [] { return ml_classification_report(Fl({0, 1}), Fl({1.5})); },
         value_error_text("every label in y_pred must be a whole number")},
        {"lengths", [] { return ml_classification_report(Fl({0, 1}), Fl({1})); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

}  // namespace
}  // namespace dsml
