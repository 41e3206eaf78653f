#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kGradientPhrasings[] = {
    {"What is the mean squared error loss and gradient of the linear model with X = [[1], [2], [3], [4]], y = [2, 4, 6, "
     "8], w = [1] and b = 1?",
     "ml_mse_gradient", "SOLVED", "loss", R"({"X":[[1],[2],[3],[4]],"y":[2,4,6,8],"w":[1],"b":1})", 3.5},
    // "What is one gradient descent step for linear regression with ...?" names no result
    // ("step" is no output's word); the output's symbol reads.
    {"What is loss_after for one gradient descent step for linear regression with lr = 0.01, X = [[1, 2], [3, 4], [5, 6]], y = [1, 2, "
     "3], w = [0.1, 0.2] and b = 0?",
     "ml_gradient_descent_step_linear", "SOLVED", "loss_after",
     R"({"X":[[1,2],[3,4],[5,6]],"y":[1,2,3],"w":[0.1,0.2],"b":0,"lr":0.01})", 0.135083851852},
    {"What is b_new after one gradient descent step with lr = 0.01, X = [[1, 2], [3, 4], [5, 6]], y = [1, 2, 3], w = "
     "[0.1, 0.2] and b = 0?",
     "ml_gradient_descent_step_linear", "SOLVED", "b_new",
     R"({"X":[[1,2],[3,4],[5,6]],"y":[1,2,3],"w":[0.1,0.2],"b":0,"lr":0.01})", 0.018},
    {"What is the mean log loss with L2 regularisation lam = 0.1, X = [[0.5], [1.5], [-1]], y = [1, 1, 0], w = [1] and b = 0?",
     "ml_logistic_loss_gradient", "SOLVED", "loss", R"({"X":[[0.5],[1.5],[-1]],"y":[1,1,0],"w":[1],"b":0,"lam":0.1})",
     0.379583983227},
    // The templates with other values.
    {"MSE gradient of a linear model: X = [[1], [2]], y = [3, 5], w = [2], b = 0", "ml_mse_gradient", "SOLVED", "loss",
     R"({"X":[[1],[2]],"y":[3,5],"w":[2],"b":0})", 1.0},
    // The second template: in the first, w = [1] and b = 1 write one value twice, so neither
    // has a slot; lr keeps its value, since no check of the form proves its slot.
    {"Gradient descent step for linear regression: X = [[1, 0], [0, 1], [1, 1]], y = [1, 2, 3], w = [0.5, 0.5], b = 1, "
     "lr = 0.01",
     "ml_gradient_descent_step_linear", "SOLVED", "loss_after",
     R"({"X":[[1,0],[0,1],[1,1]],"y":[1,2,3],"w":[0.5,0.5],"b":1,"lr":0.01})", 0.484703703704},
    // The first form's checks never change lam, so its template reads with lam = 0 only.
    {"Logistic regression gradient: X = [[1, 0], [0, 1], [1, 1]], y = [1, 0, 1], w = [0.2, 0.3], b = -0.1, lam = 0",
     "ml_logistic_loss_gradient", "SOLVED", "loss", R"({"X":[[1,0],[0,1],[1,1]],"y":[1,0,1],"w":[0.2,0.3],"b":-0.1,"lam":0})",
     0.651850260618},
    {"Logistic regression gradient: X = [[2], [1], [-1]], y = [1, 0, 0], w = [3], b = 0, lam = 0.5", "ml_logistic_loss_gradient",
     "SOLVED", "loss", R"({"X":[[2],[1],[-1]],"y":[1,0,0],"w":[3],"b":0,"lam":0.5})", 3.2832167961},
};

TEST(Phrasings, Gradients) { expect_phrasings(kGradientPhrasings); }

}  // namespace
}  // namespace dsml
