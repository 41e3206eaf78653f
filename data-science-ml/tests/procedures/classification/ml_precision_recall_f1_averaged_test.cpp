/*
 * Checks precision, recall and F1 under macro, weighted and micro averaging. The same label lists
 * go through all three modes, so differences in the results come from the averaging alone. Further
 * cases cover a class without true samples, an unknown mode name and bad labels.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// A class with no true samples gets recall 0 here and is not refused: with labels 0, 0 and
// predictions 0, 1 the macro recall is (0.5 + 0) / 2 = 0.25.
TEST(PrecisionRecallF1Averaged, ThreeWaysToAverage) {
    // Against b, the classes have precision and recall 1, 2/3 and 2/3, so macro gives 7/9.
    // Weighting by the 2, 3 and 3 true samples gives 6/8.
    const PyValue a = Fl({0, 1, 2, 2, 1, 0, 2, 1});
    const PyValue b = Fl({0, 2, 2, 2, 1, 0, 1, 1});
    // Differs from a only in its first label, which is enough to separate precision from recall.
    // Class precisions become 1/2, 2/3, 2/3 and recalls 1, 1/2, 2/3.
    const PyValue c = Fl({1, 1, 2, 2, 1, 0, 2, 1});
    // Builds the expected text where the three figures coincide. Micro averaging makes them so
    // whenever each sample has one label and one prediction: every error is one false positive and
    // one false negative.
    const auto all = [](const char* x) {
        return std::string("dict {'precision': ") + x + ", 'recall': " + x + ", 'f1': " + x + "}";
    };
    expect_cases({
        {"macro", [&] { return ml_precision_recall_f1_averaged(a, b, S("macro")); }, all("0.777777777778")},
        {"weighted", [&] { return ml_precision_recall_f1_averaged(a, b, S("weighted")); }, all("0.75")},
        {"micro", [&] { return ml_precision_recall_f1_averaged(a, b, S("micro")); }, all("0.75")},
        // Macro F1 is the mean of the per-class F1, not the F1 of the means.
        {"macro, unequal figures", [&] { return ml_precision_recall_f1_averaged(c, b, S("macro")); },
         "dict {'precision': 0.611111111111, 'recall': 0.722222222222, 'f1': 0.634920634921}"},
        {"weighted, unequal figures", [&] { return ml_precision_recall_f1_averaged(c, b, S("weighted")); },
         "dict {'precision': 0.645833333333, 'recall': 0.625, 'f1': 0.619047619048}"},
        {"micro, unequal figures", [&] { return ml_precision_recall_f1_averaged(c, b, S("micro")); }, all("0.625")},
        // Class 1 is only predicted: it counts in the macro mean and weighs nothing in the weighted one.
        {"macro, a predicted-only class", [] { return ml_precision_recall_f1_averaged(Fl({0, 0}), Fl({0, 1}), S("macro")); },
         "dict {'precision': 0.5, 'recall': 0.25, 'f1': 0.333333333333}"},
        {"weighted, a predicted-only class",
         [] { return ml_precision_recall_f1_averaged(Fl({0, 0}), Fl({0, 1}), S("weighted")); },
         "dict {'precision': 1.0, 'recall': 0.5, 'f1': 0.666666666667}"},
        {"any other text is micro", [] { return ml_precision_recall_f1_averaged(Fl({0, 0}), Fl({0, 1}), S("pooled")); },
         all("0.5")},
        {"identical labels", [] { return ml_precision_recall_f1_averaged(Fl({4, 4, 9}), Fl({4, 4, 9}), S("weighted")); },
         all("1.0")},
        {"y_pred labels checked", [] { return ml_precision_recall_f1_averaged(Fl({1}), Fl({1.5}), S("macro")); },
         value_error_text("every label in y_pred must be a whole number")},
        {"lengths differ", [] { return ml_precision_recall_f1_averaged(Fl({1}), Fl({1, 2}), S("macro")); },
         value_error_text("y_true and y_pred must have the same length")},
    });
}

}  // namespace
}  // namespace dsml
