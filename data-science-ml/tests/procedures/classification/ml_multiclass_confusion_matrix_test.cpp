/*
 * Checks the confusion matrix, whose rows stand for true classes and columns for predicted ones,
 * along with the correct count and accuracy. Both axes use the sorted union of the labels in the
 * two lists, so a label's value need not equal its index. The cases cover gaps, negative labels
 * and labels that cannot be told apart as doubles.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

// In the first case one sample of true class 1 is predicted as 2, which is the 1 at the end of the
// middle row. The diagonal 2 + 2 + 2 gives 6 correct of 8. The literal 9007199254740993.0 is
// already rounded to 2^53 when compiled, so two labels that differ in the source arrive equal.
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
        {"labels at 2^53 would merge",
         [] { return ml_multiclass_confusion_matrix(Fl({9007199254740993.0, 9007199254740992.0}), Fl({9007199254740992.0, 9007199254740993.0})); },
         value_error_text("every label in y_true must be below 2^53 in magnitude")},
    });
}

}  // namespace
}  // namespace dsml
