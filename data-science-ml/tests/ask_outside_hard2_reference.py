#!/usr/bin/python3
"""A second table of hard questions in words, written from the capability data alone.

Every capability is asked for the same values in many shapes: its inputs after a 'where', 'if',
'given' or 'when' clause; the asked result at the end; a result set aside ('not the F1 but the
precision'); two results at once; a value stated twice, the same or contradicted; an input no
capability has ('seed = 3'); a result another capability gives. Beside them, inputs by other
spellings and casings, Greek letters, scale words and units, lists and matrices in other
notations, choices written as adjectives, and plain short questions typed as people type them.
A row with an output states the value computed here with numpy, scipy and sklearn; a row
without one must be refused.

Run: /usr/bin/python3 ask_outside_hard2_reference.py [qn-cli]  (writes data/ask_outside_hard2.jsonl;
with the path of qn-cli, each value is checked against the model's own computation and written as
the model prints it).
"""
import re

from sklearn.naive_bayes import GaussianNB
from sklearn.utils.class_weight import compute_class_weight

from ask_reference_formulas import *  # noqa: F401,F403 (the formulas, R, X and write_table)


def txt(v):
    """A value as a question writes it: lists with ', ', booleans as yes/no, 1e-08 as 1e-8."""
    if isinstance(v, bool):
        return "yes" if v else "no"
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(txt(x) for x in v) + "]"
    if isinstance(v, float):
        s = repr(v)
        return re.sub(r"e-0(\d)", r"e-\1", s[:-2] if s.endswith(".0") else s)
    return str(v)


def listed(inputs, sep=", ", eq=" = "):
    return sep.join(f"{k}{eq}{txt(v)}" for k, v in inputs.items())


def jsoned(inputs):
    """The inputs as the row stores them: booleans as yes/no text."""
    return {k: ("yes" if v else "no") if isinstance(v, bool) else v for k, v in inputs.items()}


# ---- reference computations the shared module has no formula for ------------------------------------
def cls_report(yt, yp):
    labels = sorted(set(yt) | set(yp))
    p, r, f, s = M.precision_recall_fscore_support(yt, yp, labels=labels, zero_division=0)
    return {"classes": labels, "precision": fl(p), "recall": fl(r), "f1": fl(f), "support": fl(s),
            "macro_f1": float(np.mean(f))}


def averaged(yt, yp, avg):
    p, r, f, _ = M.precision_recall_fscore_support(yt, yp, average=avg, zero_division=0)
    return {"precision": p, "recall": r, "f1": f}


def impurity(c):
    p = np.array(c, float) / sum(c)
    pz = p[p > 0]
    return {"entropy_bits": float(-(pz * np.log2(pz)).sum()), "gini": 1 - float((p * p).sum()), "misclassification": 1 - float(p.max())}


def gini_split(y, g):
    y, g = np.array(y), np.array(g)
    ch = sum((g == v).mean() * gini_imp(y[g == v]) for v in np.unique(g))
    return {"gini_parent": gini_imp(y), "gini_children": ch, "gini_decrease": gini_imp(y) - ch}


# ---- one fixture per capability: inputs, results by the words people use, a contradicting value, a
# result it does not give -------------------------------------------------------------------------------
class Cap:
    def __init__(self, key, name, inputs, outs, alt, foreign, text=None):
        self.key, self.name, self.inputs, self.outs, self.alt, self.foreign = key, name, inputs, outs, alt, foreign
        self.text = text or listed(inputs)
        self.tol = 1e-9

    def row(self, q, out):
        R(q, self.key, out, jsoned(self.inputs), self.outs[out][1], self.tol)


CAPS = []


def cap(key, name, inputs, outs, alt, foreign, text=None):
    """outs: {output: (phrase, value)}, the first the result asked most; alt: (input, another value)."""
    c = Cap(key, name, inputs, outs, alt, foreign, text)
    CAPS.append(c)
    return c


YT, YP = [3, -0.5, 2, 7, 4.2], [2.5, 0.0, 2.1, 7.8, 3.6]
rg = reg(YT, YP)
cap("ml_regression_metrics", "regression metrics", {"y_true": YT, "y_pred": YP},
    {"mae": ("mean absolute error", rg["mae"]), "rmse": ("root mean squared error", rg["rmse"]),
     "r2": ("coefficient of determination", rg["r2"]), "median_ae": ("median absolute error", rg["median_ae"])},
    ("y_pred", [2.5, 0.0, 2.0, 8.0, 3.6]), "Matthews correlation coefficient")
MY, MP = [120, 80, 200, 50, 10], [100, 90, 210, 40, 12]
mp = mape(MY, MP)
cap("ml_mape", "MAPE", {"y_true": MY, "y_pred": MP},
    {"mape": ("mean absolute percentage error", mp["mape"]), "mape_percent": ("mean absolute percentage error in per cent", mp["mape_percent"])},
    ("y_true", [120, 80, 200, 50, 11]), "silhouette score")
ML_T, ML_P = [3, 5, 2.5, 7, 1], [2.5, 5, 4, 8, 1.5]
ms = msle(ML_T, ML_P)
cap("ml_mean_squared_log_error", "MSLE", {"y_true": ML_T, "y_pred": ML_P},
    {"msle": ("mean squared logarithmic error", ms["msle"]), "rmsle": ("root mean squared log error", ms["rmsle"])},
    ("y_pred", [2.5, 5, 4, 8, 2]), "Cohen's kappa")
AR_T, AR_P = [10, 20, 30, 40, 50, 60], [12, 18, 33, 37, 52, 61]
ar = adj_r2(AR_T, AR_P, 2)
cap("ml_adjusted_r2", "adjusted R-squared", {"y_true": AR_T, "y_pred": AR_P, "p": 2},
    {"adjusted_r2": ("adjusted R-squared", ar["adjusted_r2"]), "r2": ("plain R-squared", ar["r2"])},
    ("p", 3), "Davies-Bouldin index")
HY, HP = [1, 5, 2, 7, -1], [2, 1, 2, 9, 0]
hb = huber(HY, HP, 1.5)
cap("ml_huber_loss", "Huber loss", {"y_true": HY, "y_pred": HP, "delta": 1.5},
    {"huber": ("mean Huber loss", hb["huber"]), "smooth_l1": ("smooth L1 loss", hb["smooth_l1"]),
     "pseudo_huber": ("pseudo-Huber loss", hb["pseudo_huber"])},
    ("delta", 2), "adjusted Rand index")
QY, QP = [10, 20, 30, 40], [12, 15, 30, 44]
cap("ml_quantile_loss", "quantile loss", {"y_true": QY, "y_pred": QP, "alpha": 0.9},
    {"pinball": ("pinball loss", pinball(QY, QP, 0.9))}, ("alpha", 0.5), "ROC AUC")
TY, TP_ = [1, 2, 3, 6], [1.5, 2, 2.5, 5]
cap("ml_tweedie_deviance", "Tweedie deviance", {"y_true": TY, "y_pred": TP_, "power": 1.5},
    {"deviance": ("mean Tweedie deviance", M.mean_tweedie_deviance(TY, TP_, power=1.5))}, ("power", 2), "hinge loss")
C1 = {"TP": 42, "FP": 8, "FN": 14, "TN": 36}
cc = counts(**C1)
cap("ml_binary_metrics_from_counts", "binary metrics", C1,
    {"recall": ("recall", cc["recall"]), "precision": ("precision", cc["precision"]), "specificity": ("specificity", cc["specificity"]),
     "npv": ("negative predictive value", cc["npv"]), "f1": ("F1 score", cc["f1"]), "fpr": ("false positive rate", cc["fpr"]),
     "jaccard": ("Jaccard index", cc["jaccard"]), "balanced_accuracy": ("balanced accuracy", cc["balanced_accuracy"])},
    ("FN", 12), "ROC AUC")
cap("ml_matthews_correlation", "Matthews correlation", C1, {"mcc": ("Matthews correlation coefficient", mcc(**C1))},
    ("TN", 30), "Brier score")
FB = {"TP": 42, "FP": 8, "FN": 14, "beta": 2}
fb = fbeta(42, 8, 14, 2)
cap("ml_fbeta_score", "F-beta score", FB, {"fbeta": ("F-beta score", fb["fbeta"]), "recall": ("recall", fb["recall"])},
    ("beta", 0.5), "specificity")
BY, BP = [1, 0, 1, 1, 0, 0, 1, 0, 1], [1, 0, 0, 1, 0, 1, 1, 1, 1]
bc = bin_confusion(BY, BP)
cap("ml_binary_confusion_matrix", "binary confusion matrix", {"y_true": BY, "y_pred": BP},
    {"FP": ("number of false positives", bc["FP"]), "error_rate": ("error rate", bc["error_rate"]),
     "accuracy": ("accuracy", bc["accuracy"]), "FN": ("number of false negatives", bc["FN"])},
    ("y_pred", [1, 0, 0, 1, 0, 1, 1, 0, 1]), "silhouette score")
TH_Y, TH_S = [0, 1, 1, 0, 1, 0, 1], [0.1, 0.9, 0.8, 0.35, 0.2, 0.6, 0.55]
tp_, fp_ = sum(1 for y, s in zip(TH_Y, TH_S) if y and s >= 0.5), sum(1 for y, s in zip(TH_Y, TH_S) if not y and s >= 0.5)
cap("ml_threshold_metrics", "threshold metrics", {"y_true": TH_Y, "scores": TH_S, "threshold": 0.5},
    {"precision": ("precision", tp_ / (tp_ + fp_)), "recall": ("recall", tp_ / sum(TH_Y)), "FP": ("false positives", fp_)},
    ("threshold", 0.3), "average precision")
MY3, MP3 = [0, 1, 2, 2, 1, 0, 2, 1, 0], [0, 2, 2, 2, 1, 0, 1, 1, 1]
cr = cls_report(MY3, MP3)
cap("ml_classification_report", "classification report", {"y_true": MY3, "y_pred": MP3},
    {"recall": ("per-class recall", cr["recall"]), "support": ("support of each class", cr["support"]),
     "macro_f1": ("macro F1", cr["macro_f1"]), "precision": ("per-class precision", cr["precision"])},
    ("y_true", [0, 1, 2, 2, 1, 0, 2, 1, 1]), "Brier score")
cap("ml_precision_recall_f1_averaged", "averaged metrics", {"y_true": MY3, "y_pred": MP3, "average": "weighted"},
    {"precision": ("weighted precision", averaged(MY3, MP3, "weighted")["precision"]),
     "recall": ("weighted recall", averaged(MY3, MP3, "weighted")["recall"]),
     "f1": ("weighted F1", averaged(MY3, MP3, "weighted")["f1"])},
    ("average", "macro"), "Matthews correlation coefficient")
cm = M.confusion_matrix(MY3, MP3)
cap("ml_multiclass_confusion_matrix", "multi-class confusion matrix", {"y_true": MY3, "y_pred": MP3},
    {"matrix": ("confusion matrix", fl(cm)), "n_correct": ("number of correct predictions", int(np.trace(cm))),
     "accuracy": ("accuracy", float(np.trace(cm) / len(MY3)))},
    ("y_pred", [0, 2, 2, 2, 1, 0, 1, 1, 0]), "silhouette score")
BA_T, BA_P = [0, 0, 0, 0, 0, 0, 1, 1, 2, 2], [0, 0, 0, 0, 0, 1, 0, 1, 2, 1]
cap("ml_balanced_accuracy", "balanced accuracy", {"y_true": BA_T, "y_pred": BA_P},
    {"balanced_accuracy": ("balanced accuracy", M.balanced_accuracy_score(BA_T, BA_P)),
     "adjusted": ("chance-adjusted balanced accuracy", M.balanced_accuracy_score(BA_T, BA_P, adjusted=True))},
    ("y_pred", [0, 0, 0, 0, 0, 0, 0, 1, 2, 1]), "hinge loss")
CW = [0, 0, 0, 0, 0, 1, 1, 2]
cap("ml_balanced_class_weights", "balanced class weights", {"y": CW},
    {"weights": ("balanced class weights", fl(compute_class_weight("balanced", classes=np.unique(CW), y=CW))),
     "classes": ("sorted classes", [0, 1, 2])}, ("y", [0, 0, 0, 0, 1, 1, 1, 2]), "Gini impurity")
K1, K2 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], [0, 2, 2, 2, 1, 0, 1, 1, 0, 0]
cap("ml_cohen_kappa", "Cohen's kappa", {"y1": K1, "y2": K2, "weights": "quadratic"},
    {"kappa": ("Cohen's kappa", M.cohen_kappa_score(K1, K2, weights="quadratic"))}, ("weights", "linear"), "accuracy")
RA, RS = [1, 0, 1, 0, 0, 1, 1, 0], [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]
auc = M.roc_auc_score(RA, RS)
cap("ml_roc_auc", "ROC AUC", {"y_true": RA, "scores": RS},
    {"auc": ("area under the ROC curve", auc), "gini": ("Gini coefficient", 2 * auc - 1), "n_pos": ("number of positives", 4)},
    ("scores", [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.5]), "F1 score")
fpr, tpr, _ = M.roc_curve(RA, RS, drop_intermediate=False)
cap("ml_roc_curve", "ROC curve", {"y_true": RA, "scores": RS},
    {"fpr": ("false positive rates of the ROC curve", fl(fpr)), "tpr": ("true positive rates of the ROC curve", fl(tpr)),
     "thresholds": ("ROC curve thresholds", sorted(RS, reverse=True))},
    ("y_true", [1, 0, 1, 0, 1, 1, 1, 0]), "precision at k")
cap("ml_average_precision", "average precision", {"y_true": RA, "scores": RS},
    {"average_precision": ("average precision", M.average_precision_score(RA, RS))},
    ("scores", [0.8, 0.3, 0.65, 0.7, 0.15, 0.4, 0.9, 0.2]), "silhouette score")
BS_Y, BS_P = [1, 0, 1, 1, 0], [0.9, 0.2, 0.7, 0.6, 0.4]
cap("ml_brier_score", "Brier score", {"y_true": BS_Y, "p": BS_P},
    {"brier": ("Brier score", M.brier_score_loss(BS_Y, BS_P))}, ("p", [0.9, 0.2, 0.7, 0.6, 0.3]), "Davies-Bouldin index")
ll = logloss(BS_Y, BS_P)
cap("ml_log_loss_binary", "binary log loss", {"y_true": BS_Y, "p": BS_P},
    {"log_loss": ("log loss", ll["log_loss"]), "log_loss_bits": ("log loss in bits", ll["log_loss_bits"])},
    ("y_true", [1, 0, 1, 0, 0]), "silhouette score")
PM3 = [[0.7, 0.2, 0.1], [0.1, 0.3, 0.6], [0.25, 0.5, 0.25], [0.2, 0.2, 0.6]]
YM3 = [0, 2, 1, 0]
lm = M.log_loss(YM3, PM3)
cap("ml_log_loss_multiclass", "multi-class log loss", {"y_true": YM3, "P": PM3},
    {"log_loss": ("categorical cross-entropy", lm), "perplexity": ("perplexity", math.exp(lm))},
    ("y_true", [0, 2, 1, 2]), "Matthews correlation coefficient")
EY, EP = [1, 0, 1, 1, 0, 0, 1, 0], [0.92, 0.13, 0.67, 0.81, 0.36, 0.08, 0.44, 0.58]
ec = ece(EY, EP, 4)
cap("ml_expected_calibration_error", "expected calibration error", {"y_true": EY, "p": EP, "n_bins": 4},
    {"ece": ("expected calibration error", ec["ece"]), "mce": ("maximum calibration error", ec["mce"]),
     "n_nonempty_bins": ("number of non-empty bins", ec["n_nonempty_bins"])},
    ("n_bins", 5), "Brier score")
HG_Y, HG_S = [1, -1, 1, -1, 1], [2, -0.5, 0.3, 0.8, -1]
hg = hinge(HG_Y, HG_S)
cap("ml_hinge_loss", "hinge loss", {"y_true": HG_Y, "scores": HG_S},
    {"hinge": ("hinge loss", hg["hinge"]), "squared_hinge": ("squared hinge loss", hg["squared_hinge"]),
     "n_violations": ("number of margin violations", hg["n_violations"])},
    ("scores", [2, -0.5, 0.3, 0.8, 1]), "Cohen's kappa")
DM3 = [[1.2, 0.3, -0.5], [0.4, 0.9, 1.1], [-0.2, 0.1, 2.0], [0.5, 0.4, 0.45]]
YD3 = [0, 1, 2, 2]
mh = mc_hinge(YD3, DM3)
cap("ml_multiclass_hinge_loss", "multi-class hinge loss", {"y_true": YD3, "D": DM3},
    {"crammer_singer": ("Crammer-Singer hinge loss", mh["crammer_singer"]), "weston_watkins": ("Weston-Watkins hinge loss", mh["weston_watkins"])},
    ("y_true", [0, 1, 2, 1]), "log loss")
