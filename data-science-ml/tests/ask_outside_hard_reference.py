#!/usr/bin/python3
"""Hard questions in words written from the capability data alone, with their right replies.

Each row is a question typed as people type it where a value is easy to place wrongly (names or
role words before the lists, lists in the other order, direction words, two questions in one,
a sibling's setting, a choice word as an adjective, head nouns naming no result, meaning words,
'if' clauses, units, percentages, scientific notation, other spellings). A row with an output
states the value computed here with numpy, scipy and sklearn; a row without one must be refused.

Run: /usr/bin/python3 ask_outside_hard_reference.py [qn-cli]  (writes data/ask_outside_hard.jsonl;
with the path of qn-cli, each value is checked against the model's own computation and written as
the model prints it, the 12 significant digits it tidies to).
"""
from ask_reference_formulas import *  # noqa: F401,F403 (the formulas, R, X and write_table)

# ---- the rows ----------------------------------------------------------------------------------------
# ---- names or role words listed before the lists, in the capability's order -------------------
yt, yp = [120, 80, 200, 50], [100, 90, 210, 40]
R("MAPE with y_true, then y_pred: [120, 80, 200, 50], [100, 90, 210, 40]", "ml_mape", "mape",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("mean absolute percentage error for y_true and y_pred = [120, 80, 200, 50] and [100, 90, 210, 40]", "ml_mape", "mape",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE in percent, (y_true, y_pred) = ([120, 80, 200, 50], [100, 90, 210, 40])", "ml_mape", "mape_percent",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape_percent"])
yt2, yp2 = [1.5, 3, 4.5, 8], [1, 3.5, 5, 6]
R("R-squared, y_true followed by y_pred: [1.5, 3, 4.5, 8], [1, 3.5, 5, 6]", "ml_regression_metrics", "r2",
  {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
R("explained variance score; y_true / y_pred: [1.5, 3, 4.5, 8] / [1, 3.5, 5, 6]", "ml_regression_metrics",
  "explained_variance", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["explained_variance"])
R("What is the RMSE given true values and predicted values [1.5, 3, 4.5, 8] and [1, 3.5, 5, 6]?", "ml_regression_metrics",
  "rmse", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["rmse"])
R("max error, actual then predicted: [1.5, 3, 4.5, 8], [1, 3.5, 5, 6]", "ml_regression_metrics", "max_error",
  {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["max_error"])
yt3, yp3 = [2, 7, 1, 10], [3, 5, 1, 12]
R("MSLE for y_true & y_pred: [2, 7, 1, 10], [3, 5, 1, 12]", "ml_mean_squared_log_error", "msle",
  {"y_true": yt3, "y_pred": yp3}, msle(yt3, yp3)["msle"])
R("root mean squared log error of the actual and the predicted values: [2, 7, 1, 10], [3, 5, 1, 12]",
  "ml_mean_squared_log_error", "rmsle", {"y_true": yt3, "y_pred": yp3}, msle(yt3, yp3)["rmsle"])
yb, pb = [1, 0, 0, 1, 1], [0.8, 0.35, 0.1, 0.55, 0.9]
R("Brier score with y_true and p of [1, 0, 0, 1, 1], [0.8, 0.35, 0.1, 0.55, 0.9]", "ml_brier_score", "brier",
  {"y_true": yb, "p": pb}, M.brier_score_loss(yb, pb))
R("binary log loss, labels then probabilities: [1, 0, 0, 1, 1], [0.8, 0.35, 0.1, 0.55, 0.9]", "ml_log_loss_binary",
  "log_loss", {"y_true": yb, "p": pb}, logloss(yb, pb)["log_loss"])
R("log loss in bits, y_true then p = [1, 0, 0, 1, 1], [0.8, 0.35, 0.1, 0.55, 0.9]", "ml_log_loss_binary",
  "log_loss_bits", {"y_true": yb, "p": pb}, logloss(yb, pb)["log_loss_bits"])
yh, sh = [1, -1, 1, -1, 1], [0.4, -1.5, 2, 0.2, -0.3]
R("hinge loss (y_true, scores) = ([1, -1, 1, -1, 1], [0.4, -1.5, 2, 0.2, -0.3])", "ml_hinge_loss", "hinge",
  {"y_true": yh, "scores": sh}, float(np.mean(np.maximum(0, 1 - np.array(yh) * sh))))
R("squared hinge loss for labels and decision values: [1, -1, 1, -1, 1], [0.4, -1.5, 2, 0.2, -0.3]", "ml_hinge_loss",
  "squared_hinge", {"y_true": yh, "scores": sh}, float(np.mean(np.maximum(0, 1 - np.array(yh) * sh) ** 2)))
R("precision for TP, FP, FN, TN: 30, 6, 9, 55", "ml_binary_metrics_from_counts", "precision",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["precision"])
R("MCC with TP, FP, FN and TN = 30, 6, 9, 55", "ml_matthews_correlation", "mcc",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, mcc(30, 6, 9, 55))
R("NPV: TN, FN, TP, FP = 55, 9, 30, 6", "ml_binary_metrics_from_counts", "npv",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["npv"])
y1, y2 = [0, 1, 1, 0, 2, 2, 1], [0, 1, 0, 0, 2, 1, 1]
R("Cohen's kappa, y1 then y2: [0, 1, 1, 0, 2, 2, 1], [0, 1, 0, 0, 2, 1, 1], weights = none", "ml_cohen_kappa", "kappa",
  {"y1": y1, "y2": y2, "weights": "none"}, M.cohen_kappa_score(y1, y2))
R("quadratic weighted kappa between rater 1 and rater 2: [0, 1, 1, 0, 2, 2, 1] and [0, 1, 0, 0, 2, 1, 1]",
  "ml_cohen_kappa", "kappa", {"y1": y1, "y2": y2, "weights": "quadratic"}, M.cohen_kappa_score(y1, y2, weights="quadratic"))
a, p_, n_ = [0, 0], [3, 4], [1, 0]
R("triplet loss for anchor, positive, negative: [0, 0], [3, 4], [1, 0] with margin 0.5", "ml_triplet_loss", "loss",
  {"anchor": a, "positive": p_, "negative": n_, "margin": 0.5}, triplet(a, p_, n_, 0.5)["loss"])
R("triplet margin loss with margin 0.5: the negative, the positive and the anchor are [1, 0], [3, 4] and [0, 0]",
  "ml_triplet_loss", "loss", {"anchor": a, "positive": p_, "negative": n_, "margin": 0.5}, triplet(a, p_, n_, 0.5)["loss"])
R("anchor-negative distance of the triplet anchor = [0, 0], negative = [1, 0], positive = [3, 4], margin = 0.5",
  "ml_triplet_loss", "d_an", {"anchor": a, "positive": p_, "negative": n_, "margin": 0.5}, triplet(a, p_, n_, 0.5)["d_an"])
R("polynomial kernel of x and z = [1, 0, 2] and [2, 1, 1], gamma 0.5, coef0 1, degree 3", "ml_polynomial_kernel", "kernel",
  {"x": [1, 0, 2], "z": [2, 1, 1], "gamma": 0.5, "coef0": 1, "degree": 3}, (0.5 * 4 + 1) ** 3)
ytw, ypw = [1, 2, 3, 6], [1.5, 2, 2.5, 5]
R("Tweedie deviance with power 2, y_true then y_pred: [1, 2, 3, 6], [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance",
  {"y_true": ytw, "y_pred": ypw, "power": 2}, M.mean_tweedie_deviance(ytw, ypw, power=2))
R("Poisson deviance of predictions [1.5, 2, 2.5, 5] against targets [1, 2, 3, 6], power = 1", "ml_tweedie_deviance",
  "deviance", {"y_true": ytw, "y_pred": ypw, "power": 1}, M.mean_tweedie_deviance(ytw, ypw, power=1))
Yt, Yp = [[1, 0, 1], [0, 1, 1]], [[1, 1, 1], [0, 1, 0]]
R("Hamming loss for Y_true and Y_pred: [[1, 0, 1], [0, 1, 1]], [[1, 1, 1], [0, 1, 0]]", "ml_hamming_loss", "hamming_loss",
  {"Y_true": Yt, "Y_pred": Yp}, M.hamming_loss(np.array(Yt), np.array(Yp)))
R("number of mismatches between predicted label sets [[1, 1, 1], [0, 1, 0]] and true label sets [[1, 0, 1], [0, 1, 1]]",
  "ml_hamming_loss", "n_mismatches", {"Y_true": Yt, "Y_pred": Yp}, 2)
lt, lp = [0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1]
R("ARI with labels_true / labels_pred: [0, 0, 1, 1, 2, 2] / [0, 0, 0, 1, 1, 1]", "ml_rand_index", "adjusted_rand_index",
  {"labels_true": lt, "labels_pred": lp}, M.adjusted_rand_score(lt, lp))
R("Fowlkes-Mallows index, cluster labels then reference labels: [0, 0, 0, 1, 1, 1], [0, 0, 1, 1, 2, 2]", "ml_rand_index",
  "fowlkes_mallows", {"labels_true": lt, "labels_pred": lp}, M.fowlkes_mallows_score(lt, lp))
R("homogeneity; labels_true, labels_pred = [0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1]; beta = 1",
  "ml_homogeneity_completeness_v_measure", "homogeneity", {"labels_true": lt, "labels_pred": lp, "beta": 1},
  M.homogeneity_score(lt, lp))
R("completeness for the predicted clusters [0, 0, 0, 1, 1, 1] and the true classes [0, 0, 1, 1, 2, 2], beta 1",
  "ml_homogeneity_completeness_v_measure", "completeness", {"labels_true": lt, "labels_pred": lp, "beta": 1},
  M.completeness_score(lt, lp))
R("V-measure with beta = 2: labels_pred followed by labels_true, [0, 0, 0, 1, 1, 1] then [0, 0, 1, 1, 2, 2]",
  "ml_homogeneity_completeness_v_measure", "v_measure", {"labels_true": lt, "labels_pred": lp, "beta": 2},
  M.v_measure_score(lt, lp, beta=2))
R("NMI (geometric) of the clusterings labels_true and labels_pred: [0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1]",
  "ml_normalized_mutual_information", "nmi", {"labels_true": lt, "labels_pred": lp, "method": "geometric"},
  M.normalized_mutual_info_score(lt, lp, average_method="geometric"))
R("AMI with method max for cluster_labels = [0, 0, 0, 1, 1, 1] and y_true = [0, 0, 1, 1, 2, 2]",
  "ml_adjusted_mutual_information", "ami", {"labels_true": lt, "labels_pred": lp, "method": "max"},
  M.adjusted_mutual_info_score(lt, lp, average_method="max"))

# ---- lists in the other order than the capability takes them ------------------------------------
R("MAPE, y_pred then y_true: [100, 90, 210, 40], [120, 80, 200, 50]", "ml_mape", "mape",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE (y_pred, y_true) = ([100, 90, 210, 40], [120, 80, 200, 50])", "ml_mape", "mape",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("mean absolute percentage error of the forecasts [100, 90, 210, 40] against the actuals [120, 80, 200, 50]", "ml_mape",
  "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("R2 for predictions and true values: [1, 3.5, 5, 6], [1.5, 3, 4.5, 8]", "ml_regression_metrics", "r2",
  {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
R("What is the R^2 if the predictions are [1, 3.5, 5, 6] and the true values are [1.5, 3, 4.5, 8]?", "ml_regression_metrics",
  "r2", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
R("explained variance with predicted then observed: [1, 3.5, 5, 6], [1.5, 3, 4.5, 8]", "ml_regression_metrics",
  "explained_variance", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["explained_variance"])
R("MSLE: y_pred = [3, 5, 1, 12], y_true = [2, 7, 1, 10]", "ml_mean_squared_log_error", "msle",
  {"y_true": yt3, "y_pred": yp3}, msle(yt3, yp3)["msle"])
R("log loss with p then y_true: [0.8, 0.35, 0.1, 0.55, 0.9], [1, 0, 0, 1, 1]", "ml_log_loss_binary", "log_loss",
  {"y_true": yb, "p": pb}, logloss(yb, pb)["log_loss"])
R("Brier for probabilities and labels of [0.8, 0.35, 0.1, 0.55, 0.9], [1, 0, 0, 1, 1]", "ml_brier_score", "brier",
  {"y_true": yb, "p": pb}, M.brier_score_loss(yb, pb))
ya, sa = [1, 0, 1, 0, 0, 1], [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]
R("ROC AUC for scores and y_true: [0.7, 0.6, 0.9, 0.2, 0.4, 0.3], [1, 0, 1, 0, 0, 1]", "ml_roc_auc", "auc",
  {"y_true": ya, "scores": sa}, M.roc_auc_score(ya, sa))
R("AUROC of the scores [0.7, 0.6, 0.9, 0.2, 0.4, 0.3] against the labels [1, 0, 1, 0, 0, 1]", "ml_roc_auc", "auc",
  {"y_true": ya, "scores": sa}, M.roc_auc_score(ya, sa))
R("Gini coefficient of a classifier, y_score then y_true: [0.7, 0.6, 0.9, 0.2, 0.4, 0.3], [1, 0, 1, 0, 0, 1]",
  "ml_roc_auc", "gini", {"y_true": ya, "scores": sa}, 2 * M.roc_auc_score(ya, sa) - 1)
R("average precision, scores & labels: [0.7, 0.6, 0.9, 0.2, 0.4, 0.3] & [1, 0, 1, 0, 0, 1]", "ml_average_precision",
  "average_precision", {"y_true": ya, "scores": sa}, M.average_precision_score(ya, sa))
R("quantile loss at alpha = 0.9 with y_pred then y_true = [12, 15, 30], [10, 20, 30]", "ml_quantile_loss", "pinball",
  {"y_true": [10, 20, 30], "y_pred": [12, 15, 30], "alpha": 0.9}, pinball([10, 20, 30], [12, 15, 30], 0.9))
R("pinball loss for tau 0.25: the predicted quantiles are [12, 15, 30] and the observations [10, 20, 30]", "ml_quantile_loss",
  "pinball", {"y_true": [10, 20, 30], "y_pred": [12, 15, 30], "alpha": 0.25}, pinball([10, 20, 30], [12, 15, 30], 0.25))
R("Huber loss, delta 1.5, with y_pred and y_true: [2, 1, 2, 9], [1, 5, 2, 7]", "ml_huber_loss", "huber",
  {"y_true": [1, 5, 2, 7], "y_pred": [2, 1, 2, 9], "delta": 1.5}, huber([1, 5, 2, 7], [2, 1, 2, 9], 1.5)["huber"])
R("pseudo-Huber loss with delta 2 of predictions [2, 1, 2, 9] versus targets [1, 5, 2, 7]", "ml_huber_loss", "pseudo_huber",
  {"y_true": [1, 5, 2, 7], "y_pred": [2, 1, 2, 9], "delta": 2}, huber([1, 5, 2, 7], [2, 1, 2, 9], 2)["pseudo_huber"])
R("adjusted R2 with 2 predictors, fitted values then actual values: [11, 19, 32, 38, 51, 58], [10, 20, 30, 40, 50, 60]",
  "ml_adjusted_r2", "adjusted_r2", {"y_true": [10, 20, 30, 40, 50, 60], "y_pred": [11, 19, 32, 38, 51, 58], "p": 2},
  adj_r2([10, 20, 30, 40, 50, 60], [11, 19, 32, 38, 51, 58], 2)["adjusted_r2"])
R("Tweedie deviance (power 1.5) for y_pred = [1.5, 2, 2.5, 5] and y_true = [1, 2, 3, 6]", "ml_tweedie_deviance", "deviance",
  {"y_true": ytw, "y_pred": ypw, "power": 1.5}, M.mean_tweedie_deviance(ytw, ypw, power=1.5))
yc, pc = [0, 2, 1, 2, 0, 1], [0, 1, 1, 2, 0, 2]
R("balanced accuracy, predictions then ground truth: [0, 1, 1, 2, 0, 2], [0, 2, 1, 2, 0, 1]", "ml_balanced_accuracy",
  "balanced_accuracy", {"y_true": yc, "y_pred": pc}, M.balanced_accuracy_score(yc, pc))
yc2, pc2 = [0, 0, 1, 1, 1, 2, 2, 2], [0, 1, 1, 1, 2, 2, 2, 0]
R("weighted recall, y_pred and y_true are [0, 1, 1, 1, 2, 2, 2, 0] and [0, 0, 1, 1, 1, 2, 2, 2]",
  "ml_precision_recall_f1_averaged", "recall", {"y_true": yc2, "y_pred": pc2, "average": "weighted"},
  M.recall_score(yc2, pc2, average="weighted"))
X("weighted recall, y_pred and [0, 1, 1, 1, 2, 2, 2, 0] y and [0, 0, 1, 1, 1, 2, 2, 2]", "ml_precision_recall_f1_averaged")
R("What is the macro precision when the true classes are [0, 0, 1, 1, 1, 2, 2, 2] and the predicted ones [0, 1, 1, 1, 2, 2, 2, 0]?",
  "ml_precision_recall_f1_averaged", "precision", {"y_true": yc2, "y_pred": pc2, "average": "macro"},
  M.precision_score(yc2, pc2, average="macro"))
yv, pv = [1, 0, 1, 1, 0, 0, 1], [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88]
R("ECE with 5 bins; probabilities then outcomes: [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88], [1, 0, 1, 1, 0, 0, 1]",
  "ml_expected_calibration_error", "ece", {"y_true": yv, "p": pv, "n_bins": 5}, ece(yv, pv, 5)["ece"])
X("MAPE for the two lists [120, 80, 200, 50] and [100, 90, 210, 40]", "ml_mape")
X("R2 of [1.5, 3, 4.5, 8] and [1, 3.5, 5, 6]", "ml_regression_metrics")
X("MAPE with labels_true then labels_pred: [120, 80, 200, 50], [100, 90, 210, 40]", "ml_mape")
X("precision for TP, FP, FN: 30, 6, 9, 55", "ml_binary_metrics_from_counts")
X("MAPE for y_true, y_pred and weights: [120, 80, 200, 50], [100, 90, 210, 40]", "ml_mape")

# ---- direction words between the two arguments of an ordered output ----------------------------
P1, Q1 = [0.2, 0.8], [0.5, 0.5]
R("KL divergence of p = [0.2, 0.8] relative to q = [0.5, 0.5] in bits", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("KL(q || p) in nats for p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("D_KL(q‖p) with p = [0.2, 0.8] and q = [0.5, 0.5], unit bits", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_qp"])
R("the KL divergence of q versus p, where p = [0.2, 0.8] and q = [0.5, 0.5], in nats", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("KL divergence of q = [0.5, 0.5] from p = [0.2, 0.8] in bans", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "bans"}, kl(P1, Q1, "bans")["kl_qp"])
X("KL divergence from q to p in nats? p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete")
R("Jensen-Shannon divergence between q = [0.5, 0.5] and p = [0.2, 0.8] in bits", "ml_kl_divergence_discrete",
  "js_divergence", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["js_divergence"])
R("cross-entropy H(p, q) in nats where q = [0.5, 0.5] and p = [0.2, 0.8]", "ml_kl_divergence_discrete", "cross_entropy",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["cross_entropy"])
R("relative entropy of p with respect to q, p = [0.2, 0.8], q = [0.5, 0.5], bits", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
X("KL divergence of q = [0.5, 0.5] and p = [0.2, 0.8] in bits", "ml_kl_divergence_discrete")
X("KL divergence of q and p: [0.5, 0.5], [0.2, 0.8], in nats", "ml_kl_divergence_discrete")
X("KL divergence between [0.2, 0.8] and [0.5, 0.5] in bits", "ml_kl_divergence_discrete")
R("cross-entropy of q = [0.5, 0.5] relative to p = [0.2, 0.8] in nats", "ml_kl_divergence_discrete", "cross_entropy",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["cross_entropy"])
X("cross-entropy of q = [0.5, 0.5] against p = [0.2, 0.8] in bits", "ml_kl_divergence_discrete")
X("KL divergence in bits of p = [0.2, 0.8] compared with q = [0.5, 0.5], or the other way round", "ml_kl_divergence_discrete")
PJ = [[0.1, 0.3], [0.4, 0.2]]
R("conditional entropy of Y given X for the joint distribution P = [[0.1, 0.3], [0.4, 0.2]] in bits",
  "ml_joint_conditional_entropy", "H_Y_given_X", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["H_Y_given_X"])
R("H(X|Y) in nats for P = [[0.1, 0.3], [0.4, 0.2]] (rows are X)", "ml_joint_conditional_entropy", "H_X_given_Y",
  {"P": PJ, "unit": "nats"}, joint(PJ, "nats")["H_X_given_Y"])
R("How much uncertainty about X remains once Y is known, in bits, for the joint P = [[0.1, 0.3], [0.4, 0.2]]?",
  "ml_joint_conditional_entropy", "H_X_given_Y", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["H_X_given_Y"])
R("joint entropy H(X, Y) of P = [[0.1, 0.3], [0.4, 0.2]] measured in bans", "ml_joint_conditional_entropy", "H_XY",
  {"P": PJ, "unit": "bans"}, joint(PJ, "bans")["H_XY"])
R("mutual information I(X; Y) in bits of the joint probabilities [[0.1, 0.3], [0.4, 0.2]]", "ml_joint_conditional_entropy",
  "mutual_information", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["mutual_information"])
xm, ym = [0, 0, 1, 1, 2, 2], [0, 1, 1, 1, 0, 0]
R("conditional entropy H(x | y) in bits for x = [0, 0, 1, 1, 2, 2] and y = [0, 1, 1, 1, 0, 0]",
  "ml_mutual_information_labels", "H_x_given_y", {"x": xm, "y": ym, "unit": "bits"}, mi_labels(xm, ym, "bits")["H_x_given_y"])
R("conditional entropy of x given y in nats, y = [0, 1, 1, 1, 0, 0], x = [0, 0, 1, 1, 2, 2]",
  "ml_mutual_information_labels", "H_x_given_y", {"x": xm, "y": ym, "unit": "nats"}, mi_labels(xm, ym, "nats")["H_x_given_y"])
R("mutual information in bits between the labellings x = [0, 0, 1, 1, 2, 2] and y = [0, 1, 1, 1, 0, 0]",
  "ml_mutual_information_labels", "mutual_information", {"x": xm, "y": ym, "unit": "bits"},
  mi_labels(xm, ym, "bits")["mutual_information"])
X("conditional entropy of y = [0, 1, 1, 1, 0, 0] given x = [0, 0, 1, 1, 2, 2] in nats", "ml_mutual_information_labels")
X("conditional entropy of x = [0, 0, 1, 1, 2, 2] versus y = [0, 1, 1, 1, 0, 0] in bits", "ml_mutual_information_labels")
X("conditional entropy of Y on X in bits for P = [[0.1, 0.3], [0.4, 0.2]]", "ml_joint_conditional_entropy")
yi, xi = [1, 1, 0, 0, 1, 0, 1, 1], [0, 0, 0, 1, 1, 1, 2, 2]
R("information gain of splitting y = [1, 1, 0, 0, 1, 0, 1, 1] on the feature x = [0, 0, 0, 1, 1, 1, 2, 2]",
  "ml_information_gain", "information_gain", {"y": yi, "x": xi}, info_gain(yi, xi)["information_gain"])
R("gain ratio when the feature values are [0, 0, 0, 1, 1, 1, 2, 2] and the class labels are [1, 1, 0, 0, 1, 0, 1, 1]",
  "ml_information_gain", "gain_ratio", {"y": yi, "x": xi}, info_gain(yi, xi)["gain_ratio"])
R("split information of the feature x = [0, 0, 0, 1, 1, 1, 2, 2] for labels y = [1, 1, 0, 0, 1, 0, 1, 1]",
  "ml_information_gain", "split_info", {"y": yi, "x": xi}, info_gain(yi, xi)["split_info"])

# ---- two questions in one; a title naming another result --------------------------------------
X("What is the sigmoid of -1.5, and what is its log-sigmoid?", "ml_sigmoid")
X("What's the sigmoid of 0.7? What's its derivative?", "ml_sigmoid")
X("What is the precision for TP = 20, FP = 5, FN = 10, TN = 65, and what is the recall?", "ml_binary_metrics_from_counts")
X("Compute the MSE for y_true = [1.5, 3, 4.5, 8] and y_pred = [1, 3.5, 5, 6]. What is the MAE as well?",
  "ml_regression_metrics")
X("What is the entropy of p = [0.5, 0.25, 0.25] in bits, and what is the perplexity?", "ml_entropy")
X("What is the ROC AUC for y_true = [1, 0, 1, 0, 0, 1] and scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]? Also, what is the Gini?",
  "ml_roc_auc")
X("What is the F1 for TP = 8, FP = 2, FN = 4, TN = 6, and how many samples are there?", "ml_binary_metrics_from_counts")
R("Precision: TP = 12, FP = 3, FN = 4, TN = 20. What is the recall?", "ml_binary_metrics_from_counts", "recall",
  {"TP": 12, "FP": 3, "FN": 4, "TN": 20}, 12 / 16)
R("Log-sum-exp: what are the softmax probabilities of z = [0, 1, 2]?", "ml_softmax", "probabilities", {"z": [0, 1, 2]},
  fl(softmax([0, 1, 2])))
R("Sigmoid derivative: what is the sigmoid of 1.2?", "ml_sigmoid", "sigmoid", {"z": 1.2}, sig(1.2))
R("Inertia: what are the final centroids of k-means on X = [[1, 1], [2, 1], [8, 9], [9, 8]] from C = [[1, 1], [9, 8]]?",
  "ml_kmeans", "centroids", {"X": [[1, 1], [2, 1], [8, 9], [9, 8]], "C": [[1, 1], [9, 8]]},
  kmeans([[1, 1], [2, 1], [8, 9], [9, 8]], [[1, 1], [9, 8]])["centroids"])
X("What are the softmax probabilities of z = [1, 2, 4], and which is the largest?", "ml_softmax")
X("What is the learning rate of the step schedule with lr0 = 0.1, step_size = 10, gamma = 0.5 at epoch 25, and how many decays?",
  "ml_step_lr_schedule")
R("What is the ROC AUC (the c-statistic) for y_true = [1, 0, 1, 0, 0, 1] and scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?",
  "ml_roc_auc", "auc", {"y_true": ya, "scores": sa}, M.roc_auc_score(ya, sa))
R("Sigmoid: z = 1.2. What is the derivative?", "ml_sigmoid", "derivative", {"z": 1.2}, sig(1.2) * (1 - sig(1.2)))
R("Log-softmax of z = [0, 1, 2]. What are the log-probabilities?", "ml_log_softmax", "log_probabilities",
  {"z": [0, 1, 2]}, fl(np.array([0, 1, 2]) - lse([0, 1, 2])))
R("Focal loss: y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25. What is the loss?", "ml_focal_loss", "loss",
  {"y": [1, 0, 1], "z": [2, -1, -0.5], "gamma": 2, "alpha": 0.25}, focal([1, 0, 1], [2, -1, -0.5], 2, 0.25)["loss"])
R("What is the sigmoid of 2, i.e. the logistic function at z = 2?", "ml_sigmoid", "sigmoid", {"z": 2}, sig(2))
R("Binary metrics: TP = 12, FP = 3, FN = 4, TN = 20. What is the specificity?", "ml_binary_metrics_from_counts",
  "specificity", {"TP": 12, "FP": 3, "FN": 4, "TN": 20}, counts(12, 3, 4, 20)["specificity"])

# ---- a capability named with a sibling's setting ---------------------------------------------------
ADAM = "w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8"
X("Adam update with weight decay 0.05: " + ADAM, "ml_adam_step")
X("One Adam step (wd = 0.05) on " + ADAM, "ml_adam_step")
X("new weights after Adam with L2 decay of 0.05, " + ADAM, "ml_adam_step")
R("Adam update: " + ADAM, "ml_adam_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999,
   "eps": 1e-8}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
R("AdamW with weight decay 0.05: " + ADAM, "ml_adamw_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999,
   "eps": 1e-8, "weight_decay": 0.05}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8, 0.05)["w_new"])
R("What is the updated second moment after one Adam step with " + ADAM + "?", "ml_adam_step", "v_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999,
   "eps": 1e-8}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["v_new"])
R("Adam, learning rate 0.01, beta1 0.9, beta2 0.999, epsilon 1e-8, step 1: w = [0.5, -1], grad = [0.2, -0.4], "
  "m = [0, 0], v = [0, 0]. New first moment?", "ml_adam_step", "m_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999,
   "eps": 1e-8}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["m_new"])
SGD = "w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, weight_decay = 0"
R("SGD with Nesterov momentum, one step: " + SGD, "ml_sgd_momentum_step", "w_new",
  {"w": [1, 2], "grad": [0.5, -0.5], "buf": [0.1, 0], "lr": 0.1, "momentum": 0.9, "nesterov": "yes", "weight_decay": 0},
  sgdm([1, 2], [0.5, -0.5], [0.1, 0], 0.1, 0.9, True, 0)["w_new"])
R("heavy-ball momentum step (nesterov = no): " + SGD + ". What is the new momentum buffer?", "ml_sgd_momentum_step",
  "buf_new", {"w": [1, 2], "grad": [0.5, -0.5], "buf": [0.1, 0], "lr": 0.1, "momentum": 0.9, "nesterov": "no",
              "weight_decay": 0}, sgdm([1, 2], [0.5, -0.5], [0.1, 0], 0.1, 0.9, False, 0)["buf_new"])
X("heavy ball SGD with nesterov = yes: " + SGD, "ml_sgd_momentum_step")
X("SGD momentum step with beta2 = 0.999: " + SGD + ", nesterov = no", "ml_sgd_momentum_step")
X("gradient descent step for linear regression with momentum 0.9: X = [[1], [2], [3]], y = [2, 4, 6], w = [0], b = 0, lr = 0.1",
  "ml_gradient_descent_step_linear")
X("kNN classification with distance weights: X = [[1, 1], [2, 2], [6, 6], [7, 7]], y = [0, 0, 1, 1], x = [3, 3], k = 3, "
  "metric = euclidean", "ml_knn_classify")
X("Gaussian naive Bayes with smoothing 1: X = [[1], [2], [3], [7], [8], [9]], y = [0, 0, 0, 1, 1, 1], x = [4]",
  "ml_gaussian_naive_bayes")
X("log-softmax with temperature 2 of z = [1, 2, 3]", "ml_log_softmax")
X("binary log loss with label smoothing 0.1: y_true = [1, 0, 1], p = [0.8, 0.3, 0.6]", "ml_log_loss_binary")
X("hinge loss with margin 2 for y_true = [1, -1, 1, -1, 1] and scores = [0.4, -1.5, 2, 0.2, -0.3]", "ml_hinge_loss")
X("silhouette score with the manhattan metric: X = [[1, 1], [1, 2], [5, 5], [6, 5]], labels = [0, 0, 1, 1]",
  "ml_silhouette_score")
X("BCE with logits and pos_weight 3: y = [1, 0, 1], z = [0.5, -0.2, 1.5]", "ml_bce_with_logits")
X("F1 score with beta 2 for TP = 40, FP = 10, FN = 5, TN = 45", "ml_binary_metrics_from_counts")
X("step LR schedule with 5 warm-up epochs: lr0 = 0.1, step_size = 10, gamma = 0.5, epoch = 12", "ml_step_lr_schedule")
X("conv output size with groups = 2: n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1", "ml_conv_output_size")
X("ridge regression without intercept, alpha = 1: X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5]", "ml_ridge_regression")
X("What are the sample standard deviations (ddof = 1) of X = [[1, 10], [2, 20], [3, 30], [4, 60]]?", "ml_standard_scaler")
zt = [1, 2, 4]
R("softmax of z = [1, 2, 4] at temperature 2: the probabilities", "ml_softmax_temperature", "probabilities",
  {"z": zt, "T": 2}, fl(softmax(np.array(zt) / 2)))
R("entropy of the tempered softmax, logits [1, 2, 4], T = 0.5", "ml_softmax_temperature", "entropy", {"z": zt, "T": 0.5},
  sp_entropy(softmax(np.array(zt) / 0.5)))
R("cross-entropy from logits z = [2, 1, 0.1] with true class 0 and label smoothing 0.1", "ml_label_smoothing_cross_entropy",
  "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
R("cross-entropy loss of logits [2, 1, 0.1] when the target class is 1", "ml_cross_entropy_logits", "loss",
  {"z": [2, 1, 0.1], "y": 1}, ce_logits([2, 1, 0.1], 1)["loss"])
R("the probability of the true class under cross-entropy from logits z = [0.5, 2.5, -1], target = 1",
  "ml_cross_entropy_logits", "probability", {"z": [0.5, 2.5, -1], "y": 1}, ce_logits([0.5, 2.5, -1], 1)["probability"])

# ---- a choice word used as an adjective of a result ----------------------------------------------
XH = [[0], [2.5], [3], [9], [11]]
X("the single merge heights for X = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering")
X("What is the ward final merge height of X = [[0], [2.5], [3], [9], [11]]?", "ml_hierarchical_clustering")
X("complete dendrogram heights of the points [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering")
R("merge heights of average-linkage clustering on X = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering", "heights",
  {"X": XH, "method": "average"}, hier(XH, "average")["heights"])
R("final merge height with complete linkage for the points [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering",
  "final_height", {"X": XH, "method": "complete"}, hier(XH, "complete")["final_height"])
R("agglomerative clustering, linkage = single, data [[0], [2.5], [3], [9], [11]]: the height of the final merge",
  "ml_hierarchical_clustering", "final_height", {"X": XH, "method": "single"}, hier(XH, "single")["final_height"])
X("What is the euclidean prediction of kNN regression for X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], k = 2, "
  "weights = uniform?", "ml_knn_regress")
X("the distance prediction of kNN regression with X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], k = 2, "
  "metric = euclidean", "ml_knn_regress")
R("kNN regression with inverse-distance weights, manhattan metric, k = 2: X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2]",
  "ml_knn_regress", "prediction", {"X": [[1], [2], [3], [6]], "y": [1, 2, 3, 6], "x": [2.2], "k": 2, "metric": "manhattan",
                                   "weights": "distance"},
  knn([[1], [2], [3], [6]], [1, 2, 3, 6], [2.2], 2, "manhattan", "distance", True)["prediction"])
R("micro-averaged F1 for y_true = [0, 0, 1, 1, 1, 2, 2, 2] and y_pred = [0, 1, 1, 1, 2, 2, 2, 0]",
  "ml_precision_recall_f1_averaged", "f1", {"y_true": yc2, "y_pred": pc2, "average": "micro"},
  M.f1_score(yc2, pc2, average="micro"))
REL = [3, 2, 0, 3, 1, 2]
R("NDCG@4 with exponential gain for the relevance grades [3, 2, 0, 3, 1, 2]", "ml_ndcg_at_k", "ndcg",
  {"rel": REL, "k": 4, "gain": "exponential"}, ndcg(REL, 4, "exponential")["ndcg"])
R("What is the ideal DCG at 3 for rel = [3, 2, 0, 3, 1, 2] with linear gain?", "ml_ndcg_at_k", "idcg",
  {"rel": REL, "k": 3, "gain": "linear"}, ndcg(REL, 3, "linear")["idcg"])
X("the exponential NDCG of rel = [3, 2, 0, 3, 1, 2]", "ml_ndcg_at_k")
X("What is the linear DCG for rel = [3, 2, 0, 3, 1, 2] and k = 4?", "ml_ndcg_at_k")
X("the macro kappa for y1 = [0, 1, 1, 0, 2, 2, 1] and y2 = [0, 1, 0, 0, 2, 1, 1]", "ml_cohen_kappa")
W1, B1, W2, B2 = [[0.5, -0.25], [0.1, 0.3]], [0.1, -0.2], [[1, -1]], [0.05]
R("the sigmoid output of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], "
  "activation = relu, W2 = [[1, -1]], b2 = [0.05]", "ml_dense_forward_pass", "output",
  {"x": [1, 2], "W1": W1, "b1": B1, "activation": "relu", "W2": W2, "b2": B2, "output": "sigmoid"},
  dense_fwd([1, 2], W1, B1, "relu", W2, B2, "sigmoid")["output"])

# ---- head nouns that name no result ---------------------------------------------------------------
X("What is the new state of SGD with momentum for " + SGD + ", nesterov = no?", "ml_sgd_momentum_step")
X("What is the optimizer state after one AdamW step with " + ADAM + ", weight_decay = 0.01?", "ml_adamw_step")
X("What is the point of the kNN classification for X = [[1, 1], [2, 2], [6, 6], [7, 7]], y = [0, 0, 1, 1], x = [3, 3], "
  "k = 3, metric = euclidean?", "ml_knn_classify")
X("What is the document of the multinomial naive Bayes with X = [[2, 1, 0], [1, 2, 0], [0, 1, 3], [0, 0, 2]], "
  "y = [0, 0, 1, 1], x = [1, 0, 2], alpha = 1?", "ml_multinomial_naive_bayes")
X("What is the node of the regression tree split for X = [[1], [2], [3], [10], [11]], y = [1, 1.2, 0.8, 5, 5.4]?",
  "ml_decision_stump_regression")
X("What is the data of the min-max scaler for X = [[1, 10], [2, 20], [4, 40]]?", "ml_minmax_scaler")
X("What are the points of the ROC curve for y_true = [1, 0, 1, 0], scores = [0.9, 0.8, 0.4, 0.1]?", "ml_roc_curve")
X("What is the cluster of the k-means step for X = [[1, 1], [2, 1], [8, 9], [9, 8]], C = [[1, 1], [9, 8]]?", "ml_kmeans_step")
X("What is the window of max pooling X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, stride = 2?",
  "ml_pooling")
X("What is the state of the Gini split for y = [0, 1, 1, 0, 1], g = [0, 0, 1, 1, 1]?", "ml_gini_split")
R("What is the predicted value of kNN regression for X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], k = 2, "
  "metric = euclidean, weights = uniform?", "ml_knn_regress", "prediction",
  {"X": [[1], [2], [3], [6]], "y": [1, 2, 3, 6], "x": [2.5], "k": 2, "metric": "euclidean", "weights": "uniform"},
  knn([[1], [2], [3], [6]], [1, 2, 3, 6], [2.5], 2, "euclidean", "uniform", True)["prediction"])
R("What is the split point of the regression stump for X = [[1], [2], [3], [10], [11]], y = [1, 1.2, 0.8, 5, 5.4]?",
  "ml_decision_stump_regression", "threshold", {"X": [[1], [2], [3], [10], [11]], "y": [1, 1.2, 0.8, 5, 5.4]},
  stump_reg([[1], [2], [3], [10], [11]], [1, 1.2, 0.8, 5, 5.4])["threshold"])
R("What is the distribution of the softmax of z = [1, 2, 4]?", "ml_softmax", "probabilities", {"z": zt}, fl(softmax(zt)))
R("What are the false positive rates of the ROC curve for y_true = [1, 0, 1, 0], scores = [0.9, 0.8, 0.4, 0.1]?",
  "ml_roc_curve", "fpr", {"y_true": [1, 0, 1, 0], "scores": [0.9, 0.8, 0.4, 0.1]}, [0, 0, 0.5, 0.5, 1])

# ---- values given by meaning words before or after -----------------------------------------------
R("precision with 40 true positives, 10 false positives, 5 false negatives and 45 true negatives",
  "ml_binary_metrics_from_counts", "precision", {"TP": 40, "FP": 10, "FN": 5, "TN": 45}, 0.8)
R("specificity: 120 true negatives, 30 false positives, 25 true positives, 5 false negatives", "ml_binary_metrics_from_counts",
  "specificity", {"TP": 25, "FP": 30, "FN": 5, "TN": 120}, 0.8)
R("false positive rate with true negatives 120, false positives 30, true positives 25 and false negatives 5",
  "ml_binary_metrics_from_counts", "fpr", {"TP": 25, "FP": 30, "FN": 5, "TN": 120}, 0.2)
R("Matthews correlation for 25 true positives, 30 false positives, 5 false negatives, 120 true negatives",
  "ml_matthews_correlation", "mcc", {"TP": 25, "FP": 30, "FN": 5, "TN": 120}, mcc(25, 30, 5, 120))
R("F-beta with beta 0.5 for 30 true positives, 10 false positives and 20 false negatives", "ml_fbeta_score", "fbeta",
  {"TP": 30, "FP": 10, "FN": 20, "beta": 0.5}, fbeta(30, 10, 20, 0.5)["fbeta"])
R("F2 score: 30 TP, 10 FP, 20 FN", "ml_fbeta_score", "fbeta", {"TP": 30, "FP": 10, "FN": 20, "beta": 2},
  fbeta(30, 10, 20, 2)["fbeta"])
X("precision with 50 positives, FP = 20, FN = 5, TN = 100", "ml_binary_metrics_from_counts")
X("precision with 40 true positives out of 60 predicted positives, FN = 5, TN = 45", "ml_binary_metrics_from_counts")
X("What is the F-beta score for TP = 40, FP = 10, FN = 5 and precision weight 2?", "ml_fbeta_score")
R("F-beta score for TP = 40, FP = 10, FN = 5, with recall weighted twice as much as precision", "ml_fbeta_score", "fbeta",
  {"TP": 40, "FP": 10, "FN": 5, "beta": 2}, fbeta(40, 10, 5, 2)["fbeta"])
R("F-beta score for TP = 40, FP = 10, FN = 5, with precision weighted twice as much as recall", "ml_fbeta_score", "fbeta",
  {"TP": 40, "FP": 10, "FN": 5, "beta": 0.5}, fbeta(40, 10, 5, 0.5)["fbeta"])
R("parameters of a 3x3 convolution with 16 input channels and 32 output channels, groups 1, with bias",
  "ml_conv_parameter_count", "total", {"in_channels": 16, "out_channels": 32, "kernel_h": 3, "kernel_w": 3, "groups": 1,
                                       "bias": "yes"}, conv_params(16, 32, 3, 3, 1, True)["total"])
R("conv layer weights without the biases: c_in = 64, c_out = 128, kh = 1, kw = 1, groups = 1, use_bias = no",
  "ml_conv_parameter_count", "weights", {"in_channels": 64, "out_channels": 128, "kernel_h": 1, "kernel_w": 1, "groups": 1,
                                         "bias": "no"}, conv_params(64, 128, 1, 1, 1, False)["weights"])
R("depthwise conv parameter count: 32 input channels, 32 output channels, kernel 3 by 3, 32 groups, bias = yes",
  "ml_conv_parameter_count", "total", {"in_channels": 32, "out_channels": 32, "kernel_h": 3, "kernel_w": 3, "groups": 32,
                                       "bias": "yes"}, conv_params(32, 32, 3, 3, 32, True)["total"])
R("How many weights does a conv layer with in_channels = 3, out_channels = 16, kernel_h = 5, kernel_w = 5, groups = 1, "
  "bias = yes have, biases included?", "ml_conv_parameter_count", "total",
  {"in_channels": 3, "out_channels": 16, "kernel_h": 5, "kernel_w": 5, "groups": 1, "bias": "yes"},
  conv_params(3, 16, 5, 5, 1, True)["total"])
R("LSTM parameter count: input size 32, hidden size 64, 2 layers, bidirectional", "ml_rnn_parameter_count", "total",
  {"cell": "lstm", "input_size": 32, "hidden_size": 64, "num_layers": 2, "bidirectional": "yes"},
  rnn_params("lstm", 32, 64, 2, True)["total"])
R("How many parameters does a single-layer GRU with 10 input features and 20 hidden units have, not bidirectional?",
  "ml_rnn_parameter_count", "total", {"cell": "gru", "input_size": 10, "hidden_size": 20, "num_layers": 1,
                                      "bidirectional": "no"}, rnn_params("gru", 10, 20, 1, False)["total"])
R("simple RNN with n_layers = 3, input_size = 8, hidden_size = 16, bidirectional = false: parameters per layer",
  "ml_rnn_parameter_count", "per_layer", {"cell": "rnn", "input_size": 8, "hidden_size": 16, "num_layers": 3,
                                          "bidirectional": "no"}, rnn_params("rnn", 8, 16, 3, False)["per_layer"])
R("transformer encoder with model dimension 256, 4 heads, feed-forward size 1024 and 2 layers: total parameters",
  "ml_transformer_parameter_count", "total", {"d_model": 256, "n_heads": 4, "d_ff": 1024, "n_layers": 2},
  transformer(256, 4, 1024, 2)["total"])
R("feed-forward parameters of one encoder layer, d_model = 512, num_heads = 8, dim_feedforward = 2048, num_layers = 6",
  "ml_transformer_parameter_count", "feed_forward", {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6},
  transformer(512, 8, 2048, 6)["feed_forward"])
R("dense network parameters for layer sizes [784, 256, 64, 10] with biases", "ml_dense_parameter_count", "total",
  {"sizes": [784, 256, 64, 10], "bias": "yes"}, dense_params([784, 256, 64, 10], True)["total"])
R("parameters per layer of an MLP [20, 8, 1], no bias", "ml_dense_parameter_count", "per_layer",
  {"sizes": [20, 8, 1], "bias": "no"}, dense_params([20, 8, 1], False)["per_layer"])
R("step decay: initial learning rate 0.01, decayed by a factor 0.5 every 10 epochs; the learning rate at epoch 25",
  "ml_step_lr_schedule", "lr", {"lr0": 0.01, "step_size": 10, "gamma": 0.5, "epoch": 25}, 0.01 * 0.5 ** 2)
R("how many decays has StepLR made by epoch 95 with step_size = 30, gamma = 0.1, lr0 = 0.1?", "ml_step_lr_schedule",
  "decays", {"lr0": 0.1, "step_size": 30, "gamma": 0.1, "epoch": 95}, 3)
R("cosine annealing from 0.1 down to 0.001 over 50 epochs: the learning rate at epoch 10", "ml_cosine_lr_schedule", "lr",
  {"lr_max": 0.1, "eta_min": 0.001, "T_max": 50, "epoch": 10},
  0.001 + (0.1 - 0.001) * (1 + math.cos(math.pi * 10 / 50)) / 2)
R("warmup cosine schedule: peak lr 3e-4, start factor 0.01, 100 warm-up steps, 1000 total steps, eta_min 0, lr at step 50",
  "ml_warmup_cosine_lr_schedule", "lr", {"lr_max": 3e-4, "start_factor": 0.01, "warmup": 100, "total": 1000, "eta_min": 0,
                                         "step": 50}, warmup_cos(3e-4, 0.01, 100, 1000, 0, 50))
R("learning rate at step 550 of linear warmup then cosine decay: lr_max = 0.001, start_factor = 0.1, warmup_steps = 100, "
  "total_steps = 1000, eta_min = 1e-5", "ml_warmup_cosine_lr_schedule", "lr",
  {"lr_max": 0.001, "start_factor": 0.1, "warmup": 100, "total": 1000, "eta_min": 1e-5, "step": 550},
  warmup_cos(0.001, 0.1, 100, 1000, 1e-5, 550))
R("test set size for 250 samples with a 30% test split", "ml_train_test_split_sizes", "n_test", {"n": 250, "test_size": 0.3},
  75)
R("How many training samples for n = 1e3 and test_size = 15%?", "ml_train_test_split_sizes", "n_train",
  {"n": 1000, "test_size": 0.15}, 850)
R("5-fold split of 52 samples: the test fold sizes", "ml_kfold_sizes", "test_sizes", {"n": 52, "k": 5},
  kfold_sizes(52, 5)["test_sizes"])
R("training set sizes when 23 samples are split into 4 folds", "ml_kfold_sizes", "train_sizes", {"n": 23, "k": 4},
  kfold_sizes(23, 4)["train_sizes"])
R("effective kernel size of a 5x5 kernel with dilation 3, input 64, stride 2, padding 2", "ml_conv_output_size",
  "effective_kernel", {"n": 64, "kernel": 5, "stride": 2, "padding": 2, "dilation": 3}, 13)

# ---- 'if' and 'when' clauses -----------------------------------------------------------------------
R("what's the recall if TP 50, FP 20, FN 10, TN 120", "ml_binary_metrics_from_counts", "recall",
  {"TP": 50, "FP": 20, "FN": 10, "TN": 120}, 50 / 60)
R("What is the MCC when TP is 50, FP is 20, FN is 10 and TN is 120?", "ml_matthews_correlation", "mcc",
  {"TP": 50, "FP": 20, "FN": 10, "TN": 120}, mcc(50, 20, 10, 120))
R("What is the receptive field if the kernels are [3, 3, 3], the strides [2, 2, 1] and the dilations [1, 1, 2]?",
  "ml_receptive_field", "receptive_field", {"kernels": [3, 3, 3], "strides": [2, 2, 1], "dilations": [1, 1, 2]},
  receptive([3, 3, 3], [2, 2, 1], [1, 1, 2])["receptive_field"])
R("What is the total stride when kernels = [7, 3, 3], strides = [2, 2, 2], dilations = [1, 1, 1]?", "ml_receptive_field",
  "jump", {"kernels": [7, 3, 3], "strides": [2, 2, 2], "dilations": [1, 1, 1]}, 8)
R("What is the output size when n = 28, the kernel is 5, stride 1, padding 0 and dilation 1?", "ml_conv_output_size",
  "output_size", {"n": 28, "kernel": 5, "stride": 1, "padding": 0, "dilation": 1}, 24)
R("conv output size if the input is 224 pixels, kernel = 7, stride = 2, padding = 3, dilation = 1", "ml_conv_output_size",
  "output_size", {"n": 224, "kernel": 7, "stride": 2, "padding": 3, "dilation": 1}, conv_out(224, 7, 2, 3, 1)["output_size"])
R("What is the sigmoid when z is -3?", "ml_sigmoid", "sigmoid", {"z": -3}, sig(-3))
R("What is the log-sigmoid if the logit is 0.25?", "ml_sigmoid", "log_sigmoid", {"z": 0.25}, math.log(sig(0.25)))
R("What is the margin width of a linear SVM if w = [3, 4], b = -2 and X = [[1, 1], [0, 0]]?", "ml_linear_svm_decision",
  "margin_width", {"w": [3, 4], "b": -2, "X": [[1, 1], [0, 0]]}, 0.4)
R("What are the decision values when w = [3, 4], b = -2 and the samples are [[1, 1], [0, 0], [-1, 2]]?",
  "ml_linear_svm_decision", "decision", {"w": [3, 4], "b": -2, "X": [[1, 1], [0, 0], [-1, 2]]}, [5, -2, 3])
R("What is the top-2 accuracy when y_true = [0, 1, 2, 2] and the scores are "
  "[[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]]?", "ml_top_k_accuracy", "top_k_accuracy",
  {"y_true": [0, 1, 2, 2], "S": [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], "k": 2}, 0.75)

# ---- units, percentages, scientific notation -------------------------------------------------------
R("entropy in bits of [0.5, 0.25, 0.125, 0.125]", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.125, 0.125], "unit": "bits"},
  1.75)
R("Shannon entropy of the distribution (0.7, 0.2, 0.1) in nats", "ml_entropy", "entropy", {"p": [0.7, 0.2, 0.1], "unit": "nats"},
  ent([0.7, 0.2, 0.1], "nats")["entropy"])
R("perplexity of p = [0.25, 0.25, 0.25, 0.25], unit bits", "ml_entropy", "perplexity",
  {"p": [0.25, 0.25, 0.25, 0.25], "unit": "bits"}, 4)
R("normalised entropy of probs = [0.6, 0.3, 0.1] measured in bans", "ml_entropy", "normalized_entropy",
  {"p": [0.6, 0.3, 0.1], "unit": "bans"}, ent([0.6, 0.3, 0.1], "bans")["normalized_entropy"])
R("MAPE as a percentage: y_true = [50, 80, 20], y_pred = [55, 72, 21]", "ml_mape", "mape_percent",
  {"y_true": [50, 80, 20], "y_pred": [55, 72, 21]}, mape([50, 80, 20], [55, 72, 21])["mape_percent"])
R("sigmoid of -2.5e0", "ml_sigmoid", "sigmoid", {"z": -2.5}, sig(-2.5))
R("batch norm output with epsilon = 1e-5, scale = [1, 2], shift = [0, 0.5], data = [[1, 2], [3, 6], [5, 10]]",
  "ml_batch_norm_forward", "output", {"X": [[1, 2], [3, 6], [5, 10]], "gamma": [1, 2], "beta": [0, 0.5], "eps": 1e-5},
  bn([[1, 2], [3, 6], [5, 10]], [1, 2], [0, 0.5], 1e-5)["output"])
R("batch variance of X = [[1, 2], [3, 6], [5, 10]] for batch normalisation with gamma [1, 1], beta [0, 0], eps 0",
  "ml_batch_norm_forward", "batch_var", {"X": [[1, 2], [3, 6], [5, 10]], "gamma": [1, 1], "beta": [0, 0], "eps": 0},
  bn([[1, 2], [3, 6], [5, 10]], [1, 1], [0, 0], 0)["batch_var"])
R("train/test split with n_samples = 1,000 and a test fraction of 0.25: how many test samples?", "ml_train_test_split_sizes",
  "n_test", {"n": 1000, "test_size": 0.25}, 250)
R("KL divergence in bits: p = [25%, 75%], q = [50%, 50%]", "ml_kl_divergence_discrete", "kl_pq",
  {"p": [0.25, 0.75], "q": [0.5, 0.5], "unit": "bits"}, kl([0.25, 0.75], [0.5, 0.5], "bits")["kl_pq"])
R("RBF kernel with gamma 5e-1: mean off-diagonal entry for the points [[0, 0], [1, 1], [2, 0]]", "ml_rbf_kernel_matrix",
  "mean_offdiagonal", {"X": [[0, 0], [1, 1], [2, 0]], "gamma": 0.5}, rbf([[0, 0], [1, 1], [2, 0]], 0.5)["mean_offdiagonal"])

# ---- values named by other spellings ---------------------------------------------------------------
R("kNN classifier with n_neighbors = 3 and the manhattan metric: x_train = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], "
  "y_train = [0, 0, 1, 1, 0], x_query = [3, 3]", "ml_knn_classify", "prediction",
  {"X": [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], "y": [0, 0, 1, 1, 0], "x": [3, 3], "k": 3, "metric": "manhattan"},
  knn([[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], [0, 0, 1, 1, 0], [3, 3], 3, "manhattan")["prediction"])
R("knn classify x = [2, 2] given X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], k = 3, euclidean: the votes",
  "ml_knn_classify", "votes", {"X": [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], "y": [0, 0, 1, 1, 1], "x": [2, 2], "k": 3,
                               "metric": "euclidean"},
  knn([[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], [0, 0, 1, 1, 1], [2, 2], 3, "euclidean")["votes"])
R("Gaussian NB prediction for x_query = [4] with x_train = [[1], [2], [3], [7], [8], [9]] and y_train = [0, 0, 0, 1, 1, 1]",
  "ml_gaussian_naive_bayes", "prediction", {"X": [[1], [2], [3], [7], [8], [9]], "y": [0, 0, 0, 1, 1, 1], "x": [4]}, 0)
XB, yB = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1]], [0, 0, 1, 1]
nbB = BernoulliNB(alpha=1).fit(XB, yB)
R("Bernoulli NB with smoothing 1: X = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1]], y = [0, 0, 1, 1], query = [1, 1, 0]. "
  "Posterior probabilities?", "ml_bernoulli_naive_bayes", "posteriors",
  {"X": XB, "y": yB, "x": [1, 1, 0], "alpha": 1}, fl(nbB.predict_proba([[1, 1, 0]])[0]))
XMn, yMn = [[2, 1, 0], [1, 2, 0], [0, 1, 3], [0, 0, 2]], [0, 0, 1, 1]
nbM = MultinomialNB(alpha=0.5).fit(XMn, yMn)
R("multinomial naive Bayes, Laplace smoothing alpha = 0.5, word counts x_train = [[2, 1, 0], [1, 2, 0], [0, 1, 3], [0, 0, 2]], "
  "y_train = [0, 0, 1, 1], x_test = [1, 0, 2]: which class?", "ml_multinomial_naive_bayes", "prediction",
  {"X": XMn, "y": yMn, "x": [1, 0, 2], "alpha": 0.5}, int(nbM.predict([[1, 0, 2]])[0]))
R("polynomial kernel with u = [1, 2], v = [0.5, -1], gamma = 2, coef0 = 3, d = 2", "ml_polynomial_kernel", "kernel",
  {"x": [1, 2], "z": [0.5, -1], "gamma": 2, "coef0": 3, "degree": 2}, (2 * (0.5 - 2) + 3) ** 2)
QA, KA, VA = [[1, 0], [0, 1]], [[1, 0], [1, 1]], [[1, 2], [3, 4]]
R("scaled dot-product attention with queries = [[1, 0], [0, 1]], keys = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], "
  "is_causal = yes: the attention weights", "ml_scaled_dot_product_attention", "weights",
  {"Q": QA, "K": KA, "V": VA, "causal": "yes"}, attention(QA, KA, VA, True)["weights"])
R("self-attention output sum, Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], no causal mask",
  "ml_scaled_dot_product_attention", "output_sum", {"Q": QA, "K": KA, "V": VA, "causal": "no"},
  attention(QA, KA, VA, False)["output_sum"])
R("multi-head attention with num_heads = 2: Q = [[1, 0, 0, 1]], K = [[1, 0, 1, 0], [0, 1, 0, 1]], "
  "V = [[1, 2, 3, 4], [4, 3, 2, 1]]. The concatenated output?", "ml_multihead_attention", "output",
  {"Q": [[1, 0, 0, 1]], "K": [[1, 0, 1, 0], [0, 1, 0, 1]], "V": [[1, 2, 3, 4], [4, 3, 2, 1]], "heads": 2},
  mha([[1, 0, 0, 1]], [[1, 0, 1, 0], [0, 1, 0, 1]], [[1, 2, 3, 4], [4, 3, 2, 1]], 2)["output"])
R("label smoothing cross-entropy with logits = [0.5, 1.5, -0.5, 0], target_class = 2, label_smoothing = 0.2",
  "ml_label_smoothing_cross_entropy", "loss", {"z": [0.5, 1.5, -0.5, 0], "y": 2, "epsilon": 0.2},
  ls_ce([0.5, 1.5, -0.5, 0], 2, 0.2)["loss"])
R("Lasso with lambda = 0.05: data = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8]. The intercept?",
  "ml_lasso_regression", "b", {"X": [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], "y": [1, 2.1, 2.9, 4.2, 4.8], "alpha": 0.05},
  float(Lasso(alpha=0.05, tol=1e-12, max_iter=100000).fit([[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]],
                                                          [1, 2.1, 2.9, 4.2, 4.8]).intercept_), 1e-6)
R("ridge regression slopes with lambda 2 for X = [[1], [2], [3], [4]] and y = [1, 2, 2.5, 4.5]", "ml_ridge_regression", "w",
  {"X": [[1], [2], [3], [4]], "y": [1, 2, 2.5, 4.5], "alpha": 2},
  fl(Ridge(alpha=2).fit([[1], [2], [3], [4]], [1, 2, 2.5, 4.5]).coef_), 1e-8)
R("training MSE of ridge (alpha = 0, i.e. least squares) on X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5]",
  "ml_ridge_regression", "train_mse", {"X": [[1], [2], [3], [4]], "y": [1, 2, 2.5, 4.5], "alpha": 0},
  linfit_mse([[1], [2], [3], [4]], [1, 2, 2.5, 4.5], [[1], [2], [3], [4]], [1, 2, 2.5, 4.5]), 1e-8)

# ---- more capabilities, each with a place where a value is easy to put wrongly ---------------------
R("backprop with mse loss and tanh hidden units: x = [1, 2], target t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], "
  "b1 = [0.1, -0.2], W2 = [[1, -1]], b2 = [0.05]. What is the loss?", "ml_backpropagation", "loss",
  {"x": [1, 2], "t": [0.5], "W1": W1, "b1": B1, "activation": "tanh", "W2": W2, "b2": B2, "loss": "mse"},
  (dense_fwd([1, 2], W1, B1, "tanh", W2, B2, "identity")["output"][0] - 0.5) ** 2)
X("backpropagation with x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, "
  "W2 = [[1, -1]], b2 = [0.05], loss = mse: what is the gradient?", "ml_backpropagation")
R("dense forward pass, relu hidden layer and sigmoid output: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], "
  "W2 = [[1, -1]], b2 = [0.05]. The hidden activations?", "ml_dense_forward_pass", "hidden",
  {"x": [1, 2], "W1": W1, "b1": B1, "activation": "relu", "W2": W2, "b2": B2, "output": "sigmoid"},
  dense_fwd([1, 2], W1, B1, "relu", W2, B2, "sigmoid")["hidden"])
R("class weights, balanced, for the labels y_train = [2, 0, 0, 1, 0, 0, 2, 0]", "ml_balanced_class_weights", "weights",
  {"y": [2, 0, 0, 1, 0, 0, 2, 0]}, [8 / (3 * 5), 8 / (3 * 1), 8 / (3 * 2)])
R("bias squared of the predictions P = [[1, 2], [3, 2.5], [2, 3.5]] of three models against the true f = [1.5, 2.5]",
  "ml_bias_variance_decomposition", "bias_squared", {"P": [[1, 2], [3, 2.5], [2, 3.5]], "f": [1.5, 2.5]},
  bias_var([[1, 2], [3, 2.5], [2, 3.5]], [1.5, 2.5])["bias_squared"])
R("variance term of the bias-variance decomposition, true values f = [0, 1] and predictions P = [[0.5, 1], [0, 2], [1, 0]]",
  "ml_bias_variance_decomposition", "variance", {"P": [[0.5, 1], [0, 2], [1, 0]], "f": [0, 1]},
  bias_var([[0.5, 1], [0, 2], [1, 0]], [0, 1])["variance"])
ybc, pbc = [1, 0, 1, 1, 0, 0, 1], [1, 1, 0, 1, 0, 0, 1]
R("How many false negatives for y_pred = [1, 1, 0, 1, 0, 0, 1] and y_true = [1, 0, 1, 1, 0, 0, 1]?",
  "ml_binary_confusion_matrix", "FN", {"y_true": ybc, "y_pred": pbc}, 1)
R("misclassification rate, the true labels then the predicted labels: [1, 0, 1, 1, 0, 0, 1], [1, 1, 0, 1, 0, 0, 1]",
  "ml_binary_confusion_matrix", "error_rate", {"y_true": ybc, "y_pred": pbc}, 2 / 7)
XC, LC = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]], [0, 0, 1, 1, 1, 1]
R("Calinski-Harabasz score for cluster labels [0, 0, 1, 1, 1, 1] on the points [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]]",
  "ml_calinski_harabasz_index", "calinski_harabasz", {"X": XC, "labels": LC}, M.calinski_harabasz_score(XC, LC))
