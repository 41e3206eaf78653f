// A small model for the search and documented-question tests: a few capabilities whose
// names share words ("accuracy", "score") so that the ranking has something to decide.
#pragma once

#include <string>
#include <vector>

#include "qn/engine/model_pack.h"

namespace qn::testing {

// Builds one input; unless told otherwise it is required and of kind "number". The type goes
// through set_type while the other fields are assigned directly.
inline InputSpec input(std::string symbol, std::string type, std::string meaning, bool required = true,
                       std::string kind = "number") {
    InputSpec in;
    in.symbol = std::move(symbol);
    in.set_type(std::move(type));
    in.meaning = std::move(meaning);
    in.required = required;
    in.kind = std::move(kind);
    return in;
}

// Builds a procedure with a single stock output. Its meaning, "the computed value", is indexed
// along with the input meanings, so those words occur in each procedure made here; a test that
// compares targets has to replace the outputs.
inline Procedure procedure(std::string key, std::string name, std::string topic, std::vector<std::string> keywords,
                           std::vector<InputSpec> inputs, std::string method, std::vector<std::string> templates = {}) {
    Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.topic = std::move(topic);
    p.keywords = std::move(keywords);
    p.inputs = std::move(inputs);
    p.method = std::move(method);
    p.templates = std::move(templates);
    p.outputs = {OutputSpec{"value", "number", "the computed value", nullptr}};
    return p;
}

// Returns a new pack on each call, so a test may change its copy freely, and two calls give packs
// equal in content but distinct as objects, which the index cache test needs.
inline ModelPack search_fixture_pack() {
    ModelPack pack;
    pack.model = "fixture";
    pack.version = "0.1";
    // Tests reach these by position, such as 0 for Cohen's kappa, 4 for top-k accuracy and 6 for
    // the Adam step, so add new ones with care. The wording counts as well: "true" occurs in four
    // of the seven, and its expected weight is worked out from that. The t-test covers the gaps,
    // with no topic, no keywords, optional inputs and one empty type, and the symbols "s" and "S"
    // differ only in case.
    pack.procedures = {
        procedure("ml_cohen_kappa", "Cohen's kappa", "classification_metrics", {"agreement", "inter-rater"},
                  {input("y_a", "vector", "labels of the first rater"), input("y_b", "vector", "labels of the second rater")},
                  "kappa = (p_o - p_e) / (1 - p_e)", {"Cohen's kappa of ratings [0, 1, 1] and [0, 1, 0]"}),
        procedure("ml_balanced_accuracy", "Balanced accuracy", "classification_metrics", {"recall"},
                  {input("y_true", "vector", "true labels"), input("y_pred", "vector", "predicted labels")},
                  "mean of the per-class recalls"),
        procedure("ml_brier_score", "Brier score", "classification_metrics", {"probability", "calibration"},
                  {input("y_true", "vector", "true labels"), input("p", "vector", "predicted probabilities")},
                  "mean squared difference between the probability and the outcome"),
        procedure("ml_average_precision", "Average precision", "classification_metrics", {"ranking"},
                  {input("y_true", "vector", "true labels"), input("s", "vector", "scores")},
                  "sum of precision steps weighted by the recall increments"),
        procedure("ml_top_k_accuracy", "Top-k accuracy", "classification_metrics", {},
                  {input("y_true", "vector", "true class of each sample"), input("S", "matrix", "class scores"),
                   input("k", "integer", "number of top classes")},
                  "a hit when the rank of the true class is below k"),
        procedure("stat_t_test", "Two-sample t-test", "", {},
                  {input("a", "", "first sample mean", false), input("b", "number", "second sample mean", false)},
                  "Welch's t statistic of the two means"),
        procedure("ml_adam_step", "Adam step", "optimization", {"optimizer", "theta"},
                  {input("w", "vector", "weights"), input("grad", "vector", "gradient"), input("lr", "number", "learning rate")},
                  "one update of the adaptive moment estimation optimizer"),
    };
    return pack;
}

}  // namespace qn::testing