TKY, TKS = [0, 1, 2, 2, 1], [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2], [0.2, 0.45, 0.35], [0.7, 0.2, 0.1], [0.1, 0.3, 0.6]]
tk = top_k(TKY, TKS, 2)
cap("ml_top_k_accuracy", "top-k accuracy", {"y_true": TKY, "S": TKS, "k": 2},
    {"top_k_accuracy": ("top-k accuracy", tk["top_k_accuracy"]), "n_hits": ("number of hits", tk["n_hits"])},
    ("k", 1), "log loss")
HL_T, HL_P = [[1, 0, 1], [0, 1, 0], [1, 1, 0], [0, 0, 1]], [[1, 0, 0], [0, 1, 0], [1, 0, 1], [0, 0, 1]]
cap("ml_hamming_loss", "Hamming loss", {"Y_true": HL_T, "Y_pred": HL_P},
    {"hamming_loss": ("Hamming loss", M.hamming_loss(np.array(HL_T), np.array(HL_P))),
     "subset_accuracy": ("subset accuracy", M.accuracy_score(np.array(HL_T), np.array(HL_P))),
     "n_mismatches": ("number of wrong label entries", 3)},
    ("Y_pred", [[1, 0, 1], [0, 1, 0], [1, 0, 1], [0, 0, 1]]), "Jaccard index")
# information
PE = [0.5, 0.25, 0.125, 0.125]
en = ent(PE, "bits")
cap("ml_entropy", "entropy", {"p": PE, "unit": "bits"},
    {"entropy": ("Shannon entropy", en["entropy"]), "perplexity": ("perplexity", en["perplexity"]),
     "normalized_entropy": ("normalised entropy", en["normalized_entropy"]), "max_entropy": ("maximum entropy", en["max_entropy"])},
    ("unit", "nats"), "KL divergence")
KP, KQ = [0.1, 0.4, 0.5], [0.3, 0.3, 0.4]
kk = kl(KP, KQ, "nats")
cap("ml_kl_divergence_discrete", "KL divergence", {"p": KP, "q": KQ, "unit": "nats"},
    {"kl_pq": ("KL divergence KL(p || q)", kk["kl_pq"]), "js_divergence": ("Jensen-Shannon divergence", kk["js_divergence"]),
     "cross_entropy": ("cross-entropy H(p, q)", kk["cross_entropy"]), "kl_qp": ("KL(q || p)", kk["kl_qp"])},
    ("unit", "bits"), "mutual information")
PJ2 = [[0.3, 0.1], [0.15, 0.45]]
jj = joint(PJ2, "bits")
cap("ml_joint_conditional_entropy", "joint entropy", {"P": PJ2, "unit": "bits"},
    {"H_XY": ("joint entropy H(X, Y)", jj["H_XY"]), "H_Y_given_X": ("conditional entropy H(Y | X)", jj["H_Y_given_X"]),
     "mutual_information": ("mutual information I(X; Y)", jj["mutual_information"]), "H_X": ("marginal entropy H(X)", jj["H_X"])},
    ("unit", "nats"), "Jensen-Shannon divergence")
MX, MYL = [0, 0, 1, 1, 2, 2, 0, 1], [0, 0, 1, 1, 1, 1, 0, 0]
mi = mi_labels(MX, MYL, "bits")
cap("ml_mutual_information_labels", "mutual information of labels", {"x": MX, "y": MYL, "unit": "bits"},
    {"mutual_information": ("mutual information", mi["mutual_information"]), "H_x": ("entropy of x", mi["H_x"]),
     "H_x_given_y": ("conditional entropy H(x | y)", mi["H_x_given_y"])},
    ("unit", "bans"), "adjusted mutual information")
IG_Y, IG_X = [1, 1, 0, 0, 1, 1, 0, 1, 1, 0], [0, 0, 1, 2, 2, 2, 1, 0, 0, 2]
ig = info_gain(IG_Y, IG_X)
cap("ml_information_gain", "information gain", {"y": IG_Y, "x": IG_X},
    {"information_gain": ("information gain", ig["information_gain"]), "gain_ratio": ("gain ratio", ig["gain_ratio"]),
     "split_info": ("split information", ig["split_info"]), "parent_entropy": ("parent entropy", ig["parent_entropy"])},
    ("x", [0, 0, 1, 2, 2, 2, 1, 0, 1, 2]), "silhouette score")
cap("ml_impurity_from_counts", "node impurity", {"counts": [9, 5, 2]},
    {"gini": ("Gini impurity", impurity([9, 5, 2])["gini"]), "entropy_bits": ("entropy in bits", impurity([9, 5, 2])["entropy_bits"]),
     "misclassification": ("misclassification error", impurity([9, 5, 2])["misclassification"])},
    ("counts", [9, 5, 3]), "information gain")
GS_Y, GS_G = [0, 0, 0, 1, 1, 1, 1, 0, 1], [0, 0, 0, 0, 1, 1, 1, 1, 1]
gs = gini_split(GS_Y, GS_G)
cap("ml_gini_split", "Gini split", {"y": GS_Y, "g": GS_G},
    {"gini_decrease": ("Gini decrease", gs["gini_decrease"]), "gini_children": ("weighted Gini of the children", gs["gini_children"]),
     "gini_parent": ("parent Gini impurity", gs["gini_parent"])},
    ("g", [0, 0, 0, 0, 0, 1, 1, 1, 1]), "ROC AUC")
# clustering quality
LT, LP = [0, 0, 1, 1, 2, 2, 2], [0, 0, 1, 1, 1, 2, 2]
cap("ml_adjusted_mutual_information", "adjusted mutual information", {"labels_true": LT, "labels_pred": LP, "method": "arithmetic"},
    {"ami": ("adjusted mutual information", M.adjusted_mutual_info_score(LT, LP, average_method="arithmetic"))},
    ("method", "max"), "Rand index")
cap("ml_normalized_mutual_information", "normalised mutual information", {"labels_true": LT, "labels_pred": LP, "method": "geometric"},
    {"nmi": ("normalised mutual information", M.normalized_mutual_info_score(LT, LP, average_method="geometric"))},
    ("method", "min"), "V-measure")
h_, c_, v_ = M.homogeneity_completeness_v_measure(LT, LP, beta=2)
cap("ml_homogeneity_completeness_v_measure", "V-measure", {"labels_true": LT, "labels_pred": LP, "beta": 2},
    {"v_measure": ("V-measure", v_), "homogeneity": ("homogeneity", h_), "completeness": ("completeness", c_)},
    ("beta", 1), "adjusted Rand index")
cap("ml_rand_index", "Rand index", {"labels_true": LT, "labels_pred": LP},
    {"adjusted_rand_index": ("adjusted Rand index", M.adjusted_rand_score(LT, LP)), "rand_index": ("unadjusted Rand index", M.rand_score(LT, LP)),
     "fowlkes_mallows": ("Fowlkes-Mallows index", M.fowlkes_mallows_score(LT, LP))},
    ("labels_pred", [0, 0, 1, 1, 2, 2, 2]), "normalised mutual information")
XC, LC = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5], [6, 6]], [0, 0, 1, 1, 1, 1, 1]
cap("ml_silhouette_score", "silhouette score", {"X": XC, "labels": LC},
    {"silhouette": ("mean silhouette coefficient", M.silhouette_score(XC, LC)),
     "samples": ("silhouette of each sample", fl(M.silhouette_samples(XC, LC)))},
    ("labels", [0, 0, 0, 1, 1, 1, 1]), "adjusted Rand index")
cap("ml_davies_bouldin_index", "Davies-Bouldin index", {"X": XC, "labels": LC},
    {"davies_bouldin": ("Davies-Bouldin index", M.davies_bouldin_score(XC, LC))}, ("labels", [0, 0, 0, 1, 1, 1, 1]), "Brier score")
cap("ml_calinski_harabasz_index", "Calinski-Harabasz index", {"X": XC, "labels": LC},
    {"calinski_harabasz": ("Calinski-Harabasz index", M.calinski_harabasz_score(XC, LC))}, ("labels", [0, 0, 0, 1, 1, 1, 1]), "inertia")
# clustering
XK, CK = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]], [[1, 1], [2, 1]]
km, ks = kmeans(XK, CK), kmeans_step(XK, CK)
cap("ml_kmeans", "k-means", {"X": XK, "C": CK},
    {"centroids": ("final centroids", km["centroids"]), "labels": ("final cluster labels", km["labels"]), "inertia": ("final inertia", km["inertia"])},
    ("C", [[1, 1], [9, 8]]), "silhouette score")
cap("ml_kmeans_step", "one k-means iteration", {"X": XK, "C": CK},
    {"new_centroids": ("updated centroids", ks["new_centroids"]), "labels": ("assignments", ks["labels"]), "inertia": ("inertia", ks["inertia"])},
    ("C", [[1, 1], [8, 9]]), "Calinski-Harabasz index")
XHC = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]
hc = hier(XHC, "complete")
cap("ml_hierarchical_clustering", "hierarchical clustering", {"X": XHC, "method": "complete"},
    {"heights": ("merge heights", hc["heights"]), "final_height": ("height of the last merge", hc["final_height"])},
    ("method", "single"), "silhouette score")
# neighbours, trees, naive Bayes
XN, YN = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], [0, 0, 1, 1, 0, 1]
kc = knn(XN, YN, [3, 2.2], 3, "manhattan")
cap("ml_knn_classify", "kNN classification", {"X": XN, "y": YN, "x": [3, 2.2], "k": 3, "metric": "manhattan"},
    {"prediction": ("predicted class", kc["prediction"]), "votes": ("number of votes for the winning class", kc["votes"]),
     "neighbors": ("indices of the nearest neighbours", sorted(kc["neighbors"]))},
    ("k", 5), "predicted value")
XR1, YR1 = [[1], [2], [3], [10]], [1.5, 2.5, 3.0, 9.0]
kr = knn(XR1, YR1, [2.4], 2, "euclidean", "distance", True)
cap("ml_knn_regress", "kNN regression", {"X": XR1, "y": YR1, "x": [2.4], "k": 2, "metric": "euclidean", "weights": "distance"},
    {"prediction": ("predicted value", kr["prediction"]), "neighbor_distances": ("distances of the neighbours", kr["neighbor_distances"])},
    ("weights", "uniform"), "predicted class probabilities")
XS, YS = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], [0, 0, 1, 1, 0, 1]
st = stump_class(XS, YS, "entropy")
cap("ml_decision_stump_classification", "decision stump", {"X": XS, "y": YS, "criterion": "entropy"},
    {"threshold": ("split threshold", st["threshold"]), "feature": ("index of the split feature", st["feature"]),
     "impurity_decrease": ("impurity decrease", st["impurity_decrease"]), "n_left": ("number of samples going left", st["n_left"])},
    ("criterion", "gini"), "R-squared")
XSR, YSR = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4], [12, 6]], [1.0, 1.2, 0.8, 5.0, 5.4, 4.6]
sr = stump_reg(XSR, YSR)
cap("ml_decision_stump_regression", "regression stump", {"X": XSR, "y": YSR},
    {"threshold": ("split threshold", sr["threshold"]), "mse_decrease": ("MSE decrease", sr["mse_decrease"]),
     "left_mean": ("mean target on the left", sr["left_mean"]), "right_mean": ("mean target on the right", sr["right_mean"])},
    ("y", [1.0, 1.2, 0.8, 5.0, 5.4, 4.8]), "Gini impurity")
XG, YG = [[1, 2], [2, 1], [1.5, 1.8], [6, 7], [7, 6], [6.5, 7.5]], [0, 0, 0, 1, 1, 1]
gnb = GaussianNB(var_smoothing=0).fit(XG, YG)
cap("ml_gaussian_naive_bayes", "Gaussian naive Bayes", {"X": XG, "y": YG, "x": [3, 3]},
    {"prediction": ("predicted class", int(gnb.predict([[3, 3]])[0])), "posteriors": ("posterior probabilities", fl(gnb.predict_proba([[3, 3]])[0]))},
    ("x", [5, 5]), "log loss")
XMN, YMN = [[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]], [0, 0, 1, 1]
mnb = MultinomialNB(alpha=0.5).fit(XMN, YMN)
cap("ml_multinomial_naive_bayes", "multinomial naive Bayes", {"X": XMN, "y": YMN, "x": [1, 0, 1, 1], "alpha": 0.5},
    {"prediction": ("predicted class", int(mnb.predict([[1, 0, 1, 1]])[0])), "posteriors": ("posterior probabilities", fl(mnb.predict_proba([[1, 0, 1, 1]])[0]))},
    ("alpha", 1), "Brier score")
XBN, YBN = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]], [0, 0, 1, 1, 0]
bnb = BernoulliNB(alpha=1).fit(XBN, YBN)
cap("ml_bernoulli_naive_bayes", "Bernoulli naive Bayes", {"X": XBN, "y": YBN, "x": [1, 0, 0], "alpha": 1},
    {"prediction": ("predicted class", int(bnb.predict([[1, 0, 0]])[0])), "posteriors": ("posterior probabilities", fl(bnb.predict_proba([[1, 0, 0]])[0]))},
    ("alpha", 2), "log loss")
# linear models and validation
XRI, YRI = [[1], [2], [3], [4], [5]], [1.2, 1.9, 3.1, 3.9, 5.2]
ri = Ridge(alpha=2).fit(XRI, YRI)
cap("ml_ridge_regression", "ridge regression", {"X": XRI, "y": YRI, "alpha": 2},
    {"w": ("ridge coefficients", fl(ri.coef_)), "b": ("intercept", float(ri.intercept_)),
     "train_mse": ("training MSE", float(np.mean((ri.predict(XRI) - YRI) ** 2)))},
    ("alpha", 1), "test accuracy")
XLA, YLA = [[1, 0.5], [2, 1.5], [3, 1.0], [4, 3.0], [5, 2.0], [6, 3.5]], [1.1, 2.3, 2.9, 4.2, 5.1, 5.8]
la = Lasso(alpha=0.1, tol=1e-12, max_iter=100000).fit(XLA, YLA)
cap("ml_lasso_regression", "lasso regression", {"X": XLA, "y": YLA, "alpha": 0.1},
    {"w": ("lasso coefficients", fl(la.coef_)), "b": ("intercept", float(la.intercept_)), "n_nonzero": ("number of non-zero coefficients", int((la.coef_ != 0).sum()))},
    ("alpha", 0.5), "R-squared").tol = 1e-6
XLF, YLF = [[0.5], [1.0], [1.5], [2.0], [2.5], [3.0], [3.5], [4.0]], [0, 0, 1, 0, 1, 0, 1, 1]
lf = LogisticRegression(C=2, tol=1e-12, max_iter=100000).fit(XLF, YLF)
cap("ml_logistic_regression_fit", "logistic regression fit", {"X": XLF, "y": YLF, "C": 2},
    {"w": ("fitted weights", fl(lf.coef_[0])), "b": ("fitted intercept", float(lf.intercept_[0])),
     "train_accuracy": ("training accuracy", float(lf.score(XLF, YLF)))},
    ("C", 1), "ROC AUC").tol = 1e-5
LPW, LPB, LPX = [0.8, -0.4], -0.2, [[1, 2], [3, 1], [0, 0], [2, 2]]
lp = logreg_pred(LPW, LPB, LPX)
cap("ml_logistic_regression_predict", "logistic regression prediction", {"w": LPW, "b": LPB, "X": LPX},
    {"probabilities": ("predicted probabilities", lp["probabilities"]), "classes": ("predicted classes", lp["classes"]), "logits": ("logits", lp["logits"])},
    ("b", 0.2), "log loss")
LGX, LGY, LGW = [[1, 2], [2, 1], [3, 3], [0, 1]], [0, 1, 1, 0], [0.5, -0.25]
lg = logit_grad(LGX, LGY, LGW, 0.1, 0.2)
cap("ml_logistic_loss_gradient", "logistic loss gradient", {"X": LGX, "y": LGY, "w": LGW, "b": 0.1, "lam": 0.2},
    {"loss": ("regularised log loss", lg["loss"]), "grad_w": ("gradient with respect to w", lg["grad_w"]), "grad_b": ("gradient of the bias", lg["grad_b"])},
    ("lam", 0), "training accuracy")
MGX, MGY, MGW = [[1, 2], [3, 4], [5, 6]], [1, 2, 3], [0.1, 0.2]
mg = mse_grad(MGX, MGY, MGW, 0.5)
cap("ml_mse_gradient", "MSE gradient", {"X": MGX, "y": MGY, "w": MGW, "b": 0.5},
    {"loss": ("mean squared error", mg["loss"]), "grad_w": ("gradient of the weights", mg["grad_w"]), "grad_b": ("gradient of the bias", mg["grad_b"])},
    ("b", 0), "updated weights")
GDX, GDY = [[1], [2], [3], [4]], [2, 4, 6, 8]
gd = gd_step(GDX, GDY, [1], 1, 0.05)
cap("ml_gradient_descent_step_linear", "gradient-descent step", {"X": GDX, "y": GDY, "w": [1], "b": 1, "lr": 0.05},
    {"w_new": ("updated weights", gd["w_new"]), "b_new": ("updated bias", gd["b_new"]), "loss_after": ("loss after the step", gd["loss_after"]),
     "loss_before": ("loss before the step", gd["loss_before"])},
    ("lr", 0.1), "momentum buffer")