R("Davies-Bouldin index when the labels are [0, 0, 1, 1, 1, 1] and X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]]",
  "ml_davies_bouldin_index", "davies_bouldin", {"X": XC, "labels": LC}, M.davies_bouldin_score(XC, LC))
R("silhouette coefficient, labels first: [0, 0, 1, 1, 1, 1], X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]]",
  "ml_silhouette_score", "silhouette", {"X": XC, "labels": LC}, M.silhouette_score(XC, LC))
R("support of each class in the classification report for y_pred = [0, 1, 1, 1, 2, 2, 2, 0], y_true = [0, 0, 1, 1, 1, 2, 2, 2]",
  "ml_classification_report", "support", {"y_true": yc2, "y_pred": pc2}, [2, 3, 3])
R("per-class recall: ground truth [0, 0, 1, 1, 1, 2, 2, 2], predictions [0, 1, 1, 1, 2, 2, 2, 0], from the classification report",
  "ml_classification_report", "recall", {"y_true": yc2, "y_pred": pc2}, fl(M.recall_score(yc2, pc2, average=None)))
IMG, KER = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], [[1, 0], [0, -1]]
R("feature map of the 2-D convolution, kernel [[1, 0], [0, -1]] over the image [[1, 2, 0], [0, 1, 3], [2, 1, 1]], "
  "stride 1, no padding", "ml_conv2d_forward", "output", {"image": IMG, "kernel": KER, "stride": 1, "padding": 0},
  conv2d(IMG, KER, 1, 0)["output"])
