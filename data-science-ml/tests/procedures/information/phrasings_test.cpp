#include <cmath>

#include "phrasing_cases.h"

#include <gtest/gtest.h>

namespace dsml {
namespace {

// Written with "unit = bits" the mutual information of labels reads as asking for the input
// unit (its meaning says "unit of information"); "in bits" names the unit as a value.
const PhrasingCase kInformationPhrasings[] = {
    {"Compute the mutual information of the label sequences x = [0, 0, 1, 1, 2, 2] and y = [0, 0, 1, 1, 1, 1] in bits",
     "ml_mutual_information_labels", "SOLVED", "mutual_information",
     R"({"x":[0,0,1,1,2,2],"y":[0,0,1,1,1,1],"unit":"bits"})", 0.918295834054},
    {"Mutual information of labels: x = [0, 1, 1, 0, 2, 2], y = [1, 1, 0, 0, 1, 1], unit = nats",
     "ml_mutual_information_labels", "SOLVED", "mutual_information",
     R"({"x":[0,1,1,0,2,2],"y":[1,1,0,0,1,1],"unit":"nats"})", 0.17441604792151605},
    {"What is the normalized entropy with unit = nats and p = [0.9, 0.1]?", "ml_entropy", "SOLVED",
     "normalized_entropy", R"({"p":[0.9,0.1],"unit":"nats"})", 0.468995593589},
    {"Shannon entropy: p = [0.7, 0.2, 0.1], unit = bits", "ml_entropy", "SOLVED", "entropy",
     R"({"p":[0.7,0.2,0.1],"unit":"bits"})", 1.1567796494470395},
    {"Compute the Jensen-Shannon divergence with unit = nats, p = [0.36, 0.48, 0.16] and q = [0.333, 0.333, 0.334]",
     "ml_kl_divergence_discrete", "SOLVED", "js_divergence",
     R"({"p":[0.36,0.48,0.16],"q":[0.333,0.333,0.334],"unit":"nats"})", 0.0226001078708},
    // "KL divergence" reads as the one output whose meaning ends in "divergence"
    // The capability's name, not the Jensen-Shannon divergence that also ends in "divergence".
    {"KL divergence: p = [0.2, 0.8], q = [0.6, 0.4], unit = nats", "ml_kl_divergence_discrete", "SOLVED",
     "kl_pq", R"({"p":[0.2,0.8],"q":[0.6,0.4],"unit":"nats"})", 0.2 * std::log(0.2 / 0.6) + 0.8 * std::log(0.8 / 0.4)},
    {"What is kl_pq with unit = nats, p = [0.36, 0.48, 0.16] and q = [0.333, 0.333, 0.334]?",
     "ml_kl_divergence_discrete", "SOLVED", "kl_pq", R"({"p":[0.36,0.48,0.16],"q":[0.333,0.333,0.334],"unit":"nats"})",
     0.0858203411726},
    {"What is the cross-entropy with unit = nats, p = [0.36, 0.48, 0.16] and q = [0.333, 0.333, 0.334]?",
     "ml_kl_divergence_discrete", "SOLVED", "cross_entropy",
     R"({"p":[0.36,0.48,0.16],"q":[0.333,0.333,0.334],"unit":"nats"})", 1.09913302852},
    {"What is the perplexity with unit = nats and p = [0.9, 0.1]?", "ml_entropy", "SOLVED", "perplexity",
     R"({"p":[0.9,0.1],"unit":"nats"})", 1.38414548846},
    {"Compute the joint and conditional entropies with unit = bits and P = [[0.25, 0.25], [0.5, 0]]",
     "ml_joint_conditional_entropy", "SOLVED", "H_XY", R"({"P":[[0.25,0.25],[0.5,0]],"unit":"bits"})", 1.5},
    {"Joint and conditional entropy: P = [[0.4, 0.1], [0.2, 0.3]], unit = bans", "ml_joint_conditional_entropy",
     "SOLVED", "H_XY", R"({"P":[[0.4,0.1],[0.2,0.3]],"unit":"bans"})", 0.55583362792},
};

TEST(Phrasings, InformationTheory) { expect_phrasings(kInformationPhrasings); }

}  // namespace
}  // namespace dsml