PX, PY = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], [1, -1, 1, -1, -1]
pc = perceptron(PX, PY, [0, 0], 0, 0.5)
cap("ml_perceptron_epoch", "perceptron epoch", {"X": PX, "y": PY, "w": [0, 0], "b": 0, "lr": 0.5},
    {"w_new": ("weights after the epoch", pc["w_new"]), "b_new": ("bias after the epoch", pc["b_new"]), "n_updates": ("number of updates", pc["n_updates"])},
    ("lr", 1), "hinge loss")
SVW, SVB, SVX = [3, 4], -2, [[1, 1], [0, 0], [1, -1]]
sv = svm(SVW, SVB, SVX)
cap("ml_linear_svm_decision", "linear SVM", {"w": SVW, "b": SVB, "X": SVX},
    {"decision": ("decision values", sv["decision"]), "margin_width": ("margin width", sv["margin_width"]),
     "distances": ("distances to the hyperplane", sv["distances"]), "classes": ("predicted classes", sv["classes"])},
    ("b", 2), "hinge loss")
XCV, YCV = [[1], [2], [3], [4], [5], [6]], [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]
kcv = kfold_cv(XCV, YCV, 3)
cap("ml_kfold_cv_linear_regression", "k-fold CV of linear regression", {"X": XCV, "y": YCV, "k": 3},
    {"mean_mse": ("mean cross-validated MSE", kcv["mean_mse"]), "fold_mse": ("MSE of each fold", kcv["fold_mse"])},
    ("k", 2), "training MSE")
lo = loocv(XCV, YCV)
cap("ml_loocv_linear_regression", "leave-one-out CV", {"X": XCV, "y": YCV},
    {"loocv_mse": ("leave-one-out MSE", lo["loocv_mse"]), "press": ("PRESS statistic", lo["press"])},
    ("y", [1.2, 1.9, 3.1, 4.2, 4.8, 6.0]), "R-squared")
kfs = kfold_sizes(23, 5)
cap("ml_kfold_sizes", "k-fold sizes", {"n": 23, "k": 5},
    {"test_sizes": ("test fold sizes", kfs["test_sizes"]), "train_sizes": ("training set sizes", kfs["train_sizes"]),
     "first_test_fold": ("first and last index of the first test fold", kfs["first_test_fold"])},
    ("k", 4), "mean cross-validated MSE")
cap("ml_train_test_split_sizes", "train/test split", {"n": 250, "test_size": 0.15},
    {"n_test": ("test set size", math.ceil(0.15 * 250)), "n_train": ("training set size", 250 - math.ceil(0.15 * 250))},
    ("test_size", 0.2), "number of folds")
BV = [[1.0, 2.0, 0.5], [3.0, 2.5, 1.0], [2.0, 3.5, 0.0]]
bv = bias_var(BV, [1.5, 2.5, 0.5])
cap("ml_bias_variance_decomposition", "bias-variance decomposition", {"P": BV, "f": [1.5, 2.5, 0.5]},
    {"bias_squared": ("squared bias", bv["bias_squared"]), "variance": ("variance", bv["variance"]), "expected_mse": ("expected MSE", bv["expected_mse"])},
    ("f", [1.5, 2.5, 1]), "R-squared")
# neural networks
W1, B1, W2, B2 = [[0.5, -0.25], [0.1, 0.3]], [0.1, -0.2], [[1, -1], [0.5, 0.5]], [0.05, 0]
dfw = dense_fwd([1, 2], W1, B1, "tanh", W2, B2, "softmax")
cap("ml_dense_forward_pass", "dense forward pass", {"x": [1, 2], "W1": W1, "b1": B1, "activation": "tanh", "W2": W2, "b2": B2, "output": "softmax"},
    {"output": ("network outputs", dfw["output"]), "hidden": ("hidden activations", dfw["hidden"]), "max_output": ("largest output", dfw["max_output"])},
    ("activation", "relu"), "loss")
bp = backprop_mse([1, 2], [0.5], W1, B1, [[1, -1]], [0.05])
cap("ml_backpropagation", "backpropagation", {"x": [1, 2], "t": [0.5], "W1": W1, "b1": B1, "activation": "relu", "W2": [[1, -1]], "b2": [0.05], "loss": "mse"},
    {"loss": ("loss", bp["loss"]), "dW2": ("gradient of W2", bp["dW2"]), "db1": ("gradient of b1", bp["db1"]), "dW1": ("gradient of W1", bp["dW1"])},
    ("loss", "cross_entropy"), "accuracy")
BNX = [[1, 2], [3, 6], [5, 10], [3, 2]]
bnr = bn(BNX, [1, 0.5], [0, 1], 1e-5)
cap("ml_batch_norm_forward", "batch norm", {"X": BNX, "gamma": [1, 0.5], "beta": [0, 1], "eps": 1e-5},
    {"output": ("normalised output", bnr["output"]), "batch_mean": ("batch means", bnr["batch_mean"]), "batch_var": ("batch variances", bnr["batch_var"])},
    ("eps", 0.001), "running mean")
AQ, AK, AV = [[1, 0], [0, 1]], [[1, 0], [0, 1], [1, 1]], [[1, 2], [3, 4], [5, 6]]
at = attention(AQ, AK, AV, False)
cap("ml_scaled_dot_product_attention", "scaled dot-product attention", {"Q": AQ, "K": AK, "V": AV, "causal": False},
    {"weights": ("attention weights", at["weights"]), "output": ("attention output", at["output"]), "output_sum": ("sum of the output entries", at["output_sum"])},
    ("causal", True), "number of heads")
MQ, MK, MV = [[1, 0, 1, 0]], [[1, 0, 0, 1], [0, 1, 1, 0]], [[1, 2, 3, 4], [5, 6, 7, 8]]
mhr = mha(MQ, MK, MV, 2)
cap("ml_multihead_attention", "multi-head attention", {"Q": MQ, "K": MK, "V": MV, "heads": 2},
    {"output": ("concatenated head outputs", mhr["output"]), "output_sum": ("sum of the output entries", mhr["output_sum"])},
    ("heads", 4), "attention weights")
IMG, KER = [[1, 2, 3, 0], [0, 1, 2, 3], [3, 0, 1, 2], [2, 3, 0, 1]], [[2, 0], [0, -1]]
cv2 = conv2d(IMG, KER, 2, 1)
cap("ml_conv2d_forward", "2-D convolution", {"image": IMG, "kernel": KER, "stride": 2, "padding": 1},
    {"output": ("output feature map", cv2["output"]), "output_sum": ("sum of the outputs", cv2["output_sum"])},
    ("stride", 1), "number of parameters")
PLX = [[1, 3, 2, 4, 0], [5, 6, 1, 2, 1], [7, 2, 9, 0, 3], [1, 8, 3, 4, 2], [0, 1, 2, 3, 4]]
pl = pool(PLX, 3, 2)
cap("ml_pooling", "pooling", {"X": PLX, "size": 3, "stride": 2},
    {"max_pool": ("max-pooled map", pl["max_pool"]), "avg_pool": ("average-pooled map", pl["avg_pool"])},
    ("size", 2), "receptive field")
co = conv_out(64, 5, 2, 2, 2)
cap("ml_conv_output_size", "conv output size", {"n": 64, "kernel": 5, "stride": 2, "padding": 2, "dilation": 2},
    {"output_size": ("output size", co["output_size"]), "effective_kernel": ("effective kernel size", co["effective_kernel"])},
    ("padding", 1), "number of parameters")
rf = receptive([3, 3, 5], [1, 2, 2], [1, 2, 1])
cap("ml_receptive_field", "receptive field", {"kernels": [3, 3, 5], "strides": [1, 2, 2], "dilations": [1, 2, 1]},
    {"receptive_field": ("receptive field", rf["receptive_field"]), "jump": ("jump (product of the strides)", rf["jump"])},
    ("strides", [1, 1, 2]), "output size")
cp = conv_params(32, 64, 3, 5, 4, False)
cap("ml_conv_parameter_count", "conv parameter count", {"in_channels": 32, "out_channels": 64, "kernel_h": 3, "kernel_w": 5, "groups": 4, "bias": False},
    {"total": ("total number of parameters", cp["total"]), "weights": ("number of weights", cp["weights"]), "biases": ("number of biases", cp["biases"])},
    ("groups", 1), "output size")
dp = dense_params([784, 256, 64, 10], True)
cap("ml_dense_parameter_count", "dense parameter count", {"sizes": [784, 256, 64, 10], "bias": True},
    {"total": ("total number of parameters", dp["total"]), "per_layer": ("parameters of each layer", dp["per_layer"])},
    ("bias", False), "receptive field")
rp = rnn_params("gru", 32, 64, 2, True)
cap("ml_rnn_parameter_count", "RNN parameter count", {"cell": "gru", "input_size": 32, "hidden_size": 64, "num_layers": 2, "bidirectional": True},
    {"total": ("total number of parameters", rp["total"]), "per_layer": ("parameters of each layer", rp["per_layer"])},
    ("num_layers", 3), "output size")
tf = transformer(256, 4, 1024, 3)
cap("ml_transformer_parameter_count", "transformer parameter count", {"d_model": 256, "n_heads": 4, "d_ff": 1024, "n_layers": 3},
    {"total": ("total number of parameters", tf["total"]), "attention": ("attention parameters per layer", tf["attention"]),
     "feed_forward": ("feed-forward parameters per layer", tf["feed_forward"]), "per_layer": ("parameters per layer", tf["per_layer"])},
    ("n_layers", 6), "receptive field")
# activations and losses
cap("ml_sigmoid", "sigmoid", {"z": 1.5},
    {"sigmoid": ("sigmoid", sig(1.5)), "derivative": ("derivative of the sigmoid", sig(1.5) * (1 - sig(1.5))), "log_sigmoid": ("log-sigmoid", math.log(sig(1.5)))},
    ("z", -1.5), "softmax probabilities")
ZS = [1, 2, 0.5, -1]
cap("ml_softmax", "softmax", {"z": ZS},
    {"probabilities": ("softmax probabilities", fl(softmax(ZS)))}, ("z", [1, 2, 0.5, 1]), "entropy")
cap("ml_log_softmax", "log-softmax", {"z": ZS},
    {"log_probabilities": ("log-probabilities", fl(np.array(ZS) - lse(ZS)))}, ("z", [1, 2, 0.5, 0]), "perplexity")
ts = temp_softmax([1, 2, 4], 0.5)
cap("ml_softmax_temperature", "softmax with temperature", {"z": [1, 2, 4], "T": 0.5},
    {"probabilities": ("tempered probabilities", ts["probabilities"]), "entropy": ("entropy of the tempered distribution", ts["entropy"])},
    ("T", 2), "log-sum-exp")
ce = ce_logits([2, 1, 0.1, -1], 2)
cap("ml_cross_entropy_logits", "cross-entropy from logits", {"z": [2, 1, 0.1, -1], "y": 2},
    {"loss": ("cross-entropy loss", ce["loss"]), "probability": ("probability of the true class", ce["probability"])},
    ("y", 0), "accuracy")
cap("ml_label_smoothing_cross_entropy", "label-smoothed cross-entropy", {"z": [2, 1, 0.1, -1], "y": 1, "epsilon": 0.2},
    {"loss": ("smoothed cross-entropy loss", ls_ce([2, 1, 0.1, -1], 1, 0.2)["loss"])}, ("epsilon", 0.1), "perplexity")
BCY, BCZ = [1, 0, 1, 0], [2, -1, -0.5, 0.3]
bce = bce_logits(BCY, BCZ)
cap("ml_bce_with_logits", "BCE with logits", {"y": BCY, "z": BCZ},
    {"loss": ("binary cross-entropy", bce["loss"]), "gradient": ("gradient with respect to the logits", bce["gradient"])},
    ("z", [2, -1, -0.5, 0.4]), "accuracy")
cap("ml_focal_loss", "focal loss", {"y": BCY, "z": BCZ, "gamma": 2, "alpha": 0.25},
    {"loss": ("mean focal loss", focal(BCY, BCZ, 2, 0.25)["loss"])}, ("gamma", 1), "Brier score")
tl = triplet([0, 0, 1], [1, 1, 1], [2, 0, 0], 0.5)
cap("ml_triplet_loss", "triplet loss", {"anchor": [0, 0, 1], "positive": [1, 1, 1], "negative": [2, 0, 0], "margin": 0.5},
    {"loss": ("triplet loss", tl["loss"]), "d_ap": ("anchor-positive distance", tl["d_ap"]), "d_an": ("anchor-negative distance", tl["d_an"])},
    ("margin", 1), "cosine similarity")
# optimisers and schedules
AD = {"w": [0.5, -1, 2], "grad": [0.2, -0.4, 0.1], "m": [0.01, 0, -0.02], "v": [0.001, 0.002, 0], "t": 3, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8}
ad = adam(AD["w"], AD["grad"], AD["m"], AD["v"], 3, 0.01, 0.9, 0.999, 1e-8)
cap("ml_adam_step", "Adam step", AD,
    {"w_new": ("updated parameters", ad["w_new"]), "m_new": ("new first moment", ad["m_new"]), "v_new": ("new second moment", ad["v_new"])},
    ("t", 2), "loss")
ADW = {**AD, "weight_decay": 0.05}
adw = adam(AD["w"], AD["grad"], AD["m"], AD["v"], 3, 0.01, 0.9, 0.999, 1e-8, 0.05)
cap("ml_adamw_step", "AdamW step", ADW,
    {"w_new": ("updated parameters", adw["w_new"]), "v_new": ("new second moment", adw["v_new"])},
    ("weight_decay", 0.01), "momentum buffer")
SG = {"w": [1, -2, 0.5], "grad": [0.5, -1, 0.2], "buf": [0.1, 0.2, 0], "lr": 0.1, "momentum": 0.9, "nesterov": True, "weight_decay": 0.01}
sg = sgdm(SG["w"], SG["grad"], SG["buf"], 0.1, 0.9, True, 0.01)
cap("ml_sgd_momentum_step", "SGD momentum step", SG,
    {"w_new": ("updated parameters", sg["w_new"]), "buf_new": ("new momentum buffer", sg["buf_new"])},
    ("momentum", 0.5), "second moment")
cap("ml_step_lr_schedule", "step LR", {"lr0": 0.05, "step_size": 20, "gamma": 0.5, "epoch": 75},
    {"lr": ("learning rate", step_lr(0.05, 20, 0.5, 75)["lr"]), "decays": ("number of decays so far", 3)},
    ("epoch", 80), "momentum")
cap("ml_cosine_lr_schedule", "cosine LR", {"lr_max": 0.1, "eta_min": 0.001, "T_max": 120, "epoch": 40},
    {"lr": ("learning rate", cos_lr(0.1, 0.001, 120, 40))}, ("epoch", 30), "number of decays")
cap("ml_warmup_cosine_lr_schedule", "warm-up cosine schedule", {"lr_max": 0.003, "start_factor": 0.2, "warmup": 20, "total": 200, "eta_min": 0.0001, "step": 110},
    {"lr": ("learning rate", warmup_cos(0.003, 0.2, 20, 200, 0.0001, 110))}, ("step", 10), "number of decays")
# ranking
REL = [3, 2, 0, 3, 1, 2, 0]
nd = ndcg(REL, 5, "exponential")
cap("ml_ndcg_at_k", "NDCG", {"rel": REL, "k": 5, "gain": "exponential"},
    {"ndcg": ("NDCG", nd["ndcg"]), "dcg": ("DCG", nd["dcg"]), "idcg": ("ideal DCG", nd["idcg"])}, ("k", 3), "mean reciprocal rank")
RK = [1, 0, 1, 1, 0, 0, 1, 0]
pk = prk(RK, 6, 5)
cap("ml_precision_recall_at_k", "precision and recall at k", {"rel": RK, "n_relevant": 6, "k": 5},
    {"precision_at_k": ("precision at k", pk["precision_at_k"]), "recall_at_k": ("recall at k", pk["recall_at_k"]), "hits": ("number of hits", pk["hits"])},
    ("k", 4), "NDCG")
RM = [[1, 0, 1, 0, 0], [0, 1, 0, 0, 1], [0, 0, 1, 1, 1]]
mpr = ap_rows(RM)
cap("ml_mean_average_precision", "mean average precision", {"R": RM},
    {"map": ("mean average precision", mpr["map"]), "average_precision": ("average precision of each query", mpr["average_precision"])},
    ("R", [[1, 0, 1, 0, 0], [0, 1, 0, 0, 1], [1, 0, 0, 1, 1]]), "NDCG")
