#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kRegressionPhrasings[] = {
    {"Compute the regression metrics with y_true = [3, -0.5, 2, 7] and y_pred = [2.5, 0, 2, 8]",
     "ml_regression_metrics", "SOLVED", "r2", R"({"y_true":[3,-0.5,2,7],"y_pred":[2.5,0,2,8]})", 443.0 / 467},
    {"What is the coefficient of determination when y_true = [10, 20, 30, 40, 50] and y_pred = [12, 18, 33, 37, 52]?",
     "ml_regression_metrics", "SOLVED", "r2", R"({"y_true":[10,20,30,40,50],"y_pred":[12,18,33,37,52]})", 0.97},
    {"Regression metrics: y_true = [1, 2, 3, 4], y_pred = [1, 3, 3, 5]", "ml_regression_metrics", "SOLVED", "r2",
     R"({"y_true":[1,2,3,4],"y_pred":[1,3,3,5]})", 0.6},
    // "R^2" reads as a symbol R the capability does not compute: "r2" names the output.
    {"What is the adjusted r2 with p = 1 when y_true = [10, 20, 30, 40, 50] and y_pred = [12, 18, 33, 37, 52]?",
     "ml_adjusted_r2", "SOLVED", "adjusted_r2", R"({"y_true":[10,20,30,40,50],"y_pred":[12,18,33,37,52],"p":1})",
     0.96},
    {"Adjusted R squared: y_true = [1, 2, 3, 4, 5], y_pred = [1, 2, 3, 4, 6], p = 2", "ml_adjusted_r2", "SOLVED",
     "adjusted_r2", R"({"y_true":[1,2,3,4,5],"y_pred":[1,2,3,4,6],"p":2})", 0.8},
    {"What is the mean Tweedie deviance with power = 1.5, y_true = [2, 0, 1, 4] and y_pred = [0.5, 0.5, 2, 2]?",
     "ml_tweedie_deviance", "SOLVED", "deviance", R"({"y_true":[2,0,1,4],"y_pred":[0.5,0.5,2,2],"power":1.5})",
     1.77817459305},
    {"Tweedie deviance: y_true = [1, 2], y_pred = [1, 1], power = 0", "ml_tweedie_deviance", "SOLVED", "deviance",
     R"({"y_true":[1,2],"y_pred":[1,1],"power":0})", 0.5},
    // "mean squared log error" leaves "log" read as a function the capability does not apply.
    {"What is the msle with y_true = [100, 200] and y_pred = [110, 150]?",
     "ml_mean_squared_log_error", "SOLVED", "msle", R"({"y_true":[100,200],"y_pred":[110,150]})", 0.0453617649511},
    {"Mean squared log error: y_true = [0, 1], y_pred = [1, 0]", "ml_mean_squared_log_error", "SOLVED", "msle",
     R"({"y_true":[0,1],"y_pred":[1,0]})", std::log(2.0) * std::log(2.0)},
    {"Compute the mean absolute percentage error with y_true = [3, -0.5, 2, 7] and y_pred = [2.5, 0, 2, 8]", "ml_mape",
     "SOLVED", "mape", R"({"y_true":[3,-0.5,2,7],"y_pred":[2.5,0,2,8]})", 55.0 / 168},
    {"Mean absolute percentage error: y_true = [4, 5], y_pred = [5, 5]", "ml_mape", "SOLVED", "mape",
     R"({"y_true":[4,5],"y_pred":[5,5]})", 0.125},
    // Not the mean absolute percentage error, whose name holds every word asked but one: the
    // regression metrics' "mean absolute error" is asked whole, and "percentage" is not said.
    {"What is the mean absolute error of y_true = [3, -0.5, 2, 7] and y_pred = [2.5, 0, 2, 8]?",
     "ml_regression_metrics", "SOLVED", "mae", R"({"y_true":[3,-0.5,2,7],"y_pred":[2.5,0,2,8]})", 0.5},
};

TEST(Phrasings, RegressionMetrics) { expect_phrasings(kRegressionPhrasings); }

}  // namespace
}  // namespace dsml
