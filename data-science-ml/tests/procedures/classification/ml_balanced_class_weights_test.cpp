/*
 * Pins class weights that are inversely proportional to class frequency, returned in the order of
 * the sorted classes.
 */
#include "procedures/classification.h"

#include "procedures/procedure_cases.h"

namespace dsml {
namespace {

using namespace test;

TEST(BalancedClassWeights, InverseClassFrequencies) {
    expect_cases({
        {"first template", [] { return ml_balanced_class_weights(Fl({0, 0, 0, 0, 0, 0, 1, 1})); },
         dict_of("'classes': [0, 1], 'weights': [0.666666666667, 2.0]")},
        {"second template", [] { return ml_balanced_class_weights(Fl({1, 2, 2, 3, 3, 3})); },
         dict_of("'classes': [1, 2, 3], 'weights': [2.0, 1.0, 0.666666666667]")},
        {"balanced", [] { return ml_balanced_class_weights(Fl({2, 2, 2, 3, 3, 3})); },
         dict_of("'classes': [2, 3], 'weights': [1.0, 1.0]")},
        {"one label", [] { return ml_balanced_class_weights(Fl({4})); }, dict_of("'classes': [4], 'weights': [1.0]")},
        {"unsorted", [] { return ml_balanced_class_weights(Fl({3, 1, 3})); },
         dict_of("'classes': [1, 3], 'weights': [1.5, 0.75]")},
        {"empty", [] { return ml_balanced_class_weights(L({})); }, value_error_text("y needs at least 1 label")},
        {"not whole", [] { return ml_balanced_class_weights(Fl({1, 0.5})); },
         value_error_text("every label in y must be a whole number")},
    });
}

}  // namespace
}  // namespace dsml