RR = [[0, 0, 1, 0], [0, 1, 0, 0], [1, 0, 0, 0], [0, 0, 0, 1]]
mr = mrr(RR)
cap("ml_mean_reciprocal_rank", "mean reciprocal rank", {"R": RR},
    {"mrr": ("mean reciprocal rank", mr["mrr"]), "reciprocal_ranks": ("reciprocal ranks", mr["reciprocal_ranks"])},
    ("R", [[0, 0, 1, 0], [0, 1, 0, 0], [1, 0, 0, 0], [0, 1, 0, 0]]), "precision at k")
# kernels, distances, scaling, PCA, encoding
RBX = [[0, 0], [1, 0], [0, 2], [1, 1]]
rb = rbf(RBX, 0.5)
cap("ml_rbf_kernel_matrix", "RBF kernel", {"X": RBX, "gamma": 0.5},
    {"K": ("kernel matrix", rb["K"]), "mean_offdiagonal": ("mean off-diagonal kernel value", rb["mean_offdiagonal"])}, ("gamma", 1), "margin width")
cap("ml_polynomial_kernel", "polynomial kernel", {"x": [1, 2, -1], "z": [3, 0.5, 2], "gamma": 0.5, "coef0": 1, "degree": 3},
    {"kernel": ("polynomial kernel value", poly([1, 2, -1], [3, 0.5, 2], 0.5, 1, 3))}, ("degree", 2), "Euclidean distance")
ds = dist([1, 2, 3, -1], [4, 0, 3, 1])
cap("ml_distance_metrics", "distance metrics", {"x": [1, 2, 3, -1], "z": [4, 0, 3, 1]},
    {"euclidean": ("Euclidean distance", ds["euclidean"]), "manhattan": ("Manhattan distance", ds["manhattan"]),
     "chebyshev": ("Chebyshev distance", ds["chebyshev"]), "cosine_similarity": ("cosine similarity", ds["cosine_similarity"]),
     "cosine_distance": ("cosine distance", ds["cosine_distance"])},
    ("z", [4, 0, 3, 2]), "kernel value")
SCX = [[1, 10], [2, 20], [3, 40], [5, 30], [9, 25]]
ss, mm, rs = scaled(SCX, "standard"), scaled(SCX, "minmax"), scaled(SCX, "robust")
cap("ml_standard_scaler", "standardisation", {"X": SCX},
    {"scaled": ("z-scores", ss["scaled"]), "means": ("column means", ss["means"]), "stds": ("column standard deviations", ss["stds"])},
    ("X", [[1, 10], [2, 20], [3, 40], [5, 30], [9, 26]]), "silhouette score")
cap("ml_minmax_scaler", "min-max scaling", {"X": SCX},
    {"scaled": ("min-max scaled data", mm["scaled"]), "maxs": ("column maxima", mm["maxs"]), "mins": ("column minima", mm["mins"])},
    ("X", [[1, 10], [2, 20], [3, 40], [5, 30], [8, 25]]), "Davies-Bouldin index")
cap("ml_robust_scaler", "robust scaling", {"X": SCX},
    {"scaled": ("robust-scaled data", rs["scaled"]), "iqr": ("interquartile ranges", rs["iqr"]), "medians": ("column medians", rs["medians"])},
    ("X", [[1, 10], [2, 20], [3, 40], [5, 30], [9, 27]]), "silhouette score")
PCX = [[2.5, 2.4], [0.5, 0.7], [2.2, 2.9], [1.9, 2.2], [3.1, 3.0], [2.3, 2.7]]
pc_ = pca(PCX)
cap("ml_pca", "PCA", {"X": PCX},
    {"explained_variance_ratio": ("explained variance ratio", pc_["explained_variance_ratio"]), "explained_variance": ("explained variance", pc_["explained_variance"])},
    ("X", [[2.5, 2.4], [0.5, 0.7], [2.2, 2.9], [1.9, 2.2], [3.1, 3.0], [2.3, 2.6]]), "silhouette score")
OH = ["cat", "dog", "cat", "bird", "dog", "cat"]
oh = one_hot(OH)
cap("ml_one_hot_encoding", "one-hot encoding", {"categories": "[cat, dog, cat, bird, dog, cat]"},
    {"counts": ("count of each category", oh["counts"]), "codes": ("label codes", oh["codes"]), "categories": ("distinct categories", oh["categories"])},
    ("categories", "[cat, dog, cat, bird, dog, dog]"), "entropy")


# ---- every capability in the same shapes -------------------------------------------------------------
# Short names people type for a result, in the plain questions.
ABBR = {("ml_regression_metrics", "mae"): "mae", ("ml_regression_metrics", "rmse"): "rmse", ("ml_regression_metrics", "r2"): "r2",
        ("ml_mape", "mape"): "mape", ("ml_mean_squared_log_error", "msle"): "msle", ("ml_adjusted_r2", "adjusted_r2"): "adj r2",
        ("ml_matthews_correlation", "mcc"): "mcc", ("ml_binary_metrics_from_counts", "recall"): "recall", ("ml_fbeta_score", "fbeta"): "fbeta",
        ("ml_roc_auc", "auc"): "roc auc", ("ml_average_precision", "average_precision"): "ap", ("ml_kl_divergence_discrete", "kl_pq"): "kl(p||q)",
        ("ml_adjusted_mutual_information", "ami"): "ami", ("ml_normalized_mutual_information", "nmi"): "nmi", ("ml_rand_index", "adjusted_rand_index"): "ari",
        ("ml_calinski_harabasz_index", "calinski_harabasz"): "ch index", ("ml_davies_bouldin_index", "davies_bouldin"): "db index",
        ("ml_expected_calibration_error", "ece"): "ece", ("ml_ndcg_at_k", "ndcg"): "ndcg", ("ml_mean_reciprocal_rank", "mrr"): "mrr",
        ("ml_mean_average_precision", "map"): "map", ("ml_pca", "explained_variance_ratio"): "pca explained variance ratio",
        ("ml_kmeans", "centroids"): "kmeans final centroids", ("ml_kmeans_step", "new_centroids"): "one kmeans step, new centroids",
        ("ml_knn_classify", "prediction"): "knn class", ("ml_knn_regress", "prediction"): "knn regression prediction",
        ("ml_sigmoid", "sigmoid"): "sigmoid", ("ml_softmax", "probabilities"): "softmax", ("ml_log_softmax", "log_probabilities"): "log softmax",
        ("ml_gradient_descent_step_linear", "w_new"): "gd step new w", ("ml_adam_step", "w_new"): "adam step new w",
        ("ml_adamw_step", "w_new"): "adamw step new w", ("ml_sgd_momentum_step", "w_new"): "sgd momentum step new w",
        ("ml_step_lr_schedule", "lr"): "step lr", ("ml_cosine_lr_schedule", "lr"): "cosine annealing lr",
        ("ml_warmup_cosine_lr_schedule", "lr"): "warmup cosine lr", ("ml_conv_output_size", "output_size"): "conv output size",
        ("ml_conv_parameter_count", "total"): "conv layer params", ("ml_dense_parameter_count", "total"): "mlp params",
        ("ml_rnn_parameter_count", "total"): "rnn params", ("ml_transformer_parameter_count", "total"): "transformer encoder params",
        ("ml_receptive_field", "receptive_field"): "receptive field", ("ml_multihead_attention", "output"): "mha output",
        ("ml_scaled_dot_product_attention", "weights"): "sdpa weights", ("ml_batch_norm_forward", "output"): "batchnorm output",
        ("ml_standard_scaler", "scaled"): "standardize", ("ml_minmax_scaler", "scaled"): "minmax scale",
        ("ml_robust_scaler", "scaled"): "robust scale", ("ml_one_hot_encoding", "counts"): "one hot counts",
        ("ml_loocv_linear_regression", "loocv_mse"): "loocv mse", ("ml_kfold_cv_linear_regression", "mean_mse"): "kfold cv mse",
        ("ml_kfold_sizes", "test_sizes"): "kfold test sizes", ("ml_train_test_split_sizes", "n_test"): "test size count",
        ("ml_bce_with_logits", "loss"): "bce with logits", ("ml_cross_entropy_logits", "loss"): "ce loss",
        ("ml_multinomial_naive_bayes", "prediction"): "multinomial nb prediction", ("ml_gaussian_naive_bayes", "prediction"): "gaussian nb prediction",
        ("ml_bernoulli_naive_bayes", "prediction"): "bernoulli nb prediction", ("ml_linear_svm_decision", "margin_width"): "svm margin width",
        ("ml_hinge_loss", "hinge"): "hinge loss", ("ml_brier_score", "brier"): "brier score", ("ml_log_loss_binary", "log_loss"): "logloss",
        ("ml_cohen_kappa", "kappa"): "cohen kappa", ("ml_silhouette_score", "silhouette"): "silhouette"}


def tight(v):
    return txt(v).replace(", ", ",")


def plain_text(c):
    return " ".join(f"{k}={tight(v) if not isinstance(v, str) else v.replace(', ', ',')}" for k, v in c.inputs.items())


def two(c, i):
    """The asked result and another one of the same capability, or None."""
    outs = list(c.outs)
    if len(outs) < 2:
        return outs[0], None
    o = outs[i % len(outs)]
    return o, outs[(i + 1) % len(outs)]


ANSWERED = [
    lambda c, o, p, q: f"What is the {p}, where {c.text}?",
    lambda c, o, p, q: f"Compute the {p} if {c.text}.",
    lambda c, o, p, q: f"Given {c.text}, what is the {p}?",
    lambda c, o, p, q: f"What is the {p} of the {c.name} when {c.text}?",
    lambda c, o, p, q: f"{c.name[0].upper() + c.name[1:]}: {c.text}; report the {p}.",
    lambda c, o, p, q: f"Take {c.text}. I need the {p}.",
    lambda c, o, p, q: q and f"Not the {q} but the {p}: {c.name} with {c.text}",
    lambda c, o, p, q: q and f"What is the {p} (not the {q}) for {c.text}?",
    lambda c, o, p, q: f"For the {c.name} with {c.text}, and {c.alt[0]} = {txt(c.inputs[c.alt[0]])} as said, what is the {p}?",
]
REFUSED = [
    lambda c, o, p, q: q and f"What are the {p} and the {q} for {c.text}?",
    lambda c, o, p, q: f"What is the {p} for {c.text}, where {c.alt[0]} = {txt(c.alt[1])}?",
    lambda c, o, p, q: f"What is the {p} for {c.text}, seed = 3?",
    lambda c, o, p, q: f"What is the {c.foreign} for {c.text}?",
    lambda c, o, p, q: f"{c.name[0].upper() + c.name[1:]} with {c.text}, random_state = 0: the {p}",
    lambda c, o, p, q: f"Given {c.text} and also {c.alt[0]} = {txt(c.alt[1])}, what is the {p}?",
]
for i, c in enumerate(CAPS):
    used = set()
    o0 = next(iter(c.outs))
    ab = ABBR.get((c.key, o0))
    c.row(f"{ab or c.outs[o0][0].lower()} {plain_text(c)}", o0)
    for j in range(3):
        o, other = two(c, i + j)
        p, q = c.outs[o][0], other and c.outs[other][0]
        for t in range(len(ANSWERED)):
            q_text = ANSWERED[(3 * i + j + t) % len(ANSWERED)](c, o, p, q)
            if q_text and q_text not in used:
                break
        used.add(q_text)
        c.row(q_text, o)
    for j in range(2):
        o, other = two(c, i + j)
        p, q = c.outs[o][0], other and c.outs[other][0]
        for t in range(len(REFUSED)):
            q_text = REFUSED[(2 * i + j + t) % len(REFUSED)](c, o, p, q)
            if q_text and q_text not in used:
                break
        used.add(q_text)
        X(q_text, c.key)


# ---- written one by one: where a value is easy to misplace --------------------------------------------
BYKEY = {c.key: c for c in CAPS}


def F(q, key, out):
    """A question over the capability's own fixture."""
    BYKEY[key].row(q, out)


def G(q, key, out, inputs, value, tol=1e-9):
    """A question over other inputs."""
    R(q, key, out, jsoned(inputs), value, tol)


RM_ = "ml_regression_metrics"
# other spellings and casings of the input names
F("MAE with Y_TRUE = [3, -0.5, 2, 7, 4.2] and Y_PRED = [2.5, 0, 2.1, 7.8, 3.6]", RM_, "mae")
F("rmse, yTrue = [3, -0.5, 2, 7, 4.2], yPred = [2.5, 0, 2.1, 7.8, 3.6]", RM_, "rmse")
F("What is the R2 for y true = [3, -0.5, 2, 7, 4.2] and y pred = [2.5, 0, 2.1, 7.8, 3.6]?", RM_, "r2")
F("median absolute error for ytrue [3, -0.5, 2, 7, 4.2] and ypred [2.5, 0, 2.1, 7.8, 3.6]", RM_, "median_ae")
F("MAPE: Y_True=[120, 80, 200, 50, 10], Y_Pred=[100, 90, 210, 40, 12]", "ml_mape", "mape")
F("Brier score with y-true = [1, 0, 1, 1, 0] and y-prob = [0.9, 0.2, 0.7, 0.6, 0.4]", "ml_brier_score", "brier")
F("Matthews correlation: tp = 42, fp = 8, fn = 14, tn = 36", "ml_matthews_correlation", "mcc")
F("MCC: true positives = 42, false positives = 8, false negatives = 14, true negatives = 36", "ml_matthews_correlation", "mcc")
F("specificity with TP=42,FP=8,FN=14,TN=36", "ml_binary_metrics_from_counts", "specificity")
F("NPV; Tp = 42; Fp = 8; Fn = 14; Tn = 36", "ml_binary_metrics_from_counts", "npv")
F("kNN classification with X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], N_NEIGHBORS = 3, METRIC = manhattan: predicted class",
  "ml_knn_classify", "prediction")
F("kNN class for x_query = [3, 2.2] from x_train = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y_train = [0, 0, 1, 1, 0, 1], n_neighbours = 3, metric = manhattan",
  "ml_knn_classify", "prediction")
F("AdamW: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, learning_rate = 0.01, Beta_1 = 0.9, BETA_2 = 0.999, Epsilon = 1e-8, Weight_Decay = 0.05; new parameters",
  "ml_adamw_step", "w_new")
F("step LR: LR0 = 0.05, step size = 20, gamma = 0.5, epoch = 75", "ml_step_lr_schedule", "lr")
F("cosine lr with lr max = 0.1, eta min = 0.001, t max = 120, epoch = 40", "ml_cosine_lr_schedule", "lr")
F("conv output size: N = 64, K = 5, S = 2, P = 2, D = 2", "ml_conv_output_size", "output_size")
F("transformer parameters: D_MODEL = 256, N_HEADS = 4, D_FF = 1024, N_LAYERS = 3", "ml_transformer_parameter_count", "total")
F("conv params: C_in = 32, C_out = 64, kh = 3, kw = 5, groups = 4, bias = no", "ml_conv_parameter_count", "total")
F("hamming loss with y_true = [[1, 0, 1], [0, 1, 0], [1, 1, 0], [0, 0, 1]] and y_pred = [[1, 0, 0], [0, 1, 0], [1, 0, 1], [0, 0, 1]]", "ml_hamming_loss", "hamming_loss")
F("Cohen's kappa: Y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], Y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], Weights = Quadratic", "ml_cohen_kappa", "kappa")
F("GRU parameter count: Input_Size = 32, Hidden_Size = 64, Num_Layers = 2, Bidirectional = Yes", "ml_rnn_parameter_count", "total")
F("ROC AUC: y_true = [1, 0, 1, 0, 0, 1, 1, 0], y_score = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_roc_auc", "auc")
F("average precision for Y = [1, 0, 1, 0, 0, 1, 1, 0] and Y_SCORES = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_average_precision", "average_precision")

# Greek letters and their names
F("quantile loss with α = 0.9: y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", "ml_quantile_loss", "pinball")
F("pinball loss, y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44], τ = 0.9", "ml_quantile_loss", "pinball")
F("focal loss, γ = 2, α = 0.25, y = [1, 0, 1, 0], z = [2, -1, -0.5, 0.3]", "ml_focal_loss", "loss")
F("focal loss with gamma 2 and alpha 0.25 for y = [1, 0, 1, 0] and z = [2, -1, -0.5, 0.3]", "ml_focal_loss", "loss")
F("step LR: lr0 = 0.05, step_size = 20, γ = 0.5, epoch = 75", "ml_step_lr_schedule", "lr")
F("ridge regression with λ = 2: X = [[1], [2], [3], [4], [5]], y = [1.2, 1.9, 3.1, 3.9, 5.2]; coefficients", "ml_ridge_regression", "w")
F("lasso coefficients, lambda = 0.1, X = [[1, 0.5], [2, 1.5], [3, 1.0], [4, 3.0], [5, 2.0], [6, 3.5]], y = [1.1, 2.3, 2.9, 4.2, 5.1, 5.8]", "ml_lasso_regression", "w")
F("logistic loss gradient: X = [[1, 2], [2, 1], [3, 3], [0, 1]], y = [0, 1, 1, 0], w = [0.5, -0.25], b = 0.1, λ = 0.2; the loss", "ml_logistic_loss_gradient", "loss")
F("one gradient-descent step with η = 0.05: X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1; new weights", "ml_gradient_descent_step_linear", "w_new")
F("perceptron epoch, η = 0.5, X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, -1, 1, -1, -1], w = [0, 0], b = 0: weights after", "ml_perceptron_epoch", "w_new")
F("label smoothing cross-entropy, ε = 0.2, z = [2, 1, 0.1, -1], y = 1", "ml_label_smoothing_cross_entropy", "loss")
F("batch norm output: X = [[1, 2], [3, 6], [5, 10], [3, 2]], γ = [1, 0.5], β = [0, 1], ε = 1e-5", "ml_batch_norm_forward", "output")
F("F-beta with β = 2: TP = 42, FP = 8, FN = 14", "ml_fbeta_score", "fbeta")
F("SGD momentum step: w = [1, -2, 0.5], grad = [0.5, -1, 0.2], buf = [0.1, 0.2, 0], η = 0.1, μ = 0.9, nesterov = yes, weight_decay = 0.01; updated w",
  "ml_sgd_momentum_step", "w_new")
