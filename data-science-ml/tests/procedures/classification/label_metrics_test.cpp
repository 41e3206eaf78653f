/*
 * Pins the metrics that work on lists of class labels: top-k accuracy, averaged precision, recall
 * and F1, and the multiclass confusion matrix. The true labels come first in the calls, followed
 * by a score matrix or the predicted labels. In the last two metrics the classes are the sorted
 * union of both lists, so a label that is only predicted still becomes a class. Expected results
 * are whole printed dicts, which makes key order and the int or float form of a number part of the
 * contract.
 */
#include "procedures/classification/label_metrics.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// A sample's rank is the number of classes scoring above its true class, and it is a hit when that
// rank is below k. The accuracy is hits over samples, so ranks 0, 0, 1, 2 give 3/4 at k = 2 and
// 2/4 at k = 1.
TEST(TopKAccuracy, RanksTheTrueClassAmongTheScores) {
    // Four samples over three classes. The 0.2001 in the first row keeps it from tying with 0.2,
    // since a tie anywhere in a row is refused.
    const PyValue S4 = Fm({{0.5, 0.2, 0.2001}, {0.3, 0.4, 0.2}, {0.2, 0.4, 0.3}, {0.7, 0.2, 0.1}});
    // Three samples over four classes. Labels 3, 0, 1 have ranks 0, 2 and 3 here, so k = 2 finds
    // one hit and k = 3 finds two.
    const PyValue S3 = Fm({{0.1, 0.2, 0.3, 0.4}, {0.2, 0.5, 0.1, 0.25}, {0.6, 0.1, 0.2, 0.15}});
    expect_cases({
        {"ranks 0, 0, 1, 2; k 2", [&] { return ml_top_k_accuracy(Fl({0, 1, 2, 2}), S4, I(2)); },
         "dict {'top_k_accuracy': 0.75, 'n_hits': 3}"},
        {"k 1 counts the best class only", [&] { return ml_top_k_accuracy(Fl({0, 1, 2, 2}), S4, I(1)); },
         "dict {'top_k_accuracy': 0.5, 'n_hits': 2}"},
        {"four classes, k 2", [&] { return ml_top_k_accuracy(Fl({3, 0, 1}), S3, I(2)); },
         "dict {'top_k_accuracy': 0.333333333333, 'n_hits': 1}"},
        {"four classes, k 3", [&] { return ml_top_k_accuracy(Fl({3, 0, 1}), S3, I(3)); },
         "dict {'top_k_accuracy': 0.666666666667, 'n_hits': 2}"},
        {"labels written 2.0 are the int 2", [&] { return ml_top_k_accuracy(Fl({2.0, 2.0, 0.0}), S3, I(1)); },
         "dict {'top_k_accuracy': 0.333333333333, 'n_hits': 1}"},
        {"no hit is the exact 0", [] { return ml_top_k_accuracy(Fl({2}), Fm({{3, 2, 1}}), I(1)); },
         "dict {'top_k_accuracy': 0.0, 'n_hits': 0}"},
    });
}

// Refusals have an order: k is judged before any sample, then the samples are taken one after
// another. With labels 0 and 5, the tie in the first row is reported before the bad label of the
// second sample. A tie is refused even if it cannot change the answer, as with 0.2, 0.2, 0.6 and
// true class 2 at k = 1.
TEST(TopKAccuracy, RefusesAmbiguousOrMisfitInputs) {
    // With K columns the accepted range is 1 to K-1; k = K is refused because every sample would
    // then be a hit.
    const std::string k_range = value_error_text("k must be at least 1 and less than the number of classes");
    const std::string label = value_error_text("every label must be a column index of S (0 to K-1)");
    const std::string tie = value_error_text("scores within a row must be distinct (a tie makes the top k ambiguous)");
    expect_cases({
        {"k equal to K", [] { return ml_top_k_accuracy(Fl({0, 1}), Fm({{0.5, 0.2, 0.3}, {0.3, 0.4, 0.2}}), I(3)); },
         k_range},
        {"k 0", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.5, 0.2, 0.3}}), I(0)); }, k_range},
        {"k wins over a bad label and a tie", [] { return ml_top_k_accuracy(Fl({7}), Fm({{1, 1, 1}}), I(3)); },
         k_range},
        {"label K", [] { return ml_top_k_accuracy(Fl({3}), Fm({{0.5, 0.2, 0.3}}), I(1)); }, label},
        {"label -1", [] { return ml_top_k_accuracy(Fl({-1}), Fm({{0.5, 0.2, 0.3}}), I(1)); }, label},
        {"a tie away from the true class", [] { return ml_top_k_accuracy(Fl({2}), Fm({{0.2, 0.2, 0.6}}), I(1)); },
         tie},
        {"0.0 and -0.0 tie", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.0, -0.0, 0.6}}), I(1)); }, tie},
        {"the earlier sample decides",
         [] { return ml_top_k_accuracy(Fl({0, 5}), Fm({{0.2, 0.2, 0.6}, {0.1, 0.2, 0.3}}), I(1)); }, tie},
        {"two columns", [] { return ml_top_k_accuracy(Fl({0}), Fm({{0.5, 0.5}}), I(1)); },
         value_error_text("S needs at least 3 columns")},
        {"more labels than rows", [] { return ml_top_k_accuracy(Fl({0, 1}), Fm({{0.5, 0.2, 0.3}}), I(1)); },
         value_error_text("y_true and the rows of S must have the same length")},
        {"a fractional label", [] { return ml_top_k_accuracy(Fl({1.5}), Fm({{0.5, 0.2, 0.3}}), I(1)); },
         value_error_text("every label in y_true must be a whole number")},
    });
}