R("sum of the conv2d outputs with padding 1 and stride 2: img = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], filter = [[1, 0], [0, -1]]",
  "ml_conv2d_forward", "output_sum", {"image": IMG, "kernel": KER, "stride": 2, "padding": 1}, conv2d(IMG, KER, 2, 1)["output_sum"])
XS, yS = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], [0, 0, 1, 1, 0, 1]
R("best split threshold of a decision stump with the entropy criterion for X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], "
  "[12, 0]] and y = [0, 0, 1, 1, 0, 1]", "ml_decision_stump_classification", "threshold",
  {"X": XS, "y": yS, "criterion": "entropy"}, stump_class(XS, yS, "entropy")["threshold"])
R("tree split with criterion = gini, labels y = [0, 0, 1, 1, 0, 1], features X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], "
  "[12, 0]]: impurity decrease?", "ml_decision_stump_classification", "impurity_decrease",
  {"X": XS, "y": yS, "criterion": "gini"}, stump_class(XS, yS, "gini")["impurity_decrease"])
R("cosine similarity between u = [1, 2, 2] and v = [2, 0, 1]", "ml_distance_metrics", "cosine_similarity",
  {"x": [1, 2, 2], "z": [2, 0, 1]}, 4 / (3 * math.sqrt(5)))
R("Manhattan distance from [1, 2, 2] to [2, 0, 1]", "ml_distance_metrics", "manhattan", {"x": [1, 2, 2], "z": [2, 0, 1]}, 4)
R("Chebyshev distance of x and z: [1, 2, 2], [2, 0, 1]", "ml_distance_metrics", "chebyshev", {"x": [1, 2, 2], "z": [2, 0, 1]}, 2)
R("Gini impurity of a node with 9 samples of one class and 5 of the other: counts [9, 5]", "ml_impurity_from_counts", "gini",
  {"counts": [9, 5]}, 1 - (9 / 14) ** 2 - (5 / 14) ** 2)
R("misclassification error of the class counts [6, 3, 1]", "ml_impurity_from_counts", "misclassification",
  {"counts": [6, 3, 1]}, 0.4)
R("entropy in bits of a node whose class counts are [6, 3, 1]", "ml_impurity_from_counts", "entropy_bits",
  {"counts": [6, 3, 1]}, sp_entropy([0.6, 0.3, 0.1], base=2))
XK, yK = [[1], [2], [3], [4], [5], [6]], [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]
R("3-fold cross-validated MSE of linear regression on X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]",
  "ml_kfold_cv_linear_regression", "mean_mse", {"X": XK, "y": yK, "k": 3}, kfold_cv(XK, yK, 3)["mean_mse"], 1e-8)
R("fold MSEs of k-fold CV with n_splits = 2 for data [[1], [2], [3], [4], [5], [6]] and targets [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]",
  "ml_kfold_cv_linear_regression", "fold_mse", {"X": XK, "y": yK, "k": 2}, kfold_cv(XK, yK, 2)["fold_mse"], 1e-8)
R("PRESS statistic of leave-one-out linear regression, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]",
  "ml_loocv_linear_regression", "press", {"X": XK, "y": yK}, loocv(XK, yK)["press"], 1e-8)
R("LOOCV error for y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1] regressed on X = [[1], [2], [3], [4], [5], [6]]",
  "ml_loocv_linear_regression", "loocv_mse", {"X": XK, "y": yK}, loocv(XK, yK)["loocv_mse"], 1e-8)
PM = [[0.6, 0.3, 0.1], [0.2, 0.2, 0.6], [0.1, 0.7, 0.2]]
R("categorical cross-entropy for the true classes [0, 2, 1] and the predicted probabilities "
  "[[0.6, 0.3, 0.1], [0.2, 0.2, 0.6], [0.1, 0.7, 0.2]]", "ml_log_loss_multiclass", "log_loss",
  {"y_true": [0, 2, 1], "P": PM}, M.log_loss([0, 2, 1], PM))
R("multi-class log loss perplexity, probs first: [[0.6, 0.3, 0.1], [0.2, 0.2, 0.6], [0.1, 0.7, 0.2]], then y = [0, 2, 1]",
  "ml_log_loss_multiclass", "perplexity", {"y_true": [0, 2, 1], "P": PM}, math.exp(M.log_loss([0, 2, 1], PM)))
XL, yL = [[1, 2], [2, 1], [3, 3]], [0, 1, 1]
R("logistic regression gradient with respect to the bias, X = [[1, 2], [2, 1], [3, 3]], y = [0, 1, 1], w = [0.5, -0.25], "
  "b = 0.1, no regularisation (lam = 0)", "ml_logistic_loss_gradient", "grad_b",
  {"X": XL, "y": yL, "w": [0.5, -0.25], "b": 0.1, "lam": 0}, logit_grad(XL, yL, [0.5, -0.25], 0.1, 0)["grad_b"])
R("L2-regularised logistic loss with lambda 0.1 for w = [0.5, -0.25], b = 0.1, X = [[1, 2], [2, 1], [3, 3]], y = [0, 1, 1]",
  "ml_logistic_loss_gradient", "loss", {"X": XL, "y": yL, "w": [0.5, -0.25], "b": 0.1, "lam": 0.1},
  logit_grad(XL, yL, [0.5, -0.25], 0.1, 0.1)["loss"])
R("predicted probabilities of logistic regression with weights [0.8, -0.4], intercept -0.2 for the samples [[1, 2], [3, 1], [0, 0]]",
  "ml_logistic_regression_predict", "probabilities", {"w": [0.8, -0.4], "b": -0.2, "X": [[1, 2], [3, 1], [0, 0]]},
  logreg_pred([0.8, -0.4], -0.2, [[1, 2], [3, 1], [0, 0]])["probabilities"])
R("log-odds for X = [[1, 2], [3, 1]] when w = [0.8, -0.4] and b = -0.2", "ml_logistic_regression_predict", "logits",
  {"w": [0.8, -0.4], "b": -0.2, "X": [[1, 2], [3, 1]]}, logreg_pred([0.8, -0.4], -0.2, [[1, 2], [3, 1]])["logits"])
R("training accuracy of a logistic regression fitted with C = 1 on X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], "
  "y = [0, 0, 1, 0, 1, 0, 1, 1]", "ml_logistic_regression_fit", "train_accuracy",
  {"X": [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], "y": [0, 0, 1, 0, 1, 0, 1, 1], "C": 1},
  LogisticRegression(C=1, tol=1e-12).fit([[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], [0, 0, 1, 0, 1, 0, 1, 1]).score(
      [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], [0, 0, 1, 0, 1, 0, 1, 1]))
R("mean average precision for the relevance rows [[0, 1, 1, 0], [1, 0, 0, 1]]", "ml_mean_average_precision", "map",
  {"R": [[0, 1, 1, 0], [1, 0, 0, 1]]}, ((1 / 2 + 2 / 3) / 2 + (1 + 2 / 4) / 2) / 2)
R("MRR when the first relevant result is at rank 2 in [0, 1, 0] and rank 3 in [0, 0, 1]: R = [[0, 1, 0], [0, 0, 1]]",
  "ml_mean_reciprocal_rank", "mrr", {"R": [[0, 1, 0], [0, 0, 1]]}, (1 / 2 + 1 / 3) / 2)
R("gradient of the MSE with respect to w for X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2] and bias 0.5",
  "ml_mse_gradient", "grad_w", {"X": [[1, 2], [3, 4]], "y": [1, 2], "w": [0.1, 0.2], "b": 0.5},
  mse_grad([[1, 2], [3, 4]], [1, 2], [0.1, 0.2], 0.5)["grad_w"])
R("updated bias after one gradient-descent step, learning rate 0.05: X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0",
  "ml_gradient_descent_step_linear", "b_new", {"X": [[1], [2], [3]], "y": [2, 4, 6], "w": [0.5], "b": 0, "lr": 0.05},
  gd_step([[1], [2], [3]], [2, 4, 6], [0.5], 0, 0.05)["b_new"])
R("loss before the GD step: X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05", "ml_gradient_descent_step_linear",
  "loss_before", {"X": [[1], [2], [3]], "y": [2, 4, 6], "w": [0.5], "b": 0, "lr": 0.05},
  gd_step([[1], [2], [3]], [2, 4, 6], [0.5], 0, 0.05)["loss_before"])
ym3, pm3 = [2, 0, 1, 2, 1, 0], [2, 0, 2, 2, 1, 1]
R("confusion matrix, rows = true class: y_true = [2, 0, 1, 2, 1, 0], y_pred = [2, 0, 2, 2, 1, 1]",
  "ml_multiclass_confusion_matrix", "matrix", {"y_true": ym3, "y_pred": pm3},
  fl(M.confusion_matrix(ym3, pm3)))
R("number of correct predictions for predicted [2, 0, 2, 2, 1, 1] vs actual [2, 0, 1, 2, 1, 0] (three classes)",
  "ml_multiclass_confusion_matrix", "n_correct", {"y_true": ym3, "y_pred": pm3}, 4)
DM = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]
R("Weston-Watkins multi-class hinge loss with y_true = [0, 1, 2] and decision values D = "
  "[[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]", "ml_multiclass_hinge_loss", "weston_watkins",
  {"y_true": [0, 1, 2], "D": DM}, mc_hinge([0, 1, 2], DM)["weston_watkins"])
R("Crammer-Singer loss: scores = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]], true classes [0, 1, 2]",
  "ml_multiclass_hinge_loss", "crammer_singer", {"y_true": [0, 1, 2], "D": DM}, mc_hinge([0, 1, 2], DM)["crammer_singer"])
R("one-hot encode cat, dog, cat, bird: the category counts", "ml_one_hot_encoding", "counts",
  {"categories": "[cat, dog, cat, bird]"}, [1, 2, 1])
R("label codes of the categories [small, large, medium, small]", "ml_one_hot_encoding", "codes",
  {"categories": "[small, large, medium, small]"}, [2, 0, 1, 2])
XP = [[2, 0], [0, 1], [-2, 0], [0, -1]]
R("PCA eigenvalues of the data [[2, 0], [0, 1], [-2, 0], [0, -1]]", "ml_pca", "explained_variance", {"X": XP},
  pca(XP)["explained_variance"])
R("explained variance ratio of the principal components of X = [[2, 0], [0, 1], [-2, 0], [0, -1]]", "ml_pca",
  "explained_variance_ratio", {"X": XP}, pca(XP)["explained_variance_ratio"])
R("perceptron, one epoch with learning rate 0.5: X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0. "
  "How many mistakes?", "ml_perceptron_epoch", "n_updates",
  {"X": [[1, 1], [2, -1], [-1, 2]], "y": [1, 1, -1], "w": [0, 0], "b": 0, "lr": 0.5},
  perceptron([[1, 1], [2, -1], [-1, 2]], [1, 1, -1], [0, 0], 0, 0.5)["n_updates"])
R("weights after a perceptron epoch: y = [1, 1, -1], X = [[1, 1], [2, -1], [-1, 2]], initial weights [0, 0], initial bias 0, eta 0.5",
  "ml_perceptron_epoch", "w_new", {"X": [[1, 1], [2, -1], [-1, 2]], "y": [1, 1, -1], "w": [0, 0], "b": 0, "lr": 0.5},
  perceptron([[1, 1], [2, -1], [-1, 2]], [1, 1, -1], [0, 0], 0, 0.5)["w_new"])
RK = [1, 0, 1, 1, 0, 0, 1]
R("precision@3 of the ranking rel = [1, 0, 1, 1, 0, 0, 1] with 5 relevant items in all", "ml_precision_recall_at_k",
  "precision_at_k", {"rel": RK, "n_relevant": 5, "k": 3}, 2 / 3)
R("recall at 5 for relevance [1, 0, 1, 1, 0, 0, 1] when there are 6 relevant documents", "ml_precision_recall_at_k",
  "recall_at_k", {"rel": RK, "n_relevant": 6, "k": 5}, 3 / 6)
XR = [[1, 10], [2, 20], [3, 30], [4, 40], [100, 50]]
R("interquartile ranges for robust scaling of X = [[1, 10], [2, 20], [3, 30], [4, 40], [100, 50]]", "ml_robust_scaler", "iqr",
  {"X": XR}, scaled(XR, "robust")["iqr"])
R("column medians of [[1, 10], [2, 20], [3, 30], [4, 40], [100, 50]] (robust scaler)", "ml_robust_scaler", "medians",
  {"X": XR}, scaled(XR, "robust")["medians"])
R("z-scores of X = [[1, 10], [2, 20], [3, 30], [4, 60]]", "ml_standard_scaler", "scaled", {"X": [[1, 10], [2, 20], [3, 30], [4, 60]]},
  scaled([[1, 10], [2, 20], [3, 30], [4, 60]], "standard")["scaled"])
R("population standard deviations of the columns of [[1, 10], [2, 20], [3, 30], [4, 60]]", "ml_standard_scaler", "stds",
  {"X": [[1, 10], [2, 20], [3, 30], [4, 60]]}, scaled([[1, 10], [2, 20], [3, 30], [4, 60]], "standard")["stds"])
R("min-max scaled values of the data [[1, 10], [2, 20], [4, 40]]", "ml_minmax_scaler", "scaled",
  {"X": [[1, 10], [2, 20], [4, 40]]}, scaled([[1, 10], [2, 20], [4, 40]], "minmax")["scaled"])
yT, sT = [0, 1, 1, 0, 1, 0], [0.1, 0.9, 0.8, 0.35, 0.2, 0.6]
R("How many false positives at threshold 0.3 for y_true = [0, 1, 1, 0, 1, 0], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6]?",
  "ml_threshold_metrics", "FP", {"y_true": yT, "scores": sT, "threshold": 0.3}, 2)
R("recall at a decision threshold of 0.5 with scores [0.1, 0.9, 0.8, 0.35, 0.2, 0.6] and labels [0, 1, 1, 0, 1, 0]",
  "ml_threshold_metrics", "recall", {"y_true": yT, "scores": sT, "threshold": 0.5}, 2 / 3)
XKM, CKM = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]], [[1, 1], [9, 8]]
R("k-means from the initial centroids [[1, 1], [9, 8]] on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]: the inertia",
  "ml_kmeans", "inertia", {"X": XKM, "C": CKM}, kmeans(XKM, CKM)["inertia"])
R("kmeans on [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]] starting from centroids [[1, 1], [9, 8]]: final centroids", "ml_kmeans",
  "centroids", {"X": XKM, "C": CKM}, kmeans(XKM, CKM)["centroids"])
R("one k-means iteration, centers = [[1, 1], [9, 8]], points = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]: updated centroids?",
  "ml_kmeans_step", "new_centroids", {"X": XKM, "C": CKM}, kmeans_step(XKM, CKM)["new_centroids"])
XPL = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]]
R("max pooling [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]] size 2 stride 2", "ml_pooling", "max_pool",
  {"X": XPL, "size": 2, "stride": 2}, pool(XPL, 2, 2)["max_pool"])
R("average pooling with a 3x3 window and stride 1 on X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]]",
  "ml_pooling", "avg_pool", {"X": XPL, "size": 3, "stride": 1}, pool(XPL, 3, 1)["avg_pool"])
R("the gini gain of splitting y = [0, 1, 1, 0, 1, 1] into the groups g = [0, 0, 0, 1, 1, 1]", "ml_gini_split", "gini_decrease",
  {"y": [0, 1, 1, 0, 1, 1], "g": [0, 0, 0, 1, 1, 1]}, gini_imp([0, 1, 1, 0, 1, 1]) - gini_imp([0, 1, 1]))
R("BCE with logits: targets y = [0, 1, 1], logits z = [0.3, 1.2, -0.4]. What is the loss?", "ml_bce_with_logits", "loss",
  {"y": [0, 1, 1], "z": [0.3, 1.2, -0.4]}, bce_logits([0, 1, 1], [0.3, 1.2, -0.4])["loss"])
R("gradient of binary cross-entropy with logits z = [0.3, 1.2, -0.4] for the targets [0, 1, 1]", "ml_bce_with_logits",
  "gradient", {"y": [0, 1, 1], "z": [0.3, 1.2, -0.4]}, bce_logits([0, 1, 1], [0.3, 1.2, -0.4])["gradient"])

# ---- more joiners, role words and 'respectively' ----------------------------------------------------
R("MAPE where the true and predicted values are [50, 40, 25] and [45, 44, 30] respectively", "ml_mape", "mape",
  {"y_true": [50, 40, 25], "y_pred": [45, 44, 30]}, mape([50, 40, 25], [45, 44, 30])["mape"])
R("MAPE where the predicted and true values are [45, 44, 30] and [50, 40, 25] respectively", "ml_mape", "mape",
  {"y_true": [50, 40, 25], "y_pred": [45, 44, 30]}, mape([50, 40, 25], [45, 44, 30])["mape"])