F("softmax with temperature τ = 0.5 of z = [1, 2, 4]: the probabilities", "ml_softmax_temperature", "probabilities")
F("Huber loss, δ = 1.5, y_true = [1, 5, 2, 7, -1], y_pred = [2, 1, 2, 9, 0]", "ml_huber_loss", "huber")
F("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, η = 0.01, β1 = 0.9, β2 = 0.999, ε = 1e-8; new w",
  "ml_adam_step", "w_new")
F("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = 0.01, β₁ = 0.9, β₂ = 0.999, eps = 1e-8; new second moment",
  "ml_adam_step", "v_new")
F("cosine annealing: η_max = 0.1, η_min = 0.001, T_max = 120, epoch = 40", "ml_cosine_lr_schedule", "lr")
F("RBF kernel matrix with γ = 0.5 for X = [[0, 0], [1, 0], [0, 2], [1, 1]]", "ml_rbf_kernel_matrix", "K")
F("V-measure with β = 2, labels_true = [0, 0, 1, 1, 2, 2, 2], labels_pred = [0, 0, 1, 1, 1, 2, 2]", "ml_homogeneity_completeness_v_measure", "v_measure")
F("polynomial kernel of x = [1, 2, -1] and z = [3, 0.5, 2] with γ = 0.5, coef0 = 1, d = 3", "ml_polynomial_kernel", "kernel")
X("focal loss with γ = 2 and gamma = 1: y = [1, 0, 1, 0], z = [2, -1, -0.5, 0.3], alpha = 0.25", "ml_focal_loss")
X("quantile loss with α = 0.9 and alpha = 0.5: y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", "ml_quantile_loss")
X("ridge with λ = 2 and alpha = 1: X = [[1], [2], [3], [4], [5]], y = [1.2, 1.9, 3.1, 3.9, 5.2]", "ml_ridge_regression")
X("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, η = 0.01, lr = 0.001, beta1 = 0.9, beta2 = 0.999, eps = 1e-8", "ml_adam_step")
X("Huber loss with δ = 1.5 where delta = 1: y_true = [1, 5, 2, 7, -1], y_pred = [2, 1, 2, 9, 0]", "ml_huber_loss")

# scale words, units, powers of ten, percentages
F("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = 10^-2, beta1 = 0.9, beta2 = 0.999, eps = 10^-8; updated parameters",
  "ml_adam_step", "w_new")
F("batch norm: X = [[1, 2], [3, 6], [5, 10], [3, 2]], gamma = [1, 0.5], beta = [0, 1], eps = 10^-5; batch variances", "ml_batch_norm_forward", "batch_var")
F("step LR with lr0 = 5e-2, step_size = 20, gamma = 0.5, epoch = 75", "ml_step_lr_schedule", "lr")
F("cosine schedule with lr_max = 1e-1, eta_min = 1e-3, T_max = 120, epoch = 40", "ml_cosine_lr_schedule", "lr")
F("warmup cosine: lr_max = 3e-3, start_factor = 0.2, warmup = 20, total = 200, eta_min = 1e-4, step = 110", "ml_warmup_cosine_lr_schedule", "lr")
F("AdamW: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = 1e-2, beta1 = 0.9, beta2 = 0.999, eps = 1e-8, weight_decay = 5e-2",
  "ml_adamw_step", "w_new")
G("train/test split of one hundred samples with test_size = 0.2: test set size", "ml_train_test_split_sizes", "n_test", {"n": 100, "test_size": 0.2}, 20)
G("train test split: n = 1k, test_size = 0.1%", "ml_train_test_split_sizes", "n_test", {"n": 1000, "test_size": 0.001}, 1)
G("k-fold test sizes with n = 1k and k = 7", "ml_kfold_sizes", "test_sizes", {"n": 1000, "k": 7}, kfold_sizes(1000, 7)["test_sizes"])
G("kfold sizes for n = 2.5k samples, k = 4", "ml_kfold_sizes", "test_sizes", {"n": 2500, "k": 4}, kfold_sizes(2500, 4)["test_sizes"])
G("fold sizes for one thousand samples in ten folds", "ml_kfold_sizes", "test_sizes", {"n": 1000, "k": 10}, kfold_sizes(1000, 10)["test_sizes"])
G("train/test split with n = 1,000 and test_size = 0.25: training set size", "ml_train_test_split_sizes", "n_train", {"n": 1000, "test_size": 0.25}, 750)
F("train/test split: n = 250, test_size = 15%", "ml_train_test_split_sizes", "n_test")
F("train/test split: n = 250 with 15 percent held out for testing; how many test samples?", "ml_train_test_split_sizes", "n_test")
G("holdout split of 120 samples with a 30 per cent test set: training size", "ml_train_test_split_sizes", "n_train", {"n": 120, "test_size": 0.3}, 84)
G("cross-entropy with label smoothing of 10%: z = [2, 1, 0.1, -1], y = 1", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1, -1], "y": 1, "epsilon": 0.1},
  ls_ce([2, 1, 0.1, -1], 1, 0.1)["loss"])
F("pinball loss at the 90th percentile: y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", "ml_quantile_loss", "pinball")
G("conv output size for a 64-pixel input, kernel 5, stride 2, padding 2, dilation 1", "ml_conv_output_size", "output_size",
  {"n": 64, "kernel": 5, "stride": 2, "padding": 2, "dilation": 1}, conv_out(64, 5, 2, 2, 1)["output_size"])
G("dense network parameters for sizes = [1e3, 100, 10] with bias", "ml_dense_parameter_count", "total", {"sizes": [1000, 100, 10], "bias": True}, dense_params([1000, 100, 10], True)["total"])
G("MAPE in %: y_true = [120, 80, 200, 50, 10], y_pred = [100, 90, 210, 40, 12]", "ml_mape", "mape_percent", BYKEY["ml_mape"].inputs, mp["mape_percent"])
F("MAPE as a fraction (not in per cent): y_true = [120, 80, 200, 50, 10], y_pred = [100, 90, 210, 40, 12]", "ml_mape", "mape")
X("train/test split: n = 250, test_size = 150%", "ml_train_test_split_sizes")
X("kfold sizes with n = 1k samples and k = 1k5", "ml_kfold_sizes")