// Macro takes the plain mean over the classes, weighted uses each class's true count as its
// weight, and micro pools the counts first. Every wrong sample is one false positive and one false
// negative, so pooled precision, recall and F1 all equal the accuracy.
TEST(PrecisionRecallF1Averaged, ThreeWaysToAverage) {
    // Against b, classes 0, 1, 2 have precision equal to recall: 1, 2/3 and 2/3. Macro gives (1 +
    // 2/3 + 2/3) / 3 = 7/9, while weights 2, 3, 3 give 6/8.
    const PyValue a = Fl({0, 1, 2, 2, 1, 0, 2, 1});
    const PyValue b = Fl({0, 2, 2, 2, 1, 0, 1, 1});
    // Differs from a only in its first label, 1 instead of 0, which separates precision from
    // recall. Against b the class F1 scores are 2/3, 4/7 and 2/3, with mean 0.6349; the F1 of the
    // macro precision and recall would be about 0.662.
    const PyValue c = Fl({1, 1, 2, 2, 1, 0, 2, 1});
    // Builds the expected text for results whose three figures coincide. It cannot serve cases
    // where precision and recall differ, so those spell out the dict.
    const auto all = [](const char* x) {
        return std::string("dict {'precision': ") + x + ", 'recall': " + x + ", 'f1': " + x + "}";
    };
    // The predicted-only class has no true samples, so its recall is 0/0 and enters the macro mean
    // as 0: recall is (0.5 + 0) / 2 = 0.25.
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

// Rows stand for true classes and columns for predicted ones, both indexed by position in the
// sorted union of labels, not by label value. In the second case a true 1 predicted as 3 lands in
// row 0, column 2. n_correct is the diagonal sum, 1 + 1 + 2 = 4, and the accuracy 4/6. Classes
// print as ints, also when a label was written 7.0.
TEST(MulticlassConfusionMatrix, CountsEachPairOverTheSortedClasses) {
    expect_cases({
        {"three classes", [] { return ml_multiclass_confusion_matrix(Fl({0, 1, 2, 2, 1, 0, 2, 1}), Fl({0, 2, 2, 2, 1, 0, 1, 1})); },
         "dict {'classes': [0, 1, 2], 'matrix': [[2, 0, 0], [0, 2, 1], [0, 1, 2]], 'n_correct': 6, 'accuracy': 0.75}"},
        {"classes from 1", [] { return ml_multiclass_confusion_matrix(Fl({3, 1, 2, 3, 3, 1}), Fl({3, 3, 2, 3, 1, 1})); },
         "dict {'classes': [1, 2, 3], 'matrix': [[1, 0, 1], [0, 1, 0], [1, 0, 2]], 'n_correct': 4, 'accuracy': "
         "0.666666666667}"},
        {"a predicted-only class has a zero row", [] { return ml_multiclass_confusion_matrix(Fl({0, 0}), Fl({0, 5})); },
         "dict {'classes': [0, 5], 'matrix': [[1, 1], [0, 0]], 'n_correct': 1, 'accuracy': 0.5}"},
        {"negative labels first", [] { return ml_multiclass_confusion_matrix(Fl({-1, 0, 1}), Fl({0, 0, 1})); },
         "dict {'classes': [-1, 0, 1], 'matrix': [[0, 1, 0], [0, 1, 0], [0, 0, 1]], 'n_correct': 2, 'accuracy': "
         "0.666666666667}"},
        {"nothing right", [] { return ml_multiclass_confusion_matrix(Fl({0, 1}), Fl({1, 0})); },
         "dict {'classes': [0, 1], 'matrix': [[0, 1], [1, 0]], 'n_correct': 0, 'accuracy': 0.0}"},
        {"one sample", [] { return ml_multiclass_confusion_matrix(Fl({7}), Fl({7.0})); },
         "dict {'classes': [7], 'matrix': [[1]], 'n_correct': 1, 'accuracy': 1.0}"},
        {"a fractional label", [] { return ml_multiclass_confusion_matrix(Fl({1.5}), Fl({1})); },
         value_error_text("every label in y_true must be a whole number")},
    });
}

}  // namespace
}  // namespace dsml
