// The model's capabilities, written once: procedure (named by the capability id), flags,
// and the declared input symbols in the distribution's order, which is the order of the
// procedure's parameters. Everything else is generated from this list.
//
// Flags: kPlain; kWeightDecayTail (the procedure takes weight_decay after its inputs);
// kInfiniteAnswer (an infinity is a legitimate result of the capability).
#pragma once

#include "capability.h"
#include "procedures/classical.h"
#include "procedures/classification.h"
#include "procedures/gradients.h"
#include "procedures/linear.h"
#include "procedures/optimizers.h"
#include "procedures/ranking.h"
#include "procedures/regression.h"
#include "procedures/loss.h"
#include "procedures/neural.h"
#include "procedures/neural_layers.h"
#include "procedures/clustering.h"
#include "procedures/information.h"
#include "procedures/selection.h"
#include "procedures/preprocessing.h"
#include "procedures/dimensionality.h"

// A row reads X(ml_top_k_accuracy, kPlain, "y_true", "S", "k"); the procedure is declared in
// its topic's header (procedures/<topic>.h), included above the list once per topic. The table checks at compile time that each procedure takes one
// value per declared input and that no id is listed twice.
#define DSML_CAPABILITY_LIST(X)                                                   \
    X(ml_average_precision, kPlain, "y_true", "scores") \
    X(ml_precision_recall_f1_averaged, kPlain, "y_true", "y_pred", "average") \
    X(ml_balanced_accuracy, kPlain, "y_true", "y_pred") \
    X(ml_balanced_class_weights, kPlain, "y") \
    X(ml_binary_metrics_from_counts, kPlain, "TP", "FP", "FN", "TN") \
    X(ml_binary_confusion_matrix, kPlain, "y_true", "y_pred") \
    X(ml_log_loss_binary, kPlain, "y_true", "p") \
    X(ml_brier_score, kPlain, "y_true", "p") \
    X(ml_cohen_kappa, kPlain, "y1", "y2", "weights") \
    X(ml_threshold_metrics, kPlain, "y_true", "scores", "threshold") \
    X(ml_expected_calibration_error, kPlain, "y_true", "p", "n_bins") \
    X(ml_fbeta_score, kPlain, "TP", "FP", "FN", "beta") \
    X(ml_hamming_loss, kPlain, "Y_true", "Y_pred") \
    X(ml_matthews_correlation, kPlain, "TP", "FP", "FN", "TN") \
    X(ml_multiclass_confusion_matrix, kPlain, "y_true", "y_pred") \
    X(ml_log_loss_multiclass, kPlain, "y_true", "P") \
    X(ml_classification_report, kPlain, "y_true", "y_pred") \
    X(ml_roc_auc, kPlain, "y_true", "scores") \
    X(ml_roc_curve, kPlain, "y_true", "scores") \
    X(ml_top_k_accuracy, kPlain, "y_true", "S", "k") \
    X(ml_adam_step, kWeightDecayTail, "w", "grad", "m", "v", "t", "lr", "beta1", "beta2", "eps") \
    X(ml_adamw_step, kPlain, "w", "grad", "m", "v", "t", "lr", "beta1", "beta2", "eps", "weight_decay") \
    X(ml_sgd_momentum_step, kPlain, "w", "grad", "buf", "lr", "momentum", "nesterov", "weight_decay") \
    X(ml_step_lr_schedule, kPlain, "lr0", "step_size", "gamma", "epoch") \
    X(ml_cosine_lr_schedule, kPlain, "lr_max", "eta_min", "T_max", "epoch") \
    X(ml_warmup_cosine_lr_schedule, kPlain, "lr_max", "start_factor", "warmup", "total", "eta_min", "step") \
    X(ml_mse_gradient, kPlain, "X", "y", "w", "b") \
    X(ml_gradient_descent_step_linear, kPlain, "X", "y", "w", "b", "lr") \
    X(ml_logistic_loss_gradient, kPlain, "X", "y", "w", "b", "lam") \
    X(ml_lasso_regression, kPlain, "X", "y", "alpha") \
    X(ml_linear_svm_decision, kPlain, "w", "b", "X") \
    X(ml_logistic_regression_fit, kPlain, "X", "y", "C") \
    X(ml_logistic_regression_predict, kPlain, "w", "b", "X") \
    X(ml_perceptron_epoch, kPlain, "X", "y", "w", "b", "lr") \
    X(ml_ridge_regression, kPlain, "X", "y", "alpha") \
    X(ml_mean_average_precision, kPlain, "R") \
    X(ml_mean_reciprocal_rank, kPlain, "R") \
    X(ml_ndcg_at_k, kPlain, "rel", "k", "gain") \
    X(ml_precision_recall_at_k, kPlain, "rel", "n_relevant", "k") \
    X(ml_adjusted_r2, kPlain, "y_true", "y_pred", "p") \
    X(ml_mape, kPlain, "y_true", "y_pred") \
    X(ml_mean_squared_log_error, kPlain, "y_true", "y_pred") \
    X(ml_tweedie_deviance, kPlain, "y_true", "y_pred", "power") \
    X(ml_regression_metrics, kPlain, "y_true", "y_pred") \
    X(ml_dense_forward_pass, kPlain, "x", "W1", "b1", "activation", "W2", "b2", "output") \
    X(ml_backpropagation, kPlain, "x", "t", "W1", "b1", "activation", "W2", "b2", "loss") \
    X(ml_softmax, kPlain, "z") \
    X(ml_log_softmax, kInfiniteAnswer, "z") \
    X(ml_softmax_temperature, kPlain, "z", "T") \
    X(ml_sigmoid, kPlain, "z") \
    X(ml_cross_entropy_logits, kPlain, "z", "y") \
    X(ml_label_smoothing_cross_entropy, kPlain, "z", "y", "epsilon") \
    X(ml_bce_with_logits, kPlain, "y", "z") \
    X(ml_focal_loss, kPlain, "y", "z", "gamma", "alpha") \
    X(ml_hinge_loss, kPlain, "y_true", "scores") \
    X(ml_multiclass_hinge_loss, kPlain, "y_true", "D") \
    X(ml_triplet_loss, kPlain, "anchor", "positive", "negative", "margin") \
    X(ml_huber_loss, kPlain, "y_true", "y_pred", "delta") \
    X(ml_quantile_loss, kPlain, "y_true", "y_pred", "alpha") \
    X(ml_scaled_dot_product_attention, kPlain, "Q", "K", "V", "causal") \
    X(ml_multihead_attention, kPlain, "Q", "K", "V", "heads") \
    X(ml_conv2d_forward, kPlain, "image", "kernel", "stride", "padding") \
    X(ml_batch_norm_forward, kPlain, "X", "gamma", "beta", "eps") \
    X(ml_conv_output_size, kPlain, "n", "kernel", "stride", "padding", "dilation") \
    X(ml_pooling, kPlain, "X", "size", "stride") \
    X(ml_conv_parameter_count, kPlain, "in_channels", "out_channels", "kernel_h", "kernel_w", "groups", "bias") \
    X(ml_dense_parameter_count, kPlain, "sizes", "bias") \
    X(ml_transformer_parameter_count, kPlain, "d_model", "n_heads", "d_ff", "n_layers") \
    X(ml_rnn_parameter_count, kPlain, "cell", "input_size", "hidden_size", "num_layers", "bidirectional") \
    X(ml_receptive_field, kPlain, "kernels", "strides", "dilations") \
    X(ml_adjusted_mutual_information, kPlain, "labels_true", "labels_pred", "method") \
    X(ml_calinski_harabasz_index, kPlain, "X", "labels") \
    X(ml_davies_bouldin_index, kPlain, "X", "labels") \
    X(ml_homogeneity_completeness_v_measure, kPlain, "labels_true", "labels_pred", "beta") \
    X(ml_normalized_mutual_information, kPlain, "labels_true", "labels_pred", "method") \
    X(ml_rand_index, kPlain, "labels_true", "labels_pred") \
    X(ml_silhouette_score, kPlain, "X", "labels") \
    X(ml_gini_split, kPlain, "y", "g") \
    X(ml_information_gain, kPlain, "y", "x") \
    X(ml_joint_conditional_entropy, kPlain, "P", "unit") \
    X(ml_kl_divergence_discrete, kPlain, "p", "q", "unit") \
    X(ml_mutual_information_labels, kPlain, "x", "y", "unit") \
    X(ml_impurity_from_counts, kPlain, "counts") \
    X(ml_entropy, kPlain, "p", "unit") \
    X(ml_bernoulli_naive_bayes, kPlain, "X", "y", "x", "alpha") \
    X(ml_distance_metrics, kPlain, "x", "z") \
    X(ml_gaussian_naive_bayes, kPlain, "X", "y", "x") \
    X(ml_knn_classify, kPlain, "X", "y", "x", "k", "metric") \
    X(ml_knn_regress, kPlain, "X", "y", "x", "k", "metric", "weights") \
    X(ml_multinomial_naive_bayes, kPlain, "X", "y", "x", "alpha") \
    X(ml_polynomial_kernel, kPlain, "x", "z", "gamma", "coef0", "degree") \
    X(ml_rbf_kernel_matrix, kPlain, "X", "gamma") \
    X(ml_train_test_split_sizes, kPlain, "n", "test_size") \
    X(ml_kfold_sizes, kPlain, "n", "k") \
    X(ml_kfold_cv_linear_regression, kPlain, "X", "y", "k") \
    X(ml_loocv_linear_regression, kPlain, "X", "y") \
    X(ml_bias_variance_decomposition, kPlain, "P", "f") \
    X(ml_kmeans_step, kPlain, "X", "C") \
    X(ml_kmeans, kPlain, "X", "C") \
    X(ml_hierarchical_clustering, kPlain, "X", "method") \
    X(ml_decision_stump_regression, kPlain, "X", "y") \
    X(ml_decision_stump_classification, kPlain, "X", "y", "criterion") \
    X(ml_standard_scaler, kPlain, "X") \
    X(ml_minmax_scaler, kPlain, "X") \
    X(ml_robust_scaler, kPlain, "X") \
    X(ml_one_hot_encoding, kPlain, "categories") \
    X(ml_pca, kPlain, "X")

namespace dsml {

// Defines one Capability specialisation per row, inside dsml so that &procedure finds the
// declarations included above; the primary template has no body, so run_procedure and
// capability_row compile only for procedures listed here. The row for ml_softmax gives id
// "ml_softmax", flags 0 and inputs {"z"}. ml_adam_step declares nine inputs and carries
// kWeightDecayTail, so its procedure must take ten parameters. That compile-time check in
// run_procedure compares counts only: values are looked up by name but passed by position, all as
// PyValue, so two names swapped within a row still compile and hand the procedure its arguments in
// the wrong order.
DSML_CAPABILITY_LIST(DSML_CAPABILITY)

}  // namespace dsml