# lists in other notations
F("MAE, y_true = [3; -0.5; 2; 7; 4.2], y_pred = [2.5; 0; 2.1; 7.8; 3.6]", RM_, "mae")
F("MAE, y_true = (3, -0.5, 2, 7, 4.2), y_pred = (2.5, 0, 2.1, 7.8, 3.6)", RM_, "mae")
F("MAE, y_true = [3 -0.5 2 7 4.2], y_pred = [2.5 0 2.1 7.8 3.6]", RM_, "mae")
F("RMSE, y_true = {3, -0.5, 2, 7, 4.2}, y_pred = {2.5, 0, 2.1, 7.8, 3.6}", RM_, "rmse")
F("RMSE for y_true = 3 | -0.5 | 2 | 7 | 4.2 and y_pred = 2.5 | 0 | 2.1 | 7.8 | 3.6", RM_, "rmse")
F("R^2 with (y_true, y_pred) = ((3, -0.5, 2, 7, 4.2), (2.5, 0, 2.1, 7.8, 3.6))", RM_, "r2")
F("balanced accuracy, y_true = [0 0 0 0 0 0 1 1 2 2], y_pred = [0 0 0 0 0 1 0 1 2 1]", "ml_balanced_accuracy", "balanced_accuracy")
F("entropy in bits of p = (0.5, 0.25, 0.125, 0.125)", "ml_entropy", "entropy")
F("softmax probabilities of z = (1; 2; 0.5; -1)", "ml_softmax", "probabilities")
F("Manhattan distance between x = [1 2 3 -1] and z = [4 0 3 1]", "ml_distance_metrics", "manhattan")
F("cosine similarity of x = (1, 2, 3, -1) and z = (4, 0, 3, 1)", "ml_distance_metrics", "cosine_similarity")
F("receptive field with kernels = 3, 3, 5; strides = 1, 2, 2; dilations = 1, 2, 1", "ml_receptive_field", "receptive_field")
F("precision at k = 5 for rel = 1 0 1 1 0 0 1 0 with n_relevant = 6", "ml_precision_recall_at_k", "precision_at_k")
F("Gini split of y = [0|0|0|1|1|1|1|0|1] into g = [0|0|0|0|1|1|1|1|1]: the Gini decrease", "ml_gini_split", "gini_decrease")
X("MAE, y_true = [3, -0.5, 2, 7], y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_)

# matrices in other notations and spacings
KS_ = "ml_kmeans_step"
F("one k-means step: X = [[1,1],[2,1],[8,9],[9,8],[1,2],[7,8]], C = [[1,1],[2,1]]; updated centroids", KS_, "new_centroids")
F("one k-means step: X = [ [1, 1] , [2, 1] , [8, 9] , [9, 8] , [1, 2] , [7, 8] ], C = [ [1, 1] , [2, 1] ]; updated centroids", KS_, "new_centroids")
F("one k-means step: X = [[1 1] [2 1] [8 9] [9 8] [1 2] [7 8]], C = [[1 1] [2 1]]; updated centroids", KS_, "new_centroids")
F("one k-means step: X = [1 1; 2 1; 8 9; 9 8; 1 2; 7 8], C = [1 1; 2 1]; updated centroids", KS_, "new_centroids")
F("one k-means step: X = ((1, 1), (2, 1), (8, 9), (9, 8), (1, 2), (7, 8)), C = ((1, 1), (2, 1)); updated centroids", KS_, "new_centroids")
F("one k-means step: X = [[1, 1],[2, 1],  [8, 9],[9,8], [1,2],[7, 8]], C = [[1,1],  [2, 1]]; assignments", KS_, "labels")
F("silhouette score, X = [1 1; 1.5 2; 3 4; 5 7; 3.5 5; 4.5 5; 6 6], labels = [0 0 1 1 1 1 1]", "ml_silhouette_score", "silhouette")
F("max pooling with size 3 and stride 2 of X = [[1 3 2 4 0] [5 6 1 2 1] [7 2 9 0 3] [1 8 3 4 2] [0 1 2 3 4]]", "ml_pooling", "max_pool")
F("2-D convolution output of image = [[1,2,3,0],[0,1,2,3],[3,0,1,2],[2,3,0,1]] with kernel = [[2,0],[0,-1]], stride = 2, padding = 1", "ml_conv2d_forward", "output")
F("categorical cross-entropy, y_true = [0, 2, 1, 0], P = [0.7 0.2 0.1; 0.1 0.3 0.6; 0.25 0.5 0.25; 0.2 0.2 0.6]", "ml_log_loss_multiclass", "log_loss")
F("Hamming loss: Y_true = [[1,0,1], [0,1,0], [1,1,0], [0,0,1]]; Y_pred = [[1,0,0], [0,1,0], [1,0,1], [0,0,1]]", "ml_hamming_loss", "hamming_loss")
F("mean reciprocal rank of R = [[0 0 1 0] [0 1 0 0] [1 0 0 0] [0 0 0 1]]", "ml_mean_reciprocal_rank", "mrr")
X("one k-means step: X = [[1, 1], [2], [8, 9], [9, 8], [1, 2], [7, 8]], C = [[1, 1], [2, 1]]", KS_)
X("silhouette score, X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5], [6, 6]], labels = [0, 0, 1, 1, 1, 1]", "ml_silhouette_score")

# choices written as adjectives, adverbs, hyphenated names, and settings in a name
AV_ = "ml_precision_recall_f1_averaged"
G("macro-averaged precision for y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0] and y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1]", AV_, "precision",
  {"y_true": MY3, "y_pred": MP3, "average": "macro"}, averaged(MY3, MP3, "macro")["precision"])
G("micro-averaged F1, y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1]", AV_, "f1",
  {"y_true": MY3, "y_pred": MP3, "average": "micro"}, averaged(MY3, MP3, "micro")["f1"])
G("macro-averaged recall of y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1] against y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0]", AV_, "recall",
  {"y_true": MY3, "y_pred": MP3, "average": "macro"}, averaged(MY3, MP3, "macro")["recall"])
CK_ = "ml_cohen_kappa"
F("quadratically weighted kappa of y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1] and y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0]", CK_, "kappa")
G("linearly-weighted Cohen's kappa, y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0]", CK_, "kappa",
  {"y1": K1, "y2": K2, "weights": "linear"}, M.cohen_kappa_score(K1, K2, weights="linear"))
G("unweighted Cohen's kappa, y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0]", CK_, "kappa",
  {"y1": K1, "y2": K2, "weights": "none"}, M.cohen_kappa_score(K1, K2))
F("L2-regularised logistic loss with lam = 0.2: X = [[1, 2], [2, 1], [3, 3], [0, 1]], y = [0, 1, 1, 0], w = [0.5, -0.25], b = 0.1", "ml_logistic_loss_gradient", "loss")
KR_ = "ml_knn_regress"
G("uniform-weighted kNN regression, Euclidean, k = 2: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4]", KR_, "prediction",
  {"X": XR1, "y": YR1, "x": [2.4], "k": 2, "metric": "euclidean", "weights": "uniform"}, knn(XR1, YR1, [2.4], 2, "euclidean", "uniform", True)["prediction"])
G("distance-weighted Manhattan kNN regression with k = 3: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4]", KR_, "prediction",
  {"X": XR1, "y": YR1, "x": [2.4], "k": 3, "metric": "manhattan", "weights": "distance"}, knn(XR1, YR1, [2.4], 3, "manhattan", "distance", True)["prediction"])
F("inverse-distance weighted 2-NN regression (euclidean) of x = [2.4] on X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0]", KR_, "prediction")
F("Manhattan-distance 3-NN classification of x = [3, 2.2] with X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]] and y = [0, 0, 1, 1, 0, 1]", "ml_knn_classify", "prediction")
HC_ = "ml_hierarchical_clustering"
G("single-linkage merge heights of X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]", HC_, "heights", {"X": XHC, "method": "single"}, hier(XHC, "single")["heights"])
G("Ward-linkage final merge height for X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]", HC_, "final_height", {"X": XHC, "method": "ward"}, hier(XHC, "ward")["final_height"])
G("average-linkage dendrogram heights, X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]]", HC_, "heights", {"X": XHC, "method": "average"}, hier(XHC, "average")["heights"])
F("Nesterov-accelerated SGD step with weight decay 0.01: w = [1, -2, 0.5], grad = [0.5, -1, 0.2], buf = [0.1, 0.2, 0], lr = 0.1, momentum = 0.9", "ml_sgd_momentum_step", "w_new")
G("plain (non-Nesterov) momentum SGD: w = [1, -2, 0.5], grad = [0.5, -1, 0.2], buf = [0.1, 0.2, 0], lr = 0.1, momentum = 0.9, weight_decay = 0.01; new buffer",
  "ml_sgd_momentum_step", "buf_new", {**SG, "nesterov": False}, sgdm(SG["w"], SG["grad"], SG["buf"], 0.1, 0.9, False, 0.01)["buf_new"])
F("bias-free grouped conv layer: in_channels = 32, out_channels = 64, kernel 3 x 5, groups = 4; parameter count", "ml_conv_parameter_count", "total")
F("bidirectional two-layer GRU with input_size 32 and hidden_size 64: total parameters", "ml_rnn_parameter_count", "total")
G("unidirectional single-layer LSTM, input_size = 10, hidden_size = 20: parameter count", "ml_rnn_parameter_count", "total",
  {"cell": "lstm", "input_size": 10, "hidden_size": 20, "num_layers": 1, "bidirectional": False}, rnn_params("lstm", 10, 20, 1, False)["total"])
G("causal self-attention weights for Q = [[1, 0], [0, 1], [1, 1]], K = [[1, 0], [0, 1], [1, 1]], V = [[1, 2], [3, 4], [5, 6]]", "ml_scaled_dot_product_attention", "weights",
  {"Q": [[1, 0], [0, 1], [1, 1]], "K": [[1, 0], [0, 1], [1, 1]], "V": AV, "causal": True}, attention([[1, 0], [0, 1], [1, 1]], [[1, 0], [0, 1], [1, 1]], AV, True)["weights"])
F("entropy-criterion decision stump on X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1]: threshold", "ml_decision_stump_classification", "threshold")
G("Gini-based best split of X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1]: impurity decrease", "ml_decision_stump_classification", "impurity_decrease",
  {"X": XS, "y": YS, "criterion": "gini"}, stump_class(XS, YS, "gini")["impurity_decrease"])
F("geometric-mean NMI of labels_true = [0, 0, 1, 1, 2, 2, 2] and labels_pred = [0, 0, 1, 1, 1, 2, 2]", "ml_normalized_mutual_information", "nmi")
G("max-normalised AMI, labels_true = [0, 0, 1, 1, 2, 2, 2], labels_pred = [0, 0, 1, 1, 1, 2, 2]", "ml_adjusted_mutual_information", "ami",
  {"labels_true": LT, "labels_pred": LP, "method": "max"}, M.adjusted_mutual_info_score(LT, LP, average_method="max"))
F("base-2 entropy of p = [0.5, 0.25, 0.125, 0.125]", "ml_entropy", "entropy")
G("natural-log entropy of p = [0.5, 0.25, 0.125, 0.125]", "ml_entropy", "entropy", {"p": PE, "unit": "nats"}, ent(PE, "nats")["entropy"])
G("base-10 KL divergence KL(p || q) of p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4]", "ml_kl_divergence_discrete", "kl_pq",
  {"p": KP, "q": KQ, "unit": "bans"}, kl(KP, KQ, "bans")["kl_pq"])
F("exponential-gain NDCG@5 of rel = [3, 2, 0, 3, 1, 2, 0]", "ml_ndcg_at_k", "ndcg")
G("linear-gain NDCG@3 for rel = [3, 2, 0, 3, 1, 2, 0]", "ml_ndcg_at_k", "ndcg", {"rel": REL, "k": 3, "gain": "linear"}, ndcg(REL, 3, "linear")["ndcg"])
F("tanh-activated, softmax-output forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0]; outputs",
  "ml_dense_forward_pass", "output")
G("Poisson deviance of y_true = [1, 2, 3, 6] and y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance", {"y_true": TY, "y_pred": TP_, "power": 1},
  M.mean_poisson_deviance(TY, TP_))
G("gamma deviance, y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance", "deviance", {"y_true": TY, "y_pred": TP_, "power": 2},
  M.mean_gamma_deviance(TY, TP_))
G("F2 score for TP = 42, FP = 8, FN = 14", "ml_fbeta_score", "fbeta", {"TP": 42, "FP": 8, "FN": 14, "beta": 2}, fb["fbeta"])
G("F0.5 score: TP = 42, FP = 8, FN = 14", "ml_fbeta_score", "fbeta", {"TP": 42, "FP": 8, "FN": 14, "beta": 0.5}, fbeta(42, 8, 14, 0.5)["fbeta"])
G("top-1 accuracy of y_true = [0, 1, 2, 2, 1] with S = [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2], [0.2, 0.45, 0.35], [0.7, 0.2, 0.1], [0.1, 0.3, 0.6]]", "ml_top_k_accuracy", "top_k_accuracy",
  {"y_true": TKY, "S": TKS, "k": 1}, top_k(TKY, TKS, 1)["top_k_accuracy"])
X("macro-averaged precision, y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1], average = micro", AV_)
X("quadratically weighted kappa: y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], weights = linear", CK_)
X("Manhattan-distance 3-NN classification of x = [3, 2.2] with X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], k = 5", "ml_knn_classify")
X("exponential-gain NDCG@5 of rel = [3, 2, 0, 3, 1, 2, 0] with k = 3", "ml_ndcg_at_k")
X("top-3 accuracy with k = 2: y_true = [0, 1, 2, 2, 1], S = [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2], [0.2, 0.45, 0.35], [0.7, 0.2, 0.1], [0.1, 0.3, 0.6]]", "ml_top_k_accuracy")
X("F2 score with beta = 0.5: TP = 42, FP = 8, FN = 14", "ml_fbeta_score")
X("Poisson deviance with power = 2: y_true = [1, 2, 3, 6], y_pred = [1.5, 2, 2.5, 5]", "ml_tweedie_deviance")
X("unidirectional LSTM with bidirectional = yes: input_size = 10, hidden_size = 20, num_layers = 1", "ml_rnn_parameter_count")
X("5-fold sizes for n = 23 with k = 4", "ml_kfold_sizes")
X("kNN classification with k = 3, using five neighbours: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], metric = manhattan", "ml_knn_classify")
G("max error; y_true: 3 -0.5 2 7 4.2; y_pred: 2.5 0 2.1 7.8 3.6", RM_, "max_error", BYKEY[RM_].inputs, rg["max_error"])
F("one-hot label codes of categories = (cat, dog, cat, bird, dog, cat)", "ml_one_hot_encoding", "codes")

# words between the values that could re-label them
F("MAE with y_true, the measured values, [3, -0.5, 2, 7, 4.2], and y_pred, which is the model output, [2.5, 0, 2.1, 7.8, 3.6]", RM_, "mae")
F("RMSE: y_pred, which is the model output, [2.5, 0, 2.1, 7.8, 3.6], and y_true [3, -0.5, 2, 7, 4.2]", RM_, "rmse")
F("log loss for y_true = [1, 0, 1, 1, 0] and p, the predicted probabilities of class 1, [0.9, 0.2, 0.7, 0.6, 0.4]", "ml_log_loss_binary", "log_loss")
F("kNN: x, the query, = [3, 2.2], X (the training points) = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y (their labels) = [0, 0, 1, 1, 0, 1], k = 3, metric = manhattan; predicted class",
  "ml_knn_classify", "prediction")
F("Cohen's kappa with y1 (first annotator) = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 (second annotator) = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], weights = quadratic", CK_, "kappa")
F("MSLE where y_pred, our forecast, is [2.5, 5, 4, 8, 1.5] and y_true, what happened, is [3, 5, 2.5, 7, 1]", "ml_mean_squared_log_error", "msle")
F("hinge loss: y_true (labels in -1/+1) = [1, -1, 1, -1, 1], scores (the raw margins) = [2, -0.5, 0.3, 0.8, -1]", "ml_hinge_loss", "hinge")
X("RMSE with y_true, i.e. the predictions, = [3, -0.5, 2, 7, 4.2] and y_pred, i.e. the ground truth, = [2.5, 0, 2.1, 7.8, 3.6]", RM_)
X("ROC AUC: y_true = [1, 0, 1, 0, 0, 1, 1, 0] and scores, the ground-truth labels, = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_roc_auc")
X("MAPE with y_true = [120, 80, 200, 50, 10] (these are the predictions) and y_pred = [100, 90, 210, 40, 12] (these are the actual values)", "ml_mape")

# values held by 'is', 'equals', 'of' after a clause
F("What is the MAE, where y_true is [3, -0.5, 2, 7, 4.2] and y_pred is [2.5, 0, 2.1, 7.8, 3.6]?", RM_, "mae")
F("Compute the step learning rate when lr0 equals 0.05, step_size equals 20, gamma equals 0.5 and epoch equals 75.", "ml_step_lr_schedule", "lr")
F("If the learning rate is 0.05 and X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1, what is the bias after one gradient-descent step?", "ml_gradient_descent_step_linear", "b_new")
F("Given that TP is 42, FP is 8, FN is 14 and TN is 36, what is the false positive rate?", "ml_binary_metrics_from_counts", "fpr")
F("When n is 23 and k is 5, what are the k-fold test sizes?", "ml_kfold_sizes", "test_sizes")
F("Suppose z is 1.5. What is the derivative of the sigmoid?", "ml_sigmoid", "derivative")
F("Where the temperature T is 0.5 and z = [1, 2, 4], what is the entropy of the tempered softmax?", "ml_softmax_temperature", "entropy")
F("with d_model of 256, n_heads of 4, d_ff of 1024 and n_layers of 3, how many attention parameters per layer does the transformer have?", "ml_transformer_parameter_count", "attention")

# sibling capabilities over the same inputs: the words pick one
G("MSE of y_true = [3, -0.5, 2, 7, 4.2] and y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_, "mse", BYKEY[RM_].inputs, rg["mse"])
G("explained variance score of y_true = [3, -0.5, 2, 7, 4.2] and y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_, "explained_variance", BYKEY[RM_].inputs, rg["explained_variance"])
F("RMSLE of y_true = [3, 5, 2.5, 7, 1] and y_pred = [2.5, 5, 4, 8, 1.5]", "ml_mean_squared_log_error", "rmsle")
F("ECE with n_bins = 4 for y_true = [1, 0, 1, 1, 0, 0, 1, 0] and p = [0.92, 0.13, 0.67, 0.81, 0.36, 0.08, 0.44, 0.58]", "ml_expected_calibration_error", "ece")
F("log loss in bits, y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.7, 0.6, 0.4]", "ml_log_loss_binary", "log_loss_bits")
F("Davies-Bouldin score of X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5], [6, 6]] with labels = [0, 0, 1, 1, 1, 1, 1]", "ml_davies_bouldin_index", "davies_bouldin")
F("variance ratio criterion of X = [[1, 1], [1.5, 2], [3, 4], [5, 7], [3.5, 5], [4.5, 5], [6, 6]], labels = [0, 0, 1, 1, 1, 1, 1]", "ml_calinski_harabasz_index", "calinski_harabasz")
F("interquartile ranges of the columns of X = [[1, 10], [2, 20], [3, 40], [5, 30], [9, 25]]", "ml_robust_scaler", "iqr")
F("column standard deviations (population) of X = [[1, 10], [2, 20], [3, 40], [5, 30], [9, 25]]", "ml_standard_scaler", "stds")
F("column maxima of X = [[1, 10], [2, 20], [3, 40], [5, 30], [9, 25]]", "ml_minmax_scaler", "maxs")
F("PCA explained variance of X = [[2.5, 2.4], [0.5, 0.7], [2.2, 2.9], [1.9, 2.2], [3.1, 3.0], [2.3, 2.7]]", "ml_pca", "explained_variance")
G("softmax with temperature T = 1 of z = [1, 2, 0.5, -1]: probabilities", "ml_softmax_temperature", "probabilities", {"z": ZS, "T": 1}, temp_softmax(ZS, 1)["probabilities"])
F("log-softmax of z = [1, 2, 0.5, -1]", "ml_log_softmax", "log_probabilities")
F("k-means run to convergence from C = [[1, 1], [2, 1]] on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]]: final inertia", "ml_kmeans", "inertia")
F("k-means, a single iteration from C = [[1, 1], [2, 1]] on X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]]: inertia before the update", KS_, "inertia")
F("homogeneity of labels_pred = [0, 0, 1, 1, 1, 2, 2] against labels_true = [0, 0, 1, 1, 2, 2, 2] with beta = 2", "ml_homogeneity_completeness_v_measure", "homogeneity")
F("Fowlkes-Mallows index of labels_true = [0, 0, 1, 1, 2, 2, 2], labels_pred = [0, 0, 1, 1, 1, 2, 2]", "ml_rand_index", "fowlkes_mallows")
F("number of false negatives for y_true = [1, 0, 1, 1, 0, 0, 1, 0, 1] and y_pred = [1, 0, 0, 1, 0, 1, 1, 1, 1]", "ml_binary_confusion_matrix", "FN")
F("number of false positives at threshold 0.5: y_true = [0, 1, 1, 0, 1, 0, 1], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6, 0.55]", "ml_threshold_metrics", "FP")
F("true positive rates of the ROC curve for y_true = [1, 0, 1, 0, 0, 1, 1, 0], scores = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_roc_curve", "tpr")
G("number of negatives in the ROC AUC of y_true = [1, 0, 1, 0, 0, 1, 1, 0], scores = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_roc_auc", "n_neg", BYKEY["ml_roc_auc"].inputs, 4)
G("precision-recall AUC by the trapezoid rule, y_true = [1, 0, 1, 0, 0, 1, 1, 0], scores = [0.8, 0.3, 0.65, 0.7, 0.1, 0.4, 0.9, 0.2]", "ml_average_precision", "pr_auc_trapezoid",
  BYKEY["ml_average_precision"].inputs, M.auc(*M.precision_recall_curve(RA, RS)[1::-1]))
F("AdamW update (decoupled weight decay 0.05): w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8; new second moment",
  "ml_adamw_step", "v_new")
F("Jensen-Shannon divergence of p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4] in nats", "ml_kl_divergence_discrete", "js_divergence")
F("conditional entropy H(Y|X) in bits for the joint distribution P = [[0.3, 0.1], [0.15, 0.45]]", "ml_joint_conditional_entropy", "H_Y_given_X")
F("misclassification impurity for class counts [9, 5, 2]", "ml_impurity_from_counts", "misclassification")
F("gain ratio of splitting y = [1, 1, 0, 0, 1, 1, 0, 1, 1, 0] on x = [0, 0, 1, 2, 2, 2, 1, 0, 0, 2]", "ml_information_gain", "gain_ratio")

# plain questions as people type them: short, lower case, abbreviations
G("sigmoid(0.5)", "ml_sigmoid", "sigmoid", {"z": 0.5}, sig(0.5))
G("sigmoid of -2", "ml_sigmoid", "sigmoid", {"z": -2}, sig(-2))
G("softmax([1,2,3])", "ml_softmax", "probabilities", {"z": [1, 2, 3]}, fl(softmax([1, 2, 3])))
G("log softmax of [0, 1, 2]", "ml_log_softmax", "log_probabilities", {"z": [0, 1, 2]}, fl(np.array([0, 1, 2]) - lse([0, 1, 2])))
G("entropy of [0.5,0.5] in bits", "ml_entropy", "entropy", {"p": [0.5, 0.5], "unit": "bits"}, 1.0)
G("kl div p=[.2,.8] q=[.5,.5] bits", "ml_kl_divergence_discrete", "kl_pq", {"p": [0.2, 0.8], "q": [0.5, 0.5], "unit": "bits"}, kl([0.2, 0.8], [0.5, 0.5], "bits")["kl_pq"])
G("cos sim of [1,2,3] and [4,5,6]", "ml_distance_metrics", "cosine_similarity", {"x": [1, 2, 3], "z": [4, 5, 6]}, dist([1, 2, 3], [4, 5, 6])["cosine_similarity"])
G("euclidean distance between [1,2] and [4,6]", "ml_distance_metrics", "euclidean", {"x": [1, 2], "z": [4, 6]}, 5.0)
G("manhattan dist [1,1] [4,5]", "ml_distance_metrics", "manhattan", {"x": [1, 1], "z": [4, 5]}, 7.0)
G("conv out size n=32 k=3 s=1 p=1 d=1", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 1}, 32)
G("output size of a conv: input 28, kernel 5, stride 1, padding 0, dilation 1", "ml_conv_output_size", "output_size", {"n": 28, "kernel": 5, "stride": 1, "padding": 0, "dilation": 1}, 24)
G("lstm params input_size=10 hidden_size=20 num_layers=1 bidirectional=no", "ml_rnn_parameter_count", "total",
  {"cell": "lstm", "input_size": 10, "hidden_size": 20, "num_layers": 1, "bidirectional": False}, rnn_params("lstm", 10, 20, 1, False)["total"])
G("gru params: input 8, hidden 16, 1 layer, not bidirectional", "ml_rnn_parameter_count", "total",
  {"cell": "gru", "input_size": 8, "hidden_size": 16, "num_layers": 1, "bidirectional": False}, rnn_params("gru", 8, 16, 1, False)["total"])
G("params of a transformer encoder d_model=512 n_heads=8 d_ff=2048 n_layers=6", "ml_transformer_parameter_count", "total",
  {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6}, transformer(512, 8, 2048, 6)["total"])
G("mlp params sizes [784,128,10] bias yes", "ml_dense_parameter_count", "total", {"sizes": [784, 128, 10], "bias": True}, dense_params([784, 128, 10], True)["total"])
G("conv2d params in=3 out=64 3x3 groups=1 bias=yes", "ml_conv_parameter_count", "total",
  {"in_channels": 3, "out_channels": 64, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": True}, conv_params(3, 64, 3, 3, 1, True)["total"])
G("step lr lr0=0.1 step_size=30 gamma=0.1 epoch=65", "ml_step_lr_schedule", "lr", {"lr0": 0.1, "step_size": 30, "gamma": 0.1, "epoch": 65}, step_lr(0.1, 30, 0.1, 65)["lr"])
G("cosine lr lr_max=0.1 eta_min=0 T_max=100 epoch=50", "ml_cosine_lr_schedule", "lr", {"lr_max": 0.1, "eta_min": 0, "T_max": 100, "epoch": 50}, cos_lr(0.1, 0, 100, 50))
G("kfold sizes n=10 k=3", "ml_kfold_sizes", "test_sizes", {"n": 10, "k": 3}, [4, 3, 3])
G("train test split n=100 test_size=0.2", "ml_train_test_split_sizes", "n_test", {"n": 100, "test_size": 0.2}, 20)
G("mcc tp=40 fp=10 fn=5 tn=45", "ml_matthews_correlation", "mcc", {"TP": 40, "FP": 10, "FN": 5, "TN": 45}, mcc(40, 10, 5, 45))
G("f1 from tp=40 fp=10 fn=5 tn=45", "ml_binary_metrics_from_counts", "f1", {"TP": 40, "FP": 10, "FN": 5, "TN": 45}, counts(40, 10, 5, 45)["f1"])
G("accuracy tp 40 fp 10 fn 5 tn 45", "ml_binary_metrics_from_counts", "accuracy", {"TP": 40, "FP": 10, "FN": 5, "TN": 45}, 0.85)
G("sensitivity, tp=40, fp=10, fn=5, tn=45", "ml_binary_metrics_from_counts", "recall", {"TP": 40, "FP": 10, "FN": 5, "TN": 45}, 40 / 45)
G("mae y_true=[1,2,3] y_pred=[1,2,4]", RM_, "mae", {"y_true": [1, 2, 3], "y_pred": [1, 2, 4]}, 1 / 3)
G("rmse y_true [2,4,6] y_pred [3,4,5]", RM_, "rmse", {"y_true": [2, 4, 6], "y_pred": [3, 4, 5]}, math.sqrt(2 / 3))
G("r2 score y_true=[1,2,3,4] y_pred=[1.1,1.9,3.2,3.8]", RM_, "r2", {"y_true": [1, 2, 3, 4], "y_pred": [1.1, 1.9, 3.2, 3.8]}, M.r2_score([1, 2, 3, 4], [1.1, 1.9, 3.2, 3.8]))
G("mape y_true=[100,200] y_pred=[110,180]", "ml_mape", "mape", {"y_true": [100, 200], "y_pred": [110, 180]}, 0.1)
G("brier y_true=[1,0] p=[0.8,0.3]", "ml_brier_score", "brier", {"y_true": [1, 0], "p": [0.8, 0.3]}, (0.04 + 0.09) / 2)
G("logloss y_true=[1,0,1] p=[0.9,0.1,0.8]", "ml_log_loss_binary", "log_loss", {"y_true": [1, 0, 1], "p": [0.9, 0.1, 0.8]}, logloss([1, 0, 1], [0.9, 0.1, 0.8])["log_loss"])
G("roc auc y_true=[0,0,1,1] scores=[0.1,0.4,0.35,0.8]", "ml_roc_auc", "auc", {"y_true": [0, 0, 1, 1], "scores": [0.1, 0.4, 0.35, 0.8]}, 0.75)
G("ap y_true=[0,0,1,1] scores=[0.1,0.4,0.35,0.8]", "ml_average_precision", "average_precision", {"y_true": [0, 0, 1, 1], "scores": [0.1, 0.4, 0.35, 0.8]},
  M.average_precision_score([0, 0, 1, 1], [0.1, 0.4, 0.35, 0.8]))
G("cohen kappa y1=[0,1,1,0] y2=[0,1,0,0] weights=none", CK_, "kappa", {"y1": [0, 1, 1, 0], "y2": [0, 1, 0, 0], "weights": "none"}, M.cohen_kappa_score([0, 1, 1, 0], [0, 1, 0, 0]))
G("ari labels_true=[0,0,1,1] labels_pred=[0,0,1,2]", "ml_rand_index", "adjusted_rand_index", {"labels_true": [0, 0, 1, 1], "labels_pred": [0, 0, 1, 2]},
  M.adjusted_rand_score([0, 0, 1, 1], [0, 0, 1, 2]))
G("gini impurity counts=[5,5]", "ml_impurity_from_counts", "gini", {"counts": [5, 5]}, 0.5)
G("entropy of a node with counts [8, 8] in bits", "ml_impurity_from_counts", "entropy_bits", {"counts": [8, 8]}, 1.0)
G("balanced class weights y=[0,0,0,1]", "ml_balanced_class_weights", "weights", {"y": [0, 0, 0, 1]}, [4 / 6, 2.0])
G("one hot counts of [a, b, a, c]", "ml_one_hot_encoding", "counts", {"categories": "[a, b, a, c]"}, [2, 1, 1])
G("ndcg@3 rel=[3,2,3,0] gain=linear", "ml_ndcg_at_k", "ndcg", {"rel": [3, 2, 3, 0], "k": 3, "gain": "linear"}, ndcg([3, 2, 3, 0], 3, "linear")["ndcg"])
G("mrr R=[[0,1,0],[1,0,0]]", "ml_mean_reciprocal_rank", "mrr", {"R": [[0, 1, 0], [1, 0, 0]]}, 0.75)
G("map R=[[1,0,1],[0,1,1]]", "ml_mean_average_precision", "map", {"R": [[1, 0, 1], [0, 1, 1]]}, ap_rows([[1, 0, 1], [0, 1, 1]])["map"])
G("precision@2 rel=[1,0,1] n_relevant=2", "ml_precision_recall_at_k", "precision_at_k", {"rel": [1, 0, 1], "n_relevant": 2, "k": 2}, 0.5)
G("receptive field of kernels=[3,3] strides=[1,1] dilations=[1,1]", "ml_receptive_field", "receptive_field", {"kernels": [3, 3], "strides": [1, 1], "dilations": [1, 1]}, 5)
G("max pool X=[[1,2],[3,4]] size=2 stride=2", "ml_pooling", "max_pool", {"X": [[1, 2], [3, 4]], "size": 2, "stride": 2}, [[4.0]])
G("avg pool of [[1,2],[3,4]] with size 2 stride 2", "ml_pooling", "avg_pool", {"X": [[1, 2], [3, 4]], "size": 2, "stride": 2}, [[2.5]])
G("standardize X=[[1],[2],[3]]", "ml_standard_scaler", "scaled", {"X": [[1], [2], [3]]}, scaled([[1], [2], [3]], "standard")["scaled"])
G("min max scale X=[[1, 10], [3, 30], [2, 20]]", "ml_minmax_scaler", "scaled", {"X": [[1, 10], [3, 30], [2, 20]]}, [[0.0, 0.0], [1.0, 1.0], [0.5, 0.5]])
G("hinge loss y_true=[1,-1] scores=[0.5,0.5]", "ml_hinge_loss", "hinge", {"y_true": [1, -1], "scores": [0.5, 0.5]}, 1.0)
G("ce loss logits [2,1,0] target 0", "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0], "y": 0}, ce_logits([2, 1, 0], 0)["loss"])
G("bce with logits y=[1,0] z=[0,0]", "ml_bce_with_logits", "loss", {"y": [1, 0], "z": [0, 0]}, math.log(2))
G("triplet loss anchor=[0,0] positive=[1,0] negative=[3,0] margin=1", "ml_triplet_loss", "loss", {"anchor": [0, 0], "positive": [1, 0], "negative": [3, 0], "margin": 1}, 0.0)
G("poly kernel x=[1,2] z=[3,4] gamma=1 coef0=1 degree=2", "ml_polynomial_kernel", "kernel", {"x": [1, 2], "z": [3, 4], "gamma": 1, "coef0": 1, "degree": 2}, 144)
G("svm margin width w=[3,4] b=0 X=[[1,1]]", "ml_linear_svm_decision", "margin_width", {"w": [3, 4], "b": 0, "X": [[1, 1]]}, 0.4)
G("logreg predict probs w=[1] b=0 X=[[0],[2]]", "ml_logistic_regression_predict", "probabilities", {"w": [1], "b": 0, "X": [[0], [2]]}, [0.5, sig(2)])
G("loocv mse X=[[1],[2],[3],[4]] y=[1,2,2,4]", "ml_loocv_linear_regression", "loocv_mse", {"X": [[1], [2], [3], [4]], "y": [1, 2, 2, 4]}, loocv([[1], [2], [3], [4]], [1, 2, 2, 4])["loocv_mse"])

# choices in capitals or other casing; the capability named as a pair of results
F("kNN classification: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], k = 3, metric = Manhattan; predicted class", "ml_knn_classify", "prediction")
F("hierarchical clustering, X = [[0, 0], [0, 1], [4, 0], [4, 1.5], [10, 10]], method = COMPLETE: merge heights", HC_, "heights")
F("entropy with p = [0.5, 0.25, 0.125, 0.125], unit = Bits", "ml_entropy", "entropy")
F("averaged metrics, y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1], average = Weighted: recall", AV_, "recall")
F("RNN parameter count, cell = GRU, input_size = 32, hidden_size = 64, num_layers = 2, bidirectional = yes", "ml_rnn_parameter_count", "total")
F("NDCG: rel = [3, 2, 0, 3, 1, 2, 0], k = 5, gain = Exponential", "ml_ndcg_at_k", "ndcg")
F("decision stump: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = Entropy; threshold", "ml_decision_stump_classification", "threshold")
F("backpropagation: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = ReLU, W2 = [[1, -1]], b2 = [0.05], loss = MSE; gradient of W2", "ml_backpropagation", "dW2")
F("train/test split: n = 250, test_size = 0.15", "ml_train_test_split_sizes", "n_test")
X("What are the precision and recall for TP = 42, FP = 8, FN = 14, TN = 36?", "ml_binary_metrics_from_counts")
X("precision, recall: TP = 42, FP = 8, FN = 14, TN = 36", "ml_binary_metrics_from_counts")
X("MAE and RMSE of y_true = [3, -0.5, 2, 7, 4.2], y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_)
X("What are the sigmoid and its derivative at z = 1.5?", "ml_sigmoid")
X("k-fold test sizes and train sizes for n = 23, k = 5", "ml_kfold_sizes")

# a result named by what people want from a capability whose first result is another one
G("one-hot encode categories = [a, b, a, c]", "ml_one_hot_encoding", "one_hot", {"categories": "[a, b, a, c]"}, [[1, 0, 0], [0, 1, 0], [1, 0, 0], [0, 0, 1]])
G("label-encode the categories [low, high, mid, low]", "ml_one_hot_encoding", "codes", {"categories": "[low, high, mid, low]"}, [1, 0, 2, 1])
G("convolve image = [[1, 2, 3], [4, 5, 6], [7, 8, 9]] with kernel = [[1, 0], [0, -1]], stride = 1, padding = 0", "ml_conv2d_forward", "output",
  {"image": [[1, 2, 3], [4, 5, 6], [7, 8, 9]], "kernel": [[1, 0], [0, -1]], "stride": 1, "padding": 0}, conv2d([[1, 2, 3], [4, 5, 6], [7, 8, 9]], [[1, 0], [0, -1]], 1, 0)["output"])
G("attention output for Q = [[1, 0], [0, 1]], K = [[1, 0], [0, 1], [1, 1]], V = [[1, 2], [3, 4], [5, 6]], no causal mask", "ml_scaled_dot_product_attention", "output",
  {"Q": AQ, "K": AK, "V": AV, "causal": False}, at["output"])
F("Classify x = [3, 2.2] with kNN: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], k = 3, metric = manhattan. Which class?", "ml_knn_classify", "prediction")
G("decision values of the linear SVM w = [3, 4], b = -2 on X = [[1, 1], [0, 0]]", "ml_linear_svm_decision", "decision", {"w": [3, 4], "b": -2, "X": [[1, 1], [0, 0]]}, [5.0, -2.0])
G("bias-variance decomposition of P = [[1, 2], [3, 2.5], [2, 3.5]], f = [1.5, 2.5]: the squared bias", "ml_bias_variance_decomposition", "bias_squared",
  {"P": [[1, 2], [3, 2.5], [2, 3.5]], "f": [1.5, 2.5]}, bias_var([[1, 2], [3, 2.5], [2, 3.5]], [1.5, 2.5])["bias_squared"])
G("bias-variance decomposition of P = [[1, 2], [3, 2.5], [2, 3.5]], f = [1.5, 2.5]", "ml_bias_variance_decomposition", "expected_mse",
  {"P": [[1, 2], [3, 2.5], [2, 3.5]], "f": [1.5, 2.5]}, bias_var([[1, 2], [3, 2.5], [2, 3.5]], [1.5, 2.5])["expected_mse"])
G("perceptron epoch: X = [[2, 1], [-1, -2]], y = [1, -1], w = [0, 0], b = 0, lr = 1; new weights", "ml_perceptron_epoch", "w_new",
  {"X": [[2, 1], [-1, -2]], "y": [1, -1], "w": [0, 0], "b": 0, "lr": 1}, [2.0, 1.0])
G("Train/test split sizes: n = 80, test_size = 0.25", "ml_train_test_split_sizes", "n_test", {"n": 80, "test_size": 0.25}, 20)
G("train and test sizes for n = 80, test_size = 0.25: the training size", "ml_train_test_split_sizes", "n_train", {"n": 80, "test_size": 0.25}, 60)
G("Precision@k and recall@k: rel = [1, 0, 1, 1, 0], n_relevant = 4, k = 3", "ml_precision_recall_at_k", "precision_at_k", {"rel": [1, 0, 1, 1, 0], "n_relevant": 4, "k": 3}, 2 / 3)
G("Hamming loss and subset accuracy: Y_true = [[1, 0], [0, 1]], Y_pred = [[1, 1], [0, 1]]", "ml_hamming_loss", "hamming_loss", {"Y_true": [[1, 0], [0, 1]], "Y_pred": [[1, 1], [0, 1]]}, 0.25)

# signs, number notations and words for numbers
G("sigmoid at z = \u22121.5", "ml_sigmoid", "sigmoid", {"z": -1.5}, sig(-1.5))
G("MAE, y_true = [3, \u22120.5, 2], y_pred = [2.5, 0, 2]", RM_, "mae", {"y_true": [3, -0.5, 2], "y_pred": [2.5, 0, 2]}, 1 / 3)
G("hinge loss with y_true = [1, \u22121, 1] and scores = [0.4, \u22122, \u22120.1]", "ml_hinge_loss", "hinge", {"y_true": [1, -1, 1], "scores": [0.4, -2, -0.1]},
  hinge([1, -1, 1], [0.4, -2, -0.1])["hinge"])
G("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = .01, beta1 = .9, beta2 = .999, eps = 1E-8; new w",
  "ml_adam_step", "w_new", AD, ad["w_new"])
G("AdamW, eps = 1.0 x 10^-8, lr = 1 \u00d7 10^-2: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, beta1 = 0.9, beta2 = 0.999, weight_decay = 0.05; new w",
  "ml_adamw_step", "w_new", ADW, adw["w_new"])
G("log loss, y_true = [1, 0, 1], p = [90%, 20%, 70%]", "ml_log_loss_binary", "log_loss", {"y_true": [1, 0, 1], "p": [0.9, 0.2, 0.7]}, logloss([1, 0, 1], [0.9, 0.2, 0.7])["log_loss"])
G("entropy of p = [1/2, 1/4, 1/4] in bits", "ml_entropy", "entropy", {"p": [0.5, 0.25, 0.25], "unit": "bits"}, 1.5)
G("kfold sizes n = 10,000, k = 3", "ml_kfold_sizes", "test_sizes", {"n": 10000, "k": 3}, [3334, 3333, 3333])
G("kNN classification with three neighbours (euclidean) of x = [3, 2.2]: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1]", "ml_knn_classify", "prediction",
  {"X": XN, "y": YN, "x": [3, 2.2], "k": 3, "metric": "euclidean"}, knn(XN, YN, [3, 2.2], 3, "euclidean")["prediction"])
G("step LR: lr0 = 0.05, step_size = twenty, gamma = one half, epoch = 75", "ml_step_lr_schedule", "lr", {"lr0": 0.05, "step_size": 20, "gamma": 0.5, "epoch": 75}, step_lr(0.05, 20, 0.5, 75)["lr"])
G("k-fold sizes: n = 23, k = 5.0", "ml_kfold_sizes", "test_sizes", {"n": 23, "k": 5}, kfold_sizes(23, 5)["test_sizes"])
G("conv parameter count: in_channels = 32, out_channels = 64, kernel_h = 3, kernel_w = 5, groups = 4, bias = False", "ml_conv_parameter_count", "total",
  {"in_channels": 32, "out_channels": 64, "kernel_h": 3, "kernel_w": 5, "groups": 4, "bias": False}, cp["total"])
G("scaled dot-product attention output sum, Q = [[1, 0], [0, 1]], K = [[1, 0], [0, 1], [1, 1]], V = [[1, 2], [3, 4], [5, 6]], causal = 0", "ml_scaled_dot_product_attention", "output_sum",
  {"Q": AQ, "K": AK, "V": AV, "causal": False}, at["output_sum"])
G("LSTM parameter count with input_size = 10, hidden_size = 20, num_layers = 1, bidirectional = TRUE", "ml_rnn_parameter_count", "total",
  {"cell": "lstm", "input_size": 10, "hidden_size": 20, "num_layers": 1, "bidirectional": True}, rnn_params("lstm", 10, 20, 1, True)["total"])
X("log loss, y_true = [1, 0, 1], p = [90, 20, 70]", "ml_log_loss_binary")
X("MAE, y_true = [1,000, 2,000], y_pred = [1,100, 1,900]", RM_)
X("sigmoid at z = 1.5.5", "ml_sigmoid")

# a value or name between the asked result and the values that could be taken for an input
G("recall (the sensitivity, 1 - FNR) for TP = 42, FP = 8, FN = 14, TN = 36", "ml_binary_metrics_from_counts", "recall", C1, cc["recall"])
G("precision at k = 5 (k is the cut-off, 5 items) for rel = [1, 0, 1, 1, 0, 0, 1, 0] and n_relevant = 6", "ml_precision_recall_at_k", "precision_at_k", BYKEY["ml_precision_recall_at_k"].inputs, pk["precision_at_k"])
G("top-2 accuracy of S = [[0.5, 0.2, 0.3], [0.3, 0.4, 0.2], [0.2, 0.45, 0.35], [0.7, 0.2, 0.1], [0.1, 0.3, 0.6]] for y_true = [0, 1, 2, 2, 1]", "ml_top_k_accuracy", "top_k_accuracy",
  BYKEY["ml_top_k_accuracy"].inputs, tk["top_k_accuracy"])
G("the learning rate at epoch 40 of 120 of cosine annealing from 0.1 down to 0.001", "ml_cosine_lr_schedule", "lr", BYKEY["ml_cosine_lr_schedule"].inputs, cos_lr(0.1, 0.001, 120, 40))
G("step decay: start at 0.05, halve every 20 epochs; learning rate at epoch 75", "ml_step_lr_schedule", "lr", BYKEY["ml_step_lr_schedule"].inputs, step_lr(0.05, 20, 0.5, 75)["lr"])
G("sigmoid'(1.5), the derivative", "ml_sigmoid", "derivative", {"z": 1.5}, sig(1.5) * (1 - sig(1.5)))
G("log sigmoid of 1.5", "ml_sigmoid", "log_sigmoid", {"z": 1.5}, math.log(sig(1.5)))
G("probability of class 2 under softmax of logits z = [2, 1, 0.1, -1] with the true class y = 2", "ml_cross_entropy_logits", "probability", {"z": [2, 1, 0.1, -1], "y": 2}, ce["probability"])
X("sigmoid at z = 1.5 and z = 2", "ml_sigmoid")
X("What is the F1 score (not the precision, not the recall, not the F1) for TP = 42, FP = 8, FN = 14, TN = 36?", "ml_binary_metrics_from_counts")
X("mean absolute error of y_true = [3, -0.5, 2, 7, 4.2]", RM_)
X("Adam step: w = [0.5, -1, 2], grad = [0.2, -0.4, 0.1], m = [0.01, 0, -0.02], v = [0.001, 0.002, 0], t = 3, lr = 0.01, beta1 = 0.9, beta2 = 0.999", "ml_adam_step")
X("What is the accuracy of y_true = [3, -0.5, 2, 7, 4.2] and y_pred = [2.5, 0, 2.1, 7.8, 3.6]?", RM_)
X("What is the RMSE for TP = 42, FP = 8, FN = 14, TN = 36?", "ml_binary_metrics_from_counts")
X("What is the AUC of the k-means with X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]] and C = [[1, 1], [2, 1]]?", "ml_kmeans")
X("softmax of z = [1, 2, 0.5, -1] with temperature T = 0.5 and T = 2", "ml_softmax_temperature")
X("kNN regression, k = 2, metric = euclidean, weights = uniform, X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4], n_jobs = 4", "ml_knn_regress")
X("ridge regression with X = [[1], [2], [3], [4], [5]], y = [1.2, 1.9, 3.1, 3.9, 5.2], alpha = 2, fit_intercept = no", "ml_ridge_regression")
X("lasso with X = [[1, 0.5], [2, 1.5], [3, 1.0], [4, 3.0], [5, 2.0], [6, 3.5]], y = [1.1, 2.3, 2.9, 4.2, 5.1, 5.8], alpha = 0.1, max_iter = 1000", "ml_lasso_regression")
X("k-means with X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]], C = [[1, 1], [2, 1]], n_init = 10", "ml_kmeans")
X("k-fold sizes: n = 23, k = 5, shuffle = yes", "ml_kfold_sizes")
X("logistic regression fit, X = [[0.5], [1.0], [1.5], [2.0], [2.5], [3.0], [3.5], [4.0]], y = [0, 0, 1, 0, 1, 0, 1, 1], C = 2, penalty = l1", "ml_logistic_regression_fit")
X("MAE with y_true = [1,5; 2,5; 3,0] and y_pred = [1,0; 2,5; 3,5]", RM_)
X("Brier score: y_true = [1, 0, 1], p = [0,9, 0,2, 0,7]", "ml_brier_score")
X("sigmoid at z = 1,5", "ml_sigmoid")

# settings folded into a hyphenated size or count ("5-fold", "3x3", "784-128-10", "8-head")
G("5-fold CV MSE of linear regression for X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]", "ml_kfold_cv_linear_regression", "mean_mse",
  {"X": XCV, "y": YCV, "k": 5}, kfold_cv(XCV, YCV, 5)["mean_mse"], 1e-8)
G("10-fold test sizes for n = 23", "ml_kfold_sizes", "test_sizes", {"n": 23, "k": 10}, kfold_sizes(23, 10)["test_sizes"])
G("parameters of a 128-unit, one-layer, unidirectional LSTM with 64 input features", "ml_rnn_parameter_count", "total",
  {"cell": "lstm", "input_size": 64, "hidden_size": 128, "num_layers": 1, "bidirectional": False}, rnn_params("lstm", 64, 128, 1, False)["total"])
G("total parameters of a 6-layer, 8-head transformer encoder with d_model 512 and d_ff 2048", "ml_transformer_parameter_count", "total",
  {"d_model": 512, "n_heads": 8, "d_ff": 2048, "n_layers": 6}, transformer(512, 8, 2048, 6)["total"])
G("parameters of a 3x3 conv from 16 to 32 channels with bias, groups = 1", "ml_conv_parameter_count", "total",
  {"in_channels": 16, "out_channels": 32, "kernel_h": 3, "kernel_w": 3, "groups": 1, "bias": True}, conv_params(16, 32, 3, 3, 1, True)["total"])
G("parameters of a depthwise 3x3 conv on 32 channels (groups = 32) with bias", "ml_conv_parameter_count", "total",
  {"in_channels": 32, "out_channels": 32, "kernel_h": 3, "kernel_w": 3, "groups": 32, "bias": True}, conv_params(32, 32, 3, 3, 32, True)["total"])
G("parameters of a 784-128-10 MLP with biases", "ml_dense_parameter_count", "total", {"sizes": [784, 128, 10], "bias": True}, dense_params([784, 128, 10], True)["total"])
G("3x3 max pooling with stride 2 of X = [[1, 3, 2, 4, 0], [5, 6, 1, 2, 1], [7, 2, 9, 0, 3], [1, 8, 3, 4, 2], [0, 1, 2, 3, 4]]", "ml_pooling", "max_pool",
  {"X": PLX, "size": 3, "stride": 2}, pl["max_pool"])
X("5-fold CV MSE with k = 3 for X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]", "ml_kfold_cv_linear_regression")
X("a 784-128-10 MLP with sizes = [784, 256, 10] and biases: parameter count", "ml_dense_parameter_count")

# units no result carries; separators inside numbers
X("MAE in percent of y_true = [3, -0.5, 2, 7, 4.2] and y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_)
X("accuracy in % for y_true = [1, 0, 1, 1, 0, 0, 1, 0, 1] and y_pred = [1, 0, 0, 1, 0, 1, 1, 1, 1]", "ml_binary_confusion_matrix")
X("entropy of p = [0.5, 0.25, 0.125, 0.125] in decibels", "ml_entropy")
X("MAE, y_true = [1 000, 2 000], y_pred = [1 100, 1 900]", RM_)
X("kNN classification with X = [3, 2.2], x = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], k = 3, metric = manhattan", "ml_knn_classify")

# results set aside in other words; two results in other shapes; results from other words
F("the precision rather than the F1: TP = 42, FP = 8, FN = 14, TN = 36", "ml_binary_metrics_from_counts", "precision")
F("instead of the recall, the precision: TP = 42, FP = 8, FN = 14, TN = 36", "ml_binary_metrics_from_counts", "precision")
F("precision, not recall, for TP = 42, FP = 8, FN = 14, TN = 36", "ml_binary_metrics_from_counts", "precision")
F("learning rate after 75 epochs, step LR, lr0 = 0.05, step_size = 20, gamma = 0.5", "ml_step_lr_schedule", "lr")
G("softmax of z = [1, 2, 3] at temperature 1", "ml_softmax_temperature", "probabilities", {"z": [1, 2, 3], "T": 1}, fl(softmax([1, 2, 3])))
G("What is the kappa of y_true = [0, 1, 2, 2] and y_pred = [0, 2, 2, 1] with weights = none?", CK_, "kappa", {"y1": [0, 1, 2, 2], "y2": [0, 2, 2, 1], "weights": "none"},
  M.cohen_kappa_score([0, 1, 2, 2], [0, 2, 2, 1]))
G("What is the silhouette of the k-means clustering X = [[1, 1], [2, 1], [8, 9], [9, 8], [1, 2], [7, 8]], labels = [0, 0, 1, 1, 0, 1]?", "ml_silhouette_score", "silhouette",
  {"X": XK, "labels": [0, 0, 1, 1, 0, 1]}, M.silhouette_score(XK, [0, 0, 1, 1, 0, 1]))
G("What is the log loss of the softmax of z = [2, 1, 0.1] for the true class 0?", "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0.1], "y": 0}, ce_logits([2, 1, 0.1], 0)["loss"])
G("What is the entropy of the softmax of z = [1, 2, 4]?", "ml_softmax_temperature", "entropy", {"z": [1, 2, 4], "T": 1}, temp_softmax([1, 2, 4], 1)["entropy"])
X("Give the MAE and the RMSE for y_true = [3, -0.5, 2, 7, 4.2], y_pred = [2.5, 0, 2.1, 7.8, 3.6]", RM_)
X("What are the homogeneity and the completeness for labels_true = [0, 0, 1, 1, 2, 2, 2], labels_pred = [0, 0, 1, 1, 1, 2, 2], beta = 2?", "ml_homogeneity_completeness_v_measure")
X("What are the new first moment and the new second moment of the Adam step with w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8?", "ml_adam_step")
X("What are the DCG and the NDCG for rel = [3, 2, 0, 3, 1, 2, 0], k = 5, gain = exponential?", "ml_ndcg_at_k")
X("What are the test sizes and the train sizes for n = 23, k = 5?", "ml_kfold_sizes")
X("What are the weights and the output of the attention with Q = [[1, 0], [0, 1]], K = [[1, 0], [0, 1], [1, 1]], V = [[1, 2], [3, 4], [5, 6]], causal = no?", "ml_scaled_dot_product_attention")
X("What are the TP and FP for y_true = [1, 0, 1, 1, 0, 0, 1, 0, 1], y_pred = [1, 0, 0, 1, 0, 1, 1, 1, 1]?", "ml_binary_confusion_matrix")
X("What is the entropy of p = [0.5, 0.25, 0.25] in bits and in nats?", "ml_entropy")
X("MAE or RMSE of y_true = [1, 2], y_pred = [1, 3]?", RM_)
X("either the MAE or the MSE: y_true = [1, 2], y_pred = [1, 3]", RM_)
X("perplexity of the logits z = [1, 2, 4]", "ml_softmax_temperature")
X("What is the accuracy for TP = 42, FP = 8, FN = 14?", "ml_binary_metrics_from_counts")
X("What is the KL divergence of p = [0.5, 0.25, 0.25] in bits?", "ml_kl_divergence_discrete")
X("MAE for y_true = [3, -0.5, 2, 7, 4.2] where y_pred is the same as y_true", RM_)
X("What is the recall at k = 5 for rel = [1, 0, 1, 1, 0, 0, 1, 0]?", "ml_precision_recall_at_k")
X("the MCC of y_true = [1, 0, 1, 1, 0] and y_pred = [1, 0, 0, 1, 1]", "ml_matthews_correlation")
X("What is the entropy of y = [0, 0, 1, 1, 1]?", "ml_entropy")
X("What is the information gain of y = [1, 1, 0, 0] split by x = [0, 0, 1, 1] in nats?", "ml_information_gain")
X("cosine distance of x = [1, 0] and z = [0, 1] in degrees", "ml_distance_metrics")
X("learning rate at epoch 75 of the step LR with lr0 = 0.05, step_size = 20, gamma = 0.5, epoch = 70", "ml_step_lr_schedule")
X("What is the Euclidean distance from x = [1, 2] to the nearest of X = [[0, 0], [3, 3]]?", "ml_distance_metrics")
X("What is the mean of y_true = [3, -0.5, 2, 7, 4.2]?", RM_)

# choices by other words (L1, bit, unweighted, macro-average, logistic, inverse distance) and values with signs or percentages
KNQ = "kNN classification: X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2], k = 3, "
F(KNQ + "metric = L1; predicted class", "ml_knn_classify", "prediction")
F(KNQ + "metric = cityblock; predicted class", "ml_knn_classify", "prediction")
F("entropy with p = [0.5, 0.25, 0.125, 0.125], unit = bit", "ml_entropy", "entropy")
G("entropy with p = [0.5, 0.25, 0.125, 0.125], unit = nat", "ml_entropy", "entropy", {"p": PE, "unit": "nats"}, ent(PE, "nats")["entropy"])
F("entropy with p = [0.5, 0.25, 0.125, 0.125], unit = log2", "ml_entropy", "entropy")
F("NDCG: rel = [3, 2, 0, 3, 1, 2, 0], k = 5, gain = exp", "ml_ndcg_at_k", "ndcg")
F("Cohen's kappa: y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], weights = quad", CK_, "kappa")
G("Cohen's kappa: y1 = [0, 1, 2, 2, 1, 0, 2, 1, 0, 1], y2 = [0, 2, 2, 2, 1, 0, 1, 1, 0, 0], weights = unweighted", CK_, "kappa",
  {"y1": K1, "y2": K2, "weights": "none"}, M.cohen_kappa_score(K1, K2))
G("averaged metrics: y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1], average = macro-average; precision", AV_, "precision",
  {"y_true": MY3, "y_pred": MP3, "average": "macro"}, averaged(MY3, MP3, "macro")["precision"])
F("backpropagation: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = relu, W2 = [[1, -1]], b2 = [0.05], loss = MSE; loss", "ml_backpropagation", "loss")
F("backpropagation: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = ReLU, W2 = [[1, -1]], b2 = [0.05], loss = squared error; loss", "ml_backpropagation", "loss")
F("threshold metrics: y_true = [0, 1, 1, 0, 1, 0, 1], scores = [0.1, 0.9, 0.8, 0.35, 0.2, 0.6, 0.55], threshold = 50%; precision", "ml_threshold_metrics", "precision")
F("quantile loss: y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44], alpha = 90%", "ml_quantile_loss", "pinball")
F("sigmoid at z = +1.5", "ml_sigmoid", "sigmoid")
F("sigmoid at z = 1.5e0", "ml_sigmoid", "sigmoid")
F("SGD momentum step: w = [1, -2, 0.5], grad = [0.5, -1, 0.2], buf = [0.1, 0.2, 0], lr = 0.1, momentum = 90%, nesterov = yes, weight_decay = 0.01; new w", "ml_sgd_momentum_step", "w_new")
F("kNN regression: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4], k = 2, metric = euclidean, weights = inverse distance", KR_, "prediction")
F("decision stump: X = [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], y = [0, 0, 1, 1, 0, 1], criterion = information gain; threshold", "ml_decision_stump_classification", "threshold")
G("dense forward pass: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], activation = logistic, W2 = [[1, -1]], b2 = [0.05], output = linear; outputs",
  "ml_dense_forward_pass", "output", {"x": [1, 2], "W1": W1, "b1": B1, "activation": "sigmoid", "W2": [[1, -1]], "b2": [0.05], "output": "identity"},
  dense_fwd([1, 2], W1, B1, "sigmoid", [[1, -1]], [0.05], "identity")["output"])
F("conv parameter count: in_channels = 32, out_channels = 64, kernel_h = 3, kernel_w = 5, groups = 4, bias = none", "ml_conv_parameter_count", "total")
X("NMI: labels_true = [0, 0, 1, 1, 2, 2, 2], labels_pred = [0, 0, 1, 1, 1, 2, 2], method = mean", "ml_normalized_mutual_information")
X("attention: Q = [[1, 0], [0, 1]], K = [[1, 0], [0, 1], [1, 1]], V = [[1, 2], [3, 4], [5, 6]], causal = masked; output", "ml_scaled_dot_product_attention")
X("kNN regression: X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4], k = 2, metric = euclidean, weights = equal", KR_)

write_table("ask_outside_hard2")