R("MSE between the estimates [2, 4, 5.5] and the targets [3, 4, 7]", "ml_regression_metrics", "mse",
  {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["mse"])
R("R2: y_true vs y_pred = [3, 4, 7, 1] vs [2, 4, 5.5, 2]", "ml_regression_metrics", "r2",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["r2"])
R("[y_true, y_pred] = [[3, 4, 7, 1], [2, 4, 5.5, 2]]: the mean squared log error", "ml_mean_squared_log_error", "msle",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, msle([3, 4, 7, 1], [2, 4, 5.5, 2])["msle"])
R("Brier score, y_true followed by p, [1, 0, 1] then [0.6, 0.4, 0.9]", "ml_brier_score", "brier",
  {"y_true": [1, 0, 1], "p": [0.6, 0.4, 0.9]}, M.brier_score_loss([1, 0, 1], [0.6, 0.4, 0.9]))
R("median absolute error with y_true and then y_pred: [1, 2, 3, 10], [1, 3, 2, 4]", "ml_regression_metrics", "median_ae",
  {"y_true": [1, 2, 3, 10], "y_pred": [1, 3, 2, 4]}, reg([1, 2, 3, 10], [1, 3, 2, 4])["median_ae"])
R("quantile loss, alpha 0.75, (y_pred, y_true) = ([0, 2, 5], [1, 2, 3])", "ml_quantile_loss", "pinball",
  {"y_true": [1, 2, 3], "y_pred": [0, 2, 5], "alpha": 0.75}, pinball([1, 2, 3], [0, 2, 5], 0.75))
R("KL divergence in nats, p then q: [0.3, 0.7], [0.6, 0.4]", "ml_kl_divergence_discrete", "kl_pq",
  {"p": [0.3, 0.7], "q": [0.6, 0.4], "unit": "nats"}, kl([0.3, 0.7], [0.6, 0.4], "nats")["kl_pq"])
X("KL divergence in nats, q then p: [0.6, 0.4], [0.3, 0.7]", "ml_kl_divergence_discrete")
R("R2 of the fitted values [2, 4, 5.5, 2] for the observed values [3, 4, 7, 1]", "ml_regression_metrics", "r2",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["r2"])
R("explained variance: ground truth [3, 4, 7, 1]; model output [2, 4, 5.5, 2]", "ml_regression_metrics", "explained_variance",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["explained_variance"])
X("MSLE of [3, 4, 7, 1] and [2, 4, 5.5, 2], whichever is the truth", "ml_mean_squared_log_error")

# ---- more words that a reader may take for a value or a setting --------------------------------------
R("an 80/20 train-test split of 500 samples: how many test samples?", "ml_train_test_split_sizes", "n_test",
  {"n": 500, "test_size": 0.2}, 100)
R("k-fold sizes for ten samples and three folds: the test folds", "ml_kfold_sizes", "test_sizes", {"n": 10, "k": 3}, [4, 3, 3])
R("sigmoid of minus 2", "ml_sigmoid", "sigmoid", {"z": -2}, sig(-2))
R("sigmoid derivative at z = −1.5", "ml_sigmoid", "derivative", {"z": -1.5}, sig(-1.5) * (1 - sig(-1.5)))
R("cubic polynomial kernel of x = [1, 1] and z = [2, 0] with gamma 1 and coef0 0", "ml_polynomial_kernel", "kernel",
  {"x": [1, 1], "z": [2, 0], "gamma": 1, "coef0": 0, "degree": 3}, 8)
R("What is the cross-entropy loss when the true class is 2 and the logits are [1, 0, 3]?", "ml_cross_entropy_logits", "loss",
  {"z": [1, 0, 3], "y": 2}, ce_logits([1, 0, 3], 2)["loss"])
R("At epoch 65, what is the StepLR learning rate for lr0 = 0.1, step_size = 30, gamma = 0.1?", "ml_step_lr_schedule", "lr",
  {"lr0": 0.1, "step_size": 30, "gamma": 0.1, "epoch": 65}, 0.1 * 0.1 ** 2)
R("conv output size for a 224 px input, 3 px kernel, stride of 2 pixels, padding 1, dilation 1", "ml_conv_output_size",
  "output_size", {"n": 224, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, conv_out(224, 3, 2, 1, 1)["output_size"])
R("parameters of a unidirectional GRU, input_size = 16, hidden_size = 32, num_layers = 2", "ml_rnn_parameter_count", "total",
  {"cell": "gru", "input_size": 16, "hidden_size": 32, "num_layers": 2, "bidirectional": "no"},
  rnn_params("gru", 16, 32, 2, False)["total"])
R("parameter count of a biasless 3x3 conv from 8 to 16 channels, groups = 1", "ml_conv_parameter_count", "total",
  {"in_channels": 8, "out_channels": 16, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": "no"},
  conv_params(8, 16, 3, 3, 1, False)["total"])
R("causal self-attention output: Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]]",
  "ml_scaled_dot_product_attention", "output", {"Q": QA, "K": KA, "V": VA, "causal": "yes"},
  attention(QA, KA, VA, True)["output"])
R("softmax with temperature 1 of z = [1, 2]: the probabilities", "ml_softmax_temperature", "probabilities",
  {"z": [1, 2], "T": 1}, fl(softmax([1, 2])))
R("logloss for y_true = [1, 0, 1] and p = [0.9, 0.1, 0.8]", "ml_log_loss_binary", "log_loss",
  {"y_true": [1, 0, 1], "p": [0.9, 0.1, 0.8]}, logloss([1, 0, 1], [0.9, 0.1, 0.8])["log_loss"])
R("Cohen's kappa: y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = linear. What is kappa?",
  "ml_cohen_kappa", "kappa", {"y1": y1, "y2": y2, "weights": "linear"}, M.cohen_kappa_score(y1, y2, weights="linear"))
R("What is the result of the sigmoid of 0?", "ml_sigmoid", "sigmoid", {"z": 0}, 0.5)
R("What's the AUC, I mean the area under the ROC curve, for y_true = [1, 0, 1, 0, 0, 1] and scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?",
  "ml_roc_auc", "auc", {"y_true": ya, "scores": sa}, M.roc_auc_score(ya, sa))
R("Adam at step 2: w = [0.5, -1], grad = [0.2, -0.4], m = [0.02, -0.04], v = [4e-5, 1.6e-4], lr = 1E-2, beta1 = 0.9, "
  "beta2 = 0.999, eps = 1e-8. New parameters?", "ml_adam_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0.02, -0.04], "v": [4e-5, 1.6e-4], "t": 2, "lr": 0.01, "beta1": 0.9,
   "beta2": 0.999, "eps": 1e-8}, adam([0.5, -1], [0.2, -0.4], [0.02, -0.04], [4e-5, 1.6e-4], 2, 0.01, 0.9, 0.999, 1e-8)["w_new"])
X("NB prediction for X = [[1, 0], [0, 1], [1, 1], [0, 0]], y = [0, 1, 1, 0], x = [1, 0]")
X("MSE gradient with lr = 0.1: X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2], b = 0.5", "ml_mse_gradient")
X("perceptron epoch with momentum 0.5: X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5",
  "ml_perceptron_epoch")
X("cosine LR schedule with warmup = 10: lr_max = 0.1, eta_min = 0, T_max = 100, epoch = 50", "ml_cosine_lr_schedule")
X("NMI with beta = 1 for labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 0, 1, 1, 1], method = arithmetic",
  "ml_normalized_mutual_information")
X("NDCG at 3 with n_relevant = 4 for rel = [3, 2, 0, 3, 1, 2], gain = linear", "ml_ndcg_at_k")
X("focal loss with label smoothing 0.1: y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25", "ml_focal_loss")
R("ROC AUC: what is the Gini for y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_roc_auc", "gini",
  {"y_true": ya, "scores": sa}, 2 * M.roc_auc_score(ya, sa) - 1)
R("Cross-entropy: what is the KL divergence of p = [0.2, 0.8] and q = [0.5, 0.5] in bits?", "ml_kl_divergence_discrete",
  "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("Mean squared error: y_true = [3, 4, 7], y_pred = [2, 4, 5.5]. What is the RMSE?", "ml_regression_metrics", "rmse",
  {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["rmse"])
X("What is the Brier score for y_true = [1, 0] and p = [0.7, 0.2], and what does it mean?", "ml_brier_score")
X("What is the state of the Adam optimizer after one step with " + ADAM + "?", "ml_adam_step")
X("What is the point of the silhouette score for X = [[1, 1], [1, 2], [5, 5], [6, 5]] and labels = [0, 0, 1, 1]?",
  "ml_silhouette_score")
X("precision and recall for TP = 20, FP = 5, FN = 10, TN = 65", "ml_binary_metrics_from_counts")
X("What is the sigmoid of 1 and of 2?", "ml_sigmoid")
X("Softmax of z = [1, 2, 3] versus log-softmax: which is larger?", "ml_softmax")


# ---- probes of the second hour: output names by other words, inverse questions, arithmetic on a result -----
R("KL divergence of the uniform q = [0.5, 0.5] from the data distribution p = [0.2, 0.8] in nats", "ml_kl_divergence_discrete",
  "kl_qp", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("KL(P||Q) where P = [0.2, 0.8] and Q = [0.5, 0.5], in bits", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
X("cross-entropy H(q, p) for p = [0.2, 0.8], q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete")
R("KL divergence KL(q, p) for p = [0.2, 0.8] and q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("H(y | x) in bits for x = [0, 0, 1, 1, 2, 2] and y = [0, 1, 1, 1, 0, 0]", "ml_information_gain", "conditional_entropy",
  {"y": ym, "x": xm}, info_gain(ym, xm)["conditional_entropy"])
X("SGD with momentum 0.9 and dampening 0.1: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, nesterov = no, "
  "weight_decay = 0", "ml_sgd_momentum_step")
X("What is the F1 score for TP = 8, FP = 2, FN = 4, TN = 6 and what would it be with FP = 0?", "ml_binary_metrics_from_counts")
X("What is the sigmoid of 2 minus the sigmoid of 1?", "ml_sigmoid")
X("What is twice the sigmoid of 1?", "ml_sigmoid")
X("What is 1 minus the AUC for y_true = [1, 0, 1, 0, 0, 1] and scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_roc_auc")
X("What is the square of the Euclidean distance between x = [1, 2] and z = [4, 6]?", "ml_distance_metrics")
R("What is the log of the sigmoid of 2?", "ml_sigmoid", "log_sigmoid", {"z": 2}, math.log(sig(2)))
X("What is the derivative of the log-sigmoid at z = 1?", "ml_sigmoid")
X("What is the maximum of the softmax probabilities of z = [1, 2, 3]?", "ml_softmax")
X("What is the minimum learning rate of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 10?",
  "ml_cosine_lr_schedule")
X("What is the initial learning rate of a StepLR that gives 0.01 at epoch 25 with step_size = 10 and gamma = 0.5?",
  "ml_step_lr_schedule")
X("What test_size gives 50 test samples out of n = 200?", "ml_train_test_split_sizes")
X("What kernel size gives output size 30 for n = 32, stride = 1, padding = 0, dilation = 1?", "ml_conv_output_size")
X("How many parameters in total for two conv layers, 3 to 16 channels and 16 to 32 channels, both 3x3 with bias and groups 1?",
  "ml_conv_parameter_count")
X("Transformer parameter count with d_model = 512, 8 heads, d_ff = 2048, 6 encoder and 6 decoder layers",
  "ml_transformer_parameter_count")
X("What is the recall of class 2 for y_true = [0, 0, 1, 1, 1, 2, 2, 2] and y_pred = [0, 1, 1, 1, 2, 2, 2, 0]?",
  "ml_classification_report")
X("What is the precision of the positive class for y_true = [1, 0, 1, 1, 0] and y_pred = [1, 1, 1, 0, 0]?")
R("KL divergence between p = [0.2, 0.8] and q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_pq"])
X("KL divergence between q = [0.5, 0.5] and p = [0.2, 0.8] in nats", "ml_kl_divergence_discrete")
X("KL divergence from p = [0.2, 0.8] to q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete")
R("the KL divergence of p = [0.2, 0.8] against the reference q = [0.5, 0.5], in bits", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("KL divergence with p and q swapped: p = [0.2, 0.8], q = [0.5, 0.5], unit = nats", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("reverse KL divergence for p = [0.2, 0.8], q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete", "kl_qp",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("forward KL divergence for p = [0.2, 0.8], q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_pq"])
R("linearly weighted kappa for y1 = [0, 1, 1, 0, 2, 2, 1] and y2 = [0, 1, 0, 0, 2, 1, 1]", "ml_cohen_kappa", "kappa",
  {"y1": y1, "y2": y2, "weights": "linear"}, M.cohen_kappa_score(y1, y2, weights="linear"))
R("Ward's method merge heights for X = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering", "heights",
  {"X": XH, "method": "ward"}, hier(XH, "ward")["heights"])
R("single-linkage final height for X = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering", "final_height",
  {"X": XH, "method": "single"}, hier(XH, "single")["final_height"])
R("What is the kernel of the polynomial kernel with x = [1, 2], z = [3, 4], gamma = 1, coef0 = 1, degree = 2?",
  "ml_polynomial_kernel", "kernel", {"x": [1, 2], "z": [3, 4], "gamma": 1, "coef0": 1, "degree": 2}, 144)
X("What is the output of the pooling of X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]] with size 2 and stride 2?",
  "ml_pooling")
R("What is the score of the silhouette for X = [[1, 1], [1, 2], [5, 5], [6, 5]] and labels = [0, 0, 1, 1]?",
  "ml_silhouette_score", "silhouette", {"X": [[1, 1], [1, 2], [5, 5], [6, 5]], "labels": [0, 0, 1, 1]},
  M.silhouette_score([[1, 1], [1, 2], [5, 5], [6, 5]], [0, 0, 1, 1]))
X("What is the weight of class 0 for y = [0, 0, 0, 1, 1, 2]?", "ml_balanced_class_weights")
R("What is the gradient of the sigmoid at 0?", "ml_sigmoid", "derivative", {"z": 0}, 0.25)
R("What is the mean of the batch norm for X = [[1, 2], [3, 6]], gamma = [1, 1], beta = [0, 0], eps = 0?",
  "ml_batch_norm_forward", "batch_mean", {"X": [[1, 2], [3, 6]], "gamma": [1, 1], "beta": [0, 0], "eps": 0}, [2, 4])
KX, Ky = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], [0, 0, 1, 1, 1]
R("What are the neighbours of x = [2, 2] in kNN classification with X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], "
  "y = [0, 0, 1, 1, 1], k = 3, metric = euclidean?", "ml_knn_classify", "neighbors",
  {"X": KX, "y": Ky, "x": [2, 2], "k": 3, "metric": "euclidean"}, knn(KX, Ky, [2, 2], 3, "euclidean")["neighbors"])
R("F1 for 30 true positives, 6 false positives, 9 false negatives, 55 true negatives out of 100 samples",
  "ml_binary_metrics_from_counts", "f1", {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["f1"])
R("precision with TP = 30 and 6 wrongly flagged negatives, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "precision",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["precision"])
R("weights of a conv layer with 3 input and 64 output channels and 7x7 kernels, no bias, groups 1", "ml_conv_parameter_count",
  "weights", {"in_channels": 3, "out_channels": 64, "kernel_h": 7, "kernel_w": 7, "groups": 1, "bias": "no"},
  conv_params(3, 64, 7, 7, 1, False)["weights"])
R("LSTM with 128 hidden units on 300-dimensional embeddings, 1 layer, unidirectional: parameters", "ml_rnn_parameter_count",
  "total", {"cell": "lstm", "input_size": 300, "hidden_size": 128, "num_layers": 1, "bidirectional": "no"},
  rnn_params("lstm", 300, 128, 1, False)["total"])
R("transformer with 12 layers, 768 hidden size, 12 attention heads and 3072 intermediate size: parameters",
  "ml_transformer_parameter_count", "total", {"d_model": 768, "n_heads": 12, "d_ff": 3072, "n_layers": 12},
  transformer(768, 12, 3072, 12)["total"])
R("train-test split: 20% of 1000 samples held out for testing; how many training samples?", "ml_train_test_split_sizes",
  "n_train", {"n": 1000, "test_size": 0.2}, 800)
R("k-fold CV with 7 folds over 50 samples: test fold sizes", "ml_kfold_sizes", "test_sizes", {"n": 50, "k": 7},
  kfold_sizes(50, 7)["test_sizes"])
R("If TP = 30, FP = 6, FN = 9 and TN = 55, what is the F1?", "ml_binary_metrics_from_counts", "f1",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["f1"])
R("What would the precision be if FP were 0, with TP = 30, FN = 9, TN = 55?", "ml_binary_metrics_from_counts", "precision",
  {"TP": 30, "FP": 0, "FN": 9, "TN": 55}, 1.0)
R("KL divergence in shannons: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("KL divergence in hartleys: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_pq",
  {"p": P1, "q": Q1, "unit": "bans"}, kl(P1, Q1, "bans")["kl_pq"])
R("entropy with log base 2 of p = [0.5, 0.25, 0.25]", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bits"}, 1.5)
R("entropy with log base 10 of p = [0.5, 0.25, 0.25]", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bans"},
  ent([0.5, 0.25, 0.25], "bans")["entropy"])
R("log loss in bits with base-2 logarithms: y_true = [1, 0, 1], p = [0.9, 0.1, 0.8]", "ml_log_loss_binary", "log_loss_bits",
  {"y_true": [1, 0, 1], "p": [0.9, 0.1, 0.8]}, logloss([1, 0, 1], [0.9, 0.1, 0.8])["log_loss_bits"])
R("test fraction of 12.5% with 80 samples: test set size", "ml_train_test_split_sizes", "n_test", {"n": 80, "test_size": 0.125},
  10)
R("quantile loss at the 90th percentile for y_true = [10, 20, 30], y_pred = [12, 15, 30]", "ml_quantile_loss", "pinball",
  {"y_true": [10, 20, 30], "y_pred": [12, 15, 30], "alpha": 0.9}, pinball([10, 20, 30], [12, 15, 30], 0.9))
R("label smoothing cross-entropy with 10% smoothing, z = [2, 1, 0.1], y = 0", "ml_label_smoothing_cross_entropy", "loss",
  {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
R("AdamW with wd 1e-2, lr 3e-4: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, beta1 = 0.9, "
  "beta2 = 0.999, eps = 1e-8", "ml_adamw_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 3e-4, "beta1": 0.9, "beta2": 0.999,
   "eps": 1e-8, "weight_decay": 0.01}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 3e-4, 0.9, 0.999, 1e-8, 0.01)["w_new"])
KX6, Ky6 = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7], [2, 2]], [0, 0, 1, 1, 1, 0]
R("kNN classification with K=5 neighbours: X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7], [2, 2]], y = [0, 0, 1, 1, 1, 0], "
  "x = [2, 3], metric = euclidean", "ml_knn_classify", "prediction",
  {"X": KX6, "y": Ky6, "x": [2, 3], "k": 5, "metric": "euclidean"}, knn(KX6, Ky6, [2, 3], 5, "euclidean")["prediction"])
R("entropy of a fair coin in bits", "ml_entropy", "entropy", {"p": [0.5, 0.5], "unit": "bits"}, 1.0)
X("precision, recall and F1 for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
X("What is the F1 for TP = 30, FP = 6, FN = 9, TN = 55? And the precision?", "ml_binary_metrics_from_counts")
X("sigmoid(2) and sigmoid'(2)", "ml_sigmoid")
X("What is the KL divergence of p = [0.2, 0.8] and q = [0.5, 0.5] in nats, and in bits?", "ml_kl_divergence_discrete")
X("What is the softmax of z = [1, 2, 3] divided by 2?", "ml_softmax")
R("softmax(z / 2) for z = [1, 2, 3]", "ml_softmax_temperature", "probabilities", {"z": [1, 2, 3], "T": 2},
  fl(softmax(np.array([1, 2, 3]) / 2)))
X("log-softmax of z = [1, 2, 3] at temperature 2", "ml_log_softmax")
X("sigmoid of z = 2 with temperature 2", "ml_sigmoid")
R("MAPE of the predictions [100, 90, 210, 40] relative to the truth [120, 80, 200, 50]", "ml_mape", "mape",
  {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
X("MAPE with y_true and y_pred swapped: y_true = [120, 80, 200, 50], y_pred = [100, 90, 210, 40]", "ml_mape")
R("R2 of y_pred = [1, 3.5, 5, 6] on y_true = [1.5, 3, 4.5, 8]", "ml_regression_metrics", "r2",
  {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
X("R2 with the roles reversed: y_true = [1.5, 3, 4.5, 8], y_pred = [1, 3.5, 5, 6]", "ml_regression_metrics")
X("Precision for TP = 30, FP = 6, FN = 9, TN = 55 with the classes flipped", "ml_binary_metrics_from_counts")
R("recall of the negative class for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "specificity",
  {"TP": 30, "FP": 6, "FN": 9, "TN": 55}, counts(30, 6, 9, 55)["specificity"])
C4 = {"TP": 30, "FP": 6, "FN": 9, "TN": 55}
R("What is the true negative rate for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts", "specificity", C4,
  counts(30, 6, 9, 55)["specificity"])
X("What is the true negative count for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
R("hit rate for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "recall", C4, counts(30, 6, 9, 55)["recall"])
R("hit rate at 3 for rel = [0, 0, 1, 1, 0], n_relevant = 2", "ml_precision_recall_at_k", "hit_rate",
  {"rel": [0, 0, 1, 1, 0], "n_relevant": 2, "k": 3}, 1)
R("miss rate with TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "fnr", C4, counts(30, 6, 9, 55)["fnr"])
R("fall-out with TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "fpr", C4, counts(30, 6, 9, 55)["fpr"])
R("threat score for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "jaccard", C4,
  counts(30, 6, 9, 55)["jaccard"])
R("sensitivity at threshold 0.5 for y_true = [0, 1, 1, 0, 1, 0], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6]",
  "ml_threshold_metrics", "recall", {"y_true": yT, "scores": sT, "threshold": 0.5}, 2 / 3)
X("error rate for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
X("prevalence for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
R("F1 from TP = 30, FP = 6, FN = 9", "ml_fbeta_score", "fbeta", {"TP": 30, "FP": 6, "FN": 9, "beta": 1},
  fbeta(30, 6, 9, 1)["fbeta"])
X("Jaccard index of y_true = [1, 0, 1, 1, 0] and y_pred = [1, 1, 1, 0, 0]")
R("precision at 5 for rel = [1, 0, 1, 1, 0, 0, 1] with 4 relevant items", "ml_precision_recall_at_k", "precision_at_k",
  {"rel": RK, "n_relevant": 4, "k": 5}, 3 / 5)
R("top-1 accuracy for y_true = [0, 1, 2], S = [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4]]", "ml_top_k_accuracy",
  "top_k_accuracy", {"y_true": [0, 1, 2], "S": [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4]], "k": 1}, 1 / 3)
X("inertia after one k-means iteration for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]], C = [[1, 1], [9, 8]]", "ml_kmeans_step")
R("the loss after one gradient descent step for X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05",
  "ml_gradient_descent_step_linear", "loss_after", {"X": [[1], [2], [3]], "y": [2, 4, 6], "w": [0.5], "b": 0, "lr": 0.05},
  gd_step([[1], [2], [3]], [2, 4, 6], [0.5], 0, 0.05)["loss_after"])
MG = {"X": [[1, 2], [3, 4]], "y": [1, 2], "w": [0.1, 0.2], "b": 0.5}
R("MSE of the linear model for X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2], b = 0.5", "ml_mse_gradient", "loss", MG,
  mse_grad(**MG)["loss"])
R("the gradient of the MSE loss with respect to b for X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2], b = 0.5",
  "ml_mse_gradient", "grad_b", MG, mse_grad(**MG)["grad_b"])
R("bias gradient of the MSE for X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2], b = 0.5", "ml_mse_gradient", "grad_b", MG,
  mse_grad(**MG)["grad_b"])
CV = {"in_channels": 16, "out_channels": 32, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": "yes"}
R("conv params: 32 output channels, 16 input channels, 3x3 kernel, groups 1, bias yes", "ml_conv_parameter_count", "total",
  CV, 4640)
R("conv parameter count with 16 channels in and 32 channels out, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes",
  "ml_conv_parameter_count", "total", CV, 4640)
R("Conv output size: 28 input, 3 kernel, 2 stride, 1 padding, 1 dilation", "ml_conv_output_size", "output_size",
  {"n": 28, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, conv_out(28, 3, 2, 1, 1)["output_size"])
R("conv output size with stride 1 padding 2 kernel 5 input 32 dilation 1", "ml_conv_output_size", "output_size",
  {"n": 32, "kernel": 5, "stride": 1, "padding": 2, "dilation": 1}, 32)
R("step LR: gamma 0.5, step size 10, epoch 25, initial lr 0.01", "ml_step_lr_schedule", "lr",
  {"lr0": 0.01, "step_size": 10, "gamma": 0.5, "epoch": 25}, 0.0025)
R("cosine annealing learning rate at epoch 10 of 50, from lr_max = 0.1 to eta_min = 0.001", "ml_cosine_lr_schedule", "lr",
  {"lr_max": 0.1, "eta_min": 0.001, "T_max": 50, "epoch": 10}, 0.001 + 0.099 * (1 + math.cos(math.pi / 5)) / 2)
R("knn classify with x = [[1, 1], [2, 2], [6, 6]], y = [0, 0, 1], query [3, 3], k = 1, metric = euclidean", "ml_knn_classify",
  "prediction", {"X": [[1, 1], [2, 2], [6, 6]], "y": [0, 0, 1], "x": [3, 3], "k": 1, "metric": "euclidean"}, 0)
R("Euclidean distance between a = [1, 2] and b = [4, 6]", "ml_distance_metrics", "euclidean", {"x": [1, 2], "z": [4, 6]}, 5)
R("MAPE: [110, 190, 330] are the predictions, [100, 200, 300] the actual values", "ml_mape", "mape",
  {"y_true": [100, 200, 300], "y_pred": [110, 190, 330]}, mape([100, 200, 300], [110, 190, 330])["mape"])
R("ROC AUC of the scores [0.9, 0.2, 0.7, 0.6] for the labels [1, 0, 1, 1]", "ml_roc_auc", "auc",
  {"y_true": [1, 0, 1, 1], "scores": [0.9, 0.2, 0.7, 0.6]}, 1.0)
R("What is the normalised mutual information for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], "
  "method = arithmetic?", "ml_normalized_mutual_information", "nmi",
  {"labels_true": lt, "labels_pred": lp, "method": "arithmetic"}, M.normalized_mutual_info_score(lt, lp))
R("What are the standardised values of X = [[1, 10], [2, 20], [3, 30]]?", "ml_standard_scaler", "scaled",
  {"X": [[1, 10], [2, 20], [3, 30]]}, scaled([[1, 10], [2, 20], [3, 30]], "standard")["scaled"])
KR = {"X": [[1], [2], [3], [6]], "y": [1, 2, 3, 6], "x": [2.5], "k": 2, "metric": "euclidean", "weights": "uniform"}
R("What are the nearest neighbours' distances for kNN regression with X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], "
  "k = 2, metric = euclidean, weights = uniform?", "ml_knn_regress", "neighbor_distances", KR, [0.5, 0.5])
R("What are the neighbours for kNN regression with X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], k = 2, "
  "metric = euclidean, weights = uniform?", "ml_knn_regress", "neighbors", KR, [1, 2])
KC = {"X": [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], "y": [0, 0, 1, 1, 0], "x": [3, 3], "k": 3, "metric": "manhattan"}
R("What are the nearest neighbours of x = [3, 3] among X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]] with y = [0, 0, 1, 1, 0], "
  "k = 3, metric = manhattan?", "ml_knn_classify", "neighbors", KC, [2, 3, 4])
R("What is the predicted class for kNN with X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], "
  "k = 3, metric = manhattan?", "ml_knn_classify", "prediction", KC, 1)
R("What is the number of neighbours voting for the winner, kNN with X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], "
  "y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = manhattan?", "ml_knn_classify", "votes", KC, 2)
KM4 = {"X": [[1, 1], [2, 1], [8, 9], [9, 8]], "C": [[1, 1], [9, 8]]}
R("What are the cluster centres after k-means on X = [[1, 1], [2, 1], [8, 9], [9, 8]] from C = [[1, 1], [9, 8]]?", "ml_kmeans",
  "centroids", KM4, kmeans(KM4["X"], KM4["C"])["centroids"])
R("What are the cluster assignments of the k-means step for X = [[1, 1], [2, 1], [8, 9], [9, 8]] and C = [[1, 1], [9, 8]]?",
  "ml_kmeans_step", "labels", KM4, [0, 0, 1, 1])
XP2 = [[2, 1], [0, 1], [-2, -1], [0, -1]]
ev, evec = np.linalg.eigh(np.cov(np.array(XP2, float).T))
c1 = evec[:, -1] * (1 if evec[np.argmax(np.abs(evec[:, -1])), -1] > 0 else -1)
R("What is the first principal component of X = [[2, 1], [0, 1], [-2, -1], [0, -1]]?", "ml_pca", "component_1", {"X": XP2},
  fl(c1))
R("What are the projections on the first principal component of X = [[2, 1], [0, 1], [-2, -1], [0, -1]]?", "ml_pca",
  "scores_1", {"X": XP2}, fl((np.array(XP2, float) - np.mean(XP2, 0)) @ c1))
R("What is the regularised loss for the logistic regression with X = [[1, 2], [2, 1], [3, 3]], y = [0, 1, 1], "
  "w = [0.5, -0.25], b = 0.1, lam = 0.1?", "ml_logistic_loss_gradient", "loss",
  {"X": XL, "y": yL, "w": [0.5, -0.25], "b": 0.1, "lam": 0.1}, logit_grad(XL, yL, [0.5, -0.25], 0.1, 0.1)["loss"])
R("What is the efficiency of p = [0.6, 0.3, 0.1] in bits?", "ml_entropy", "normalized_entropy",
  {"p": [0.6, 0.3, 0.1], "unit": "bits"}, ent([0.6, 0.3, 0.1], "bits")["normalized_entropy"])
R("What is the maximum entropy for p = [0.6, 0.3, 0.1] in bits?", "ml_entropy", "max_entropy",
  {"p": [0.6, 0.3, 0.1], "unit": "bits"}, math.log2(3))
R("What is the maximum calibration error for y_true = [1, 0, 1, 1, 0, 0, 1], p = [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88], "
  "n_bins = 5?", "ml_expected_calibration_error", "mce", {"y_true": yv, "p": pv, "n_bins": 5}, ece(yv, pv, 5)["mce"])
DF = {"x": [1, 2], "W1": W1, "b1": B1, "activation": "relu", "W2": [[1, -1], [0.5, 0.5]], "b2": [0.05, 0], "output": "softmax"}
R("What is the largest output of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], "
  "activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = softmax?", "ml_dense_forward_pass", "max_output",
  DF, dense_fwd(DF["x"], W1, B1, "relu", DF["W2"], DF["b2"], "softmax")["max_output"])
R("What is the output of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], "
  "activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = softmax?", "ml_dense_forward_pass", "output",
  DF, dense_fwd(DF["x"], W1, B1, "relu", DF["W2"], DF["b2"], "softmax")["output"])
R("What is the output of the batch norm for X = [[1, 2], [3, 6], [5, 10]], gamma = [1, 1], beta = [0, 0], eps = 0?",
  "ml_batch_norm_forward", "output", {"X": [[1, 2], [3, 6], [5, 10]], "gamma": [1, 1], "beta": [0, 0], "eps": 0},
  bn([[1, 2], [3, 6], [5, 10]], [1, 1], [0, 0], 0)["output"])
R("What is the output of scaled dot-product attention for Q = [[1, 0]], K = [[1, 0], [0, 1]], V = [[1, 2], [3, 4]], causal = no?",
  "ml_scaled_dot_product_attention", "output", {"Q": [[1, 0]], "K": [[1, 0], [0, 1]], "V": [[1, 2], [3, 4]], "causal": "no"},
  attention([[1, 0]], [[1, 0], [0, 1]], [[1, 2], [3, 4]], False)["output"])
X("What is the output size of max pooling with X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, "
  "stride = 2?", "ml_pooling")
R("What is the output size of a conv with n = 32, kernel = 3, stride = 1, padding = 1, dilation = 2?", "ml_conv_output_size",
  "output_size", {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 2}, conv_out(32, 3, 1, 1, 2)["output_size"])
R("What is the effective stride of kernels = [3, 3], strides = [2, 2], dilations = [1, 1]?", "ml_receptive_field", "jump",
  {"kernels": [3, 3], "strides": [2, 2], "dilations": [1, 1]}, 4)
SV = {"w": [1, -1], "b": 0.5, "X": [[1, 2], [3, 1]]}
R("What is the decision function of a linear SVM with w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]?", "ml_linear_svm_decision",
  "decision", SV, svm(**SV)["decision"])
R("What is the margin of the SVM with w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]?", "ml_linear_svm_decision", "margin_width",
  SV, svm(**SV)["margin_width"])
R("What are the distances to the hyperplane for w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]?", "ml_linear_svm_decision",
  "distances", SV, svm(**SV)["distances"])
X("What is the Gini of y = [0, 0, 1, 1, 1, 2]?")
R("What is the Gini of the counts [3, 2, 1]?", "ml_impurity_from_counts", "gini", {"counts": [3, 2, 1]}, 1 - 14 / 36)
R("What is the Gini for y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_roc_auc", "gini",
  {"y_true": ya, "scores": sa}, 2 * M.roc_auc_score(ya, sa) - 1)
R("What is the Gini impurity before the split for y = [0, 1, 1, 0, 1, 1] and g = [0, 0, 0, 1, 1, 1]?", "ml_gini_split",
  "gini_parent", {"y": [0, 1, 1, 0, 1, 1], "g": [0, 0, 0, 1, 1, 1]}, gini_imp([0, 1, 1, 0, 1, 1]))
X("What is the entropy of y = [0, 0, 1, 1, 1, 2] in bits?")
R("What is the entropy of the counts [3, 2, 1]?", "ml_impurity_from_counts", "entropy_bits", {"counts": [3, 2, 1]},
  sp_entropy([3, 2, 1], base=2))
R("What is the parent entropy for y = [1, 1, 0, 0, 1, 0, 1, 1] and x = [0, 0, 0, 1, 1, 1, 2, 2]?", "ml_information_gain",
  "parent_entropy", {"y": yi, "x": xi}, info_gain(yi, xi)["parent_entropy"])

# ---- words contradicting a labelled setting, settings no capability has, sklearn-style calls -------------
X("KL divergence in bits: p = [0.2, 0.8], q = [0.5, 0.5], unit = nats", "ml_kl_divergence_discrete")
X("Cohen's kappa with quadratic weights: y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = linear",
  "ml_cohen_kappa")
X("single linkage merge heights with method = complete for X = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering")
X("Nesterov SGD step: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, "
  "weight_decay = 0", "ml_sgd_momentum_step")
X("bidirectional LSTM parameters: input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")
X("kNN regression with distance weights: X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2], k = 2, metric = euclidean, "
  "weights = uniform", "ml_knn_regress")
X("entropy in bits of p = [0.5, 0.25, 0.25], unit = nats", "ml_entropy")
X("NDCG with exponential gain: rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear", "ml_ndcg_at_k")
X("parameter count of a biasless conv: in_channels = 3, out_channels = 8, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes",
  "ml_conv_parameter_count")
X("causal attention: Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], causal = no",
  "ml_scaled_dot_product_attention")
X("the first Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 3, lr = 0.01, beta1 = 0.9, "
  "beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("3-fold sizes for n = 10, k = 5", "ml_kfold_sizes")
X("F2 score with beta = 0.5 for TP = 30, FP = 10, FN = 20", "ml_fbeta_score")
X("F0.5 score for TP = 30, FP = 10, FN = 20, beta = 2", "ml_fbeta_score")
X("top-3 accuracy with k = 2 for y_true = [0, 1, 2], S = [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4]]",
  "ml_top_k_accuracy")
X("precision@5 with k = 3 for rel = [1, 0, 1, 1, 0, 0, 1], n_relevant = 4", "ml_precision_recall_at_k")
X("log loss in bans for y_true = [1, 0, 1], p = [0.9, 0.1, 0.8]", "ml_log_loss_binary")
R("log loss in nats for y_true = [1, 0, 1], p = [0.9, 0.1, 0.8]", "ml_log_loss_binary", "log_loss",
  {"y_true": [1, 0, 1], "p": [0.9, 0.1, 0.8]}, logloss([1, 0, 1], [0.9, 0.1, 0.8])["log_loss"])
R("MAPE as a fraction for y_true = [50, 80, 20], y_pred = [55, 72, 21]", "ml_mape", "mape",
  {"y_true": [50, 80, 20], "y_pred": [55, 72, 21]}, mape([50, 80, 20], [55, 72, 21])["mape"])
R("perplexity in bits of p = [0.5, 0.25, 0.25]", "ml_entropy", "perplexity", {"p": [0.5, 0.25, 0.25], "unit": "bits"},
  ent([0.5, 0.25, 0.25], "bits")["perplexity"])
X("KL divergence in decibans: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete")
R("conv output size for a 32x32 image, 3x3 kernel, stride 1, padding 1, dilation 1", "ml_conv_output_size", "output_size",
  {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 1}, 32)
R("What is the MCC for TP = 30, FP = 6, FN = 9, TN = 55? I.e. the phi coefficient?", "ml_matthews_correlation", "mcc", C4,
  mcc(30, 6, 9, 55))
R("Matthews correlation: TP = 30, FP = 6, FN = 9, TN = 55. What is the MCC?", "ml_matthews_correlation", "mcc", C4,
  mcc(30, 6, 9, 55))
X("MAPE: y_true = [120, 80, 200, 50], y_pred = [100, 90, 210, 40], sample_weight = [1, 2, 1, 1]", "ml_mape")
X("ROC AUC with max_fpr = 0.5: y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]", "ml_roc_auc")
X("kNN classification with p = 3: X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2], k = 3, "
  "metric = euclidean", "ml_knn_classify")
X("F1 with pos_label = 0 for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
R("NMI with average_method = min for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1]",
  "ml_normalized_mutual_information", "nmi", {"labels_true": lt, "labels_pred": lp, "method": "min"},
  M.normalized_mutual_info_score(lt, lp, average_method="min"))
X("ridge regression with fit_intercept = False, alpha = 1: X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5]",
  "ml_ridge_regression")
X("Huber loss with delta = 1 and reduction = sum: y_true = [1, 5, 2, 7], y_pred = [2, 1, 2, 9]", "ml_huber_loss")
X("BCE with logits, reduction = sum: y = [0, 1, 1], z = [0.3, 1.2, -0.4]", "ml_bce_with_logits")
R("MSE with squared = False for y_true = [3, 4, 7], y_pred = [2, 4, 5.5]", "ml_regression_metrics", "rmse",
  {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["rmse"])
R("mean_absolute_error([3, 4, 7], [2, 4, 5.5])", "ml_regression_metrics", "mae", {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]},
  reg([3, 4, 7], [2, 4, 5.5])["mae"])
R("r2_score(y_true=[3, 4, 7, 1], y_pred=[2, 4, 5.5, 2])", "ml_regression_metrics", "r2",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["r2"])
R("r2_score([3, 4, 7, 1], [2, 4, 5.5, 2])", "ml_regression_metrics", "r2",
  {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["r2"])
R("log_loss([1, 0, 1], [0.9, 0.2, 0.7])", "ml_log_loss_binary", "log_loss", {"y_true": [1, 0, 1], "p": [0.9, 0.2, 0.7]},
  logloss([1, 0, 1], [0.9, 0.2, 0.7])["log_loss"])
R("roc_auc_score([1, 0, 1, 1], [0.9, 0.2, 0.7, 0.6])", "ml_roc_auc", "auc",
  {"y_true": [1, 0, 1, 1], "scores": [0.9, 0.2, 0.7, 0.6]}, 1.0)
R("cohen_kappa_score([0, 1, 1, 0, 2], [0, 1, 0, 0, 2])", "ml_cohen_kappa", "kappa",
  {"y1": [0, 1, 1, 0, 2], "y2": [0, 1, 0, 0, 2], "weights": "none"}, M.cohen_kappa_score([0, 1, 1, 0, 2], [0, 1, 0, 0, 2]))
R("mean_absolute_percentage_error([120, 80, 200, 50], [100, 90, 210, 40])", "ml_mape", "mape", {"y_true": yt, "y_pred": yp},
  mape(yt, yp)["mape"])
R("brier_score_loss([1, 0, 1], [0.9, 0.2, 0.7])", "ml_brier_score", "brier", {"y_true": [1, 0, 1], "p": [0.9, 0.2, 0.7]},
  M.brier_score_loss([1, 0, 1], [0.9, 0.2, 0.7]))
X("matthews_corrcoef([1, 0, 1, 1, 0], [1, 1, 1, 0, 0])")
R("softmax([1, 2, 3])", "ml_softmax", "probabilities", {"z": [1, 2, 3]}, fl(softmax([1, 2, 3])))
R("sigmoid(0.5)", "ml_sigmoid", "sigmoid", {"z": 0.5}, sig(0.5))
R("log_softmax([1, 2, 3])", "ml_log_softmax", "log_probabilities", {"z": [1, 2, 3]}, fl(np.array([1, 2, 3]) - lse([1, 2, 3])))
R("entropy([0.5, 0.25, 0.25], base=2)", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bits"}, 1.5)
R("entropy([0.5, 0.25, 0.25])", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "nats"},
  ent([0.5, 0.25, 0.25], "nats")["entropy"])
R("entropy([0.2, 0.8], [0.5, 0.5])", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "nats"},
  kl(P1, Q1, "nats")["kl_pq"])
R("hamming_loss([[1, 0, 1], [0, 1, 1]], [[1, 1, 1], [0, 1, 0]])", "ml_hamming_loss", "hamming_loss",
  {"Y_true": Yt, "Y_pred": Yp}, M.hamming_loss(np.array(Yt), np.array(Yp)))
R("mean_squared_log_error([2, 7, 1, 10], [3, 5, 1, 12])", "ml_mean_squared_log_error", "msle", {"y_true": yt3, "y_pred": yp3},
  msle(yt3, yp3)["msle"])
R("adjusted_rand_score([0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1])", "ml_rand_index", "adjusted_rand_index",
  {"labels_true": lt, "labels_pred": lp}, M.adjusted_rand_score(lt, lp))
R("v_measure_score([0, 0, 1, 1, 2, 2], [0, 0, 0, 1, 1, 1], beta=2)", "ml_homogeneity_completeness_v_measure", "v_measure",
  {"labels_true": lt, "labels_pred": lp, "beta": 2}, M.v_measure_score(lt, lp, beta=2))
R("balanced_accuracy_score([0, 2, 1, 2, 0, 1], [0, 1, 1, 2, 0, 2])", "ml_balanced_accuracy", "balanced_accuracy",
  {"y_true": yc, "y_pred": pc}, M.balanced_accuracy_score(yc, pc))
R("top_k_accuracy_score([0, 1, 2, 2], [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], k=2)",
  "ml_top_k_accuracy", "top_k_accuracy",
  {"y_true": [0, 1, 2, 2], "S": [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], "k": 2}, 0.75)
X("d2_tweedie_score([1, 2, 3, 6], [1.5, 2, 2.5, 5], power=1)")
R("mean_tweedie_deviance([1, 2, 3, 6], [1.5, 2, 2.5, 5], power=1)", "ml_tweedie_deviance", "deviance",
  {"y_true": ytw, "y_pred": ypw, "power": 1}, M.mean_tweedie_deviance(ytw, ypw, power=1))
R("mean_pinball_loss([10, 20, 30], [12, 15, 30], alpha=0.9)", "ml_quantile_loss", "pinball",
  {"y_true": [10, 20, 30], "y_pred": [12, 15, 30], "alpha": 0.9}, pinball([10, 20, 30], [12, 15, 30], 0.9))
R("hinge_loss([1, -1, 1, -1, 1], [0.4, -1.5, 2, 0.2, -0.3])", "ml_hinge_loss", "hinge", {"y_true": yh, "scores": sh},
  float(np.mean(np.maximum(0, 1 - np.array(yh) * sh))))
R("silhouette_score([[1, 1], [1, 2], [5, 5], [6, 5]], [0, 0, 1, 1])", "ml_silhouette_score", "silhouette",
  {"X": [[1, 1], [1, 2], [5, 5], [6, 5]], "labels": [0, 0, 1, 1]},
  M.silhouette_score([[1, 1], [1, 2], [5, 5], [6, 5]], [0, 0, 1, 1]))
R("explained_variance_score([1.5, 3, 4.5, 8], [1, 3.5, 5, 6])", "ml_regression_metrics", "explained_variance",
  {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["explained_variance"])

# ---- a setting named in words and contradicted by its labelled value; deviances named by their power ----
X("macro-averaged F1 for y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0], average = weighted", "ml_precision_recall_f1_averaged")
X("Ward linkage merge heights for X = [[0], [2.5], [3], [9], [11]], method = single", "ml_hierarchical_clustering")
X("kNN classification with the manhattan distance: X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = euclidean", "ml_knn_classify")
X("entropy-criterion tree split: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = gini", "ml_decision_stump_classification")
X("ReLU network forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = tanh, W2 = [[1, -1]], b2 = [0.05], output = identity", "ml_dense_forward_pass")
X("dense forward pass with a softmax output: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = identity", "ml_dense_forward_pass")
X("LSTM parameter count: cell = gru, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")
X("GRU parameters with cell = lstm, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")
X("backprop with cross-entropy loss: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], loss = mse", "ml_backpropagation")
X("geometric NMI with method = arithmetic for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1]", "ml_normalized_mutual_information")
X("Gini-based best split with criterion = entropy: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1]", "ml_decision_stump_classification")
X("linear-kernel NDCG: rel = [3, 2, 0, 3, 1, 2], k = 4, gain = exponential", "ml_ndcg_at_k")
X("quadratic kappa: y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = none", "ml_cohen_kappa")
X("unweighted Cohen's kappa, y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = quadratic", "ml_cohen_kappa")
X("Poisson deviance with power = 2: y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance")
X("gamma deviance with power = 1 for y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance")
R("Poisson deviance for y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance", {"y_true": ytw, "y_pred": ypw, "power": 1},
  M.mean_tweedie_deviance(ytw, ypw, power=1))
R("gamma deviance of y_true = [1, 2, 3, 6] and y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance", {"y_true": ytw, "y_pred": ypw, "power": 2},
  M.mean_tweedie_deviance(ytw, ypw, power=2))
R("normal deviance y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance", {"y_true": ytw, "y_pred": ypw, "power": 0},
  M.mean_tweedie_deviance(ytw, ypw, power=0))
X("Euclidean distance for x = [1, 2, 2], z = [2, 0, 1], metric = manhattan", "ml_distance_metrics")
X("max pooling with avg: X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, stride = 2", "ml_pooling")
X("sigmoid hidden layer forward pass with activation = relu: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1]], b2 = [0.05], output = identity", "ml_dense_forward_pass")
X("micro precision with average = macro: y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0]", "ml_precision_recall_f1_averaged")
X("KL divergence in nats, unit = bits: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete")
X("Shannon entropy in nats with unit = bits: p = [0.5, 0.25, 0.25]", "ml_entropy")
X("uniform-weight kNN regression with weights = distance: X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2], k = 2, metric = euclidean", "ml_knn_regress")
X("non-causal attention with causal = yes: Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]]", "ml_scaled_dot_product_attention")
X("unidirectional GRU: cell = gru, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = yes", "ml_rnn_parameter_count")
X("standard (non-Nesterov) momentum step with nesterov = yes: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, weight_decay = 0", "ml_sgd_momentum_step")
X("conv layer without bias, bias = yes: in_channels = 3, out_channels = 8, kernel_h = 3, kernel_w = 3, groups = 1", "ml_conv_parameter_count")
X("dense parameter count with biases for sizes = [10, 5, 2], bias = no", "ml_dense_parameter_count")
X("complete-linkage clustering with linkage = average on X = [[0], [2.5], [3], [9], [11]]: final merge height", "ml_hierarchical_clustering")
X("the entropy in bans of p = [0.5, 0.25, 0.25], unit = bits", "ml_entropy")

# ---- symbols, Greek letters, signs, separators and notations of numbers ----------------------------------
R("kNN classification with the 3 nearest neighbours, euclidean: X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2]", "ml_knn_classify", "prediction", {"X": KX, "y": Ky, "x": [2, 2], "k": 3, "metric": "euclidean"}, 0)
R("kNN with k = 3 and x = [2, 2], 5 training points X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]] labelled y = [0, 0, 1, 1, 1], metric = euclidean", "ml_knn_classify", "prediction", {"X": KX, "y": Ky, "x": [2, 2], "k": 3, "metric": "euclidean"}, 0)
R("L2 distance between x = [1, 2] and z = [4, 6]", "ml_distance_metrics", "euclidean", {"x": [1, 2], "z": [4, 6]}, 5)
R("L1 distance between x = [1, 2] and z = [4, 6]", "ml_distance_metrics", "manhattan", {"x": [1, 2], "z": [4, 6]}, 7)
R("L-infinity distance between x = [1, 2] and z = [4, 6]", "ml_distance_metrics", "chebyshev", {"x": [1, 2], "z": [4, 6]}, 4)
R("logistic loss with L2 regularisation 0.1: X = [[1, 2], [2, 1], [3, 3]], y = [0, 1, 1], w = [0.5, -0.25], b = 0.1", "ml_logistic_loss_gradient", "loss", {"X": XL, "y": yL, "w": [0.5, -0.25], "b": 0.1, "lam": 0.1},
  logit_grad(XL, yL, [0.5, -0.25], 0.1, 0.1)["loss"])
R("sigma(z)(1 - sigma(z)) at z = 1", "ml_sigmoid", "derivative", {"z": 1}, sig(1) * (1 - sig(1)))
R("p and q are [0.2, 0.8] and [0.5, 0.5] respectively; KL divergence in bits", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("train test split with n = 10,000 samples, test_size = 0.2: test samples", "ml_train_test_split_sizes", "n_test", {"n": 10000, "test_size": 0.2}, 2000)
X("train test split with n = 1000, test_size = 0,2: test samples", "ml_train_test_split_sizes")
R("train test split with n = 100 and test_size = 1/4: test samples", "ml_train_test_split_sizes", "n_test", {"n": 100, "test_size": 0.25}, 25)
R("sigmoid of z = +2", "ml_sigmoid", "sigmoid", {"z": 2}, sig(2))
R("sigmoid of z = 2.5E-1", "ml_sigmoid", "sigmoid", {"z": 0.25}, sig(0.25))
R("y true = [3, 4, 7, 1], y pred = [2, 4, 5.5, 2]: R2", "ml_regression_metrics", "r2", {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]}, reg([3, 4, 7, 1], [2, 4, 5.5, 2])["r2"])
R("Y_TRUE = [3, 4, 7, 1], Y_PRED = [2, 4, 5.5, 2]: MAE", "ml_regression_metrics", "mae", {"y_true": [3, 4, 7, 1], "y_pred": [2, 4, 5.5, 2]},
  reg([3, 4, 7, 1], [2, 4, 5.5, 2])["mae"])
R("focal loss with γ = 2, α = 0.25, y = [1, 0, 1], z = [2, -1, -0.5]", "ml_focal_loss", "loss", {"y": [1, 0, 1], "z": [2, -1, -0.5], "gamma": 2, "alpha": 0.25},
  focal([1, 0, 1], [2, -1, -0.5], 2, 0.25)["loss"])
R("F-beta with β = 2 for TP = 30, FP = 10, FN = 20", "ml_fbeta_score", "fbeta", {"TP": 30, "FP": 10, "FN": 20, "beta": 2}, fbeta(30, 10, 20, 2)["fbeta"])
R("gradient descent step with η = 0.1: X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0", "ml_gradient_descent_step_linear", "loss_after",
  {"X": [[1], [2], [3]], "y": [2, 4, 6], "w": [0.5], "b": 0, "lr": 0.1}, gd_step([[1], [2], [3]], [2, 4, 6], [0.5], 0, 0.1)["loss_after"])
R("ridge regression with λ = 2: X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5]: slopes", "ml_ridge_regression", "w", {"X": [[1], [2], [3], [4]], "y": [1, 2, 2.5, 4.5], "alpha": 2},
  fl(Ridge(alpha=2).fit([[1], [2], [3], [4]], [1, 2, 2.5, 4.5]).coef_), 1e-8)
R("SGD momentum step with μ = 0.9: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, nesterov = no, weight_decay = 0", "ml_sgd_momentum_step", "w_new",
  {"w": [1, 2], "grad": [0.5, -0.5], "buf": [0.1, 0], "lr": 0.1, "momentum": 0.9, "nesterov": "no", "weight_decay": 0},
  sgdm([1, 2], [0.5, -0.5], [0.1, 0], 0.1, 0.9, False, 0)["w_new"])
R("softmax with temperature τ = 2 of z = [1, 2, 4]", "ml_softmax_temperature", "probabilities", {"z": zt, "T": 2}, fl(softmax(np.array(zt) / 2)))
R("label smoothing cross-entropy with ε = 0.1, z = [2, 1, 0.1], y = 0", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1},
  ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
R("Adam with β₁ = 0.9, β₂ = 0.999, ε = 1e-8, lr = 0.01: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1", "ml_adam_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
R("Adam step lr=1e-3,beta1=0.9,beta2=0.999,eps=1e-8,t=1,w=[1,2],grad=[0.1,0.2],m=[0,0],v=[0,0]", "ml_adam_step", "w_new",
  {"w": [1, 2], "grad": [0.1, 0.2], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.001, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8},
  adam([1, 2], [0.1, 0.2], [0, 0], [0, 0], 1, 0.001, 0.9, 0.999, 1e-8)["w_new"])
R("kl divergence p=[0.2,0.8] q=[0.5,0.5] unit=bits", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("KL divergence: p = (0.2, 0.8), q = (0.5, 0.5), bits", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("quantile loss with τ = 0.9: y_true = [10, 20, 30], y_pred = [12, 15, 30]", "ml_quantile_loss", "pinball", {"y_true": [10, 20, 30], "y_pred": [12, 15, 30], "alpha": 0.9},
  pinball([10, 20, 30], [12, 15, 30], 0.9))
R("polynomial kernel with γ = 0.5, c = 1, d = 3: x = [1, 0, 2], z = [2, 1, 1]", "ml_polynomial_kernel", "kernel", {"x": [1, 0, 2], "z": [2, 1, 1], "gamma": 0.5, "coef0": 1, "degree": 3}, 27)
R("polynomial kernel x = [1, 0, 2], z = [2, 1, 1], gamma = 0.5, coef0 = 1, degree = 3.0", "ml_polynomial_kernel", "kernel", {"x": [1, 0, 2], "z": [2, 1, 1], "gamma": 0.5, "coef0": 1, "degree": 3}, 27)
R("RBF kernel with σ = 1 for X = [[0, 0], [1, 1], [2, 0]]", "ml_rbf_kernel_matrix", "mean_offdiagonal", {"X": [[0, 0], [1, 1], [2, 0]], "gamma": 0.5},
  rbf([[0, 0], [1, 1], [2, 0]], 0.5)["mean_offdiagonal"])
R("RBF kernel with gamma = 1/2 for X = [[0, 0], [1, 1], [2, 0]]", "ml_rbf_kernel_matrix", "mean_offdiagonal", {"X": [[0, 0], [1, 1], [2, 0]], "gamma": 0.5},
  rbf([[0, 0], [1, 1], [2, 0]], 0.5)["mean_offdiagonal"])
R("Huber loss with δ = 1.5: y_true = [1, 5, 2, 7], y_pred = [2, 1, 2, 9]", "ml_huber_loss", "huber", {"y_true": [1, 5, 2, 7], "y_pred": [2, 1, 2, 9], "delta": 1.5}, 1.8125)
R("k-means step with μ = [[1, 1], [9, 8]] and X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]", "ml_kmeans_step", "inertia", {"X": XKM, "C": CKM}, kmeans_step(XKM, CKM)["inertia"])
R("Lasso with α = 0.05: X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8]: intercept", "ml_lasso_regression", "b", {"X": [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], "y": [1, 2.1, 2.9, 4.2, 4.8], "alpha": 0.05},
  float(Lasso(alpha=0.05, tol=1e-12, max_iter=100000).fit([[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]],
                                                          [1, 2.1, 2.9, 4.2, 4.8]).intercept_), 1e-6)
R("batch norm with γ = [1, 2], β = [0, 0.5], ε = 1e-5: X = [[1, 2], [3, 6], [5, 10]]", "ml_batch_norm_forward", "output", {"X": [[1, 2], [3, 6], [5, 10]], "gamma": [1, 2], "beta": [0, 0.5], "eps": 1e-5},
  bn([[1, 2], [3, 6], [5, 10]], [1, 2], [0, 0.5], 1e-5)["output"])
R("entropy of p = [½, ¼, ¼] in bits", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bits"}, 1.5)
R("sigmoid of z = 1e1", "ml_sigmoid", "sigmoid", {"z": 10}, sig(10))
R("sigmoid of z = -0", "ml_sigmoid", "sigmoid", {"z": 0}, 0.5)
R("sigmoid(z) where z = ln 3", "ml_sigmoid", "sigmoid", {"z": math.log(3)}, 0.75)
R("F-beta for TP = 30, FP = 10, FN = 20 and beta squared = 4", "ml_fbeta_score", "fbeta", {"TP": 30, "FP": 10, "FN": 20, "beta": 2}, fbeta(30, 10, 20, 2)["fbeta"])
X("conv output size: n = 32, kernel = 3, stride = 2, padding = same, dilation = 1", "ml_conv_output_size")
R("conv output size: n = 32, kernel = 3, stride = 1, padding = valid, dilation = 1", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 3, "stride": 1, "padding": 0, "dilation": 1}, 30)

# ---- a sibling's setting or input, or a setting no capability has, beside a named capability -------------
X("Adam step: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, weight_decay: 0.05", "ml_adam_step")
X("Adam(w=[0.5, -1], grad=[0.2, -0.4], m=[0, 0], v=[0, 0], t=1, lr=0.01, beta1=0.9, beta2=0.999, eps=1e-8, weight_decay=0.05)", "ml_adam_step")
X("Adam with decoupled weight decay 0.05: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("Adam step with an L2 penalty of 0.05: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("the updated weights of Adam, weight decay = 0.05, w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
R("AdamW without weight decay: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adamw_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8, "weight_decay": 0},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8, 0)["w_new"])
R("AdamW: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, decay 0.05", "ml_adamw_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8, "weight_decay": 0.05},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8, 0.05)["w_new"])
X("SGD with momentum step: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0, beta1 = 0.9", "ml_sgd_momentum_step")
X("SGD momentum step with w = [1, 2], grad = [0.5, -0.5], m = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0", "ml_sgd_momentum_step")
X("Adam step with w = [0.5, -1], grad = [0.2, -0.4], buf = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("ridge regression with alpha = 0.1 and l1 penalty: X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5]", "ml_ridge_regression")
X("lasso with alpha = 0.1 and an L2 penalty of 0.5: X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8]", "ml_lasso_regression")
X("gradient descent step for linear regression with weight decay 0.01: X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05", "ml_gradient_descent_step_linear")
X("perceptron epoch with margin 1: X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5", "ml_perceptron_epoch")
X("logistic regression prediction with threshold 0.7: w = [0.8, -0.4], b = -0.2, X = [[1, 2], [3, 1], [0, 0]]", "ml_logistic_regression_predict")
X("predicted classes of logistic regression with w = [0.8, -0.4], b = -0.2, X = [[1, 2], [3, 1], [0, 0]] at a 0.7 threshold", "ml_logistic_regression_predict")
X("threshold metrics: y_true = [0, 1, 1, 0, 1, 0], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6], threshold = 0.5, beta = 2", "ml_threshold_metrics")
X("ROC AUC of y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3] at threshold 0.5", "ml_roc_auc")
X("average precision at k = 3 for y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]", "ml_average_precision")
X("NDCG for rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear, n_relevant = 3", "ml_ndcg_at_k")
X("balanced accuracy with adjusted = yes for y_true = [0, 2, 1, 2, 0, 1], y_pred = [0, 1, 1, 2, 0, 2]", "ml_balanced_accuracy")
R("adjusted balanced accuracy for y_true = [0, 2, 1, 2, 0, 1], y_pred = [0, 1, 1, 2, 0, 2]", "ml_balanced_accuracy", "adjusted", {"y_true": yc, "y_pred": pc}, M.balanced_accuracy_score(yc, pc, adjusted=True))
X("chance-adjusted balanced accuracy for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
X("MCC from y_true = [1, 0, 1, 1, 0] and y_pred = [1, 1, 1, 0, 0]")
X("silhouette score of X = [[1, 1], [1, 2], [5, 5], [6, 5]] with k = 2", "ml_silhouette_score")
X("k-means with k = 2 on X = [[1, 1], [2, 1], [8, 9], [9, 8]]", "ml_kmeans")
X("Davies-Bouldin index of X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]] with labels = [0, 0, 1, 1, 1, 1] and metric = manhattan", "ml_davies_bouldin_index")
X("kNN regression with k = 2, X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], metric = euclidean, weights = uniform, algorithm = brute", "ml_knn_regress")
X("hinge loss for y_true = [1, -1, 1, -1, 1], scores = [0.4, -1.5, 2, 0.2, -0.3], delta = 1", "ml_hinge_loss")
X("triplet loss with anchor = [0, 0], positive = [3, 4], negative = [1, 0], margin = 0.5, p = 1", "ml_triplet_loss")
X("cross-entropy from logits with weights: z = [2, 1, 0.1], y = 0, weight = [1, 2, 1]", "ml_cross_entropy_logits")
X("softmax with temperature 2 and a causal mask of z = [1, 2, 4]", "ml_softmax_temperature")
X("multi-head attention with causal = yes: Q = [[1, 0, 0, 1]], K = [[1, 0, 1, 0], [0, 1, 0, 1]], V = [[1, 2, 3, 4], [4, 3, 2, 1]], heads = 2", "ml_multihead_attention")
X("conv2d with dilation 2: image = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], kernel = [[1, 0], [0, -1]], stride = 1, padding = 0", "ml_conv2d_forward")
X("pooling with padding 1: X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, stride = 2", "ml_pooling")

# ---- outputs by other words; questions asking for an input, or for a result no capability gives ------------
R("What are the cluster labels of k-means on X = [[1, 1], [2, 1], [8, 9], [9, 8]] from C = [[1, 1], [9, 8]]?", "ml_kmeans", "labels", KM4, [0, 0, 1, 1])
R("What is the variance reduction of the regression stump for X = [[1], [2], [3], [10], [11]], y = [1, 1.2, 0.8, 5, 5.4]?", "ml_decision_stump_regression", "mse_decrease", {"X": [[1], [2], [3], [10], [11]], "y": [1, 1.2, 0.8, 5, 5.4]},
  stump_reg([[1], [2], [3], [10], [11]], [1, 1.2, 0.8, 5, 5.4])["mse_decrease"])
R("What are the per-layer parameter counts of a dense network with sizes = [10, 5, 2] and bias = yes?", "ml_dense_parameter_count", "per_layer", {"sizes": [10, 5, 2], "bias": "yes"}, dense_params([10, 5, 2], True)["per_layer"])
R("What are the column means of X = [[1, 10], [2, 20], [4, 40]] for standard scaling?", "ml_standard_scaler", "means", {"X": [[1, 10], [2, 20], [4, 40]]}, scaled([[1, 10], [2, 20], [4, 40]], "standard")["means"])
R("How many updates does the perceptron make in one epoch with X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5?", "ml_perceptron_epoch", "n_updates", {"X": [[1, 1], [2, -1], [-1, 2]], "y": [1, 1, -1], "w": [0, 0], "b": 0, "lr": 0.5},
  perceptron([[1, 1], [2, -1], [-1, 2]], [1, 1, -1], [0, 0], 0, 0.5)["n_updates"])
R("What is the exact match ratio for Y_true = [[1, 0, 1], [0, 1, 1]], Y_pred = [[1, 0, 1], [0, 1, 0]]?", "ml_hamming_loss", "subset_accuracy", {"Y_true": [[1, 0, 1], [0, 1, 1]], "Y_pred": [[1, 0, 1], [0, 1, 0]]}, 0.5)
R("How many coefficients are non-zero in the Lasso fit with alpha = 0.5 for X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8]?", "ml_lasso_regression", "n_nonzero", {"X": [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], "y": [1, 2.1, 2.9, 4.2, 4.8], "alpha": 0.5},
  int(np.count_nonzero(Lasso(alpha=0.5, tol=1e-12, max_iter=100000).fit([[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]],
                                                                       [1, 2.1, 2.9, 4.2, 4.8]).coef_)))
R("How many times has the learning rate been decayed at epoch 65 with lr0 = 0.1, step_size = 30, gamma = 0.1?", "ml_step_lr_schedule", "decays", {"lr0": 0.1, "step_size": 30, "gamma": 0.1, "epoch": 65}, 2)
R("What is the size of each test fold for n = 17, k = 4?", "ml_kfold_sizes", "test_sizes", {"n": 17, "k": 4}, kfold_sizes(17, 4)["test_sizes"])
R("What is the gram matrix of X = [[0, 0], [1, 1]] with gamma = 0.5?", "ml_rbf_kernel_matrix", "K", {"X": [[0, 0], [1, 1]], "gamma": 0.5}, rbf([[0, 0], [1, 1]], 0.5)["K"])
R("What is the attention matrix for Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], causal = no?", "ml_scaled_dot_product_attention", "weights", {"Q": QA, "K": KA, "V": VA, "causal": "no"}, attention(QA, KA, VA, False)["weights"])
R("What are the classes for the balanced class weights of y = [2, 0, 0, 1, 0, 0, 2, 0]?", "ml_balanced_class_weights", "classes", {"y": [2, 0, 0, 1, 0, 0, 2, 0]}, [0, 1, 2])
R("How many margin violations for y_true = [1, -1, 1, -1, 1] and scores = [0.4, -1.5, 2, 0.2, -0.3]?", "ml_hinge_loss", "n_violations", {"y_true": yh, "scores": sh}, 3)
R("How many positives are there for y_true = [1, 0, 1, 0, 0, 1] and scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_roc_auc", "n_pos", {"y_true": ya, "scores": sa}, 3)
R("What is the expected mutual information for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = arithmetic?", "ml_adjusted_mutual_information", "expected_mi", {"labels_true": lt, "labels_pred": lp, "method": "arithmetic"},
  expected_mutual_information(contingency_matrix(lt, lp), len(lt)))
R("What are the params after the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
X("What is the learning rate of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the momentum of the SGD step with w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0?", "ml_sgd_momentum_step")
R("What is the bias after the perceptron epoch with X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5?", "ml_perceptron_epoch", "b_new", {"X": [[1, 1], [2, -1], [-1, 2]], "y": [1, 1, -1], "w": [0, 0], "b": 0, "lr": 0.5},
  perceptron([[1, 1], [2, -1], [-1, 2]], [1, 1, -1], [0, 0], 0, 0.5)["b_new"])
X("What is the threshold for the threshold metrics with y_true = [0, 1, 1, 0, 1, 0], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6], threshold = 0.3?", "ml_threshold_metrics")
X("What is the temperature of the softmax with temperature for z = [1, 2, 4], T = 2?", "ml_softmax_temperature")
X("What is the alpha of the Lasso fit for X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8], alpha = 0.05?", "ml_lasso_regression")
X("What is the gradient of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the query of the kNN classification with X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2], k = 3, metric = euclidean?", "ml_knn_classify")
X("What are the logits of the BCE with logits for y = [0, 1, 1], z = [0.3, 1.2, -0.4]?", "ml_bce_with_logits")
X("What are the targets of the focal loss with y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25?", "ml_focal_loss")
X("What is the kernel size for the conv output size with n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1?", "ml_conv_output_size")
X("What is the number of heads for the transformer with d_model = 512, n_heads = 8, d_ff = 2048, n_layers = 6?", "ml_transformer_parameter_count")
X("What is the number of samples for the train test split with n = 100, test_size = 0.2?", "ml_train_test_split_sizes")
X("What is the number of folds for the k-fold sizes with n = 10, k = 3?", "ml_kfold_sizes")
X("What are the true labels for the Brier score with y_true = [1, 0, 1], p = [0.9, 0.2, 0.7]?", "ml_brier_score")
X("What are the probabilities for the Brier score with y_true = [1, 0, 1], p = [0.9, 0.2, 0.7]?", "ml_brier_score")
X("What are the probabilities of the multi-class log loss with y_true = [0, 2, 1], P = [[0.6, 0.3, 0.1], [0.2, 0.2, 0.6], [0.1, 0.7, 0.2]]?", "ml_log_loss_multiclass")
X("What is the margin of the triplet loss with anchor = [0, 0], positive = [3, 4], negative = [1, 0], margin = 0.5?", "ml_triplet_loss")
X("What is the epsilon of the batch norm with X = [[1, 2], [3, 6], [5, 10]], gamma = [1, 1], beta = [0, 0], eps = 0.001?", "ml_batch_norm_forward")
X("What are the scores of the hinge loss for y_true = [1, -1, 1, -1, 1] and scores = [0.4, -1.5, 2, 0.2, -0.3]?", "ml_hinge_loss")
X("What are the relevance grades for NDCG with rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear?", "ml_ndcg_at_k")
X("What are the decision values of the multi-class hinge loss with y_true = [0, 1, 2], D = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]?", "ml_multiclass_hinge_loss")
X("What are the counts for impurity with counts = [6, 3, 1]?", "ml_impurity_from_counts")
X("What is the y of the mutual information for x = [0, 0, 1, 1, 2, 2], y = [0, 1, 1, 1, 0, 0], unit = bits?", "ml_mutual_information_labels")
X("What are the predictions of the bias-variance decomposition with P = [[1, 2], [3, 2.5], [2, 3.5]], f = [1.5, 2.5]?", "ml_bias_variance_decomposition")
X("What is the mean prediction of the bias-variance decomposition with P = [[1, 2], [3, 2.5], [2, 3.5]], f = [1.5, 2.5]?", "ml_bias_variance_decomposition")
R("What are the scores of PCA for X = [[2, 1], [0, 1], [-2, -1], [0, -1]]?", "ml_pca", "scores_1", {"X": XP2}, fl((np.array(XP2, float) - np.mean(XP2, 0)) @ c1))
X("What is the output of the regression stump for X = [[1], [2], [3], [10], [11]], y = [1, 1.2, 0.8, 5, 5.4]?", "ml_decision_stump_regression")
X("What is the prediction of the regression stump for x = 2.5 with X = [[1], [2], [3], [10], [11]], y = [1, 1.2, 0.8, 5, 5.4]?", "ml_decision_stump_regression")
X("What is the predicted class of the decision stump for X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = gini?", "ml_decision_stump_classification")

# ---- an input asked for by one of its names: no result to give ---------------------------------------------
X("What is the image of the 2-D convolution with image = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], kernel = [[1, 0], [0, -1]], stride = 1, padding = 0?", "ml_conv2d_forward")
X("What is the filter of the conv2d with img = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], filter = [[1, 0], [0, -1]], stride = 1, padding = 0?", "ml_conv2d_forward")
X("What are the data of the min-max scaler with X = [[1, 10], [2, 20], [4, 40]]?", "ml_minmax_scaler")
X("What are the points of k-means with X = [[1, 1], [2, 1], [8, 9], [9, 8]] and C = [[1, 1], [9, 8]]?", "ml_kmeans")
X("What is the target of the cross-entropy from logits with z = [2, 1, 0.1], y = 0?", "ml_cross_entropy_logits")
X("What is the scale of the batch norm with X = [[1, 2], [3, 6], [5, 10]], gamma = [1, 2], beta = [0, 0], eps = 0?", "ml_batch_norm_forward")
X("What is the shift of the batch norm with X = [[1, 2], [3, 6], [5, 10]], gamma = [1, 2], beta = [0, 0.5], eps = 0?", "ml_batch_norm_forward")
X("What is the init of k-means for X = [[1, 1], [2, 1], [8, 9], [9, 8]] and C = [[1, 1], [9, 8]]?", "ml_kmeans")
X("What is the relevance of the NDCG with rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear?", "ml_ndcg_at_k")
X("What are the filters of a conv layer with in_channels = 3, out_channels = 16, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes?", "ml_conv_parameter_count")
X("What is the image size for the conv output size with n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1?", "ml_conv_output_size")
X("What are the layer sizes of the dense parameter count with sizes = [10, 5, 2], bias = yes?", "ml_dense_parameter_count")
X("What is the decay of the step LR with lr0 = 0.1, step_size = 30, gamma = 0.1, epoch = 65?", "ml_step_lr_schedule")
R("What is the step decay at epoch 65 for lr0 = 0.1, step_size = 30, gamma = 0.1?", "ml_step_lr_schedule", "lr", {"lr0": 0.1, "step_size": 30, "gamma": 0.1, "epoch": 65}, 0.1 * 0.1 ** 2)
X("What are the grads of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the smoothing of the label smoothing cross-entropy with z = [2, 1, 0.1], y = 0, epsilon = 0.1?", "ml_label_smoothing_cross_entropy")
X("What are the keys of the attention with Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], causal = no?", "ml_scaled_dot_product_attention")
X("What are the queries of multi-head attention with Q = [[1, 0, 0, 1]], K = [[1, 0, 1, 0], [0, 1, 0, 1]], V = [[1, 2, 3, 4], [4, 3, 2, 1]], heads = 2?", "ml_multihead_attention")
X("What is the x_test of the Gaussian NB with X = [[1], [2], [3], [7], [8], [9]], y = [0, 0, 0, 1, 1, 1], x = [4]?", "ml_gaussian_naive_bayes")
X("What is the logit of the sigmoid with z = 1.5?", "ml_sigmoid")
X("What is the input of the sigmoid at z = 1.5?", "ml_sigmoid")
X("What is the p of the entropy of p = [0.5, 0.25, 0.25] in bits?", "ml_entropy")
X("What are the cluster labels for the silhouette with X = [[1, 1], [1, 2], [5, 5], [6, 5]], labels = [0, 0, 1, 1]?", "ml_silhouette_score")
X("What are the labels for the Calinski-Harabasz index with X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5]], labels = [0, 0, 1, 1, 1, 1]?", "ml_calinski_harabasz_index")
X("What are the y_train of the kNN regression with X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.5], k = 2, metric = euclidean, weights = uniform?", "ml_knn_regress")
X("What is the n_samples for k-fold sizes with n = 10, k = 3?", "ml_kfold_sizes")
X("What are the predictions of the MAPE with y_true = [100, 200, 300], y_pred = [110, 190, 330]?", "ml_mape")
X("What is the intercept of the logistic regression prediction with w = [0.8, -0.4], b = -0.2, X = [[1, 2], [3, 1]]?", "ml_logistic_regression_predict")
X("What are the weights of the SVM with w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]?", "ml_linear_svm_decision")
X("What is the bias of the linear SVM with w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]?", "ml_linear_svm_decision")
X("What is the tau of the quantile loss with y_true = [10, 20, 30], y_pred = [12, 15, 30], alpha = 0.9?", "ml_quantile_loss")
X("What is the mu of the SGD step with w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0?", "ml_sgd_momentum_step")
X("What is the eta of the gradient descent step with X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05?", "ml_gradient_descent_step_linear")
X("What is the lambda of ridge regression with X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5], alpha = 2?", "ml_ridge_regression")
X("What are the pred_decision of the hinge loss with y_true = [1, -1, 1, -1, 1], scores = [0.4, -1.5, 2, 0.2, -0.3]?", "ml_hinge_loss")
X("What is the folds count for k-fold sizes with n = 10, k = 3?", "ml_kfold_sizes")
R("What is the dilated kernel size for n = 32, kernel = 3, stride = 1, padding = 1, dilation = 2?", "ml_conv_output_size", "effective_kernel",
  {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 2}, 5)

# ---- names placed after, beside or around the lists; more notations of ordered outputs ----------------------
R("MAPE, y_pred and y_true respectively: [100, 90, 210, 40], [120, 80, 200, 50]", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("y_pred, y_true: [100, 90, 210, 40], [120, 80, 200, 50]; MAPE", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE for (y_pred, y_true): ([100, 90, 210, 40], [120, 80, 200, 50])", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("for y_pred then y_true = [1, 3.5, 5, 6], [1.5, 3, 4.5, 8], what's the R2?", "ml_regression_metrics", "r2", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
R("MAPE for the lists y_pred = [100, 90, 210, 40] and [120, 80, 200, 50] (y_true)", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE: [120, 80, 200, 50] (true), [100, 90, 210, 40] (predicted)", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE: true [120, 80, 200, 50], predicted [100, 90, 210, 40]", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE where [120, 80, 200, 50] is y_true and [100, 90, 210, 40] is y_pred", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE where [100, 90, 210, 40] is y_pred and [120, 80, 200, 50] is y_true", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("MAPE: [120, 80, 200, 50] are the true values and [100, 90, 210, 40] the predictions", "ml_mape", "mape", {"y_true": yt, "y_pred": yp}, mape(yt, yp)["mape"])
R("the KL divergence where [0.2, 0.8] is q and [0.5, 0.5] is p, in bits", "ml_kl_divergence_discrete", "kl_pq", {"p": Q1, "q": P1, "unit": "bits"}, kl(Q1, P1, "bits")["kl_pq"])
R("KL divergence in bits with q = [0.5, 0.5] being the reference and p = [0.2, 0.8]", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
X("KL divergence of p to q in bits, p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete")
R("KL divergence of p w.r.t. q in bits, p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("KL divergence of p = [0.2, 0.8] against q = [0.5, 0.5] in bits", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("cross-entropy of p and q in nats, p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "cross_entropy", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["cross_entropy"])
R("cross-entropy between p = [0.2, 0.8] and q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete", "cross_entropy", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["cross_entropy"])
X("cross-entropy from p = [0.2, 0.8] to q = [0.5, 0.5] in nats", "ml_kl_divergence_discrete")
R("R2: [1, 3.5, 5, 6] (predictions) and [1.5, 3, 4.5, 8] (ground truth)", "ml_regression_metrics", "r2", {"y_true": yt2, "y_pred": yp2}, reg(yt2, yp2)["r2"])
R("log loss: [0.8, 0.35, 0.1, 0.55, 0.9] (probabilities), [1, 0, 0, 1, 1] (labels)", "ml_log_loss_binary", "log_loss", {"y_true": yb, "p": pb}, logloss(yb, pb)["log_loss"])
R("ROC AUC with y_true last: scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3], y_true = [1, 0, 1, 0, 0, 1]", "ml_roc_auc", "auc", {"y_true": ya, "scores": sa}, M.roc_auc_score(ya, sa))
X("KL divergence, q first: q = [0.5, 0.5], p = [0.2, 0.8], bits", "ml_kl_divergence_discrete")
X("KL divergence of q with p = [0.2, 0.8] and q = [0.5, 0.5] in bits", "ml_kl_divergence_discrete")
X("KL divergence for q given p: p = [0.2, 0.8], q = [0.5, 0.5], nats", "ml_kl_divergence_discrete")
R("KL divergence q||p in nats: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_qp", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("KL divergence p||q in nats: p = [0.2, 0.8], q = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_pq"])
R("KL [q || p] with p = [0.2, 0.8], q = [0.5, 0.5] in bits", "ml_kl_divergence_discrete", "kl_qp", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_qp"])
R("DKL(Q || P) with P = [0.2, 0.8] and Q = [0.5, 0.5], nats", "ml_kl_divergence_discrete", "kl_qp", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_qp"])
R("KL(p, q) in nats where q = [0.2, 0.8] and p = [0.5, 0.5]", "ml_kl_divergence_discrete", "kl_pq", {"p": Q1, "q": P1, "unit": "nats"}, kl(Q1, P1, "nats")["kl_pq"])
R("the divergence KL(p‖q) between q = [0.5, 0.5] and p = [0.2, 0.8] in nats", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_pq"])
R("JS divergence of q = [0.5, 0.5] from p = [0.2, 0.8] in bits", "ml_kl_divergence_discrete", "js_divergence", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["js_divergence"])
R("H(X|Y) for the joint distribution with rows X: P = [[0.1, 0.3], [0.4, 0.2]], bits", "ml_joint_conditional_entropy", "H_X_given_Y", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["H_X_given_Y"])
R("H(Y|X) for P = [[0.1, 0.3], [0.4, 0.2]] in bits", "ml_joint_conditional_entropy", "H_Y_given_X", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["H_Y_given_X"])
R("entropy of X given Y, P = [[0.1, 0.3], [0.4, 0.2]], unit = bits", "ml_joint_conditional_entropy", "H_X_given_Y", {"P": PJ, "unit": "bits"}, joint(PJ, "bits")["H_X_given_Y"])
R("entropy of Y conditioned on X, P = [[0.1, 0.3], [0.4, 0.2]], unit = nats", "ml_joint_conditional_entropy", "H_Y_given_X", {"P": PJ, "unit": "nats"}, joint(PJ, "nats")["H_Y_given_X"])
R("H(x|y) for y = [0, 1, 1, 1, 0, 0], x = [0, 0, 1, 1, 2, 2] in bits", "ml_mutual_information_labels", "H_x_given_y", {"x": xm, "y": ym, "unit": "bits"}, mi_labels(xm, ym, "bits")["H_x_given_y"])
X("H(y|x) for y = [0, 1, 1, 1, 0, 0], x = [0, 0, 1, 1, 2, 2] in nats", "ml_mutual_information_labels")
R("conditional entropy H(y | x) with x = [0, 0, 0, 1, 1, 1, 2, 2], y = [1, 1, 0, 0, 1, 0, 1, 1]", "ml_information_gain", "conditional_entropy", {"y": yi, "x": xi}, info_gain(yi, xi)["conditional_entropy"])
R("conditional entropy of the labels y = [1, 1, 0, 0, 1, 0, 1, 1] given the feature x = [0, 0, 0, 1, 1, 1, 2, 2]", "ml_information_gain", "conditional_entropy", {"y": yi, "x": xi}, info_gain(yi, xi)["conditional_entropy"])
R("mutual information between x = [0, 0, 1, 1, 2, 2] and y = [0, 1, 1, 1, 0, 0] in nats, i.e. I(y; x)", "ml_mutual_information_labels", "mutual_information", {"x": xm, "y": ym, "unit": "nats"}, mi_labels(xm, ym, "nats")["mutual_information"])

# ---- two questions, a result set aside ("not the ..."), yes/no questions and arithmetic on results -----------
X("the sigmoid of 2 and its derivative", "ml_sigmoid")
X("What is the AUC and the Gini for y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_roc_auc")
X("Give me the precision as well as the recall for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
X("What's the F1 for TP = 30, FP = 6, FN = 9, TN = 55, plus the specificity?", "ml_binary_metrics_from_counts")
X("softmax of z = [1, 2, 3] along with its log-sum-exp", "ml_softmax")
X("What is the entropy of p = [0.5, 0.25, 0.25] in bits; also the perplexity?", "ml_entropy")
X("Compute the MSE for y_true = [3, 4, 7], y_pred = [2, 4, 5.5], then the RMSE.", "ml_regression_metrics")
X("What is the sigmoid of 2? And of 3?", "ml_sigmoid")
X("What is the KL divergence of p = [0.2, 0.8] and q = [0.5, 0.5] in bits — and the JS divergence?", "ml_kl_divergence_discrete")
X("What is the hinge loss for y_true = [1, -1, 1, -1, 1], scores = [0.4, -1.5, 2, 0.2, -0.3] together with the squared hinge?", "ml_hinge_loss")
X("Find the ROC AUC of y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3], and how many positives there are.", "ml_roc_auc")
X("What are the new weights after one Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, and the new first moment?", "ml_adam_step")
X("What is the sigmoid of 2 or its derivative?", "ml_sigmoid")
X("Either the precision or the recall for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts")
R("What is the precision (and not the recall) for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts", "precision", C4, counts(30, 6, 9, 55)["precision"])
R("What is the recall, not the precision, for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts", "recall", C4, counts(30, 6, 9, 55)["recall"])
R("What is the precision for TP = 30, FP = 6, FN = 9, TN = 55? I don't need the recall.", "ml_binary_metrics_from_counts", "precision", C4, counts(30, 6, 9, 55)["precision"])
R("Not the F1 but the accuracy for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "accuracy", C4, counts(30, 6, 9, 55)["accuracy"])
R("What is the log-softmax, not the softmax, of z = [1, 2, 3]?", "ml_log_softmax", "log_probabilities", {"z": [1, 2, 3]}, fl(np.array([1, 2, 3]) - lse([1, 2, 3])))
R("What is the softmax, not the log-softmax, of z = [1, 2, 3]?", "ml_softmax", "probabilities", {"z": [1, 2, 3]}, fl(softmax([1, 2, 3])))
R("What is the KL divergence (not the cross-entropy) of p = [0.2, 0.8] and q = [0.5, 0.5] in nats?", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["kl_pq"])
R("What is the cross-entropy rather than the KL divergence for p = [0.2, 0.8], q = [0.5, 0.5] in nats?", "ml_kl_divergence_discrete", "cross_entropy", {"p": P1, "q": Q1, "unit": "nats"}, kl(P1, Q1, "nats")["cross_entropy"])
R("Instead of the MSE, what is the MAE for y_true = [3, 4, 7], y_pred = [2, 4, 5.5]?", "ml_regression_metrics", "mae", {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["mae"])
R("What's the precision for TP = 30, FP = 6, FN = 9, TN = 55 - the recall I already know", "ml_binary_metrics_from_counts", "precision", C4, counts(30, 6, 9, 55)["precision"])
X("What is the R2 for y_true = [3, 4, 7, 1] and y_pred = [2, 4, 5.5, 2]? Is it above 0.5?", "ml_regression_metrics")
X("Is the AUC for y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3] above 0.7?", "ml_roc_auc")
X("Which is larger, the precision or the recall, for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
X("How much larger is the precision than the recall for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
X("What is the precision minus the recall for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
X("What is the ratio of precision to recall for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
X("What is the F1 in percent for TP = 30, FP = 6, FN = 9, TN = 55?", "ml_binary_metrics_from_counts")
R("What is the square root of the MSE for y_true = [3, 4, 7], y_pred = [2, 4, 5.5]?", "ml_regression_metrics", "rmse", {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["rmse"])
X("What is exp of the log loss for y_true = [1, 0, 1], p = [0.9, 0.1, 0.8]?", "ml_log_loss_binary")
R("What is the mean of the fold MSEs for X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1], k = 3?", "ml_kfold_cv_linear_regression", "mean_mse", {"X": XK, "y": yK, "k": 3}, kfold_cv(XK, yK, 3)["mean_mse"], 1e-8)
R("What is the sum of the conv2d outputs for image = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], kernel = [[1, 0], [0, -1]], stride = 1, padding = 0?", "ml_conv2d_forward", "output_sum", {"image": IMG, "kernel": KER, "stride": 1, "padding": 0}, conv2d(IMG, KER, 1, 0)["output_sum"])
X("What is the largest of the max pooling outputs for X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, stride = 2?", "ml_pooling")
R("What is the total number of parameters of an MLP with sizes = [784, 128, 10] and bias = yes?", "ml_dense_parameter_count", "total", {"sizes": [784, 128, 10], "bias": "yes"}, dense_params([784, 128, 10], True)["total"])
X("How many parameters does the first layer of an MLP with sizes = [784, 128, 10], bias = yes have?", "ml_dense_parameter_count")
X("What is the sum of the squared errors for y_true = [3, 4, 7], y_pred = [2, 4, 5.5]?", "ml_regression_metrics")

# ---- values held by meaning words before or after them, in sentences ----------------------------------------
R("parameters of a conv layer with 16 input channels 32 output channels 3x3 kernel groups 1 with bias", "ml_conv_parameter_count", "total", CV, 4640)
R("conv parameters: input channels 16, output channels 32, kernel 3 by 3, groups 1, bias yes", "ml_conv_parameter_count", "total", CV, 4640)
R("conv parameters with channels 16 in and 32 out, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes", "ml_conv_parameter_count", "total", CV, 4640)
R("conv parameter count, in/out channels 16/32, kernel 3x3, groups 1, bias yes", "ml_conv_parameter_count", "total", CV, 4640)
R("conv parameter count for 16 -> 32 channels, 3x3 kernel, groups = 1, bias = yes", "ml_conv_parameter_count", "total", CV, 4640)
R("conv layer with 32 filters over 16 input channels, 3x3 kernels, groups 1, with bias: parameter count", "ml_conv_parameter_count", "total", CV, 4640)
R("What's the output size of a 3x3 conv with stride 2, padding 1 and dilation 1 on a 64 pixel input?", "ml_conv_output_size", "output_size", {"n": 64, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, 32)
R("output size for input 64, kernel 3, padding 1, stride 2, dilation 1", "ml_conv_output_size", "output_size", {"n": 64, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, 32)
R("output size, input size 64, kernel size 3, stride 2, padding 1, dilation 1", "ml_conv_output_size", "output_size", {"n": 64, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, 32)
R("a 2-layer bidirectional GRU with 128 hidden units over 64 input features: parameter count", "ml_rnn_parameter_count", "total", {"cell": "gru", "input_size": 64, "hidden_size": 128, "num_layers": 2, "bidirectional": "yes"},
  rnn_params("gru", 64, 128, 2, True)["total"])
R("a 2-layer bidirectional GRU with 64 input features and 128 hidden units: parameter count", "ml_rnn_parameter_count", "total", {"cell": "gru", "input_size": 64, "hidden_size": 128, "num_layers": 2, "bidirectional": "yes"},
  rnn_params("gru", 64, 128, 2, True)["total"])
R("LSTM: hidden size 64, input size 32, 1 layer, not bidirectional; total parameters", "ml_rnn_parameter_count", "total", {"cell": "lstm", "input_size": 32, "hidden_size": 64, "num_layers": 1, "bidirectional": "no"}, 25088)
R("LSTM with input 32 and hidden 64, one layer, unidirectional: parameters", "ml_rnn_parameter_count", "total", {"cell": "lstm", "input_size": 32, "hidden_size": 64, "num_layers": 1, "bidirectional": "no"}, 25088)
R("transformer encoder: 6 layers, d_model 512, 8 heads, feed-forward 2048 — how many parameters?", "ml_transformer_parameter_count", "total", {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6},
  transformer(512, 8, 2048, 6)["total"])
R("transformer parameter count with 8 heads of a 512-dimensional model, feed-forward size 2048 and 6 layers", "ml_transformer_parameter_count", "total", {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6},
  transformer(512, 8, 2048, 6)["total"])
R("MLP with 784 inputs, one hidden layer of 128 units and 10 outputs, with biases: total parameters", "ml_dense_parameter_count", "total", {"sizes": [784, 128, 10], "bias": "yes"}, 101770)
R("k-fold sizes with 3 folds for 10 samples", "ml_kfold_sizes", "test_sizes", {"n": 10, "k": 3}, [4, 3, 3])
X("k-fold sizes for 3 samples and 10 folds", "ml_kfold_sizes")
R("train/test sizes: 30% test of 250 samples", "ml_train_test_split_sizes", "n_test", {"n": 250, "test_size": 0.3}, 75)
R("train/test sizes: 250 samples, 70% for training", "ml_train_test_split_sizes", "n_test", {"n": 250, "test_size": 0.3}, 75)
R("step LR: 0.1 initial, halves every 10 epochs; epoch 25", "ml_step_lr_schedule", "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": 25}, 0.025)
R("step LR schedule with gamma 0.5 every 10 epochs from 0.1, at epoch 25", "ml_step_lr_schedule", "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": 25}, 0.025)
R("cosine schedule from 0.1 to 0 over 100 epochs, at epoch 25", "ml_cosine_lr_schedule", "lr", {"lr_max": 0.1, "eta_min": 0, "T_max": 100, "epoch": 25}, 0.1 * (1 + math.cos(math.pi / 4)) / 2)
R("warmup cosine: 10 warm-up steps out of 100 total, peak 1e-3, start factor 0.1, eta_min 0, at step 5", "ml_warmup_cosine_lr_schedule", "lr",
  {"lr_max": 1e-3, "start_factor": 0.1, "warmup": 10, "total": 100, "eta_min": 0, "step": 5}, warmup_cos(1e-3, 0.1, 10, 100, 0, 5))
R("receptive field of three 3x3 conv layers with stride 1 and dilation 1", "ml_receptive_field", "receptive_field", {"kernels": [3, 3, 3], "strides": [1, 1, 1], "dilations": [1, 1, 1]}, 7)
R("receptive field of kernels [3, 3, 3], strides [1, 2, 2], dilations 1 each", "ml_receptive_field", "receptive_field", {"kernels": [3, 3, 3], "strides": [1, 2, 2], "dilations": [1, 1, 1]},
  receptive([3, 3, 3], [1, 2, 2], [1, 1, 1])["receptive_field"])
R("top-2 accuracy, y_true = [0, 1, 2, 2], scores = [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]]", "ml_top_k_accuracy", "top_k_accuracy",
  {"y_true": [0, 1, 2, 2], "S": [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], "k": 2}, 0.75)
R("precision at k=2 of rel = [0, 1, 1, 0, 1] with 3 relevant items", "ml_precision_recall_at_k", "precision_at_k", {"rel": [0, 1, 1, 0, 1], "n_relevant": 3, "k": 2}, 0.5)
R("recall@2 for rel = [0, 1, 1, 0, 1], n_relevant = 3", "ml_precision_recall_at_k", "recall_at_k", {"rel": [0, 1, 1, 0, 1], "n_relevant": 3, "k": 2}, 1 / 3)
R("NDCG@3 of rel = [0, 1, 2, 3] with linear gain", "ml_ndcg_at_k", "ndcg", {"rel": [0, 1, 2, 3], "k": 3, "gain": "linear"}, ndcg([0, 1, 2, 3], 3, "linear")["ndcg"])
R("ECE of y_true = [1, 0, 1, 1, 0, 0, 1] and p = [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88] with 10 bins", "ml_expected_calibration_error", "ece", {"y_true": yv, "p": pv, "n_bins": 10}, ece(yv, pv, 10)["ece"])
R("quantile loss at the 0.1 quantile for y_true = [1, 2, 3] and y_pred = [0, 2, 3]", "ml_quantile_loss", "pinball", {"y_true": [1, 2, 3], "y_pred": [0, 2, 3], "alpha": 0.1}, pinball([1, 2, 3], [0, 2, 3], 0.1))
R("Huber loss with a delta of 2 for y_true = [1, 5, 2, 7] and y_pred = [2, 1, 2, 9]", "ml_huber_loss", "huber", {"y_true": [1, 5, 2, 7], "y_pred": [2, 1, 2, 9], "delta": 2}, huber([1, 5, 2, 7], [2, 1, 2, 9], 2)["huber"])
R("focal loss, gamma 2 and alpha 0.25, targets [1, 0, 1] with logits [2, -1, -0.5]", "ml_focal_loss", "loss", {"y": [1, 0, 1], "z": [2, -1, -0.5], "gamma": 2, "alpha": 0.25},
  focal([1, 0, 1], [2, -1, -0.5], 2, 0.25)["loss"])
R("label-smoothed cross-entropy, smoothing 0.1, logits [2, 1, 0.1], class 0", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
R("triplet loss with margin 1 for anchor [0, 0], positive [1, 1], negative [2, 0]", "ml_triplet_loss", "loss", {"anchor": [0, 0], "positive": [1, 1], "negative": [2, 0], "margin": 1},
  triplet([0, 0], [1, 1], [2, 0], 1)["loss"])
R("polynomial kernel of degree 2 with gamma 1 and coef0 1 between [1, 2] and [3, 4]", "ml_polynomial_kernel", "kernel", {"x": [1, 2], "z": [3, 4], "gamma": 1, "coef0": 1, "degree": 2}, 144)
R("RBF kernel matrix with gamma 0.5 for the points [[0, 0], [1, 0], [0, 2]]", "ml_rbf_kernel_matrix", "K", {"X": [[0, 0], [1, 0], [0, 2]], "gamma": 0.5}, rbf([[0, 0], [1, 0], [0, 2]], 0.5)["K"])
R("softmax at temperature 4 of [1, 2, 3]", "ml_softmax_temperature", "probabilities", {"z": [1, 2, 3], "T": 4}, fl(softmax(np.array([1, 2, 3]) / 4)))

# ---- lists without brackets, typing slips, values outside a capability's domain, counts versus probabilities ----
R("one-hot encoding of the colours red, green, red, blue: the counts", "ml_one_hot_encoding", "counts", {"categories": "[red, green, red, blue]"}, [1, 1, 2])
R("one-hot vectors of [b, a, b]", "ml_one_hot_encoding", "one_hot", {"categories": "[b, a, b]"}, [[0, 1], [1, 0], [0, 1]])
R("class weights for the labels 0, 0, 0, 1", "ml_balanced_class_weights", "weights", {"y": [0, 0, 0, 1]}, [4 / 6, 2])
R("MAE for y_true 3, 4, 7 and y_pred 2, 4, 5.5", "ml_regression_metrics", "mae", {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["mae"])
R("MAE of 3, 4, 7 and 2, 4, 5.5", "ml_regression_metrics", "mae", {"y_true": [3, 4, 7], "y_pred": [2, 4, 5.5]}, reg([3, 4, 7], [2, 4, 5.5])["mae"])
X("sigmoid of 1, 2 and 3", "ml_sigmoid")
R("softmax of 1, 2, 3", "ml_softmax", "probabilities", {"z": [1, 2, 3]}, fl(softmax([1, 2, 3])))
R("entropy of 0.5, 0.25, 0.25 in bits", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bits"}, 1.5)
X("precision for 30, 6, 9, 55")
X("KL divergence of 0.2, 0.8 and 0.5, 0.5 in bits", "ml_kl_divergence_discrete")
R("Euclidean distance between (1, 2) and (4, 6)", "ml_distance_metrics", "euclidean", {"x": [1, 2], "z": [4, 6]}, 5)
R("cosine similarity of (1, 0) and (0, 1)", "ml_distance_metrics", "cosine_similarity", {"x": [1, 0], "z": [0, 1]}, 0)
X("the dot product of [1, 2] and [3, 4]")
X("the norm of [3, 4]")
R("What is the sigmoid of 2??", "ml_sigmoid", "sigmoid", {"z": 2}, sig(2))
R("WHAT IS THE SIGMOID OF 2", "ml_sigmoid", "sigmoid", {"z": 2}, sig(2))
R("sigmiod of 2", "ml_sigmoid", "sigmoid", {"z": 2}, sig(2))
R("presicion for TP = 30, FP = 6, FN = 9, TN = 55", "ml_binary_metrics_from_counts", "precision", C4, counts(30, 6, 9, 55)["precision"])
X("What is the sigmoid of 2 degrees?", "ml_sigmoid")
X("What is the sigmoid of 2%?", "ml_sigmoid")
X("sigmoid of 2 and 3", "ml_sigmoid")
X("sigmoid of [2, 3]", "ml_sigmoid")
X("softmax of 3", "ml_softmax")
X("log-softmax of [5]", "ml_log_softmax")
X("MAPE for y_true = [0, 1, 2], y_pred = [1, 1, 2]", "ml_mape")
X("log loss for y_true = [1, 0], p = [1, 0]", "ml_log_loss_binary")
X("KL divergence for p = [0.5, 0.5], q = [1, 0] in nats", "ml_kl_divergence_discrete")
X("k-fold sizes for n = 5, k = 1", "ml_kfold_sizes")
X("train test split for n = 10 and test_size = 1.5", "ml_train_test_split_sizes")
X("ROC AUC for y_true = [1, 1, 1], scores = [0.2, 0.5, 0.9]", "ml_roc_auc")
X("entropy of [1, 1] in nats", "ml_entropy")
X("entropy of [3, 1] in nats", "ml_entropy")
R("entropy of [0.75, 0.25] in nats", "ml_entropy", "entropy", {"p": [0.75, 0.25], "unit": "nats"}, ent([0.75, 0.25], "nats")["entropy"])
R("entropy of [3, 1]", "ml_impurity_from_counts", "entropy_bits", {"counts": [3, 1]}, sp_entropy([3, 1], base=2))
X("entropy in bans of [2, 2]", "ml_entropy")
X("Gini impurity of [0.5, 0.5]", "ml_impurity_from_counts")
X("Gini impurity of p = [0.5, 0.5]", "ml_impurity_from_counts")
X("entropy of the class counts [3, 1] in nats", "ml_impurity_from_counts")
R("entropy of [1, 1]", "ml_impurity_from_counts", "entropy_bits", {"counts": [1, 1]}, 1)
R("What is the entropy of [2, 1, 1] in bits?", "ml_impurity_from_counts", "entropy_bits", {"counts": [2, 1, 1]}, 1.5)
X("What is the Shannon entropy of [2, 1, 1]?", "ml_entropy")
X("perplexity of [1, 1]", "ml_entropy")
R("perplexity of [0.5, 0.5] in nats", "ml_entropy", "perplexity", {"p": [0.5, 0.5], "unit": "nats"}, 2)
X("misclassification error of [0.7, 0.3]", "ml_impurity_from_counts")

# ---- every input by another of its names -------------------------------------------------------------------
R("conv output size with n = 32, k = 3, s = 2, p = 1, d = 1", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, 16)
R("conv output size with image_size = 32, k = 5, s = 1, p = 0, d = 2", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 5, "stride": 1, "padding": 0, "dilation": 2}, 24)
R("adjusted R2 with p = 2 for y = [10, 20, 30, 40, 50, 60] and y_hat = [11, 19, 32, 38, 51, 58]", "ml_adjusted_r2", "adjusted_r2", {"y_true": [10, 20, 30, 40, 50, 60], "y_pred": [11, 19, 32, 38, 51, 58], "p": 2},
  adj_r2([10, 20, 30, 40, 50, 60], [11, 19, 32, 38, 51, 58], 2)["adjusted_r2"])
R("adjusted r-squared, n_predictors = 2, y_true = [10, 20, 30, 40, 50, 60], predictions = [11, 19, 32, 38, 51, 58]", "ml_adjusted_r2", "adjusted_r2", {"y_true": [10, 20, 30, 40, 50, 60], "y_pred": [11, 19, 32, 38, 51, 58], "p": 2},
  adj_r2([10, 20, 30, 40, 50, 60], [11, 19, 32, 38, 51, 58], 2)["adjusted_r2"])
R("softmax with tau = 2 of z = [1, 2, 4]", "ml_softmax_temperature", "probabilities", {"z": zt, "T": 2}, fl(softmax(np.array(zt) / 2)))
R("polynomial kernel with u = [1, 0, 2], v = [2, 1, 1], gamma = 0.5, coef0 = 1, d = 3", "ml_polynomial_kernel", "kernel", {"x": [1, 0, 2], "z": [2, 1, 1], "gamma": 0.5, "coef0": 1, "degree": 3}, 27)
R("kmeans with init = [[1, 1], [9, 8]] on data = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]", "ml_kmeans", "inertia", {"X": XKM, "C": CKM}, kmeans(XKM, CKM)["inertia"])
R("hierarchical clustering with linkage = average on points = [[0], [2.5], [3], [9], [11]]", "ml_hierarchical_clustering", "final_height", {"X": XH, "method": "average"}, hier(XH, "average")["final_height"])
R("Adam step with params = [0.5, -1], g = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, eta = 0.01, beta_1 = 0.9, beta_2 = 0.999, epsilon = 1e-8", "ml_adam_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
R("SGD step with params = [1, 2], grads = [0.5, -0.5], momentum_buffer = [0.1, 0], learning_rate = 0.1, mu = 0.9, nesterov = no, wd = 0", "ml_sgd_momentum_step", "w_new",
  {"w": [1, 2], "grad": [0.5, -0.5], "buf": [0.1, 0], "lr": 0.1, "momentum": 0.9, "nesterov": "no", "weight_decay": 0},
  sgdm([1, 2], [0.5, -0.5], [0.1, 0], 0.1, 0.9, False, 0)["w_new"])
R("batch norm with data = [[1, 2], [3, 6], [5, 10]], scale = [1, 1], shift = [0, 0], epsilon = 0", "ml_batch_norm_forward", "output", {"X": [[1, 2], [3, 6], [5, 10]], "gamma": [1, 1], "beta": [0, 0], "eps": 0},
  bn([[1, 2], [3, 6], [5, 10]], [1, 1], [0, 0], 0)["output"])
R("lasso with lambda = 0.05 for data = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8]: slopes", "ml_lasso_regression", "w", {"X": [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], "y": [1, 2.1, 2.9, 4.2, 4.8], "alpha": 0.05},
  fl(Lasso(alpha=0.05, tol=1e-12, max_iter=100000).fit([[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]],
                                                       [1, 2.1, 2.9, 4.2, 4.8]).coef_), 1e-6)
R("logistic loss with lambda = 0.1, data = [[1, 2], [2, 1], [3, 3]], y = [0, 1, 1], weights = [0.5, -0.25], bias = 0.1", "ml_logistic_loss_gradient", "loss", {"X": XL, "y": yL, "w": [0.5, -0.25], "b": 0.1, "lam": 0.1},
  logit_grad(XL, yL, [0.5, -0.25], 0.1, 0.1)["loss"])
R("kNN regression with x_train = [[1], [2], [3], [6]], y_train = [1, 2, 3, 6], x_test = [2.5], n_neighbours = 2, metric = euclidean, weights = uniform", "ml_knn_regress", "prediction", KR, 2.5)
R("multi-head attention with queries = [[1, 0, 0, 1]], keys = [[1, 0, 1, 0], [0, 1, 0, 1]], V = [[1, 2, 3, 4], [4, 3, 2, 1]], n_heads = 2: output sum", "ml_multihead_attention", "output_sum",
  {"Q": [[1, 0, 0, 1]], "K": [[1, 0, 1, 0], [0, 1, 0, 1]], "V": [[1, 2, 3, 4], [4, 3, 2, 1]], "heads": 2},
  mha([[1, 0, 0, 1]], [[1, 0, 1, 0], [0, 1, 0, 1]], [[1, 2, 3, 4], [4, 3, 2, 1]], 2)["output_sum"])
R("transformer params with d_model = 64, heads = 4, dim_feedforward = 256, num_layers = 2", "ml_transformer_parameter_count", "total", {"d_model": 64, "n_heads": 4, "d_ff": 256, "n_layers": 2}, transformer(64, 4, 256, 2)["total"])
R("conv params with c_in = 3, c_out = 16, kh = 3, kw = 3, groups = 1, use_bias = yes", "ml_conv_parameter_count", "total", {"in_channels": 3, "out_channels": 16, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": "yes"}, 448)
R("step LR with base_lr = 0.1, step_size = 10, decay = 0.5, epoch = 25", "ml_step_lr_schedule", "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": 25}, 0.025)
R("cosine LR with initial_lr = 0.1, eta_min = 0, T_max = 100, epoch = 25", "ml_cosine_lr_schedule", "lr", {"lr_max": 0.1, "eta_min": 0, "T_max": 100, "epoch": 25}, 0.1 * (1 + math.cos(math.pi / 4)) / 2)
R("warmup cosine with lr_max = 0.001, start_factor = 0.1, warmup_steps = 10, total_steps = 100, eta_min = 0, step = 50", "ml_warmup_cosine_lr_schedule", "lr",
  {"lr_max": 0.001, "start_factor": 0.1, "warmup": 10, "total": 100, "eta_min": 0, "step": 50}, warmup_cos(0.001, 0.1, 10, 100, 0, 50))
R("ECE with y = [1, 0, 1, 1, 0, 0, 1], y_prob = [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88], bins = 5", "ml_expected_calibration_error", "ece", {"y_true": yv, "p": pv, "n_bins": 5}, ece(yv, pv, 5)["ece"])
R("average precision with y = [1, 0, 1, 0, 0, 1], y_score = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]", "ml_average_precision", "average_precision", {"y_true": ya, "scores": sa}, M.average_precision_score(ya, sa))
R("hinge loss with y = [1, -1, 1, -1, 1], pred_decision = [0.4, -1.5, 2, 0.2, -0.3]", "ml_hinge_loss", "hinge", {"y_true": yh, "scores": sh}, float(np.mean(np.maximum(0, 1 - np.array(yh) * sh))))
R("multi-class hinge with y = [0, 1, 2], scores = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0]]", "ml_multiclass_hinge_loss", "crammer_singer", {"y_true": [0, 1, 2], "D": DM}, mc_hinge([0, 1, 2], DM)["crammer_singer"])
R("top-k accuracy with y_true = [0, 1, 2, 2], y_score = [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], k = 2", "ml_top_k_accuracy", "top_k_accuracy",
  {"y_true": [0, 1, 2, 2], "S": [[0.5, 0.3, 0.2], [0.6, 0.1, 0.3], [0.1, 0.5, 0.4], [0.3, 0.4, 0.35]], "k": 2}, 0.75)
R("MRR with relevance = [[0, 1, 0], [0, 0, 1]]", "ml_mean_reciprocal_rank", "mrr", {"R": [[0, 1, 0], [0, 0, 1]]}, (1 / 2 + 1 / 3) / 2)
R("MAP with relevance = [[0, 1, 1, 0], [1, 0, 0, 1]]", "ml_mean_average_precision", "map", {"R": [[0, 1, 1, 0], [1, 0, 0, 1]]}, ((1 / 2 + 2 / 3) / 2 + (1 + 2 / 4) / 2) / 2)
R("NDCG with relevance = [3, 2, 0, 3, 1, 2], k = 4, gain = linear", "ml_ndcg_at_k", "ndcg", {"rel": REL, "k": 4, "gain": "linear"}, ndcg(REL, 4, "linear")["ndcg"])
R("k-fold sizes with n_samples = 23, n_splits = 4", "ml_kfold_sizes", "test_sizes", {"n": 23, "k": 4}, [6, 6, 6, 5])
R("k-fold CV of linear regression with data = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1], n_folds = 3", "ml_kfold_cv_linear_regression", "mean_mse", {"X": XK, "y": yK, "k": 3}, kfold_cv(XK, yK, 3)["mean_mse"], 1e-8)
R("train test split with n_samples = 250, test fraction = 0.3", "ml_train_test_split_sizes", "n_test", {"n": 250, "test_size": 0.3}, 75)
R("label smoothing CE with logits = [2, 1, 0.1], target = 0, smoothing = 0.1", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
R("cross-entropy from logits with logits = [2, 1, 0.1], target_class = 1", "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0.1], "y": 1}, ce_logits([2, 1, 0.1], 1)["loss"])
R("focal loss with y_true = [1, 0, 1], logits = [2, -1, -0.5], gamma = 2, alpha = 0.25", "ml_focal_loss", "loss", {"y": [1, 0, 1], "z": [2, -1, -0.5], "gamma": 2, "alpha": 0.25}, focal([1, 0, 1], [2, -1, -0.5], 2, 0.25)["loss"])
R("BCE with logits with targets = [0, 1, 1], z = [0.3, 1.2, -0.4]", "ml_bce_with_logits", "loss", {"y": [0, 1, 1], "z": [0.3, 1.2, -0.4]}, bce_logits([0, 1, 1], [0.3, 1.2, -0.4])["loss"])
R("Brier with y = [1, 0, 1], probs = [0.9, 0.2, 0.7]", "ml_brier_score", "brier", {"y_true": [1, 0, 1], "p": [0.9, 0.2, 0.7]}, M.brier_score_loss([1, 0, 1], [0.9, 0.2, 0.7]))
R("Bernoulli NB with x_train = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1]], y_train = [0, 0, 1, 1], query = [1, 1, 0], smoothing = 1", "ml_bernoulli_naive_bayes", "prediction", {"X": XB, "y": yB, "x": [1, 1, 0], "alpha": 1}, int(nbB.predict([[1, 1, 0]])[0]))

# ---- more contradicted settings; before and after a step; parts and totals of a count --------------------------
X("NDCG: rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear, using exponential gain", "ml_ndcg_at_k")
X("Cohen's kappa (linear weights): y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = quadratic", "ml_cohen_kappa")
X("sigmoid output layer forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = softmax", "ml_dense_forward_pass")
X("forward pass with tanh hidden units: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], output = identity", "ml_dense_forward_pass")
X("average linkage heights: X = [[0], [2.5], [3], [9], [11]], method = ward", "ml_hierarchical_clustering")
X("AMI with the geometric normaliser: labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = max", "ml_adjusted_mutual_information")
X("backprop with mse loss: x = [1, 2], t = [0.3, 0.7], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], loss = cross_entropy", "ml_backpropagation")
X("conv parameter count with bias: in_channels = 3, out_channels = 8, kernel_h = 3, kernel_w = 3, groups = 1, bias = no", "ml_conv_parameter_count")
X("kNN regression, uniform weights: X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2], k = 2, metric = euclidean, weights = distance", "ml_knn_regress")
X("kNN classification, euclidean distance: X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = manhattan", "ml_knn_classify")
X("Gini tree split: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = entropy", "ml_decision_stump_classification")
X("macro-averaged recall: y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0], average = micro", "ml_precision_recall_f1_averaged")
X("NMI, arithmetic mean: labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = min", "ml_normalized_mutual_information")
X("Shannon entropy in nats: p = [0.5, 0.25, 0.25], unit = bans", "ml_entropy")
X("softmax-output network: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = sigmoid", "ml_dense_forward_pass")
R("What are the indices of the nearest neighbours for kNN classification with X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = manhattan?", "ml_knn_classify", "neighbors", KC, [2, 3, 4])
X("What is the quantile of the quantile loss with y_true = [10, 20, 30], y_pred = [12, 15, 30], alpha = 0.9?", "ml_quantile_loss")
X("What is the label smoothing of the cross-entropy with z = [2, 1, 0.1], y = 0, epsilon = 0.1?", "ml_label_smoothing_cross_entropy")
X("What is the target class of the cross-entropy from logits with z = [2, 1, 0.1], y = 1?", "ml_cross_entropy_logits")
R("What is the learning rate of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 10?", "ml_cosine_lr_schedule", "lr", {"lr_max": 0.1, "eta_min": 0.001, "T_max": 50, "epoch": 10}, 0.001 + 0.099 * (1 + math.cos(math.pi / 5)) / 2)
X("What is the initial learning rate of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 10?", "ml_cosine_lr_schedule")
X("What is the peak learning rate of the warmup cosine schedule with lr_max = 0.001, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0, step = 50?", "ml_warmup_cosine_lr_schedule")
X("What is the final learning rate of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 10?", "ml_cosine_lr_schedule")
X("What are the weights before the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
R("What is the MSE after the update for X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05?", "ml_gradient_descent_step_linear", "loss_after", {"X": [[1], [2], [3]], "y": [2, 4, 6], "w": [0.5], "b": 0, "lr": 0.05},
  gd_step([[1], [2], [3]], [2, 4, 6], [0.5], 0, 0.05)["loss_after"])
R("What is the inertia before the k-means step for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]], C = [[1, 1], [9, 8]]?", "ml_kmeans_step", "inertia", {"X": XKM, "C": CKM}, kmeans_step(XKM, CKM)["inertia"])
X("What are the centroids before the k-means step for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]], C = [[1, 1], [9, 8]]?", "ml_kmeans_step")
X("k-means step for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]], C = [[1, 1], [9, 8]]: what is the inertia with the updated centroids?", "ml_kmeans_step")
X("What is the bias-corrected first moment of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the bias-corrected second moment after one Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the Adam update (the step taken) for w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the gradient after the gradient-descent step for X = [[1], [2], [3]], y = [2, 4, 6], w = [0.5], b = 0, lr = 0.05?", "ml_gradient_descent_step_linear")
R("How many trainable parameters does a conv layer with in_channels = 3, out_channels = 16, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes have?", "ml_conv_parameter_count", "total", {"in_channels": 3, "out_channels": 16, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": "yes"}, 448)
R("How many biases does a conv layer with in_channels = 3, out_channels = 16, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes have?", "ml_conv_parameter_count", "biases", {"in_channels": 3, "out_channels": 16, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": "yes"}, 16)
X("number of weights in the dense network with sizes = [10, 5, 2] and bias = yes", "ml_dense_parameter_count")
R("How many attention parameters per layer for d_model = 512, n_heads = 8, d_ff = 2048, n_layers = 6?", "ml_transformer_parameter_count", "attention", {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6},
  transformer(512, 8, 2048, 6)["attention"])
X("How many layer-norm parameters in total for d_model = 512, n_heads = 8, d_ff = 2048, n_layers = 6?", "ml_transformer_parameter_count")
X("How many feed-forward parameters in all layers for d_model = 512, n_heads = 8, d_ff = 2048, n_layers = 6?", "ml_transformer_parameter_count")
X("How many weights, without biases, in the dense network with sizes = [10, 5, 2] and bias = yes?", "ml_dense_parameter_count")
R("How many parameters per layer of the LSTM with input_size = 10, hidden_size = 20, num_layers = 2, bidirectional = no?", "ml_rnn_parameter_count", "per_layer", {"cell": "lstm", "input_size": 10, "hidden_size": 20, "num_layers": 2, "bidirectional": "no"},
  rnn_params("lstm", 10, 20, 2, False)["per_layer"])
X("How many parameters in the second layer of the LSTM with input_size = 10, hidden_size = 20, num_layers = 2, bidirectional = no?", "ml_rnn_parameter_count")

# ---- "<capability> with <setting>" contradicted by the labelled value, choices and numbers ---------------------
X("SGD with Nesterov momentum: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0", "ml_sgd_momentum_step")
X("LSTM with bidirectional layers: input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")
X("attention with a causal mask: Q = [[1, 0], [0, 1]], K = [[1, 0], [1, 1]], V = [[1, 2], [3, 4]], causal = no", "ml_scaled_dot_product_attention")
X("entropy with base-2 logs: p = [0.5, 0.25, 0.25], unit = nats", "ml_entropy")
X("hierarchical clustering with single linkage: X = [[0], [2.5], [3], [9], [11]], method = complete", "ml_hierarchical_clustering")
X("tree split with the Gini criterion: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = entropy", "ml_decision_stump_classification")
X("NMI with the max normaliser: labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = min", "ml_normalized_mutual_information")
X("AMI with arithmetic normalisation: labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = geometric", "ml_adjusted_mutual_information")
X("averaged F1 with macro averaging: y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0], average = weighted", "ml_precision_recall_f1_averaged")
X("dense parameter count with biases: sizes = [10, 5, 2], bias = no", "ml_dense_parameter_count")
X("RNN parameter count with GRU cells: cell = lstm, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")
X("kNN classification with the euclidean metric: X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = manhattan", "ml_knn_classify")
X("NDCG with linear gain: rel = [3, 2, 0, 3, 1, 2], k = 4, gain = exponential", "ml_ndcg_at_k")
X("KL divergence with bits as the unit: p = [0.2, 0.8], q = [0.5, 0.5], unit = nats", "ml_kl_divergence_discrete")
X("Huber loss with delta 2: y_true = [1, 5, 2, 7], y_pred = [2, 1, 2, 9], delta = 1", "ml_huber_loss")
X("F-beta with beta 2: TP = 30, FP = 10, FN = 20, beta = 0.5", "ml_fbeta_score")
X("step LR with gamma 0.5: lr0 = 0.1, step_size = 10, gamma = 0.1, epoch = 25", "ml_step_lr_schedule")
X("kNN classification with k = 3: X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2], k = 5, metric = euclidean", "ml_knn_classify")
X("Adam with lr 0.1: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("ridge regression with alpha 1: X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5], alpha = 2", "ml_ridge_regression")
X("focal loss with gamma 0: y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25", "ml_focal_loss")
X("sigmoid at z = 1 of z = 2", "ml_sigmoid")
X("Tweedie deviance with the Poisson power: y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5], power = 2", "ml_tweedie_deviance")
X("ECE with 10 bins: y_true = [1, 0, 1, 1, 0, 0, 1], p = [0.95, 0.62, 0.71, 0.18, 0.33, 0.05, 0.88], n_bins = 5", "ml_expected_calibration_error")
X("k-fold sizes with 5 folds: n = 20, k = 4", "ml_kfold_sizes")
X("label smoothing cross-entropy with epsilon 0.2: z = [2, 1, 0.1], y = 0, epsilon = 0.1", "ml_label_smoothing_cross_entropy")
X("conv output size with stride 2: n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1", "ml_conv_output_size")
X("triplet loss with margin 0.2: anchor = [0, 0], positive = [1, 1], negative = [2, 0], margin = 1", "ml_triplet_loss")
X("polynomial kernel with degree 3: x = [1, 2], z = [3, 4], gamma = 1, coef0 = 1, degree = 2", "ml_polynomial_kernel")
X("train test split with a 30% test set: n = 250, test_size = 0.2", "ml_train_test_split_sizes")
X("batch norm with eps 1e-5: X = [[1, 2], [3, 6], [5, 10]], gamma = [1, 1], beta = [0, 0], eps = 0", "ml_batch_norm_forward")
X("softmax with temperature 2: z = [1, 2, 4], T = 0.5", "ml_softmax_temperature")

# ---- a setting asked for by its label; results sharing a word with a setting --------------------------------
X("What is the metric of the kNN classification with X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = manhattan?", "ml_knn_classify")
X("What is the criterion of the tree split with X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = gini?", "ml_decision_stump_classification")
X("What is the method of the hierarchical clustering with X = [[0], [2.5], [3], [9], [11]], method = ward?", "ml_hierarchical_clustering")
X("What is the unit of the KL divergence with p = [0.2, 0.8], q = [0.5, 0.5], unit = bits?", "ml_kl_divergence_discrete")
X("What is the gain of the NDCG with rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear?", "ml_ndcg_at_k")
X("What is the activation of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], output = identity?", "ml_dense_forward_pass")
R("What are the activations of the dense forward pass with x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], output = identity?", "ml_dense_forward_pass", "hidden", {"x": [1, 2], "W1": W1, "b1": B1, "activation": "relu", "W2": W2, "b2": B2, "output": "identity"},
  dense_fwd([1, 2], W1, B1, "relu", W2, B2, "identity")["hidden"])
R("What is the loss of backpropagation with x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], loss = mse?", "ml_backpropagation", "loss", {"x": [1, 2], "t": [0.5], "W1": W1, "b1": B1, "activation": "relu", "W2": W2, "b2": B2, "loss": "mse"},
  (dense_fwd([1, 2], W1, B1, "relu", W2, B2, "identity")["output"][0] - 0.5) ** 2)
X("What are the weights of the kNN regression with X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2], k = 2, metric = euclidean, weights = distance?", "ml_knn_regress")
X("What is the kernel of the conv output size with n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1?", "ml_conv_output_size")
X("What is the kernel of the 2-D convolution with image = [[1, 2, 0], [0, 1, 3], [2, 1, 1]], kernel = [[1, 0], [0, -1]], stride = 1, padding = 0?", "ml_conv2d_forward")
X("What is the stride of the pooling with X = [[1, 5, 2, 0], [3, 4, 8, 1], [0, 2, 6, 7], [9, 1, 3, 2]], size = 2, stride = 2?", "ml_pooling")
X("What is the average of the averaged precision with y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0], average = macro?", "ml_precision_recall_f1_averaged")
X("What is the power of the Tweedie deviance with y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5], power = 1.5?", "ml_tweedie_deviance")
X("What is the cell of the RNN parameter count with cell = gru, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no?", "ml_rnn_parameter_count")
R("What is the margin of the linear SVM with w = [3, 4], b = -2, X = [[1, 1], [0, 0]]?", "ml_linear_svm_decision", "margin_width", {"w": [3, 4], "b": -2, "X": [[1, 1], [0, 0]]}, 0.4)
R("What is the threshold of the decision stump for X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = gini?", "ml_decision_stump_classification", "threshold", {"X": XS, "y": yS, "criterion": "gini"}, stump_class(XS, yS, "gini")["threshold"])
R("What is the feature of the regression stump for X = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4]], y = [1, 1.2, 0.8, 5, 5.4]?", "ml_decision_stump_regression", "feature", {"X": [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4]], "y": [1, 1.2, 0.8, 5, 5.4]},
  stump_reg([[1, 5], [2, 4], [3, 6], [10, 5], [11, 4]], [1, 1.2, 0.8, 5, 5.4])["feature"])
X("What is the weight decay of the AdamW step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, weight_decay = 0.05?", "ml_adamw_step")
X("What is the step of the warmup cosine schedule with lr_max = 0.001, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0, step = 50?", "ml_warmup_cosine_lr_schedule")
X("What is the epoch of the step LR with lr0 = 0.1, step_size = 30, gamma = 0.1, epoch = 65?", "ml_step_lr_schedule")
X("What are the heads of the multi-head attention with Q = [[1, 0, 0, 1]], K = [[1, 0, 1, 0], [0, 1, 0, 1]], V = [[1, 2, 3, 4], [4, 3, 2, 1]], heads = 2?", "ml_multihead_attention")
X("What is the temperature T of the tempered softmax of z = [1, 2, 4], T = 2?", "ml_softmax_temperature")
X("What is the beta of the F-beta score for TP = 30, FP = 10, FN = 20, beta = 2?", "ml_fbeta_score")
R("What is the recall of the F-beta score for TP = 30, FP = 10, FN = 20, beta = 2?", "ml_fbeta_score", "recall", {"TP": 30, "FP": 10, "FN": 20, "beta": 2}, 0.6)
R("What is the precision of the threshold metrics with y_true = [0, 1, 1, 0, 1, 0], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6], threshold = 0.5?", "ml_threshold_metrics", "precision", {"y_true": yT, "scores": sT, "threshold": 0.5}, 2 / 3)
X("What is the alpha of the focal loss with y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25?", "ml_focal_loss")
X("What is the gamma of the focal loss with y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25?", "ml_focal_loss")
X("What is the degree of the polynomial kernel with x = [1, 2], z = [3, 4], gamma = 1, coef0 = 1, degree = 2?", "ml_polynomial_kernel")
X("What is the weights of the Cohen's kappa with y1 = [0, 1, 1, 0, 2], y2 = [0, 1, 0, 0, 2], weights = linear?", "ml_cohen_kappa")

# ---- a title naming another capability, then the question ---------------------------------------------------
R("Softmax: what is the log-softmax of z = [1, 2, 3]?", "ml_log_softmax", "log_probabilities", {"z": [1, 2, 3]}, fl(np.array([1, 2, 3]) - lse([1, 2, 3])))
R("Log-softmax: what are the softmax probabilities of z = [1, 2, 3]?", "ml_softmax", "probabilities", {"z": [1, 2, 3]}, fl(softmax([1, 2, 3])))
R("Sigmoid: what is the softmax of z = [1, 2]?", "ml_softmax", "probabilities", {"z": [1, 2]}, fl(softmax([1, 2])))
R("k-means: what are the updated centroids after one step for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]] and C = [[1, 1], [2, 1]]?", "ml_kmeans_step", "new_centroids", {"X": XKM, "C": [[1, 1], [2, 1]]}, kmeans_step(XKM, [[1, 1], [2, 1]])["new_centroids"])
R("K-means step: what are the final centroids of k-means for X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]] and C = [[1, 1], [2, 1]]?", "ml_kmeans", "centroids", {"X": XKM, "C": [[1, 1], [2, 1]]}, kmeans(XKM, [[1, 1], [2, 1]])["centroids"])
R("What are the centroids after k-means converges from C = [[1, 1], [2, 1]] on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]?", "ml_kmeans", "centroids", {"X": XKM, "C": [[1, 1], [2, 1]]}, kmeans(XKM, [[1, 1], [2, 1]])["centroids"])
R("What are the centroids after one k-means iteration from C = [[1, 1], [2, 1]] on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]]?", "ml_kmeans_step", "new_centroids", {"X": XKM, "C": [[1, 1], [2, 1]]}, kmeans_step(XKM, [[1, 1], [2, 1]])["new_centroids"])
R("Adam: what are the new weights of AdamW with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, weight_decay = 0.05?", "ml_adamw_step", "w_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8,
   "weight_decay": 0.05}, adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8, 0.05)["w_new"])
R("ROC AUC: what is the average precision of y_true = [1, 0, 1, 0, 0, 1], scores = [0.7, 0.6, 0.9, 0.2, 0.4, 0.3]?", "ml_average_precision", "average_precision", {"y_true": ya, "scores": sa}, M.average_precision_score(ya, sa))
R("Brier score: what is the log loss for y_true = [1, 0, 1] and p = [0.9, 0.2, 0.7]?", "ml_log_loss_binary", "log_loss", {"y_true": [1, 0, 1], "p": [0.9, 0.2, 0.7]}, logloss([1, 0, 1], [0.9, 0.2, 0.7])["log_loss"])
R("Ridge: what are the lasso coefficients for X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8], alpha = 0.05?", "ml_lasso_regression", "w", {"X": [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], "y": [1, 2.1, 2.9, 4.2, 4.8], "alpha": 0.05},
  fl(Lasso(alpha=0.05, tol=1e-12, max_iter=100000).fit([[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]],
                                                       [1, 2.1, 2.9, 4.2, 4.8]).coef_), 1e-6)
X("Gradient descent: what is the MSE gradient for X = [[1, 2], [3, 4]], y = [1, 2], w = [0.1, 0.2], b = 0.5?", "ml_mse_gradient")
R("NMI: what is the AMI for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], method = arithmetic?", "ml_adjusted_mutual_information", "ami", {"labels_true": lt, "labels_pred": lp, "method": "arithmetic"},
  M.adjusted_mutual_info_score(lt, lp))
R("Homogeneity: what is the completeness for labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 0, 1, 1, 1], beta = 1?", "ml_homogeneity_completeness_v_measure", "completeness", {"labels_true": lt, "labels_pred": lp, "beta": 1}, M.completeness_score(lt, lp))
R("Entropy: what is the KL divergence of p = [0.2, 0.8] and q = [0.5, 0.5] in bits?", "ml_kl_divergence_discrete", "kl_pq", {"p": P1, "q": Q1, "unit": "bits"}, kl(P1, Q1, "bits")["kl_pq"])
R("Conv params: what is the output size for n = 32, kernel = 3, stride = 2, padding = 1, dilation = 1?", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 3, "stride": 2, "padding": 1, "dilation": 1}, 16)
R("Step LR: what is the cosine learning rate for lr_max = 0.1, eta_min = 0, T_max = 100, epoch = 25?", "ml_cosine_lr_schedule", "lr", {"lr_max": 0.1, "eta_min": 0, "T_max": 100, "epoch": 25}, 0.1 * (1 + math.cos(math.pi / 4)) / 2)

# ---- results no capability gives (test error, accuracy of a step), and settings asked for by their names -------
X("What is the learning rate of the SGD step with w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0?", "ml_sgd_momentum_step")
X("What is the epsilon of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the step number of the Adam update with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What are the layer sizes of the MLP with sizes = [10, 5, 2], bias = yes?", "ml_dense_parameter_count")
X("What is the test MSE of ridge regression with X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5], alpha = 1?", "ml_ridge_regression")
R("What is the validation error of 3-fold CV for linear regression with X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1], k = 3?", "ml_kfold_cv_linear_regression", "mean_mse", {"X": XK, "y": yK, "k": 3}, kfold_cv(XK, yK, 3)["mean_mse"], 1e-8)
X("What is the training error of LOOCV linear regression with X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]?", "ml_loocv_linear_regression")
X("What is the test accuracy of the logistic regression fit with X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 0, 1, 0, 1, 0, 1, 1], C = 1?", "ml_logistic_regression_fit")
X("What is the out-of-sample MSE of the lasso with X = [[1, 0], [2, 1], [3, 1], [4, 3], [5, 2]], y = [1, 2.1, 2.9, 4.2, 4.8], alpha = 0.05?", "ml_lasso_regression")
R("What is the training MSE of ridge regression with X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5], alpha = 1?", "ml_ridge_regression", "train_mse", {"X": [[1], [2], [3], [4]], "y": [1, 2, 2.5, 4.5], "alpha": 1},
  float(np.mean((Ridge(alpha=1).fit([[1], [2], [3], [4]], [1, 2, 2.5, 4.5]).predict([[1], [2], [3], [4]]) - [1, 2, 2.5, 4.5]) ** 2)), 1e-8)
R("What is the first moment after the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step", "m_new",
  {"w": [0.5, -1], "grad": [0.2, -0.4], "m": [0, 0], "v": [0, 0], "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8},
  adam([0.5, -1], [0.2, -0.4], [0, 0], [0, 0], 1, 0.01, 0.9, 0.999, 1e-8)["m_new"])
X("What is the loss of the perceptron epoch with X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5?", "ml_perceptron_epoch")
X("What is the accuracy of the perceptron after one epoch with X = [[1, 1], [2, -1], [-1, 2]], y = [1, 1, -1], w = [0, 0], b = 0, lr = 0.5?", "ml_perceptron_epoch")
X("What is the R2 of the ridge fit with X = [[1], [2], [3], [4]], y = [1, 2, 2.5, 4.5], alpha = 1?", "ml_ridge_regression")
X("What is the accuracy of the kNN classifier with X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2], k = 3, metric = euclidean?", "ml_knn_classify")
X("What is the probability of class 1 from Gaussian NB with X = [[1], [2], [3], [7], [8], [9]], y = [0, 0, 0, 1, 1, 1], x = [4]?", "ml_gaussian_naive_bayes")
X("What is the confidence of the kNN prediction with X = [[1, 1], [1, 3], [3, 3], [6, 6], [7, 7]], y = [0, 0, 1, 1, 1], x = [2, 2], k = 3, metric = euclidean?", "ml_knn_classify")
R("What is the inertia of the final clustering for k-means on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2]] from C = [[1, 1], [2, 1]]?", "ml_kmeans", "inertia", {"X": XKM, "C": [[1, 1], [2, 1]]}, kmeans(XKM, [[1, 1], [2, 1]])["inertia"])
X("What is the loss after the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What is the learning rate after warm-up of the warmup cosine schedule with lr_max = 0.001, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0, step = 5?", "ml_warmup_cosine_lr_schedule")
X("What is the learning rate at the end of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 10?", "ml_cosine_lr_schedule")
X("What is the learning rate at epoch 10 of the cosine schedule with lr_max = 0.1, eta_min = 0.001, T_max = 50, epoch = 20?", "ml_cosine_lr_schedule")

# ---- a setting run into the capability's name, contradicted by the labelled value ----------------------------
X("Cohen's kappa, linear: y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = quadratic", "ml_cohen_kappa")
X("quadratic-weighted kappa: y1 = [0, 1, 1, 0, 2, 2, 1], y2 = [0, 1, 0, 0, 2, 1, 1], weights = none", "ml_cohen_kappa")
X("ward-linkage merge heights: X = [[0], [2.5], [3], [9], [11]], method = single", "ml_hierarchical_clustering")
X("exponential-gain NDCG: rel = [3, 2, 0, 3, 1, 2], k = 4, gain = linear", "ml_ndcg_at_k")
X("distance-weighted kNN regression: X = [[1], [2], [3], [6]], y = [1, 2, 3, 6], x = [2.2], k = 2, metric = euclidean, weights = uniform", "ml_knn_regress")
X("manhattan kNN classification: X = [[0, 0], [1, 0], [4, 4], [5, 4], [0, 2]], y = [0, 0, 1, 1, 0], x = [3, 3], k = 3, metric = euclidean", "ml_knn_classify")
X("softmax-output dense forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0], output = identity", "ml_dense_forward_pass")
X("tanh network forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], output = identity", "ml_dense_forward_pass")
X("cross-entropy backprop: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], loss = mse", "ml_backpropagation")
X("Nesterov momentum step: w = [1, 2], grad = [0.5, -0.5], buf = [0.1, 0], lr = 0.1, momentum = 0.9, nesterov = no, weight_decay = 0", "ml_sgd_momentum_step")
X("bias-free conv parameter count: in_channels = 3, out_channels = 8, kernel_h = 3, kernel_w = 3, groups = 1, bias = yes", "ml_conv_parameter_count")
X("entropy-criterion decision stump: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = gini", "ml_decision_stump_classification")
X("weighted-average F1: y_true = [0, 0, 1, 1, 1, 2, 2, 2], y_pred = [0, 1, 1, 1, 2, 2, 2, 0], average = micro", "ml_precision_recall_f1_averaged")
X("bidirectional GRU parameter count: cell = gru, input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = no", "ml_rnn_parameter_count")

write_table("ask_outside_hard")
