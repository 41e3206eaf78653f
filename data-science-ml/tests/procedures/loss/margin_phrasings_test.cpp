/*
 * Checks that questions about margin and robust losses reach the right procedure and pick the
 * right one of its results. The rows mix full questions, which name a result, with bare titles
 * followed by values, which leave the choice to the procedure's main result. One test passes the
 * whole table to expect_phrasings, so the rows do not depend on each other.
 */
#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// Where a procedure returns several losses, the key column tells which one the wording must
// select. The two questions on the same D matrix differ only in the name: Crammer-Singer takes the
// worst rival per row, (0.1 + 1.2 + 0) / 3 = 0.4333, while Weston-Watkins sums the rivals and
// divides by the 3 classes as well, (0.1 + 1.7 + 0) / 9 = 0.2. The bare multi-class title expects
// the Crammer-Singer value, and the bare Huber title expects huber, not pseudo_huber.
const PhrasingCase kMarginLossPhrasings[] = {
    // "What is the mean hinge loss ..." does not read: "hinge" is a part of two results' symbols
    // and the name "Hinge and squared hinge loss" does not end in the asked word.
    {"Hinge loss: y_true = [1, -1, -1], scores = [0.5, -0.5, 2]", "ml_hinge_loss", "SOLVED", "hinge",
     R"({"y_true":[1,-1,-1],"scores":[0.5,-0.5,2]})", 1.3333333333333333},
    {"What is the squared hinge with y_true = [1, 1, -1] and scores = [0.9, 1.5, -2]?", "ml_hinge_loss", "SOLVED",
     "squared_hinge", R"({"y_true":[1,1,-1],"scores":[0.9,1.5,-2]})", 0.0033333333333333335},
    {"What is the mean Crammer-Singer hinge loss with y_true = [0, 1, 2] and D = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]?",
     "ml_multiclass_hinge_loss", "SOLVED", "crammer_singer",
     R"({"y_true":[0,1,2],"D":[[1.2,0.3,-0.5],[0.4,0.9,1.1],[-0.2,0.1,2.0]]})", 0.43333333333333335},
    {"What is the mean Weston-Watkins hinge loss with y_true = [0, 1, 2] and D = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]?",
     "ml_multiclass_hinge_loss", "SOLVED", "weston_watkins",
     R"({"y_true":[0,1,2],"D":[[1.2,0.3,-0.5],[0.4,0.9,1.1],[-0.2,0.1,2.0]]})", 0.2},
    {"Multi-class hinge loss: y_true = [1, 0], D = [[0.5, 0.2, 0.4], [1, 1.5, -1]]", "ml_multiclass_hinge_loss", "SOLVED",
     "crammer_singer", R"({"y_true":[1,0],"D":[[0.5,0.2,0.4],[1,1.5,-1]]})", 1.4},
    {"What is the triplet margin loss with margin = 0.5, anchor = [1, 2, 3], positive = [1.5, 2, 2] and negative = [0, 3, 3.5]?",
     "ml_triplet_loss", "SOLVED", "loss", R"({"anchor":[1,2,3],"positive":[1.5,2,2],"negative":[0,3,3.5],"margin":0.5})",
     0.1180339887498949},
    {"What is the anchor-negative distance with margin = 0.5, anchor = [1, 2, 3], positive = [1.5, 2, 2] and negative = [0, 3, 3.5]?",
     "ml_triplet_loss", "SOLVED", "d_an", R"({"anchor":[1,2,3],"positive":[1.5,2,2],"negative":[0,3,3.5],"margin":0.5})", 1.5},
    {"Triplet loss: anchor = [0, 1], positive = [1, 1], negative = [2, 0], margin = 2", "ml_triplet_loss", "SOLVED", "loss",
     R"({"anchor":[0,1],"positive":[1,1],"negative":[2,0],"margin":2})", 0.7639320225002102},
    // "What is the mean Huber loss ..." does not read: "huber" is a part of two results' symbols,
    // and "mean Huber loss" and "mean pseudo-Huber loss" then count alike.
    {"Huber loss: y_true = [1, 2, 6], y_pred = [4, 2, 2.5], delta = 2", "ml_huber_loss", "SOLVED", "huber",
     R"({"y_true":[1,2,6],"y_pred":[4,2,2.5],"delta":2})", 3.0},
    {"What is the mean pseudo-Huber loss with delta = 1.5, y_true = [1, 2, 3] and y_pred = [4, 2, 2.5]?", "ml_huber_loss",
     "SOLVED", "pseudo_huber", R"({"y_true":[1,2,3],"y_pred":[4,2,2.5],"delta":1.5})", 0.9676203981669372},
    {"What is the mean pinball loss with alpha = 0.9, y_true = [10, 20, 30] and y_pred = [12, 15, 33]?", "ml_quantile_loss",
     "SOLVED", "pinball", R"({"y_true":[10,20,30],"y_pred":[12,15,33],"alpha":0.9})", 1.6666666666666667},
    {"What is the quantile loss with alpha = 0.25, y_true = [10, 20, 35] and y_pred = [12, 15, 33]?", "ml_quantile_loss",
     "SOLVED", "pinball", R"({"y_true":[10,20,35],"y_pred":[12,15,33],"alpha":0.25})", 1.0833333333333333},
    {"Quantile loss: y_true = [10, 20, 35], y_pred = [12, 15, 33], alpha = 0.25", "ml_quantile_loss", "SOLVED", "pinball",
     R"({"y_true":[10,20,35],"y_pred":[12,15,33],"alpha":0.25})", 1.0833333333333333},
};

TEST(Phrasings, MarginAndRobustLosses) { expect_phrasings(kMarginLossPhrasings); }

}  // namespace
}  // namespace dsml
