// Each pair below was read and found harmless: the holder's names add a word that asks for the
// holder (a qualifier such as "adjusted", or a noun such as "sum"), and the question reader takes
// the longest name a question writes, so a question that names the held output alone still asks
// for it. The generated questions ask every output by each of its names and must be answered
// right. A pair not listed here is refused by the data check; add one only with its reason.
#include "name_overlaps.h"

namespace qn::model_data {

namespace {

constexpr AllowedOverlap kAllowed[] = {
    // Outputs whose names hold another output's name.
    {"ml_adjusted_mutual_information", false, "ami", "mutual_information", "the mutual information corrected for chance: \"adjusted\""},
    {"ml_adjusted_mutual_information", false, "expected_mi", "mutual_information", "the mutual information chance alone gives: \"expected\""},
    {"ml_adjusted_r2", false, "adjusted_r2", "r2", "R squared corrected for the features' count: \"adjusted\""},
    {"ml_balanced_accuracy", false, "adjusted", "balanced_accuracy", "balanced accuracy corrected for chance: \"adjusted\""},
    {"ml_binary_metrics_from_counts", false, "balanced_accuracy", "accuracy", "the mean of the two recalls: \"balanced\""},
    {"ml_classification_report", false, "macro_f1", "f1", "the mean of the per-class F1: \"macro\""},
    {"ml_conv2d_forward", false, "output_sum", "output", "the sum of the output's entries: \"sum\""},
    {"ml_dense_forward_pass", false, "max_output", "output", "the largest entry of the output: \"max\""},
    {"ml_entropy", false, "max_entropy", "entropy", "the entropy of equally likely outcomes: \"max\""},
    {"ml_entropy", false, "normalized_entropy", "entropy", "the entropy over its maximum: \"normalized\""},
    {"ml_hierarchical_clustering", false, "final_height", "heights", "the last merge's height: \"final\""},
    {"ml_hinge_loss", false, "squared_hinge", "hinge", "the mean of the squared hinge terms: \"squared\""},
    {"ml_huber_loss", false, "pseudo_huber", "huber", "the smooth variant of the Huber loss: \"pseudo\""},
    {"ml_joint_conditional_entropy", false, "H_X_given_Y", "H_X", "the entropy of X once Y is known: \"given\""},
    {"ml_joint_conditional_entropy", false, "H_Y_given_X", "H_Y", "the entropy of Y once X is known: \"given\""},
    {"ml_knn_classify", false, "neighbor_distances", "neighbors", "the neighbours' distances, not the neighbours: \"distances\""},
    {"ml_knn_regress", false, "neighbor_distances", "neighbors", "the neighbours' distances, not the neighbours: \"distances\""},
    {"ml_log_loss_binary", false, "log_loss_bits", "log_loss", "the same loss in bits: \"bits\""},
    {"ml_mape", false, "mape_percent", "mape", "the same error in percent: \"percent\""},
    {"ml_multihead_attention", false, "output_sum", "output", "the sum of the output's entries: \"sum\""},
    {"ml_mutual_information_labels", false, "H_x_given_y", "H_x", "the entropy of x once y is known: \"given\""},
    {"ml_ndcg_at_k", false, "idcg", "dcg", "the DCG of the ideal order: \"ideal\""},
    {"ml_ndcg_at_k", false, "ndcg", "dcg", "the DCG over the ideal DCG: \"normalized\""},
    {"ml_normalized_mutual_information", false, "nmi", "mutual_information", "the mutual information over a mean of the entropies: \"normalized\""},
    {"ml_one_hot_encoding", false, "counts", "categories", "how often each category occurs: \"counts\""},
    {"ml_pca", false, "explained_variance_ratio", "explained_variance", "the explained variance's share of the total: \"ratio\""},
    {"ml_precision_recall_at_k", false, "hit_rate", "hits", "the share of queries with a hit: \"rate\""},
    {"ml_rand_index", false, "adjusted_rand_index", "rand_index", "the Rand index corrected for chance: \"adjusted\""},
    {"ml_scaled_dot_product_attention", false, "output_sum", "output", "the sum of the output's entries: \"sum\""},
    {"ml_step_lr_schedule", false, "lr", "decays", "\"step decay\" names the schedule, whose value is the rate; \"number of decays\" asks for the count"},
    {"ml_sigmoid", false, "log_sigmoid", "sigmoid", "the logarithm of the sigmoid: \"log\""},
    {"ml_silhouette_score", false, "samples", "silhouette", "each sample's own silhouette, whose mean the score is: \"values\", \"per-sample\""},
    // Keywords that hold an output's name.
    {"ml_bias_variance_decomposition", true, "bias-variance tradeoff", "variance", "names the whole decomposition, whose bare name asks for no single output: the reader asks which result is meant"},
    {"ml_bias_variance_decomposition", true, "bias variance trade-off", "variance", "names the whole decomposition, whose bare name asks for no single output: the reader asks which result is meant"},
    {"ml_minmax_scaler", true, "min-max scale", "mins", "names the whole scaling as the verb people write, whose headline is the scaled data; \"mins\" without \"scale\" asks for the minima"},
    {"ml_minmax_scaler", true, "min-max scale", "maxs", "names the whole scaling as the verb people write, whose headline is the scaled data; \"maxs\" without \"scale\" asks for the maxima"},
};

}  // namespace

std::span<const AllowedOverlap> allowed_overlaps() { return kAllowed; }

}  // namespace qn::model_data
