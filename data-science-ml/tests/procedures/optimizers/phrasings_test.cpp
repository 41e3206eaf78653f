#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

const PhrasingCase kOptimizerPhrasings[] = {
    {"What are the parameters after one Adam step with w = [0.3, 0.1], grad = [0.2, -0.05], m = [0.01, -0.02], v = "
     "[0.001, 0.0004], t = 10, lr = 0.01, beta1 = 0.9, beta2 = 0.999 and eps = 1e-08?",
     "ml_adam_step", "SOLVED", "w_new",
     R"({"w":[0.3,0.1],"grad":[0.2,-0.05],"m":[0.01,-0.02],"v":[0.001,0.0004],"t":10,"lr":0.01,"beta1":0.9,"beta2":0.999,"eps":1e-08})",
     kList},
    {"What are the parameters after one AdamW step with weight_decay = 0.01, w = [1, -2], grad = [0.5, -1], m = [0, 0], "
     "v = [0, 0], t = 1, lr = 0.001, beta1 = 0.9, beta2 = 0.999 and eps = 1e-08?",
     "ml_adamw_step", "SOLVED", "w_new",
     R"({"w":[1,-2],"grad":[0.5,-1],"m":[0,0],"v":[0,0],"t":1,"lr":0.001,"beta1":0.9,"beta2":0.999,"eps":1e-08,"weight_decay":0.01})",
     kList},
    // The binder reads no true/false word, so "... nesterov = yes ..." in words needs nesterov;
    // the template reads it as fixed wording (below).
    // "What is the step learning-rate schedule at epoch = 10 ...?" takes "step" for the input
    // step_size; the output's symbol reads.
    {"What is lr for the step learning-rate schedule at epoch = 10 with lr0 = 0.05, step_size = 10 and gamma = 0.5?",
     "ml_step_lr_schedule", "SOLVED", "lr", R"({"lr0":0.05,"step_size":10,"gamma":0.5,"epoch":10})", 0.025},
    // Worded as "What is the cosine-annealing learning-rate schedule at ...?" the reader takes
    // T_max for the asked quantity.
    {"What is lr for the cosine-annealing learning-rate schedule at epoch = 150 with lr_max = 0.01, eta_min = 0.0001 and "
     "T_max = 200?",
     "ml_cosine_lr_schedule", "SOLVED", "lr", R"({"lr_max":0.01,"eta_min":0.0001,"T_max":200,"epoch":150})",
     0.00154982143313},
    {"What is the learning rate at step = 55 with linear warm-up and cosine decay, lr_max = 0.001, start_factor = 0.1, "
     "warmup = 10, total = 100 and eta_min = 0?",
     "ml_warmup_cosine_lr_schedule", "SOLVED", "lr",
     R"({"lr_max":0.001,"start_factor":0.1,"warmup":10,"total":100,"eta_min":0,"step":55})", 0.0005},
    // The templates with other values.
    // Whole numbers written as text in the forms stay fixed wording: other values there do
    // not read as the template.
    {"Step learning rate schedule: lr0 = 0.2, step_size = 10, gamma = 0.25, epoch = 9", "ml_step_lr_schedule", "SOLVED",
     "lr", R"({"lr0":0.2,"step_size":"10","gamma":0.25,"epoch":"9"})", 0.2},
    {"Cosine learning rate schedule: lr_max = 0.2, eta_min = 0, T_max = 100, epoch = 50", "ml_cosine_lr_schedule",
     "SOLVED", "lr", R"({"lr_max":0.2,"eta_min":0,"T_max":"100","epoch":"50"})", 0.1},
    {"Warmup cosine schedule: lr_max = 0.002, start_factor = 0.5, warmup = 10, total = 100, eta_min = 0, step = 5",
     "ml_warmup_cosine_lr_schedule", "SOLVED", "lr",
     R"({"lr_max":0.002,"start_factor":0.5,"warmup":"10","total":"100","eta_min":0,"step":"5"})", 0.0015},
    // The second template: the first writes lr = 0.1 inside buf = [0.1, 0.2], so neither has a
    // slot; here lr and weight_decay write one value twice and keep theirs.
    {"SGD momentum step: w = [2], grad = [1], buf = [0.5], lr = 0.01, momentum = 0.5, nesterov = yes, weight_decay = 0.01",
     // The title asks for the step's result, the new weights, though "momentum" is a word of the
     // buffer's meaning ("momentum buffer after the step").
     "ml_sgd_momentum_step", "SOLVED", "w_new",
     R"({"w":[2],"grad":[1],"buf":[0.5],"lr":0.01,"momentum":0.5,"nesterov":"yes","weight_decay":0.01})", kList},
    {"Adam step: w = [2, 1], grad = [0.1, 0.3], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, "
     "eps = 1e-08",
     "ml_adam_step", "SOLVED", "w_new",
     R"({"w":[2,1],"grad":[0.1,0.3],"m":[0,0],"v":[0,0],"t":"1","lr":0.01,"beta1":0.9,"beta2":0.999,"eps":1e-08})", kList},
};

TEST(Phrasings, Optimizers) { expect_phrasings(kOptimizerPhrasings); }

}  // namespace
}  // namespace dsml
