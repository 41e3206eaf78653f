#!/usr/bin/python3
"""A third table of hard questions in words, written from the capability data alone.

It asks where a careless reading goes wrong in value rather than in name: the base of a logarithm
(bits, nats, bans or none said), a fraction or a percentage, a sample or a population, ordinals
and counts in words ('the third step', 'a dozen', 'k equals five'), 0- and 1-based positions, one
element of a listed result ('the second merge height', 'the last fold'), the metrics of the
negative class; an input's own value asked back or something the capability does not give; two
inputs of the same shape given without saying which is which, or under other spellings; sibling
capabilities told apart by a word far from the name, by a negation or by an adjective; and plain
short questions typed as people type them. A row with an output states the value computed here
with numpy, scipy and sklearn; a row without one must be refused.

Run: /usr/bin/python3 ask_outside_hard3_reference.py [qn-cli]  (writes data/ask_outside_hard3.jsonl;
with the path of qn-cli, each value is checked against the model's own computation and written as
the model prints it).
"""
from sklearn.linear_model import LogisticRegression
from sklearn.naive_bayes import BernoulliNB, GaussianNB, MultinomialNB

from ask_reference_formulas import *  # noqa: F401,F403 (the formulas, R, X and write_table)


# ---- reference computations the shared module has no formula for ------------------------------------


def G(q, cap, out, inputs, value, tol=1e-9):
    R(q, cap, out, {k: ("yes" if v else "no") if isinstance(v, bool) else v for k, v in inputs.items()}, value, tol)


# ---- logarithm base: bits, nats, bans, or none said ----------------------------------------------------
PE = [0.5, 0.25, 0.125, 0.125]
EN = "ml_entropy"
for q, unit in [("What is the entropy of p = [0.5, 0.25, 0.125, 0.125] in bits?", "bits"),
                ("entropy of [0.5, 0.25, 0.125, 0.125] in nats", "nats"),
                ("Shannon entropy of the distribution [0.5, 0.25, 0.125, 0.125] using log base 2", "bits"),
                ("Shannon entropy of the distribution [0.5, 0.25, 0.125, 0.125] with the natural logarithm", "nats"),
                ("Shannon entropy of p = [0.5, 0.25, 0.125, 0.125], measured in bans", "bans"),
                ("entropy (base-10 log) of p = [0.5, 0.25, 0.125, 0.125]", "bans"),
                ("How many bits of entropy does p = [0.5, 0.25, 0.125, 0.125] have?", "bits"),
                ("entropy in nats, p = [0.5, 0.25, 0.125, 0.125]", "nats"),
                ("p = [0.5, 0.25, 0.125, 0.125]; entropy, unit = bits", "bits")]:
    G(q, EN, "entropy", {"p": PE, "unit": unit}, ent(PE, unit)["entropy"])
for q, unit in [("perplexity of p = [0.5, 0.25, 0.125, 0.125], entropy taken in bits", "bits"),
                ("perplexity of p = [0.5, 0.25, 0.125, 0.125] in nats", "nats")]:
    G(q, EN, "perplexity", {"p": PE, "unit": unit}, ent(PE, unit)["perplexity"])
G("the largest entropy 4 outcomes can have, in bits, p = [0.5, 0.25, 0.125, 0.125]", EN, "max_entropy", {"p": PE, "unit": "bits"},
  ent(PE, "bits")["max_entropy"])
G("normalized entropy of p = [0.5, 0.25, 0.125, 0.125], unit = nats", EN, "normalized_entropy", {"p": PE, "unit": "nats"},
  ent(PE, "nats")["normalized_entropy"])
X("What is the entropy of p = [0.5, 0.25, 0.125, 0.125]?", EN)
X("Shannon entropy of [0.5, 0.25, 0.125, 0.125]", EN)
X("entropy of p = [0.5, 0.25, 0.125, 0.125] in decibels", EN)
X("entropy of p = [0.5, 0.25, 0.125, 0.125] in bits and in nats", EN)

KP, KQ = [0.1, 0.4, 0.5], [0.3, 0.3, 0.4]
KLC = "ml_kl_divergence_discrete"
for q, out, unit in [("KL divergence D(p||q) in bits for p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4]", "kl_pq", "bits"),
                     ("relative entropy of p = [0.1, 0.4, 0.5] with respect to q = [0.3, 0.3, 0.4], in nats", "kl_pq", "nats"),
                     ("KL(q || p) in nats where p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4]", "kl_qp", "nats"),
                     ("Jensen-Shannon divergence of p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4] in bits", "js_divergence", "bits"),
                     ("p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4], unit = nats: not the KL divergence but the JS divergence", "js_divergence", "nats"),
                     ("cross-entropy H(p, q) in bits, p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4]", "cross_entropy", "bits"),
                     ("with p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4] in bans, what is the cross entropy?", "cross_entropy", "bans"),
                     ("entropy of p alone, in bits, for p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4]", "entropy_p", "bits"),
                     ("the divergence of p = [0.1, 0.4, 0.5] from q = [0.3, 0.3, 0.4] measured by Kullback-Leibler, in bits", "kl_pq", "bits")]:
    G(q, KLC, out, {"p": KP, "q": KQ, "unit": unit}, kl(KP, KQ, unit)[out])
X("KL divergence of p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4]", KLC)
X("KL divergence in bits between [0.1, 0.4, 0.5] and [0.3, 0.3, 0.4]", KLC)
X("JS divergence of p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4]", KLC)
X("What is the entropy of q, in bits, where p = [0.1, 0.4, 0.5] and q = [0.3, 0.3, 0.4]?", KLC)

PJ = [[0.1, 0.2], [0.3, 0.4]]
JC = "ml_joint_conditional_entropy"
for q, out, unit in [("joint entropy H(X,Y) in bits of P = [[0.1, 0.2], [0.3, 0.4]]", "H_XY", "bits"),
                     ("conditional entropy H(Y|X) in nats, joint distribution P = [[0.1, 0.2], [0.3, 0.4]]", "H_Y_given_X", "nats"),
                     ("H(X|Y) in bits for the joint table P = [[0.1, 0.2], [0.3, 0.4]]", "H_X_given_Y", "bits"),
                     ("mutual information in bits of the joint distribution P = [[0.1, 0.2], [0.3, 0.4]]", "mutual_information", "bits")]:
    G(q, JC, out, {"P": PJ, "unit": unit}, joint(PJ, unit)[out])
X("joint entropy of P = [[0.1, 0.2], [0.3, 0.4]]", JC)

MX, MY = [0, 0, 1, 1, 2, 2], [0, 0, 1, 2, 2, 2]
MIC = "ml_mutual_information_labels"
for q, out, unit in [("mutual information in bits between x = [0, 0, 1, 1, 2, 2] and y = [0, 0, 1, 2, 2, 2]", "mutual_information", "bits"),
                     ("mutual information in nats between the labelings x = [0, 0, 1, 1, 2, 2] and y = [0, 0, 1, 2, 2, 2]", "mutual_information", "nats"),
                     ("entropy of x in bits, x = [0, 0, 1, 1, 2, 2], y = [0, 0, 1, 2, 2, 2], from the mutual information", "H_x", "bits")]:
    G(q, MIC, out, {"x": MX, "y": MY, "unit": unit}, mi_labels(MX, MY, unit)[out])
X("mutual information of x = [0, 0, 1, 1, 2, 2] and y = [0, 0, 1, 2, 2, 2]", MIC)

IY, IX = [1, 1, 0, 0, 1, 0], [0, 0, 1, 1, 0, 0]
IG = "ml_information_gain"
G("information gain in bits of y = [1, 1, 0, 0, 1, 0] split by x = [0, 0, 1, 1, 0, 0]", IG, "information_gain", {"y": IY, "x": IX},
  info_gain(IY, IX)["information_gain"])
G("gain ratio of the split x = [0, 0, 1, 1, 0, 0] on labels y = [1, 1, 0, 0, 1, 0]", IG, "gain_ratio", {"y": IY, "x": IX},
  info_gain(IY, IX)["gain_ratio"])
X("information gain in nats of y = [1, 1, 0, 0, 1, 0] split by x = [0, 0, 1, 1, 0, 0]", IG)
X("information gain in bans of y = [1, 1, 0, 0, 1, 0] split by x = [0, 0, 1, 1, 0, 0]", IG)

IC = [6, 3, 1]
G("entropy in bits of a node with class counts [6, 3, 1]", "ml_impurity_from_counts", "entropy_bits", {"counts": IC},
  float(-sum(c / 10 * math.log2(c / 10) for c in IC)))
G("gini impurity of counts = [6, 3, 1]", "ml_impurity_from_counts", "gini", {"counts": IC}, 1 - sum((c / 10) ** 2 for c in IC))
X("entropy in nats of a node with class counts [6, 3, 1]", "ml_impurity_from_counts")
X("entropy in bans of counts = [6, 3, 1]", "ml_impurity_from_counts")

LY, LP = [1, 0, 1, 1, 0], [0.9, 0.2, 0.6, 0.8, 0.3]
G("binary log loss in bits, y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.6, 0.8, 0.3]", "ml_log_loss_binary", "log_loss_bits",
  {"y_true": LY, "p": LP}, logloss(LY, LP)["log_loss_bits"])
G("binary log loss (natural log), y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.6, 0.8, 0.3]", "ml_log_loss_binary", "log_loss",
  {"y_true": LY, "p": LP}, logloss(LY, LP)["log_loss"])
G("log loss of y_true = [1, 0, 1, 1, 0] against p = [0.9, 0.2, 0.6, 0.8, 0.3]", "ml_log_loss_binary", "log_loss",
  {"y_true": LY, "p": LP}, logloss(LY, LP)["log_loss"])
X("binary log loss in bans, y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.6, 0.8, 0.3]", "ml_log_loss_binary")

# ---- a fraction or a percentage -------------------------------------------------------------------------
AT, AP = [100, 200, 50, 400], [110, 180, 60, 380]
for q, out in [("MAPE in percent, y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380]", "mape_percent"),
               ("mean absolute percentage error as a percentage: y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380]", "mape_percent"),
               ("MAPE as a fraction (not in percent), y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380]", "mape"),
               ("mape y_true = [100, 200, 50, 400] y_pred = [110, 180, 60, 380], in %", "mape_percent"),
               ("What is the MAPE, as a fraction of 1, for actuals [100, 200, 50, 400] and forecasts [110, 180, 60, 380]?", "mape")]:
    G(q, "ml_mape", out, {"y_true": AT, "y_pred": AP}, mape(AT, AP)[out])
CTS = dict(TP=40, FP=10, FN=5, TN=45)
BM = "ml_binary_metrics_from_counts"
C0 = counts(**CTS)
for q, out in [("accuracy as a percentage for TP = 40, FP = 10, FN = 5, TN = 45", "accuracy"),
               ("TP = 40, FP = 10, FN = 5, TN = 45: the recall of the negative class", "specificity"),
               ("precision of the negative class, TP = 40, FP = 10, FN = 5, TN = 45", "npv"),
               ("true negative rate when TP = 40, FP = 10, FN = 5, TN = 45", "specificity"),
               ("sensitivity for TP = 40, FP = 10, FN = 5, TN = 45", "recall"),
               ("fall-out (false positive rate) with TP = 40, FP = 10, FN = 5, TN = 45", "fpr"),
               ("miss rate, TP = 40, FP = 10, FN = 5, TN = 45", "fnr"),
               ("positive predictive value given TP = 40, FP = 10, FN = 5, TN = 45", "precision"),
               ("negative predictive value given TP = 40, FP = 10, FN = 5, TN = 45", "npv"),
               ("hit rate (recall of the positive class) for TP = 40, FP = 10, FN = 5, TN = 45", "recall"),
               ("critical success index / Jaccard index from TP = 40, FP = 10, FN = 5, TN = 45", "jaccard")]:
    G(q, BM, out, CTS, C0[out])
X("error rate in percent for TP = 40, FP = 10, FN = 5, TN = 45", BM)
X("F1 of the negative class for TP = 40, FP = 10, FN = 5, TN = 45", BM)
X("What is the prevalence, TP = 40, FP = 10, FN = 5, TN = 45?", BM)
X("how many samples are there when TP = 40, FP = 10, FN = 5, TN = 45?", BM)
X("What is TP if FP = 10, FN = 5, TN = 45 and the accuracy is 0.85?", BM)
G("Matthews correlation coefficient for TP = 40, FP = 10, FN = 5, TN = 45", "ml_matthews_correlation", "mcc", CTS, mcc(**CTS))
G("MCC in percent for TP = 40, FP = 10, FN = 5, TN = 45", "ml_matthews_correlation", "mcc", CTS, mcc(**CTS))

TS = dict(n=250, test_size=0.2)
for q, ts, out in [("train/test split of 250 samples with 20% held out for testing: how many test samples?", 0.2, "n_test"),
                   ("n = 250, test_size = 20 percent: size of the training set", 0.2, "n_train"),
                   ("How many training samples if 250 samples are split with a fifth for testing?", 0.2, "n_train"),
                   ("a quarter of 250 samples go to the test set; how many test samples is that?", 0.25, "n_test"),
                   ("half of the 250 samples are kept for testing: test samples?", 0.5, "n_test"),
                   ("split n = 250 with test_size = 0.3; number of train samples", 0.3, "n_train")]:
    n_test = math.ceil(ts * 250)
    G(q, "ml_train_test_split_sizes", out, {"n": 250, "test_size": ts}, {"n_test": n_test, "n_train": 250 - n_test}[out])
X("split n = 250 with test_size = 30; number of train samples", "ml_train_test_split_sizes")
X("What fraction of 250 samples is the test set if it has 50 samples?", "ml_train_test_split_sizes")

# ---- sample or population -----------------------------------------------------------------------------
SX = [[1, 2], [3, 6], [5, 7], [7, 9]]
SXa = np.array(SX, float)
G("standard scaler on X = [[1, 2], [3, 6], [5, 7], [7, 9]]: the population standard deviations", "ml_standard_scaler", "stds",
  {"X": SX}, fl(SXa.std(0)))
G("the column means that standardisation uses for X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_standard_scaler", "means",
  {"X": SX}, fl(SXa.mean(0)))
X("standard scaler on X = [[1, 2], [3, 6], [5, 7], [7, 9]]: the sample standard deviations (n - 1)", "ml_standard_scaler")
X("the unbiased standard deviation of each column of X = [[1, 2], [3, 6], [5, 7], [7, 9]] used by the standard scaler", "ml_standard_scaler")
G("PCA of X = [[1, 2], [3, 6], [5, 7], [7, 9]]: explained variance (eigenvalues of the sample covariance)", "ml_pca", "explained_variance",
  {"X": SX}, pca(SX)["explained_variance"])
G("share of variance explained by each principal component of X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_pca", "explained_variance_ratio",
  {"X": SX}, pca(SX)["explained_variance_ratio"])
X("PCA of X = [[1, 2], [3, 6], [5, 7], [7, 9]]: explained variance of the second component", "ml_pca")
X("PCA of X = [[1, 2], [3, 6], [5, 7], [7, 9]]: the second principal component", "ml_pca")
BX = [[1, 2], [3, 6], [5, 7]]
BNI = {"X": BX, "gamma": [1, 1], "beta": [0, 0], "eps": 1e-5}
G("batch norm of X = [[1, 2], [3, 6], [5, 7]], gamma = [1, 1], beta = [0, 0], eps = 1e-5: the biased batch variance", "ml_batch_norm_forward",
  "batch_var", BNI, fl(np.array(BX, float).var(0)))
X("batch norm of X = [[1, 2], [3, 6], [5, 7]], gamma = [1, 1], beta = [0, 0], eps = 1e-5: the unbiased (sample) batch variance",
  "ml_batch_norm_forward")

# ---- top-k, ordinals, 0- and 1-based positions ----------------------------------------------------------
TY = [0, 1, 2, 2]
TSM = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]
TK = "ml_top_k_accuracy"
for q, k in [("top-1 accuracy of y_true = [0, 1, 2, 2] with scores S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", 1),
             ("top-3 accuracy, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", 3),
             ("top two accuracy, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", 2),
             ("accuracy counting a hit when the true class is among the three highest scores: y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", 3),
             ("top-k accuracy with k equals two: y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", 2)]:
    G(q, TK, "top_k_accuracy", {"y_true": TY, "S": TSM, "k": k}, top_k(TY, TSM, k)["top_k_accuracy"])
G("how many samples are hits in the top-2, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]",
  TK, "n_hits", {"y_true": TY, "S": TSM, "k": 2}, top_k(TY, TSM, 2)["n_hits"])
X("top-k accuracy of y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", TK)
X("top-3 error rate, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", TK)

SL = "ml_step_lr_schedule"
for q, e in [("step LR with lr0 = 0.1, step_size = 10, gamma = 0.5: the learning rate after 25 epochs", 25),
             ("step decay lr0 = 0.1, step size 10, gamma 0.5, at epoch 30", 30),
             ("learning rate at the start of training for the step schedule lr0 = 0.1, step_size = 10, gamma = 0.5", 0),
             ("step LR, lr0 = 0.1, decays by gamma = 0.5 every ten epochs: lr at epoch forty", 40),
             ("step LR: initial lr 0.1, halved every 10 epochs, at epoch 35", 35),
             ("lr0 = 0.1, gamma = 0.5, step_size = 10, epoch = 20: how many decays have happened?", 20)]:
    out = "decays" if "decays" in q else "lr"
    inp = {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": e}
    G(q, SL, out, inp, step_lr(0.1, 10, 0.5, e)[out])
X("step LR with lr0 = 0.1, step_size = 10, gamma = 0.5: the learning rate in the 10th epoch", SL)
X("step LR with lr0 = 0.1, step_size = 10, gamma = 0.5: at which epoch does the lr fall below 0.01?", SL)
X("step LR with lr0 = 0.1, step_size = 10, gamma = 0.5, epoch = 25: what is gamma?", SL)
CL = "ml_cosine_lr_schedule"
for q, e in [("cosine annealing lr_max = 0.1, eta_min = 0.001, T_max = 100: lr after 50 epochs", 50),
             ("cosine schedule from 0.1 down to 0.001 over 100 epochs, at epoch 25", 25),
             ("cosine LR at the end of its schedule: lr_max = 0.1, eta_min = 0.001, T_max = 100, epoch = 100", 100),
             ("cosine annealing lr_max = 0.1, eta_min = 0.001 over a hundred epochs, epoch seventy-five", 75)]:
    G(q, CL, "lr", {"lr_max": 0.1, "eta_min": 0.001, "T_max": 100, "epoch": e}, cos_lr(0.1, 0.001, 100, e))
G("cosine annealing lr_max = 0.1, eta_min = 0.001, T_max = 100: lr halfway through", CL, "lr", {"lr_max": 0.1, "eta_min": 0.001, "T_max": 100, "epoch": 50},
  cos_lr(0.1, 0.001, 100, 50))
X("cosine annealing lr_max = 0.1, eta_min = 0.001, T_max = 100: the average learning rate", CL)
WC = "ml_warmup_cosine_lr_schedule"
for q, s in [("linear warm-up then cosine: lr_max = 0.01, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0, after 3 steps", 3),
             ("warm-up cosine schedule lr_max = 0.01, start_factor = 0.1, warmup = 10 steps, total = 100, eta_min = 0, step 55", 55),
             ("warmup cosine lr at step zero: lr_max = 0.01, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0", 0)]:
    G(q, WC, "lr", {"lr_max": 0.01, "start_factor": 0.1, "warmup": 10, "total": 100, "eta_min": 0, "step": s},
      warmup_cos(0.01, 0.1, 10, 100, 0, s))
X("warmup cosine lr_max = 0.01, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0: the lr at the peak", WC)

AW, AG, AM, AV = [0.5, -1.0], [0.2, -0.4], [0.0, 0.0], [0.0, 0.0]
AD = "ml_adam_step"
for q, t in [("Adam, first step: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8; new weights", 1),
             ("Adam at the third step (t = 3): w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8; new w", 3),
             ("Adam update number five: w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8; w_new", 5)]:
    inp = {"w": AW, "grad": AG, "m": AM, "v": AV, "t": t, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8}
    G(q, AD, "w_new", inp, adam(AW, AG, AM, AV, t, 0.01, 0.9, 0.999, 1e-8)["w_new"])
AQ = "w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], t = 1, lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8"
AI = {"w": AW, "grad": AG, "m": AM, "v": AV, "t": 1, "lr": 0.01, "beta1": 0.9, "beta2": 0.999, "eps": 1e-8}
G("Adam step with no weight decay: " + AQ + "; new w", AD, "w_new", AI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
G("optimizer update " + AQ + " — plain Adam, not AdamW — the new second moment", AD, "v_new", AI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["v_new"])
G("the first moment after one Adam update, " + AQ, AD, "m_new", AI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["m_new"])
AWI = dict(AI, weight_decay=0.1)
for q, out in [("Adam step with decoupled weight decay 0.1: " + AQ + "; new w", "w_new"),
               (AQ + ", weight_decay = 0.1; the new weights of the decoupled-decay variant of Adam", "w_new"),
               ("AdamW: " + AQ + ", weight_decay = 0.1; m_new", "m_new")]:
    G(q, "ml_adamw_step", out, AWI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8, 0.1)[out])
X("Adam step: " + AQ + "; what is the bias-corrected first moment?", AD)
X("Adam step: " + AQ + "; what is beta1?", AD)
X("AdamW: " + AQ + ", weight_decay = 0.1; the new w after two steps", "ml_adamw_step")

SW, SG, SB = [1.0, -2.0], [0.5, -1.0], [0.1, 0.2]
SM = "ml_sgd_momentum_step"
for q, mu, nest, wd, out in [
        ("SGD with momentum 0.9, no Nesterov, no weight decay: w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1; new w", 0.9, False, 0.0, "w_new"),
        ("SGD with Nesterov momentum 0.9 and weight decay 0.01: w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1; new w", 0.9, True, 0.01, "w_new"),
        ("w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1, momentum = 0.5, weight_decay = 0, nesterov = false: the new momentum buffer", 0.5, False, 0.0, "buf_new"),
        ("momentum SGD, w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1, momentum = 0.9, weight_decay = 0.01, without Nesterov: w_new", 0.9, False, 0.01, "w_new"),
        ("SGD step without momentum (momentum = 0), nesterov = no, weight_decay = 0: w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1; new w", 0.0, False, 0.0, "w_new")]:
    inp = {"w": SW, "grad": SG, "buf": SB, "lr": 0.1, "momentum": mu, "nesterov": nest, "weight_decay": wd}
    G(q, SM, out, inp, sgdm(SW, SG, SB, 0.1, mu, nest, wd)[out])
X("SGD with momentum 0.9: w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1, nesterov = no, weight_decay = 0; what is the velocity after two steps?", SM)
X("SGD: w = [1, -2], grad = [0.5, -1], lr = 0.1; new w", SM)

# ---- one element of a listed result --------------------------------------------------------------------
HX = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]
HC = "ml_hierarchical_clustering"
for q, m, out in [("single-linkage clustering of X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: the merge heights", "single", "heights"),
                  ("complete linkage on X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: height of the last merge", "complete", "final_height"),
                  ("agglomerative clustering with average linkage, X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: final merge distance", "average", "final_height"),
                  ("Ward clustering of X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]], merge distances", "ward", "heights")]:
    G(q, HC, out, {"X": HX, "method": m}, hier(HX, m)[out])
X("single-linkage clustering of X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: the second merge height", HC)
X("complete linkage on X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: height of the first merge", HC)
X("hierarchical clustering of X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: final merge height", HC)
X("single linkage, X = [[0, 0], [1, 0], [5, 5], [6.5, 5], [10, 0]]: how many clusters are there at height 3?", HC)

KS = "ml_kfold_sizes"
for q, n, k, out in [("k-fold sizes for n = 23 samples and k = 5: test fold sizes", 23, 5, "test_sizes"),
                     ("23 samples in three folds: training set sizes", 23, 3, "train_sizes"),
                     ("5-fold split of a dozen samples: the size of each test fold", 12, 5, "test_sizes"),
                     ("k-fold with k equals four, n = 30: the first test fold's index range", 30, 4, "first_test_fold"),
                     ("ten-fold cross-validation of 101 samples: train sizes", 101, 10, "train_sizes"),
                     ("n = 2 dozen, k = 5: test sizes of the folds", 24, 5, "test_sizes")]:
    G(q, KS, out, {"n": n, "k": k}, kfold_sizes(n, k)[out])
X("k-fold sizes for n = 23 samples and k = 5: the size of the last test fold", KS)
X("k-fold sizes for n = 23 samples and k = 5: the training size of the second fold", KS)
X("k-fold sizes for n = 23 samples and k = 5: how many folds are there?", KS)
X("k-fold with n = 23 and k = 5: first and last index of the third test fold", KS)

KX = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]]
KY = [0, 0, 1, 1, 0, 1]
KC = "ml_knn_classify"
KQ_ = "X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], x = [3, 2.2]"
for q, k, metric, out in [("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: the predicted class", 3, "euclidean", "prediction"),
                          ("nearest-neighbour classifier with k equals five, " + KQ_ + ", Manhattan distance: predicted label", 5, "manhattan", "prediction"),
                          ("kNN, " + KQ_ + ", three neighbours, euclidean: indices of the nearest neighbours", 3, "euclidean", "neighbors"),
                          ("kNN classifier " + KQ_ + ", k = 3, metric = euclidean: distances to the neighbours", 3, "euclidean", "neighbor_distances"),
                          ("1-NN classification of x = [3, 2.2] with X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], euclidean", 1, "euclidean", "prediction"),
                          ("kNN vote counts per class, " + KQ_ + ", k = 5, metric = cityblock", 5, "manhattan", "votes")]:
    G(q, KC, out, {"X": KX, "y": KY, "x": [3, 2.2], "k": k, "metric": metric}, dict(knn(KX, KY, [3, 2.2], k, metric), neighbors=sorted(knn(KX, KY, [3, 2.2], k, metric)["neighbors"]),
      neighbor_distances=knn(KX, KY, [3, 2.2], k, metric, regress=True)["neighbor_distances"])[out])
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: the 2nd nearest neighbour", KC)
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: the distance to the nearest neighbour", KC)
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: what is k?", KC)
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: how many training samples are there?", KC)
X("kNN classification, " + KQ_ + ", k = 3: predicted class", KC)
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean: the probability of class 1", KC)
RX, RY = [[1], [2], [3], [10]], [1.5, 2.5, 3.0, 9.0]
KR = "ml_knn_regress"
RQ_ = "X = [[1], [2], [3], [10]], y = [1.5, 2.5, 3.0, 9.0], x = [2.4]"
for q, k, metric, w in [("k-nearest neighbours, " + RQ_ + ", k = 2, euclidean, uniform weights: predict the value (regression)", 2, "euclidean", "uniform"),
                        ("kNN " + RQ_ + ", k = 3, metric = manhattan, weights = distance; regression prediction", 3, "manhattan", "distance"),
                        ("average of the two nearest targets: " + RQ_ + ", k = 2, metric = euclidean, weights = uniform", 2, "euclidean", "uniform"),
                        ("distance-weighted kNN regression, " + RQ_ + ", k equals three, metric = euclidean", 3, "euclidean", "distance"),
                        ("kNN regressor (not a classifier) with " + RQ_ + ", k = 2, metric = euclidean, weights = uniform: prediction", 2, "euclidean", "uniform")]:
    G(q, KR, "prediction", {"X": RX, "y": RY, "x": [2.4], "k": k, "metric": metric, "weights": w},
      knn(RX, RY, [2.4], k, metric, w, regress=True)["prediction"])
X("kNN regression, " + RQ_ + ", k = 2, metric = euclidean: prediction", KR)
X("kNN regression, " + RQ_ + ", k = 2, metric = euclidean, weights = uniform: the second nearest neighbour's target", KR)

# ---- per class, averaged, multi-class or binary ----------------------------------------------------------
CY, CP = [0, 1, 2, 2, 1, 0, 2, 1, 0], [0, 2, 2, 2, 1, 0, 1, 1, 1]
CR = "ml_classification_report"
labels = [0, 1, 2]
p_, r_, f_, s_ = M.precision_recall_fscore_support(CY, CP, labels=labels, zero_division=0)
CRv = {"classes": labels, "precision": fl(p_), "recall": fl(r_), "f1": fl(f_), "support": fl(s_), "macro_f1": float(np.mean(f_))}
CQ = "y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0], y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1]"
for q, out in [("per-class precision for " + CQ, "precision"),
               ("classification report, " + CQ + ": recall of each class", "recall"),
               ("F1 for every class separately, " + CQ, "f1"),
               ("support per class, " + CQ, "support"),
               ("the unweighted mean of the per-class F1 scores for " + CQ, "macro_f1")]:
    G(q, CR, out, {"y_true": CY, "y_pred": CP}, CRv[out])
X("classification report, " + CQ + ": the F1 of class 2", CR)
X("classification report, " + CQ + ": precision of the second class", CR)
AVG = "ml_precision_recall_f1_averaged"
for q, avg, out in [("macro-averaged precision, " + CQ, "macro", "precision"),
                    ("micro recall for " + CQ, "micro", "recall"),
                    ("support-weighted F1 score, " + CQ, "weighted", "f1"),
                    ("F1 averaged over classes weighted by their support, " + CQ, "weighted", "f1"),
                    ("precision averaged with equal weight per class, " + CQ, "macro", "precision")]:
    p, r, f, _ = M.precision_recall_fscore_support(CY, CP, average=avg, zero_division=0)
    G(q, AVG, out, {"y_true": CY, "y_pred": CP, "average": avg}, {"precision": p, "recall": r, "f1": f}[out])
X("averaged precision of " + CQ, AVG)
X("averaged F1 for " + CQ + ", averaging over samples", AVG)
MC = "ml_multiclass_confusion_matrix"
cm = M.confusion_matrix(CY, CP)
G("multi-class confusion matrix of " + CQ, MC, "matrix", {"y_true": CY, "y_pred": CP}, fl(cm))
G("how many predictions are correct, " + CQ, MC, "n_correct", {"y_true": CY, "y_pred": CP}, int(np.trace(cm)))
X("confusion matrix of " + CQ + ": how many class-1 samples were predicted as class 2?", MC)
BY, BP = [1, 0, 1, 1, 0, 1, 0, 0], [1, 0, 0, 1, 1, 1, 0, 1]
BCq = "y_true = [1, 0, 1, 1, 0, 1, 0, 0], y_pred = [1, 0, 0, 1, 1, 1, 0, 1]"
bc = bin_confusion(BY, BP)
for q, out in [("binary confusion matrix of " + BCq + ": false positives", "FP"),
               ("number of true negatives for " + BCq, "TN"),
               ("how many positives were missed, " + BCq, "FN"),
               ("error rate (1 - accuracy) of the binary labels " + BCq, "error_rate")]:
    G(q, "ml_binary_confusion_matrix", out, {"y_true": BY, "y_pred": BP}, bc[out])
X("binary confusion matrix of " + BCq + ": the recall", "ml_binary_confusion_matrix")
X("binary confusion matrix of " + BCq + ": how many samples are there?", "ml_binary_confusion_matrix")
G("balanced accuracy of " + BCq, "ml_balanced_accuracy", "balanced_accuracy", {"y_true": BY, "y_pred": BP}, M.balanced_accuracy_score(BY, BP))
G("chance-adjusted balanced accuracy of " + BCq, "ml_balanced_accuracy", "adjusted", {"y_true": BY, "y_pred": BP},
  M.balanced_accuracy_score(BY, BP, adjusted=True))

MLY, MLP = [0, 1, 2, 1], [[0.7, 0.2, 0.1], [0.2, 0.5, 0.3], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]
G("multi-class log loss, y_true = [0, 1, 2, 1], P = [[0.7, 0.2, 0.1], [0.2, 0.5, 0.3], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]", "ml_log_loss_multiclass",
  "log_loss", {"y_true": MLY, "P": MLP}, M.log_loss(MLY, MLP))
G("log loss of labels [0, 1, 2, 1] for the probability rows [[0.7, 0.2, 0.1], [0.2, 0.5, 0.3], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]", "ml_log_loss_multiclass",
  "log_loss", {"y_true": MLY, "P": MLP}, M.log_loss(MLY, MLP))
G("perplexity of y_true = [0, 1, 2, 1] under P = [[0.7, 0.2, 0.1], [0.2, 0.5, 0.3], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]", "ml_log_loss_multiclass",
  "perplexity", {"y_true": MLY, "P": MLP}, math.exp(M.log_loss(MLY, MLP)))
X("multi-class log loss in bits, y_true = [0, 1, 2, 1], P = [[0.7, 0.2, 0.1], [0.2, 0.5, 0.3], [0.1, 0.2, 0.7], [0.3, 0.4, 0.3]]", "ml_log_loss_multiclass")

HY, HS = [1, -1, 1, -1, 1], [0.8, -0.5, -0.3, 0.4, 1.5]
HQ = "y_true = [1, -1, 1, -1, 1], scores = [0.8, -0.5, -0.3, 0.4, 1.5]"
hv = hinge(HY, HS)
for q, out in [("hinge loss, not squared, " + HQ, "hinge"),
               ("squared hinge loss for " + HQ, "squared_hinge"),
               (HQ + ": the hinge loss with each margin violation squared", "squared_hinge"),
               ("the plain (unsquared) hinge loss of " + HQ, "hinge"),
               ("hinge loss " + HQ + " — the squared variant", "squared_hinge"),
               ("how many samples violate the margin, " + HQ, "n_violations")]:
    G(q, "ml_hinge_loss", out, {"y_true": HY, "scores": HS}, hv[out])
X("hinge loss, " + HQ + ": the cubed hinge", "ml_hinge_loss")
X("hinge loss of y_true = [1, 0, 1, 0, 1], scores = [0.8, -0.5, -0.3, 0.4, 1.5] with labels 0/1 as -1/+1: the hinge of the third sample", "ml_hinge_loss")
MHY, MHD = [0, 2, 1], [[2.0, 1.5, 0.2], [0.5, 0.3, 0.9], [1.0, 1.2, 1.1]]
mh = mc_hinge(MHY, MHD)
G("Crammer-Singer multi-class hinge loss, y_true = [0, 2, 1], D = [[2, 1.5, 0.2], [0.5, 0.3, 0.9], [1, 1.2, 1.1]]", "ml_multiclass_hinge_loss",
  "crammer_singer", {"y_true": MHY, "D": MHD}, mh["crammer_singer"])
G("multi-class hinge summed over all wrong classes (Weston-Watkins), y_true = [0, 2, 1], D = [[2, 1.5, 0.2], [0.5, 0.3, 0.9], [1, 1.2, 1.1]]",
  "ml_multiclass_hinge_loss", "weston_watkins", {"y_true": MHY, "D": MHD}, mh["weston_watkins"])
X("multi-class hinge loss, y_true = [0, 2, 1], D = [[2, 1.5, 0.2], [0.5, 0.3, 0.9], [1, 1.2, 1.1]]", "ml_multiclass_hinge_loss")

# ---- ridge or lasso, and other siblings --------------------------------------------------------------------
LX, LYv = [[1, 0], [0, 1], [1, 1], [2, 1], [0, 2]], [1.0, 2.0, 3.0, 4.0, 4.5]
rid = Ridge(alpha=0.5).fit(LX, LYv)
las = Lasso(alpha=0.1, max_iter=100000, tol=1e-12).fit(LX, LYv)
LQ = "X = [[1, 0], [0, 1], [1, 1], [2, 1], [0, 2]], y = [1, 2, 3, 4, 4.5]"
for q, a, kind, out in [("L2-penalised least squares with alpha = 0.5, " + LQ + ": the coefficients", 0.5, "ridge", "w"),
                        ("linear regression with a squared-norm penalty alpha = 0.5 on " + LQ + ": intercept", 0.5, "ridge", "b"),
                        ("ridge, not lasso: " + LQ + ", alpha = 0.5; weights", 0.5, "ridge", "w"),
                        ("linear regression with an L1 penalty (not L2), alpha = 0.1, " + LQ + ": weights", 0.1, "lasso", "w"),
                        (LQ + ", alpha = 0.1, absolute-value penalty on the weights: how many weights are nonzero?", 0.1, "lasso", "n_nonzero"),
                        ("lasso, " + LQ + ", alpha = 0.1: the intercept", 0.1, "lasso", "b")]:
    m = rid if kind == "ridge" else las
    val = {"w": fl(m.coef_), "b": float(m.intercept_), "n_nonzero": int(np.sum(np.abs(m.coef_) > 1e-12))}[out]
    G(q, "ml_" + kind + "_regression", out, {"X": LX, "y": LYv, "alpha": a}, val, 1e-6)
X("penalised regression " + LQ + ", alpha = 0.5: the weights", "ml_ridge_regression")
X("ridge regression " + LQ + ", alpha = 0.5: the prediction at x = [1, 2]", "ml_ridge_regression")

# ---- two inputs of the same shape, said or not said -------------------------------------------------------
YT, YP = [3.0, 5.0, 2.5, 7.0], [2.5, 5.0, 4.0, 8.0]
rv = reg(YT, YP)
RM = "ml_regression_metrics"
for q, out in [("R2 score where Y_TRUE = [3, 5, 2.5, 7] and Y_PRED = [2.5, 5, 4, 8]", "r2"),
               ("r-squared, y-true = [3, 5, 2.5, 7], y-pred = [2.5, 5, 4, 8]", "r2"),
               ("coefficient of determination of the ground-truth values [3, 5, 2.5, 7] against the model outputs [2.5, 5, 4, 8]", "r2"),
               ("explained variance score, targets [3, 5, 2.5, 7], predictions [2.5, 5, 4, 8]", "explained_variance"),
               ("R^2 with predictions [2.5, 5, 4, 8] for the actual values [3, 5, 2.5, 7]", "r2"),
               ("the model predicted [2.5, 5, 4, 8] where the truth was [3, 5, 2.5, 7]; R2?", "r2"),
               ("RMSE of predicted = [2.5, 5, 4, 8] vs observed = [3, 5, 2.5, 7]", "rmse"),
               ("median absolute error, yTrue = [3, 5, 2.5, 7], yPred = [2.5, 5, 4, 8]", "median_ae"),
               ("largest absolute error of predictions [2.5, 5, 4, 8] against labels [3, 5, 2.5, 7]", "max_error")]:
    G(q, RM, out, {"y_true": YT, "y_pred": YP}, rv[out])
X("R2 score of these two lists: [3, 5, 2.5, 7] and [2.5, 5, 4, 8]", RM)
X("r2 of the first list [3, 5, 2.5, 7] and the second list [2.5, 5, 4, 8]", RM)
X("explained variance of [3, 5, 2.5, 7] and [2.5, 5, 4, 8]", RM)
X("R2 for y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]: what is the mean of y_true?", RM)
X("regression metrics for y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]: how many samples are there?", RM)
X("regression metrics for y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]: the residuals", RM)
X("MAPE of the two series [100, 200, 50, 400] and [110, 180, 60, 380]", "ml_mape")
X("mean squared log error between [1, 2, 3] and [1.5, 2, 2]", "ml_mean_squared_log_error")
SQ = [1.0, 2.0, 3.0, 4.0], [1.5, 2.0, 2.0, 5.0]
sv = msle(*SQ)
G("mean squared log error, actual [1, 2, 3, 4], predicted [1.5, 2, 2, 5]", "ml_mean_squared_log_error", "msle", {"y_true": SQ[0], "y_pred": SQ[1]}, sv["msle"])
G("root mean squared log error for Y_True = [1, 2, 3, 4] and Y_Pred = [1.5, 2, 2, 5]", "ml_mean_squared_log_error", "rmsle", {"y_true": SQ[0], "y_pred": SQ[1]}, sv["rmsle"])
X("Kullback-Leibler divergence in bits of these two distributions: [0.1, 0.4, 0.5] and [0.3, 0.3, 0.4]", KLC)
G("KL divergence in bits of the distribution [0.1, 0.4, 0.5] from the reference distribution [0.3, 0.3, 0.4], i.e. D(P||Q) with P first",
  KLC, "kl_pq", {"p": KP, "q": KQ, "unit": "bits"}, kl(KP, KQ, "bits")["kl_pq"])
AY, AS = [0, 0, 1, 1, 0, 1], [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]
for q, out in [("ROC AUC of the true labels [0, 0, 1, 1, 0, 1] with predicted scores [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "auc"),
               ("area under the ROC curve, Y_TRUE = [0, 0, 1, 1, 0, 1], SCORES = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "auc"),
               ("gini coefficient (2 AUC - 1) of y = [0, 0, 1, 1, 0, 1] scored [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "gini"),
               ("number of negatives for roc auc, y_true = [0, 0, 1, 1, 0, 1], scores = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "n_neg")]:
    auc = M.roc_auc_score(AY, AS)
    G(q, "ml_roc_auc", out, {"y_true": AY, "scores": AS}, {"auc": auc, "gini": 2 * auc - 1, "n_neg": 3}[out])
X("ROC AUC of [0, 0, 1, 1, 0, 1] and [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]: the AUC of the negative class as positive", "ml_roc_auc")
X("ROC curve of y_true = [0, 0, 1, 1, 0, 1], scores = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]: the TPR at the second threshold", "ml_roc_curve")
G("average precision of the ground truth [0, 0, 1, 1, 0, 1] with scores [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "ml_average_precision",
  "average_precision", {"y_true": AY, "scores": AS}, M.average_precision_score(AY, AS))
X("average precision of the negative class, y_true = [0, 0, 1, 1, 0, 1], scores = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "ml_average_precision")
CK1, CK2 = [0, 1, 2, 2, 1, 0], [0, 2, 2, 2, 1, 1]
G("Cohen's kappa between rater A = [0, 1, 2, 2, 1, 0] and rater B = [0, 2, 2, 2, 1, 1], unweighted", "ml_cohen_kappa", "kappa",
  {"y1": CK1, "y2": CK2, "weights": "none"}, M.cohen_kappa_score(CK1, CK2))
G("linearly weighted kappa of the first annotator [0, 1, 2, 2, 1, 0] and the second annotator [0, 2, 2, 2, 1, 1]", "ml_cohen_kappa", "kappa",
  {"y1": CK1, "y2": CK2, "weights": "linear"}, M.cohen_kappa_score(CK1, CK2, weights="linear"))
X("Cohen's kappa between [0, 1, 2, 2, 1, 0] and [0, 2, 2, 2, 1, 1]", "ml_cohen_kappa")
RT, RP = [0, 0, 1, 1, 2, 2], [0, 0, 1, 2, 2, 2]
G("adjusted Rand index of the true clustering [0, 0, 1, 1, 2, 2] and the predicted clustering [0, 0, 1, 2, 2, 2]", "ml_rand_index",
  "adjusted_rand_index", {"labels_true": RT, "labels_pred": RP}, M.adjusted_rand_score(RT, RP))
G("Rand index (unadjusted) between labels_true = [0, 0, 1, 1, 2, 2] and labels_pred = [0, 0, 1, 2, 2, 2]", "ml_rand_index",
  "rand_index", {"labels_true": RT, "labels_pred": RP}, M.rand_score(RT, RP))
G("homogeneity of a clustering [0, 0, 1, 2, 2, 2] against classes [0, 0, 1, 1, 2, 2], beta = 1", "ml_homogeneity_completeness_v_measure",
  "homogeneity", {"labels_true": RT, "labels_pred": RP, "beta": 1}, M.homogeneity_score(RT, RP))
X("homogeneity of the labelings [0, 0, 1, 1, 2, 2] and [0, 0, 1, 2, 2, 2], beta = 1", "ml_homogeneity_completeness_v_measure")
G("NMI with the arithmetic mean, true = [0, 0, 1, 1, 2, 2], predicted = [0, 0, 1, 2, 2, 2]", "ml_normalized_mutual_information", "nmi",
  {"labels_true": RT, "labels_pred": RP, "method": "arithmetic"}, M.normalized_mutual_info_score(RT, RP))
G("NMI (geometric normalisation) of labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 1, 2, 2, 2]", "ml_normalized_mutual_information", "nmi",
  {"labels_true": RT, "labels_pred": RP, "method": "geometric"}, M.normalized_mutual_info_score(RT, RP, average_method="geometric"))
X("NMI of labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 1, 2, 2, 2]", "ml_normalized_mutual_information")
X("NMI in bits, labels_true = [0, 0, 1, 1, 2, 2], labels_pred = [0, 0, 1, 2, 2, 2], method = arithmetic", "ml_normalized_mutual_information")
EX = [[0, 0], [0, 1], [4, 4], [4, 5], [9, 0]]
EL = [0, 0, 1, 1, 1]
G("silhouette of X = [[0, 0], [0, 1], [4, 4], [4, 5], [9, 0]] with cluster labels [0, 0, 1, 1, 1]", "ml_silhouette_score", "silhouette",
  {"X": EX, "labels": EL}, M.silhouette_score(EX, EL))
X("silhouette of the second sample, X = [[0, 0], [0, 1], [4, 4], [4, 5], [9, 0]], labels = [0, 0, 1, 1, 1]", "ml_silhouette_score")
G("Davies-Bouldin index, X = [[0, 0], [0, 1], [4, 4], [4, 5], [9, 0]], labels = [0, 0, 1, 1, 1]", "ml_davies_bouldin_index", "davies_bouldin",
  {"X": EX, "labels": EL}, M.davies_bouldin_score(EX, EL))
G("Calinski-Harabasz score, X = [[0, 0], [0, 1], [4, 4], [4, 5], [9, 0]], labels = [0, 0, 1, 1, 1]", "ml_calinski_harabasz_index",
  "calinski_harabasz", {"X": EX, "labels": EL}, M.calinski_harabasz_score(EX, EL))

# ---- ranks and positions --------------------------------------------------------------------------------------
RR = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 0, 0]]
G("mean reciprocal rank of the relevance rows R = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 0, 0]]", "ml_mean_reciprocal_rank", "mrr", {"R": RR},
  mrr(RR)["mrr"])
G("reciprocal rank of each query, R = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 0, 0]]", "ml_mean_reciprocal_rank", "reciprocal_ranks", {"R": RR},
  mrr(RR)["reciprocal_ranks"])
X("MRR of R = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 0, 0]]: the rank of the first relevant item of the first query", "ml_mean_reciprocal_rank")
X("MRR of R = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 0, 0]]: how many queries are there?", "ml_mean_reciprocal_rank")
MR = [[1, 0, 1, 0], [0, 1, 1, 1]]
G("mean average precision of the rankings R = [[1, 0, 1, 0], [0, 1, 1, 1]]", "ml_mean_average_precision", "map", {"R": MR}, ap_rows(MR)["map"])
G("average precision per query for R = [[1, 0, 1, 0], [0, 1, 1, 1]]", "ml_mean_average_precision", "average_precision", {"R": MR},
  ap_rows(MR)["average_precision"])
X("mean average precision at 2 of R = [[1, 0, 1, 0], [0, 1, 1, 1]]", "ml_mean_average_precision")
PR = [1, 0, 1, 1, 0, 0, 1, 0]
for q, k, nrel, out in [("precision at 3 of rel = [1, 0, 1, 1, 0, 0, 1, 0] with 5 relevant items in all", 3, 5, "precision_at_k"),
                        ("recall@5, relevance list [1, 0, 1, 1, 0, 0, 1, 0], n_relevant = 4", 5, 4, "recall_at_k"),
                        ("how many hits in the top five, rel = [1, 0, 1, 1, 0, 0, 1, 0], n_relevant = 4", 5, 4, "hits"),
                        ("precision at k equals four, rel = [1, 0, 1, 1, 0, 0, 1, 0], n_relevant = 4", 4, 4, "precision_at_k")]:
    G(q, "ml_precision_recall_at_k", out, {"rel": PR, "n_relevant": nrel, "k": k}, prk(PR, nrel, k)[out])
X("precision at 3 of rel = [1, 0, 1, 1, 0, 0, 1, 0]: the rank of the second relevant item", "ml_precision_recall_at_k")
NR = [3, 2, 0, 3, 1, 2]
for q, k, g in [("NDCG@3 with linear gain of the relevances [3, 2, 0, 3, 1, 2]", 3, "linear"),
                ("nDCG at 5 with exponential gain (2^rel - 1), rel = [3, 2, 0, 3, 1, 2]", 5, "exponential"),
                ("normalized DCG of the top four, rel = [3, 2, 0, 3, 1, 2], gain = linear", 4, "linear")]:
    G(q, "ml_ndcg_at_k", "ndcg", {"rel": NR, "k": k, "gain": g}, ndcg(NR, k, g)["ndcg"])
G("DCG at 3 (not normalised), rel = [3, 2, 0, 3, 1, 2], linear gain", "ml_ndcg_at_k", "dcg", {"rel": NR, "k": 3, "gain": "linear"},
  ndcg(NR, 3, "linear")["dcg"])
X("NDCG at 3 of rel = [3, 2, 0, 3, 1, 2]", "ml_ndcg_at_k")
X("NDCG@3 of rel = [3, 2, 0, 3, 1, 2], gain = linear: the ideal ranking", "ml_ndcg_at_k")

# ---- counts and number words -----------------------------------------------------------------------------
for q, inp in [("parameters of a conv layer with three input channels, sixty-four output channels, a 3 by 3 kernel, groups = 1, with bias",
                dict(in_channels=3, out_channels=64, kernel_h=3, kernel_w=3, groups=1, bias=True)),
               ("conv parameter count: in_channels = 16, out_channels = 32, a 5x5 kernel, two groups, no bias",
                dict(in_channels=16, out_channels=32, kernel_h=5, kernel_w=5, groups=2, bias=False)),
               ("depthwise conv: 32 input and 32 output channels, 3x3 kernel, groups = 32, bias = yes; total parameters",
                dict(in_channels=32, out_channels=32, kernel_h=3, kernel_w=3, groups=32, bias=True))]:
    G(q, "ml_conv_parameter_count", "total", inp, conv_params(*inp.values())["total"])
X("conv parameter count: in_channels = 16, out_channels = 32, a 5x5 kernel, groups = 2: how many biases?", "ml_conv_parameter_count")
for q, inp, out in [("LSTM with input size 10, hidden size 20, two layers, bidirectional: total parameters",
                     dict(cell="lstm", input_size=10, hidden_size=20, num_layers=2, bidirectional=True), "total"),
                    ("a single-layer unidirectional GRU, input_size = 8, hidden_size = 16: parameter count",
                     dict(cell="gru", input_size=8, hidden_size=16, num_layers=1, bidirectional=False), "total"),
                    ("vanilla RNN, input 4, hidden 8, three layers, one direction: parameters per layer",
                     dict(cell="rnn", input_size=4, hidden_size=8, num_layers=3, bidirectional=False), "per_layer"),
                    ("stacked GRU with a dozen hidden units, input size 6, 2 layers, not bidirectional: total parameters",
                     dict(cell="gru", input_size=6, hidden_size=12, num_layers=2, bidirectional=False), "total")]:
    G(q, "ml_rnn_parameter_count", out, inp, rnn_params(*inp.values())[out])
X("LSTM with input size 10, hidden size 20, two layers: total parameters", "ml_rnn_parameter_count")
X("LSTM with input size 10, hidden size 20, two layers, bidirectional: parameters of the second layer", "ml_rnn_parameter_count")
for q, inp in [("transformer encoder with d_model = 512, eight heads, d_ff = 2048, six layers: total parameters", (512, 8, 2048, 6)),
               ("transformer parameter count, model width 256, 4 heads, feed-forward width 1024, a dozen layers", (256, 4, 1024, 12))]:
    G(q, "ml_transformer_parameter_count", "total", dict(zip(["d_model", "n_heads", "d_ff", "n_layers"], inp)), transformer(*inp)["total"])
X("transformer with d_model = 512, eight heads, d_ff = 2048, six layers: parameters of the third layer", "ml_transformer_parameter_count")
for q, sizes, bias, out in [("dense network with layer sizes [784, 128, 10] and biases: total parameters", [784, 128, 10], True, "total"),
                            ("MLP sizes = [4, 8, 8, 2], bias = no: parameters per layer", [4, 8, 8, 2], False, "per_layer")]:
    G(q, "ml_dense_parameter_count", out, {"sizes": sizes, "bias": bias}, dense_params(sizes, bias)[out])
X("dense network with layer sizes [784, 128, 10] and biases: parameters of the second layer", "ml_dense_parameter_count")
for q, n, k, s, p, d in [("conv output size for an input of 32, kernel 3, stride 1, padding 1, dilation 1", 32, 3, 1, 1, 1),
                         ("output length: n = 28, kernel = 5, stride = two, padding = zero, dilation = 1", 28, 5, 2, 0, 1),
                         ("dilated conv: input 64, kernel 3, stride 1, no padding, dilation 2; output size", 64, 3, 1, 0, 2),
                         ("a 224-pixel input through a 7x7 kernel with stride 2 and padding 3, dilation 1: output size", 224, 7, 2, 3, 1)]:
    G(q, "ml_conv_output_size", "output_size", {"n": n, "kernel": k, "stride": s, "padding": p, "dilation": d}, conv_out(n, k, s, p, d)["output_size"])
G("effective kernel size of a 3-wide kernel with dilation 4, n = 64, stride 1, padding 0", "ml_conv_output_size", "effective_kernel",
  {"n": 64, "kernel": 3, "stride": 1, "padding": 0, "dilation": 4}, 9)
X("conv output size for an input of 32, kernel 3, stride 1, padding 1: what is the padding needed to keep the size?", "ml_conv_output_size")
for q, ks, ss, ds in [("receptive field of three 3x3 conv layers with stride 1 and no dilation", [3, 3, 3], [1, 1, 1], [1, 1, 1]),
                      ("receptive field: kernels = [7, 3, 3], strides = [2, 2, 1], dilations = [1, 1, 1]", [7, 3, 3], [2, 2, 1], [1, 1, 1]),
                      ("two layers of kernel 3, the second dilated by 2, both stride 1: receptive field", [3, 3], [1, 1], [1, 2])]:
    G(q, "ml_receptive_field", "receptive_field", {"kernels": ks, "strides": ss, "dilations": ds}, receptive(ks, ss, ds)["receptive_field"])
X("receptive field of three 3x3 conv layers with stride 1 and no dilation: the receptive field after the second layer", "ml_receptive_field")
G("balanced class weights for y = [0, 0, 0, 1, 2, 2]", "ml_balanced_class_weights", "weights", {"y": [0, 0, 0, 1, 2, 2]},
  fl(6 / (3 * np.array([3.0, 1.0, 2.0]))))
X("balanced class weights for y = [0, 0, 0, 1, 2, 2]: the weight of the rarest class", "ml_balanced_class_weights")
X("balanced class weights for y = [0, 0, 0, 1, 2, 2]: how many classes are there?", "ml_balanced_class_weights")

# ---- elementwise activations and probabilities ---------------------------------------------------------------
for q, z, out, v in [("sigmoid of two", 2.0, "sigmoid", sig(2.0)),
                     ("logistic function at z = -1.5", -1.5, "sigmoid", sig(-1.5)),
                     ("derivative of the sigmoid at z = 0", 0.0, "derivative", 0.25),
                     ("log-sigmoid of 3", 3.0, "log_sigmoid", math.log(sig(3.0))),
                     ("sigmoid at z = half", 0.5, "sigmoid", sig(0.5))]:
    G(q, "ml_sigmoid", out, {"z": z}, v)
X("sigmoid of z = 2: the value of 1 - sigmoid", "ml_sigmoid")
X("inverse sigmoid (logit) of 0.7", "ml_sigmoid")
SZ = [1.0, 2.0, 3.0]
G("softmax of [1, 2, 3]", "ml_softmax", "probabilities", {"z": SZ}, fl(softmax(SZ)))
G("log-sum-exp of z = [1, 2, 3]", "ml_log_softmax", "log_sum_exp", {"z": SZ}, lse(SZ))
G("log softmax of logits [1, 2, 3]", "ml_log_softmax", "log_probabilities", {"z": SZ}, fl(np.array(SZ) - lse(SZ)))
X("softmax of [1, 2, 3]: the probability of the largest logit", "ml_softmax")
X("softmax of [1, 2, 3]: the second probability", "ml_softmax")
for q, T in [("softmax with temperature 2 of z = [1, 2, 3]", 2.0),
             ("temperature-scaled softmax, T = half, z = [1, 2, 3]", 0.5),
             ("softmax of [1, 2, 3] at a temperature of ten", 10.0)]:
    G(q, "ml_softmax_temperature", "probabilities", {"z": SZ, "T": T}, temp_softmax(SZ, T)["probabilities"])
G("entropy in nats of softmax(z / T) for z = [1, 2, 3], T = 2", "ml_softmax_temperature", "entropy", {"z": SZ, "T": 2.0}, temp_softmax(SZ, 2.0)["entropy"])
X("entropy in bits of softmax(z / T) for z = [1, 2, 3], T = 2", "ml_softmax_temperature")
X("softmax with temperature of z = [1, 2, 3]", "ml_softmax_temperature")
for q, y, out in [("cross-entropy of the logits [2, 1, 0.1] when the true class is index 0", 0, "loss"),
                  ("softmax cross-entropy loss, z = [2, 1, 0.1], target class y = 2 (0-based)", 2, "loss"),
                  ("probability the softmax gives the true class, z = [2, 1, 0.1], y = 1", 1, "probability")]:
    G(q, "ml_cross_entropy_logits", out, {"z": [2, 1, 0.1], "y": y}, ce_logits(np.array([2, 1, 0.1]), y)[out])
X("cross-entropy of the logits [2, 1, 0.1] when the true class is the first", "ml_cross_entropy_logits")
X("cross-entropy of the logits [2, 1, 0.1] when the true class is the third one", "ml_cross_entropy_logits")
for q, eps in [("label-smoothed cross entropy, z = [2, 1, 0.1], y = 0, epsilon = 0.1", 0.1),
               ("cross entropy with label smoothing of a tenth, logits [2, 1, 0.1], true class 0", 0.1),
               ("label smoothing 20%, z = [2, 1, 0.1], y = 0: loss", 0.2)]:
    G(q, "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": eps}, ls_ce([2, 1, 0.1], 0, eps)["loss"])
G("cross-entropy of logits z = [2, 1, 0.1], y = 0, with no label smoothing", "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0.1], "y": 0},
  ce_logits(np.array([2, 1, 0.1]), 0)["loss"])
BY2, BZ = [1, 0, 1], [2.0, -1.0, -0.5]
G("binary cross-entropy with logits, y = [1, 0, 1], z = [2, -1, -0.5]", "ml_bce_with_logits", "loss", {"y": BY2, "z": BZ}, bce_logits(BY2, BZ)["loss"])
G("BCE on raw scores (before the sigmoid), targets [1, 0, 1], logits [2, -1, -0.5]", "ml_bce_with_logits", "loss", {"y": BY2, "z": BZ},
  bce_logits(BY2, BZ)["loss"])
G("focal loss, y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 0.25", "ml_focal_loss", "loss",
  {"y": BY2, "z": BZ, "gamma": 2, "alpha": 0.25}, focal(BY2, BZ, 2, 0.25)["loss"])
G("focal loss with focusing parameter two and alpha a quarter: y = [1, 0, 1], z = [2, -1, -0.5]", "ml_focal_loss", "loss",
  {"y": BY2, "z": BZ, "gamma": 2, "alpha": 0.25}, focal(BY2, BZ, 2, 0.25)["loss"])
X("focal loss, y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2", "ml_focal_loss")
BRY, BRP = [1, 0, 1, 1], [0.9, 0.3, 0.6, 0.2]
G("Brier score of outcomes [1, 0, 1, 1] with forecast probabilities [0.9, 0.3, 0.6, 0.2]", "ml_brier_score", "brier",
  {"y_true": BRY, "p": BRP}, M.brier_score_loss(BRY, BRP))
X("Brier score of [1, 0, 1, 1] and [0.9, 0.3, 0.6, 0.2] for the negative class", "ml_brier_score")

# ---- distances, kernels and losses with two same-shaped vectors ------------------------------------------------
DX, DZ = [1.0, 2.0, 3.0], [4.0, 0.0, 3.0]
dv = dist(DX, DZ)
for q, out in [("Euclidean distance between [1, 2, 3] and [4, 0, 3]", "euclidean"),
               ("L1 distance of x = [1, 2, 3] and z = [4, 0, 3]", "manhattan"),
               ("the L-infinity distance from [1, 2, 3] to [4, 0, 3]", "chebyshev"),
               ("cosine similarity between the vectors [1, 2, 3] and [4, 0, 3]", "cosine_similarity"),
               ("1 minus the cosine similarity of [1, 2, 3] and [4, 0, 3]", "cosine_distance")]:
    G(q, "ml_distance_metrics", out, {"x": DX, "z": DZ}, dv[out])
X("squared Euclidean distance between [1, 2, 3] and [4, 0, 3]", "ml_distance_metrics")
X("angle in degrees between [1, 2, 3] and [4, 0, 3]", "ml_distance_metrics")
X("Minkowski distance with p = 3 between [1, 2, 3] and [4, 0, 3]", "ml_distance_metrics")
G("polynomial kernel of degree three, gamma = 1, coef0 = 1, x = [1, 2], z = [0.5, -1]", "ml_polynomial_kernel", "kernel",
  {"x": [1, 2], "z": [0.5, -1], "gamma": 1, "coef0": 1, "degree": 3}, poly([1, 2], [0.5, -1], 1, 1, 3))
G("quadratic kernel (degree 2), gamma 0.5, coef0 = 2, x = [1, 2], z = [3, 1]", "ml_polynomial_kernel", "kernel",
  {"x": [1, 2], "z": [3, 1], "gamma": 0.5, "coef0": 2, "degree": 2}, poly([1, 2], [3, 1], 0.5, 2, 2))
X("polynomial kernel of x = [1, 2] and z = [3, 1], gamma 0.5, coef0 = 2", "ml_polynomial_kernel")
G("RBF kernel matrix of X = [[0, 0], [1, 0], [0, 2]] with gamma = 0.5", "ml_rbf_kernel_matrix", "K", {"X": [[0, 0], [1, 0], [0, 2]], "gamma": 0.5},
  rbf(np.array([[0, 0], [1, 0], [0, 2]], float), 0.5)["K"])
X("RBF kernel matrix of X = [[0, 0], [1, 0], [0, 2]] with sigma = 1", "ml_rbf_kernel_matrix")
X("RBF kernel between the first and third rows of X = [[0, 0], [1, 0], [0, 2]] with gamma = 0.5", "ml_rbf_kernel_matrix")
TA, TP_, TN_ = [0.0, 0.0], [1.0, 0.0], [0.0, 2.0]
for q, m, out in [("triplet loss, anchor = [0, 0], positive = [1, 0], negative = [0, 2], margin = 0.5", 0.5, "loss"),
                  ("triplet margin loss with margin one and a half, anchor [0, 0], positive [1, 0], negative [0, 2]", 1.5, "loss"),
                  ("distance from the anchor to the negative, anchor = [0, 0], positive = [1, 0], negative = [0, 2], margin = 1", 1.0, "d_an")]:
    G(q, "ml_triplet_loss", out, {"anchor": TA, "positive": TP_, "negative": TN_, "margin": m}, triplet(TA, TP_, TN_, m)[out])
X("triplet loss of the points [0, 0], [1, 0] and [0, 2], margin = 0.5", "ml_triplet_loss")
HUT, HUP = [1.0, 2.0, 3.0, 4.0], [1.5, 2.0, 5.0, 0.0]
hu = huber(HUT, HUP, 1.0)
for q, out in [("Huber loss, delta = 1, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 5, 0]", "huber"),
               ("smooth L1 loss with beta = 1, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 5, 0]", "smooth_l1"),
               ("pseudo-Huber loss, delta one, targets [1, 2, 3, 4], predictions [1.5, 2, 5, 0]", "pseudo_huber")]:
    G(q, "ml_huber_loss", out, {"y_true": HUT, "y_pred": HUP, "delta": 1.0}, hu[out])
X("Huber loss of [1, 2, 3, 4] and [1.5, 2, 5, 0]", "ml_huber_loss")
for q, a in [("pinball loss at the 90th percentile, y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", 0.9),
             ("quantile loss for the median (alpha = 0.5), y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", 0.5),
             ("quantile loss, tau = 0.1, actual [10, 20, 30, 40], predicted [12, 15, 30, 44]", 0.1)]:
    G(q, "ml_quantile_loss", "pinball", {"y_true": [10, 20, 30, 40], "y_pred": [12, 15, 30, 44], "alpha": a}, pinball([10, 20, 30, 40], np.array([12, 15, 30, 44], float), a))
X("quantile loss of [10, 20, 30, 40] and [12, 15, 30, 44]", "ml_quantile_loss")
for q, pw in [("Poisson deviance (Tweedie power 1), y_true = [1, 2, 3], y_pred = [1.5, 2, 2.5]", 1),
              ("Tweedie deviance with power = 0 (squared error), y_true = [1, 2, 3], y_pred = [1.5, 2, 2.5]", 0),
              ("gamma deviance, i.e. Tweedie power two, y_true = [1, 2, 3], y_pred = [1.5, 2, 2.5]", 2)]:
    G(q, "ml_tweedie_deviance", "deviance", {"y_true": [1, 2, 3], "y_pred": [1.5, 2, 2.5], "power": pw},
      M.mean_tweedie_deviance([1, 2, 3], [1.5, 2, 2.5], power=pw))
X("Tweedie deviance of y_true = [1, 2, 3], y_pred = [1.5, 2, 2.5]", "ml_tweedie_deviance")
G("adjusted R2 with 2 predictors, y_true = [3, 5, 2.5, 7, 4.5, 6], y_pred = [2.5, 5, 4, 8, 4, 6.5]", "ml_adjusted_r2", "adjusted_r2",
  {"y_true": [3, 5, 2.5, 7, 4.5, 6], "y_pred": [2.5, 5, 4, 8, 4, 6.5], "p": 2}, adj_r2([3, 5, 2.5, 7, 4.5, 6], [2.5, 5, 4, 8, 4, 6.5], 2)["adjusted_r2"])
G("adjusted r-squared, one feature, actual [3, 5, 2.5, 7, 4.5, 6], predicted [2.5, 5, 4, 8, 4, 6.5]", "ml_adjusted_r2", "adjusted_r2",
  {"y_true": [3, 5, 2.5, 7, 4.5, 6], "y_pred": [2.5, 5, 4, 8, 4, 6.5], "p": 1}, adj_r2([3, 5, 2.5, 7, 4.5, 6], [2.5, 5, 4, 8, 4, 6.5], 1)["adjusted_r2"])
X("adjusted R2 of y_true = [3, 5, 2.5, 7, 4.5, 6], y_pred = [2.5, 5, 4, 8, 4, 6.5]", "ml_adjusted_r2")
G("F2 score from TP = 40, FP = 10, FN = 5", "ml_fbeta_score", "fbeta", {"TP": 40, "FP": 10, "FN": 5, "beta": 2}, fbeta(40, 10, 5, 2)["fbeta"])
G("F-beta with beta = one half, TP = 40, FP = 10, FN = 5", "ml_fbeta_score", "fbeta", {"TP": 40, "FP": 10, "FN": 5, "beta": 0.5}, fbeta(40, 10, 5, 0.5)["fbeta"])
X("F-beta score from TP = 40, FP = 10, FN = 5", "ml_fbeta_score")
TMY, TMS = [0, 1, 1, 0, 1], [0.2, 0.7, 0.45, 0.55, 0.9]
for q, th, out in [("precision at threshold 0.5, y_true = [0, 1, 1, 0, 1], scores = [0.2, 0.7, 0.45, 0.55, 0.9]", 0.5, "precision"),
                   ("recall when predicting positive for scores of 0.4 or more, y_true = [0, 1, 1, 0, 1], scores = [0.2, 0.7, 0.45, 0.55, 0.9]", 0.4, "recall"),
                   ("false positives at a cut-off of 60%, y_true = [0, 1, 1, 0, 1], scores = [0.2, 0.7, 0.45, 0.55, 0.9]", 0.6, "FP")]:
    yp = (np.array(TMS) >= th).astype(int)
    tp = int(((yp == 1) & (np.array(TMY) == 1)).sum()); fp = int(((yp == 1) & (np.array(TMY) == 0)).sum())
    fn = int(((yp == 0) & (np.array(TMY) == 1)).sum())
    G(q, "ml_threshold_metrics", out, {"y_true": TMY, "scores": TMS, "threshold": th},
      {"precision": tp / (tp + fp), "recall": tp / (tp + fn), "FP": fp}[out])
X("precision of y_true = [0, 1, 1, 0, 1], scores = [0.2, 0.7, 0.45, 0.55, 0.9]: the best threshold", "ml_threshold_metrics")
HLT, HLP = [[1, 0, 1], [0, 1, 0], [1, 1, 0]], [[1, 0, 0], [0, 1, 1], [1, 1, 0]]
G("Hamming loss of Y_true = [[1, 0, 1], [0, 1, 0], [1, 1, 0]] and Y_pred = [[1, 0, 0], [0, 1, 1], [1, 1, 0]]", "ml_hamming_loss", "hamming_loss",
  {"Y_true": HLT, "Y_pred": HLP}, 2 / 9)
G("exact-match (subset) accuracy, true label sets [[1, 0, 1], [0, 1, 0], [1, 1, 0]], predicted [[1, 0, 0], [0, 1, 1], [1, 1, 0]]", "ml_hamming_loss",
  "subset_accuracy", {"Y_true": HLT, "Y_pred": HLP}, 1 / 3)
X("Hamming loss of the first sample, Y_true = [[1, 0, 1], [0, 1, 0], [1, 1, 0]], Y_pred = [[1, 0, 0], [0, 1, 1], [1, 1, 0]]", "ml_hamming_loss")
EY, EP = [1, 0, 1, 1, 0, 1], [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]
G("expected calibration error with five bins, y_true = [1, 0, 1, 1, 0, 1], p = [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]", "ml_expected_calibration_error", "ece",
  {"y_true": EY, "p": EP, "n_bins": 5}, ece(EY, EP, 5)["ece"])
G("maximum calibration error, 2 bins, y_true = [1, 0, 1, 1, 0, 1], p = [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]", "ml_expected_calibration_error", "mce",
  {"y_true": EY, "p": EP, "n_bins": 2}, ece(EY, EP, 2)["mce"])
X("ECE of y_true = [1, 0, 1, 1, 0, 1], p = [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]", "ml_expected_calibration_error")

# ---- plain short questions, typed as people type them ------------------------------------------------------------
P3 = [3.0, -0.5, 2.0, 7.0], [2.5, 0.0, 2.0, 8.0]
pv = reg(*P3)
for q, out in [("mae y_true=[3,-0.5,2,7] y_pred=[2.5,0,2,8]", "mae"),
               ("mse ytrue [3, -0.5, 2, 7] ypred [2.5, 0, 2, 8]", "mse"),
               ("rmse y_true = [3,-0.5,2,7], y_pred = [2.5,0,2,8]", "rmse"),
               ("r2 y_true=[3,-0.5,2,7], y_pred=[2.5,0,2,8]", "r2"),
               ("max error y_true [3,-0.5,2,7] y_pred [2.5,0,2,8]", "max_error"),
               ("median ae, y_true=[3,-0.5,2,7], y_pred=[2.5,0,2,8]", "median_ae")]:
    G(q, RM, out, {"y_true": P3[0], "y_pred": P3[1]}, pv[out])
G("mape y_true=[100,200,50,400] y_pred=[110,180,60,380]", "ml_mape", "mape", {"y_true": AT, "y_pred": AP}, mape(AT, AP)["mape"])
G("msle y_true=[1,2,3,4] y_pred=[1.5,2,2,5]", "ml_mean_squared_log_error", "msle", {"y_true": SQ[0], "y_pred": SQ[1]}, sv["msle"])
for q, out in [("precision tp=40 fp=10 fn=5 tn=45", "precision"), ("recall tp=40 fp=10 fn=5 tn=45", "recall"),
               ("f1 tp=40 fp=10 fn=5 tn=45", "f1"), ("specificity tp 40 fp 10 fn 5 tn 45", "specificity"),
               ("accuracy TP=40 FP=10 FN=5 TN=45", "accuracy"), ("fpr tp=40 fp=10 fn=5 tn=45", "fpr"),
               ("npv tp=40, fp=10, fn=5, tn=45", "npv"), ("balanced acc from counts tp=40 fp=10 fn=5 tn=45", "balanced_accuracy")]:
    G(q, BM, out, CTS, C0[out])
G("mcc tp=40 fp=10 fn=5 tn=45", "ml_matthews_correlation", "mcc", CTS, mcc(**CTS))
G("f-beta tp=40 fp=10 fn=5 beta=2", "ml_fbeta_score", "fbeta", {"TP": 40, "FP": 10, "FN": 5, "beta": 2}, fbeta(40, 10, 5, 2)["fbeta"])
G("entropy p=[0.5,0.5] bits", EN, "entropy", {"p": [0.5, 0.5], "unit": "bits"}, 1.0)
G("entropy of [0.9, 0.1] in nats", EN, "entropy", {"p": [0.9, 0.1], "unit": "nats"}, ent([0.9, 0.1], "nats")["entropy"])
G("kl p=[0.1,0.4,0.5] q=[0.3,0.3,0.4] nats", KLC, "kl_pq", {"p": KP, "q": KQ, "unit": "nats"}, kl(KP, KQ, "nats")["kl_pq"])
G("js divergence p=[0.1,0.4,0.5] q=[0.3,0.3,0.4] unit=bits", KLC, "js_divergence", {"p": KP, "q": KQ, "unit": "bits"}, kl(KP, KQ, "bits")["js_divergence"])
G("sigmoid(0.5)", "ml_sigmoid", "sigmoid", {"z": 0.5}, sig(0.5))
G("sigmoid of -2", "ml_sigmoid", "sigmoid", {"z": -2.0}, sig(-2.0))
G("softmax [2, 1, 0]", "ml_softmax", "probabilities", {"z": [2, 1, 0]}, fl(softmax([2, 1, 0])))
G("logsumexp [1,2,3]", "ml_softmax", "log_sum_exp", {"z": SZ}, lse(SZ))
G("log_softmax z=[1,2,3]", "ml_log_softmax", "log_probabilities", {"z": SZ}, fl(np.array(SZ) - lse(SZ)))
G("softmax temp T=2 z=[1,2,3]", "ml_softmax_temperature", "probabilities", {"z": SZ, "T": 2.0}, temp_softmax(SZ, 2.0)["probabilities"])
G("euclidean distance [1,2,3] [4,0,3]", "ml_distance_metrics", "euclidean", {"x": DX, "z": DZ}, dv["euclidean"])
G("manhattan dist x=[1,2,3] z=[4,0,3]", "ml_distance_metrics", "manhattan", {"x": DX, "z": DZ}, dv["manhattan"])
G("cos sim [1,2,3] [4,0,3]", "ml_distance_metrics", "cosine_similarity", {"x": DX, "z": DZ}, dv["cosine_similarity"])
G("kfold sizes n=23 k=5", KS, "test_sizes", {"n": 23, "k": 5}, kfold_sizes(23, 5)["test_sizes"])
G("train test split n=1000 test_size=0.2", "ml_train_test_split_sizes", "n_test", {"n": 1000, "test_size": 0.2}, 200)
G("n_train for n=1000, test 25%", "ml_train_test_split_sizes", "n_train", {"n": 1000, "test_size": 0.25}, 750)
G("conv output size n=32 k=3 s=1 p=1 d=1", "ml_conv_output_size", "output_size", {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 1}, 32)
G("conv out n=28 kernel=5 stride=1 padding=0 dilation=1", "ml_conv_output_size", "output_size", {"n": 28, "kernel": 5, "stride": 1, "padding": 0, "dilation": 1}, 24)
G("conv params in=3 out=16 k=3x3 groups=1 bias=yes", "ml_conv_parameter_count", "total",
  dict(in_channels=3, out_channels=16, kernel_h=3, kernel_w=3, groups=1, bias=True), 448)
G("lstm params input=10 hidden=20 layers=1 bidirectional=no", "ml_rnn_parameter_count", "total",
  dict(cell="lstm", input_size=10, hidden_size=20, num_layers=1, bidirectional=False), rnn_params("lstm", 10, 20, 1, False)["total"])
G("gru param count input_size=8 hidden_size=16 num_layers=2 bidirectional=yes", "ml_rnn_parameter_count", "total",
  dict(cell="gru", input_size=8, hidden_size=16, num_layers=2, bidirectional=True), rnn_params("gru", 8, 16, 2, True)["total"])
G("dense params sizes=[10,5,2] bias=yes", "ml_dense_parameter_count", "total", {"sizes": [10, 5, 2], "bias": True}, 67)
G("transformer params d_model=128 heads=4 d_ff=512 layers=2", "ml_transformer_parameter_count", "total",
  dict(d_model=128, n_heads=4, d_ff=512, n_layers=2), transformer(128, 4, 512, 2)["total"])
G("receptive field kernels=[3,3] strides=[1,1] dilations=[1,1]", "ml_receptive_field", "receptive_field",
  {"kernels": [3, 3], "strides": [1, 1], "dilations": [1, 1]}, 5)
G("step lr lr0=0.1 step_size=10 gamma=0.1 epoch=25", SL, "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.1, "epoch": 25}, step_lr(0.1, 10, 0.1, 25)["lr"])
G("cosine lr lr_max=0.1 eta_min=0 T_max=50 epoch=10", CL, "lr", {"lr_max": 0.1, "eta_min": 0, "T_max": 50, "epoch": 10}, cos_lr(0.1, 0, 50, 10))
G("warmup cosine lr_max=0.001 start_factor=0.1 warmup=5 total=50 eta_min=0 step=2", WC, "lr",
  {"lr_max": 0.001, "start_factor": 0.1, "warmup": 5, "total": 50, "eta_min": 0, "step": 2}, warmup_cos(0.001, 0.1, 5, 50, 0, 2))
G("adam w=[0.5,-1] grad=[0.2,-0.4] m=[0,0] v=[0,0] t=1 lr=0.01 beta1=0.9 beta2=0.999 eps=1e-8", AD, "w_new", AI,
  adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["w_new"])
G("adamw w=[0.5,-1] grad=[0.2,-0.4] m=[0,0] v=[0,0] t=1 lr=0.01 beta1=0.9 beta2=0.999 eps=1e-8 weight_decay=0.1", "ml_adamw_step", "w_new", AWI,
  adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8, 0.1)["w_new"])
G("sgd momentum w=[1,-2] grad=[0.5,-1] buf=[0.1,0.2] lr=0.1 momentum=0.9 nesterov=no weight_decay=0", SM, "w_new",
  {"w": SW, "grad": SG, "buf": SB, "lr": 0.1, "momentum": 0.9, "nesterov": False, "weight_decay": 0.0}, sgdm(SW, SG, SB, 0.1, 0.9, False, 0.0)["w_new"])
G("knn classify X=[[1,1],[2,1],[4,3],[5,4],[1,2],[6,5]] y=[0,0,1,1,0,1] x=[3,2.2] k=3 metric=euclidean", KC, "prediction",
  {"X": KX, "y": KY, "x": [3, 2.2], "k": 3, "metric": "euclidean"}, knn(KX, KY, [3, 2.2], 3, "euclidean")["prediction"])
G("knn regress X=[[1],[2],[3],[10]] y=[1.5,2.5,3,9] x=[2.4] k=2 metric=euclidean weights=uniform", KR, "prediction",
  {"X": RX, "y": RY, "x": [2.4], "k": 2, "metric": "euclidean", "weights": "uniform"}, knn(RX, RY, [2.4], 2, "euclidean", "uniform", True)["prediction"])
G("ridge X=[[1,0],[0,1],[1,1],[2,1],[0,2]] y=[1,2,3,4,4.5] alpha=0.5", "ml_ridge_regression", "w", {"X": LX, "y": LYv, "alpha": 0.5}, fl(rid.coef_), 1e-6)
G("lasso X=[[1,0],[0,1],[1,1],[2,1],[0,2]] y=[1,2,3,4,4.5] alpha=0.1", "ml_lasso_regression", "w", {"X": LX, "y": LYv, "alpha": 0.1}, fl(las.coef_), 1e-6)
G("roc auc y_true=[0,0,1,1,0,1] scores=[0.1,0.4,0.35,0.8,0.2,0.7]", "ml_roc_auc", "auc", {"y_true": AY, "scores": AS}, M.roc_auc_score(AY, AS))
G("avg precision y_true=[0,0,1,1,0,1] scores=[0.1,0.4,0.35,0.8,0.2,0.7]", "ml_average_precision", "average_precision",
  {"y_true": AY, "scores": AS}, M.average_precision_score(AY, AS))
G("brier y_true=[1,0,1,1] p=[0.9,0.3,0.6,0.2]", "ml_brier_score", "brier", {"y_true": BRY, "p": BRP}, M.brier_score_loss(BRY, BRP))
G("log loss y_true=[1,0,1,1,0] p=[0.9,0.2,0.6,0.8,0.3]", "ml_log_loss_binary", "log_loss", {"y_true": LY, "p": LP}, logloss(LY, LP)["log_loss"])
G("hinge loss y_true=[1,-1,1,-1,1] scores=[0.8,-0.5,-0.3,0.4,1.5]", "ml_hinge_loss", "hinge", {"y_true": HY, "scores": HS}, hv["hinge"])
G("sq hinge y_true=[1,-1,1,-1,1] scores=[0.8,-0.5,-0.3,0.4,1.5]", "ml_hinge_loss", "squared_hinge", {"y_true": HY, "scores": HS}, hv["squared_hinge"])
G("huber y_true=[1,2,3,4] y_pred=[1.5,2,5,0] delta=1", "ml_huber_loss", "huber", {"y_true": HUT, "y_pred": HUP, "delta": 1.0}, hu["huber"])
G("pinball loss alpha=0.9 y_true=[10,20,30,40] y_pred=[12,15,30,44]", "ml_quantile_loss", "pinball",
  {"y_true": [10, 20, 30, 40], "y_pred": [12, 15, 30, 44], "alpha": 0.9}, pinball([10, 20, 30, 40], np.array([12, 15, 30, 44], float), 0.9))
G("bce with logits y=[1,0,1] z=[2,-1,-0.5]", "ml_bce_with_logits", "loss", {"y": BY2, "z": BZ}, bce_logits(BY2, BZ)["loss"])
G("focal loss y=[1,0,1] z=[2,-1,-0.5] gamma=2 alpha=0.25", "ml_focal_loss", "loss", {"y": BY2, "z": BZ, "gamma": 2, "alpha": 0.25}, focal(BY2, BZ, 2, 0.25)["loss"])
G("ce logits z=[2,1,0.1] y=0", "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0.1], "y": 0}, ce_logits(np.array([2, 1, 0.1]), 0)["loss"])
G("label smoothing ce z=[2,1,0.1] y=0 eps=0.1", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
G("triplet loss anchor=[0,0] positive=[1,0] negative=[0,2] margin=0.5", "ml_triplet_loss", "loss",
  {"anchor": TA, "positive": TP_, "negative": TN_, "margin": 0.5}, triplet(TA, TP_, TN_, 0.5)["loss"])
G("poly kernel x=[1,2] z=[0.5,-1] gamma=1 coef0=1 degree=3", "ml_polynomial_kernel", "kernel",
  {"x": [1, 2], "z": [0.5, -1], "gamma": 1, "coef0": 1, "degree": 3}, poly([1, 2], [0.5, -1], 1, 1, 3))
G("rbf kernel matrix X=[[0,0],[1,0],[0,2]] gamma=0.5", "ml_rbf_kernel_matrix", "K", {"X": [[0, 0], [1, 0], [0, 2]], "gamma": 0.5},
  rbf(np.array([[0, 0], [1, 0], [0, 2]], float), 0.5)["K"])
G("top k acc y_true=[0,1,2,2] S=[[0.5,0.2,0.25,0.05],[0.1,0.3,0.4,0.2],[0.35,0.3,0.1,0.25],[0.1,0.2,0.3,0.4]] k=2", TK, "top_k_accuracy",
  {"y_true": TY, "S": TSM, "k": 2}, top_k(TY, TSM, 2)["top_k_accuracy"])
G("mrr R=[[0,1,0],[1,0,0],[0,0,1],[0,0,0]]", "ml_mean_reciprocal_rank", "mrr", {"R": RR}, mrr(RR)["mrr"])
G("map R=[[1,0,1,0],[0,1,1,1]]", "ml_mean_average_precision", "map", {"R": MR}, ap_rows(MR)["map"])
G("ndcg rel=[3,2,0,3,1,2] k=3 gain=linear", "ml_ndcg_at_k", "ndcg", {"rel": NR, "k": 3, "gain": "linear"}, ndcg(NR, 3, "linear")["ndcg"])
G("p@3 rel=[1,0,1,1,0,0,1,0] n_relevant=4", "ml_precision_recall_at_k", "precision_at_k", {"rel": PR, "n_relevant": 4, "k": 3}, prk(PR, 4, 3)["precision_at_k"])
G("ari labels_true=[0,0,1,1,2,2] labels_pred=[0,0,1,2,2,2]", "ml_rand_index", "adjusted_rand_index", {"labels_true": RT, "labels_pred": RP},
  M.adjusted_rand_score(RT, RP))
G("nmi labels_true=[0,0,1,1,2,2] labels_pred=[0,0,1,2,2,2] method=arithmetic", "ml_normalized_mutual_information", "nmi",
  {"labels_true": RT, "labels_pred": RP, "method": "arithmetic"}, M.normalized_mutual_info_score(RT, RP))
G("ami labels_true=[0,0,1,1,2,2] labels_pred=[0,0,1,2,2,2] method=arithmetic", "ml_adjusted_mutual_information", "ami",
  {"labels_true": RT, "labels_pred": RP, "method": "arithmetic"}, M.adjusted_mutual_info_score(RT, RP), 1e-6)
G("v measure labels_true=[0,0,1,1,2,2] labels_pred=[0,0,1,2,2,2] beta=1", "ml_homogeneity_completeness_v_measure", "v_measure",
  {"labels_true": RT, "labels_pred": RP, "beta": 1}, M.v_measure_score(RT, RP))
G("silhouette X=[[0,0],[0,1],[4,4],[4,5],[9,0]] labels=[0,0,1,1,1]", "ml_silhouette_score", "silhouette", {"X": EX, "labels": EL}, M.silhouette_score(EX, EL))
G("davies bouldin X=[[0,0],[0,1],[4,4],[4,5],[9,0]] labels=[0,0,1,1,1]", "ml_davies_bouldin_index", "davies_bouldin", {"X": EX, "labels": EL},
  M.davies_bouldin_score(EX, EL))
G("cohen kappa y1=[0,1,2,2,1,0] y2=[0,2,2,2,1,1] weights=none", "ml_cohen_kappa", "kappa", {"y1": CK1, "y2": CK2, "weights": "none"}, M.cohen_kappa_score(CK1, CK2))
G("balanced accuracy y_true=[1,0,1,1,0,1,0,0] y_pred=[1,0,0,1,1,1,0,1]", "ml_balanced_accuracy", "balanced_accuracy", {"y_true": BY, "y_pred": BP},
  M.balanced_accuracy_score(BY, BP))
G("confusion matrix y_true=[0,1,2,2,1,0,2,1,0] y_pred=[0,2,2,2,1,0,1,1,1]", MC, "matrix", {"y_true": CY, "y_pred": CP}, fl(cm))
G("averaged f1 y_true=[0,1,2,2,1,0,2,1,0] y_pred=[0,2,2,2,1,0,1,1,1] average=macro", AVG, "f1", {"y_true": CY, "y_pred": CP, "average": "macro"},
  M.f1_score(CY, CP, average="macro"))
G("weighted precision y_true=[0,1,2,2,1,0,2,1,0] y_pred=[0,2,2,2,1,0,1,1,1]", AVG, "precision", {"y_true": CY, "y_pred": CP, "average": "weighted"},
  M.precision_score(CY, CP, average="weighted"))
G("hamming loss Y_true=[[1,0,1],[0,1,0],[1,1,0]] Y_pred=[[1,0,0],[0,1,1],[1,1,0]]", "ml_hamming_loss", "hamming_loss", {"Y_true": HLT, "Y_pred": HLP}, 2 / 9)
G("ece y_true=[1,0,1,1,0,1] p=[0.9,0.2,0.65,0.4,0.7,0.85] n_bins=5", "ml_expected_calibration_error", "ece", {"y_true": EY, "p": EP, "n_bins": 5}, ece(EY, EP, 5)["ece"])
G("gini impurity counts=[6,3,1]", "ml_impurity_from_counts", "gini", {"counts": IC}, 1 - sum((c / 10) ** 2 for c in IC))
G("info gain y=[1,1,0,0,1,0] x=[0,0,1,1,0,0]", IG, "information_gain", {"y": IY, "x": IX}, info_gain(IY, IX)["information_gain"])
G("gini split y=[1,1,0,0,1,0] g=[0,0,1,1,0,0]", "ml_gini_split", "gini_decrease", {"y": IY, "g": IX},
  gini_imp(IY) - sum(np.mean(np.array(IX) == v) * gini_imp(np.array(IY)[np.array(IX) == v]) for v in (0, 1)))
G("class weights balanced y=[0,0,0,1,2,2]", "ml_balanced_class_weights", "weights", {"y": [0, 0, 0, 1, 2, 2]}, fl(6 / (3 * np.array([3.0, 1.0, 2.0]))))
G("one hot codes categories = red, green, red, blue", "ml_one_hot_encoding", "codes", {"categories": "red, green, red, blue"},
  one_hot(["red", "green", "red", "blue"])["codes"])
G("minmax scale X=[[1,2],[3,6],[5,7],[7,9]]", "ml_minmax_scaler", "scaled", {"X": SX}, fl((SXa - SXa.min(0)) / (SXa.max(0) - SXa.min(0))))
G("standardize X=[[1,2],[3,6],[5,7],[7,9]]", "ml_standard_scaler", "scaled", {"X": SX}, fl((SXa - SXa.mean(0)) / SXa.std(0)))
G("robust scaler X=[[1,2],[3,6],[5,7],[7,9]] medians", "ml_robust_scaler", "medians", {"X": SX}, fl(np.median(SXa, 0)))
G("pca X=[[1,2],[3,6],[5,7],[7,9]] explained variance ratio", "ml_pca", "explained_variance_ratio", {"X": SX}, pca(SX)["explained_variance_ratio"])
G("max pool X=[[1,3,2,4],[5,6,1,2],[7,8,9,1],[2,3,4,5]] size=2 stride=2", "ml_pooling", "max_pool",
  {"X": [[1, 3, 2, 4], [5, 6, 1, 2], [7, 8, 9, 1], [2, 3, 4, 5]], "size": 2, "stride": 2}, [[6, 4], [8, 9]])
G("avg pool 2x2 stride 2 X=[[1,3,2,4],[5,6,1,2],[7,8,9,1],[2,3,4,5]]", "ml_pooling", "avg_pool",
  {"X": [[1, 3, 2, 4], [5, 6, 1, 2], [7, 8, 9, 1], [2, 3, 4, 5]], "size": 2, "stride": 2}, [[3.75, 2.25], [5.0, 4.75]])
G("kmeans step X=[[0,0],[1,0],[5,5],[6,5]] C=[[0,0],[5,5]] new centroids", "ml_kmeans_step", "new_centroids",
  {"X": [[0, 0], [1, 0], [5, 5], [6, 5]], "C": [[0, 0], [5, 5]]}, [[0.5, 0.0], [5.5, 5.0]])
G("kmeans X=[[0,0],[1,0],[5,5],[6,5]] C=[[0,0],[1,0]] inertia", "ml_kmeans", "inertia",
  {"X": [[0, 0], [1, 0], [5, 5], [6, 5]], "C": [[0, 0], [1, 0]]}, kmeans([[0, 0], [1, 0], [5, 5], [6, 5]], [[0, 0], [1, 0]])["inertia"])
G("single linkage heights X=[[0,0],[1,0],[5,5],[6.5,5],[10,0]]", HC, "heights", {"X": HX, "method": "single"}, hier(HX, "single")["heights"])
G("svm decision w=[1,-1] b=0.5 X=[[1,2],[3,1]]", "ml_linear_svm_decision", "decision", {"w": [1, -1], "b": 0.5, "X": [[1, 2], [3, 1]]}, [-0.5, 2.5])
G("logreg predict w=[1,-1] b=0.5 X=[[1,2],[3,1]] probabilities", "ml_logistic_regression_predict", "probabilities",
  {"w": [1, -1], "b": 0.5, "X": [[1, 2], [3, 1]]}, [sig(-0.5), sig(2.5)])
G("stump classification X=[[2,7],[3,1],[10,8],[11,2],[4,9],[12,0]] y=[0,0,1,1,0,1] criterion=gini threshold", "ml_decision_stump_classification",
  "threshold", {"X": [[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], "y": [0, 0, 1, 1, 0, 1], "criterion": "gini"},
  stump_class([[2, 7], [3, 1], [10, 8], [11, 2], [4, 9], [12, 0]], [0, 0, 1, 1, 0, 1], "gini")["threshold"])
G("bias variance P=[[1,2],[3,2],[2,2]] f=[2,2] variance", "ml_bias_variance_decomposition", "variance", {"P": [[1, 2], [3, 2], [2, 2]], "f": [2, 2]},
  bias_var([[1, 2], [3, 2], [2, 2]], [2, 2])["variance"])
G("attention Q=[[1,0],[0,1]] K=[[1,0],[0,1]] V=[[1,2],[3,4]] causal=no output", "ml_scaled_dot_product_attention", "output",
  {"Q": [[1, 0], [0, 1]], "K": [[1, 0], [0, 1]], "V": [[1, 2], [3, 4]], "causal": False}, attention([[1, 0], [0, 1]], [[1, 0], [0, 1]], [[1, 2], [3, 4]], False)["output"])

# ---- models, gradients and passes: steps and epochs counted in words --------------------------------------------
GDX, GDY = [[1], [2], [3], [4]], [2, 4, 6, 8]
gd = gd_step(GDX, GDY, [1], 1, 0.05)
GDI = {"X": GDX, "y": GDY, "w": [1], "b": 1, "lr": 0.05}
G("one gradient descent step for linear regression, X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1, lr = 0.05: the loss after the step",
  "ml_gradient_descent_step_linear", "loss_after", GDI, gd["loss_after"])
G("linear regression, X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1, learning rate five hundredths: MSE before the update",
  "ml_gradient_descent_step_linear", "loss_before", GDI, gd["loss_before"])
G("gd step X=[[1],[2],[3],[4]] y=[2,4,6,8] w=[1] b=1 lr=0.05 new w", "ml_gradient_descent_step_linear", "w_new", GDI, gd["w_new"])
X("gradient descent for linear regression, X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1, lr = 0.05: w after 3 steps",
  "ml_gradient_descent_step_linear")
X("gradient descent for linear regression, X = [[1], [2], [3], [4]], y = [2, 4, 6, 8], w = [1], b = 1, lr = 0.05: the step that reaches a loss below 1",
  "ml_gradient_descent_step_linear")
MGX, MGY, MGW = [[1, 2], [3, 4], [5, 6]], [1, 2, 3], [0.1, 0.2]
mg = mse_grad(MGX, MGY, MGW, 0.5)
G("gradient of the mean squared error with respect to w, X = [[1, 2], [3, 4], [5, 6]], y = [1, 2, 3], w = [0.1, 0.2], b = 0.5", "ml_mse_gradient",
  "grad_w", {"X": MGX, "y": MGY, "w": MGW, "b": 0.5}, mg["grad_w"])
G("mse gradient wrt the bias, X=[[1,2],[3,4],[5,6]], y=[1,2,3], w=[0.1,0.2], b=0.5", "ml_mse_gradient", "grad_b",
  {"X": MGX, "y": MGY, "w": MGW, "b": 0.5}, mg["grad_b"])
X("MSE gradient, X = [[1, 2], [3, 4], [5, 6]], y = [1, 2, 3], w = [0.1, 0.2], b = 0.5: the gradient with respect to the second weight", "ml_mse_gradient")
LGX, LGY, LGW = [[1, 2], [2, 1], [3, 3], [0, 1]], [0, 1, 1, 0], [0.5, -0.25]
for q, lam, out in [("logistic loss gradient with L2 strength 0.2, X = [[1, 2], [2, 1], [3, 3], [0, 1]], y = [0, 1, 1, 0], w = [0.5, -0.25], b = 0.1: grad_w", 0.2, "grad_w"),
                    ("gradient of the unregularised logistic loss (lam = 0), X = [[1, 2], [2, 1], [3, 3], [0, 1]], y = [0, 1, 1, 0], w = [0.5, -0.25], b = 0.1", 0.0, "grad_w"),
                    ("logistic loss, no penalty: X = [[1, 2], [2, 1], [3, 3], [0, 1]], y = [0, 1, 1, 0], w = [0.5, -0.25], b = 0.1, lam = 0; the loss", 0.0, "loss")]:
    G(q, "ml_logistic_loss_gradient", out, {"X": LGX, "y": LGY, "w": LGW, "b": 0.1, "lam": lam}, logit_grad(LGX, LGY, LGW, 0.1, lam)[out])
PX, PY = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], [1, -1, 1, -1, -1]
pc = perceptron(PX, PY, [0, 0], 0, 0.5)
PI = {"X": PX, "y": PY, "w": [0, 0], "b": 0, "lr": 0.5}
G("perceptron, one pass over X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, -1, 1, -1, -1], w = [0, 0], b = 0, lr = one half: how many updates?",
  "ml_perceptron_epoch", "n_updates", PI, pc["n_updates"])
G("weights after the first perceptron epoch, X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, -1, 1, -1, -1], w = [0, 0], b = 0, lr = 0.5",
  "ml_perceptron_epoch", "w_new", PI, pc["w_new"])
X("perceptron, X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, -1, 1, -1, -1], w = [0, 0], b = 0, lr = 0.5: the weights after two epochs",
  "ml_perceptron_epoch")
X("perceptron, X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, -1, 1, -1, -1], w = [0, 0], b = 0, lr = 0.5: the weights after the third sample",
  "ml_perceptron_epoch")
XCV, YCV = [[1], [2], [3], [4], [5], [6]], [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]
kcv = kfold_cv(XCV, YCV, 3)
G("three-fold cross-validation of linear regression, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]: mean MSE",
  "ml_kfold_cv_linear_regression", "mean_mse", {"X": XCV, "y": YCV, "k": 3}, kcv["mean_mse"])
G("k-fold CV, k equals two, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]: the MSE of each fold",
  "ml_kfold_cv_linear_regression", "fold_mse", {"X": XCV, "y": YCV, "k": 2}, kfold_cv(XCV, YCV, 2)["fold_mse"])
X("3-fold CV of linear regression, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]: the MSE of the last fold",
  "ml_kfold_cv_linear_regression")
X("3-fold CV of linear regression, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]: the RMSE", "ml_kfold_cv_linear_regression")
lo = loocv(XCV, YCV)
G("leave-one-out CV of linear regression, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]: PRESS",
  "ml_loocv_linear_regression", "press", {"X": XCV, "y": YCV}, lo["press"])
G("n-fold (leave one out) cross-validation MSE, X = [[1], [2], [3], [4], [5], [6]], y = [1.2, 1.9, 3.1, 4.2, 4.8, 6.1]",
  "ml_loocv_linear_regression", "loocv_mse", {"X": XCV, "y": YCV}, lo["loocv_mse"])
XSR, YSR = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4], [12, 6]], [1.0, 1.2, 0.8, 5.0, 5.4, 4.6]
sr = stump_reg(XSR, YSR)
G("regression stump on X = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4], [12, 6]], y = [1, 1.2, 0.8, 5, 5.4, 4.6]: split threshold",
  "ml_decision_stump_regression", "threshold", {"X": XSR, "y": YSR}, sr["threshold"])
G("decision stump for a numeric target, X = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4], [12, 6]], y = [1, 1.2, 0.8, 5, 5.4, 4.6]: mean on the right",
  "ml_decision_stump_regression", "right_mean", {"X": XSR, "y": YSR}, sr["right_mean"])
X("regression stump on X = [[1, 5], [2, 4], [3, 6], [10, 5], [11, 4], [12, 6]], y = [1, 1.2, 0.8, 5, 5.4, 4.6]: the split feature, 1-based",
  "ml_decision_stump_regression")
XG, YG = [[1, 2], [2, 1], [1.5, 1.8], [6, 7], [7, 6], [6.5, 7.5]], [0, 0, 0, 1, 1, 1]
gnb = GaussianNB(var_smoothing=0).fit(XG, YG)
G("Gaussian naive Bayes, X = [[1, 2], [2, 1], [1.5, 1.8], [6, 7], [7, 6], [6.5, 7.5]], y = [0, 0, 0, 1, 1, 1], x = [3, 3]: predicted class",
  "ml_gaussian_naive_bayes", "prediction", {"X": XG, "y": YG, "x": [3, 3]}, int(gnb.predict([[3, 3]])[0]))
X("Gaussian naive Bayes, X = [[1, 2], [2, 1], [1.5, 1.8], [6, 7], [7, 6], [6.5, 7.5]], y = [0, 0, 0, 1, 1, 1], x = [3, 3]: the posterior of class 1",
  "ml_gaussian_naive_bayes")
X("Gaussian naive Bayes, X = [[1, 2], [2, 1], [1.5, 1.8], [6, 7], [7, 6], [6.5, 7.5]], y = [0, 0, 0, 1, 1, 1], x = [3, 3]: the prior of class 0",
  "ml_gaussian_naive_bayes")
XMN, YMN = [[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]], [0, 0, 1, 1]
for q, a in [("multinomial naive Bayes with Laplace smoothing, X = [[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]], y = [0, 0, 1, 1], x = [1, 0, 1, 1]: posteriors", 1),
             ("multinomial NB, alpha one half, word counts X = [[2, 1, 0, 0], [1, 1, 0, 1], [0, 0, 3, 1], [0, 1, 2, 2]], y = [0, 0, 1, 1], x = [1, 0, 1, 1]: posteriors", 0.5)]:
    G(q, "ml_multinomial_naive_bayes", "posteriors", {"X": XMN, "y": YMN, "x": [1, 0, 1, 1], "alpha": a},
      fl(MultinomialNB(alpha=a).fit(XMN, YMN).predict_proba([[1, 0, 1, 1]])[0]))
XBN, YBN = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]], [0, 0, 1, 1, 0]
G("Bernoulli naive Bayes with add-one smoothing, X = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]], y = [0, 0, 1, 1, 0], x = [1, 0, 0]: posteriors",
  "ml_bernoulli_naive_bayes", "posteriors", {"X": XBN, "y": YBN, "x": [1, 0, 0], "alpha": 1},
  fl(BernoulliNB(alpha=1).fit(XBN, YBN).predict_proba([[1, 0, 0]])[0]))
X("Bernoulli naive Bayes, X = [[1, 0, 1], [1, 1, 0], [0, 1, 1], [0, 0, 1], [1, 1, 1]], y = [0, 0, 1, 1, 0], x = [1, 0, 0]: posteriors", "ml_bernoulli_naive_bayes")
XLF, YLF = [[0.5], [1.0], [1.5], [2.0], [2.5], [3.0], [3.5], [4.0]], [0, 0, 1, 0, 1, 0, 1, 1]
lf = LogisticRegression(C=2, tol=1e-12, max_iter=100000).fit(XLF, YLF)
G("fit a logistic regression with inverse regularisation strength C = 2 to X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 0, 1, 0, 1, 0, 1, 1]: training accuracy",
  "ml_logistic_regression_fit", "train_accuracy", {"X": XLF, "y": YLF, "C": 2}, float(lf.score(XLF, YLF)))
G("logistic regression fit, C = 2, X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 0, 1, 0, 1, 0, 1, 1]: the weights",
  "ml_logistic_regression_fit", "w", {"X": XLF, "y": YLF, "C": 2}, fl(lf.coef_[0]), 1e-5)
X("logistic regression fit, C = 2, X = [[0.5], [1], [1.5], [2], [2.5], [3], [3.5], [4]], y = [0, 0, 1, 0, 1, 0, 1, 1]: the decision boundary x",
  "ml_logistic_regression_fit")
W1, B1, W2, B2 = [[0.5, -0.25], [0.1, 0.3]], [0.1, -0.2], [[1, -1], [0.5, 0.5]], [0.05, 0]
G("forward pass with tanh hidden units and a softmax output: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0]",
  "ml_dense_forward_pass", "output", {"x": [1, 2], "W1": W1, "b1": B1, "activation": "tanh", "W2": W2, "b2": B2, "output": "softmax"},
  dense_fwd([1, 2], W1, B1, "tanh", W2, B2, "softmax")["output"])
G("dense network, relu hidden layer, linear (identity) output: x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0]; hidden activations",
  "ml_dense_forward_pass", "hidden", {"x": [1, 2], "W1": W1, "b1": B1, "activation": "relu", "W2": W2, "b2": B2, "output": "identity"},
  dense_fwd([1, 2], W1, B1, "relu", W2, B2, "identity")["hidden"])
X("dense forward pass, x = [1, 2], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1], [0.5, 0.5]], b2 = [0.05, 0]: the outputs", "ml_dense_forward_pass")
bp = backprop_mse([1, 2], [0.5], W1, B1, [[1, -1]], [0.05])
BPI = {"x": [1, 2], "t": [0.5], "W1": W1, "b1": B1, "activation": "relu", "W2": [[1, -1]], "b2": [0.05], "loss": "mse"}
G("backpropagation with ReLU and squared-error loss: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1]], b2 = [0.05]; gradient of W1",
  "ml_backpropagation", "dW1", BPI, bp["dW1"])
G("backprop x=[1,2] t=[0.5] W1=[[0.5,-0.25],[0.1,0.3]] b1=[0.1,-0.2] activation=relu W2=[[1,-1]] b2=[0.05] loss=mse db2", "ml_backpropagation", "db2", BPI, bp["db2"])
X("backpropagation: x = [1, 2], t = [0.5], W1 = [[0.5, -0.25], [0.1, 0.3]], b1 = [0.1, -0.2], W2 = [[1, -1]], b2 = [0.05], loss = mse; gradient of W1", "ml_backpropagation")
MQ, MK, MV = [[1, 0, 1, 0]], [[1, 0, 0, 1], [0, 1, 1, 0]], [[1, 2, 3, 4], [5, 6, 7, 8]]
G("multi-head attention with two heads, Q = [[1, 0, 1, 0]], K = [[1, 0, 0, 1], [0, 1, 1, 0]], V = [[1, 2, 3, 4], [5, 6, 7, 8]]: output",
  "ml_multihead_attention", "output", {"Q": MQ, "K": MK, "V": MV, "heads": 2}, mha(MQ, MK, MV, 2)["output"])
G("multihead attention, a single head, Q = [[1, 0, 1, 0]], K = [[1, 0, 0, 1], [0, 1, 1, 0]], V = [[1, 2, 3, 4], [5, 6, 7, 8]]: sum of the output",
  "ml_multihead_attention", "output_sum", {"Q": MQ, "K": MK, "V": MV, "heads": 1}, mha(MQ, MK, MV, 1)["output_sum"])
X("multi-head attention, Q = [[1, 0, 1, 0]], K = [[1, 0, 0, 1], [0, 1, 1, 0]], V = [[1, 2, 3, 4], [5, 6, 7, 8]]: output", "ml_multihead_attention")
IMG, KER = [[1, 2, 3, 0], [0, 1, 2, 3], [3, 0, 1, 2], [2, 3, 0, 1]], [[2, 0], [0, -1]]
G("2-D convolution (cross-correlation) of image = [[1, 2, 3, 0], [0, 1, 2, 3], [3, 0, 1, 2], [2, 3, 0, 1]] with kernel = [[2, 0], [0, -1]], stride two, padding one",
  "ml_conv2d_forward", "output", {"image": IMG, "kernel": KER, "stride": 2, "padding": 1}, conv2d(IMG, KER, 2, 1)["output"])
G("conv2d image=[[1,2,3,0],[0,1,2,3],[3,0,1,2],[2,3,0,1]] kernel=[[2,0],[0,-1]] stride=1 padding=0", "ml_conv2d_forward", "output",
  {"image": IMG, "kernel": KER, "stride": 1, "padding": 0}, conv2d(IMG, KER, 1, 0)["output"])
X("2-D convolution of image = [[1, 2, 3, 0], [0, 1, 2, 3], [3, 0, 1, 2], [2, 3, 0, 1]] with kernel = [[2, 0], [0, -1]], stride 1, padding 0: the top-left output",
  "ml_conv2d_forward")

# ---- the same conventions once more, in the words people reach for first ---------------------------------------------
for q, unit in [("entropy of p = [0.5, 0.25, 0.125, 0.125] in bits, not nats", "bits"),
                ("entropy of p = [0.5, 0.25, 0.125, 0.125] in nats rather than bits", "nats"),
                ("entropy of p = [0.5, 0.25, 0.125, 0.125], log base e", "nats"),
                ("entropy of p = [0.5, 0.25, 0.125, 0.125] with log2", "bits"),
                ("entropy in shannons of p = [0.5, 0.25, 0.125, 0.125]", "bits"),
                ("entropy in hartleys of p = [0.5, 0.25, 0.125, 0.125]", "bans"),
                ("entropy in dits of p = [0.5, 0.25, 0.125, 0.125]", "bans"),
                ("entropy of p = [0.5, 0.25, 0.125, 0.125] in base 10", "bans")]:
    G(q, EN, "entropy", {"p": PE, "unit": unit}, ent(PE, unit)["entropy"])
G("KL divergence of q = [0.3, 0.3, 0.4] from p = [0.1, 0.4, 0.5] in bits", KLC, "kl_qp", {"p": KP, "q": KQ, "unit": "bits"}, kl(KP, KQ, "bits")["kl_qp"])
G("KL(P||Q) in bits with P = [0.3, 0.3, 0.4] and Q = [0.1, 0.4, 0.5]", KLC, "kl_pq", {"p": KQ, "q": KP, "unit": "bits"}, kl(KQ, KP, "bits")["kl_pq"])
G("D_KL(q||p) in bits, q = [0.3, 0.3, 0.4], p = [0.1, 0.4, 0.5]", KLC, "kl_qp", {"p": KP, "q": KQ, "unit": "bits"}, kl(KP, KQ, "bits")["kl_qp"])
X("KL divergence from q = [0.3, 0.3, 0.4] to p = [0.1, 0.4, 0.5] in bits", KLC)
X("cross-entropy of q relative to p in bits, p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4]", KLC)
X("H(q, p) in bits for p = [0.1, 0.4, 0.5], q = [0.3, 0.3, 0.4]", KLC)
for q, out in [("accuracy in percent for TP = 40, FP = 10, FN = 5, TN = 45", "accuracy"),
               ("recall of class 0 for TP = 40, FP = 10, FN = 5, TN = 45", "specificity"),
               ("precision for the negative class, TP = 40, FP = 10, FN = 5, TN = 45", "npv"),
               ("false negative rate with TP = 40, FP = 10, FN = 5, TN = 45", "fnr"),
               ("binary metrics with 40 true positives, 45 true negatives, 10 false positives and 5 false negatives: precision", "precision"),
               ("precision when 40 positives are predicted correctly, 10 negatives predicted positive, 5 positives missed and 45 negatives right", "precision")]:
    G(q, BM, out, CTS, C0[out])
X("specificity of the negative class for TP = 40, FP = 10, FN = 5, TN = 45", BM)
G("Matthews correlation with TP = 40, FN = 5, FP = 10, TN = 45", "ml_matthews_correlation", "mcc", CTS, mcc(**CTS))
G("the MCC where the true positives are 40, false negatives 5, false positives 10, true negatives 45", "ml_matthews_correlation", "mcc", CTS, mcc(**CTS))
for q, out in [("MAPE, y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380], expressed as a percentage", "mape_percent"),
               ("MAPE of y_true = [100, 200, 50, 400] and y_pred = [110, 180, 60, 380] in percent", "mape_percent"),
               ("percent MAPE, y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380]", "mape_percent"),
               ("mape_percent y_true = [100, 200, 50, 400] y_pred = [110, 180, 60, 380]", "mape_percent"),
               ("the mean absolute percentage error as a fraction, y_true = [100, 200, 50, 400], y_pred = [110, 180, 60, 380]", "mape")]:
    G(q, "ml_mape", out, {"y_true": AT, "y_pred": AP}, mape(AT, AP)[out])
for q, n, k in [("k-fold sizes n = a dozen, k = three: test sizes", 12, 3),
                ("kfold test sizes, n = twelve, k = three", 12, 3),
                ("k-fold test sizes for twelve samples and five folds", 12, 5),
                ("k fold test sizes, n = 100, k = ten", 100, 10),
                ("kfold test sizes with n = 23 and k = five", 23, 5),
                ("10-fold cross-validation of 23 samples: the test sizes", 23, 10)]:
    G(q, KS, "test_sizes", {"n": n, "k": k}, kfold_sizes(n, k)["test_sizes"])
X("kfold sizes n = 23, 5 folds, the test size of the fifth fold", KS)
for q, ts, out in [("train test split with n = 1000 and half held out: n_test", 0.5, "n_test"),
                   ("train test split n = 1000, a third for testing, n_test", 1 / 3, "n_test"),
                   ("train test split n = 1000, test 0.2 percent, n_test", 0.002, "n_test"),
                   ("80/20 train test split of 1000 samples: test samples", 0.2, "n_test"),
                   ("70-30 split of 1000 samples: training samples", 0.3, "n_train"),
                   ("train/test split 1000 samples, 80% train: n_test", 0.2, "n_test")]:
    n_test = math.ceil(ts * 1000)
    G(q, "ml_train_test_split_sizes", out, {"n": 1000, "test_size": ts}, {"n_test": n_test, "n_train": 1000 - n_test}[out])
for q, e in [("step lr lr0 = 0.1, step_size = 10, gamma = 0.5 in epoch 25", 25),
             ("step lr lr0 = 0.1, decay every ten epochs by half, epoch 25", 25),
             ("step lr lr0 = 0.1 step_size = 10 gamma = half epoch = 25", 25)]:
    G(q, SL, "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": e}, step_lr(0.1, 10, 0.5, e)["lr"])
X("step lr lr0 = 0.1, step_size = 10, gamma = 0.5, after the 25th epoch", SL)
X("step lr lr0 = 0.1, step_size = 10, gamma = 0.5 at the 25th epoch", SL)
X("warmup cosine schedule: lr_max = 0.01, start_factor = 0.1, warmup = 10, total = 100, eta_min = 0, at the 3rd step", WC)
X("cosine annealing, lr_max = 0.1, eta_min = 0.001, T_max = 100, at the 50th epoch", CL)
G("cosine annealing, lr_max = 0.1, eta_min = 0.001, T_max = 100, after half the epochs", CL, "lr",
  {"lr_max": 0.1, "eta_min": 0.001, "T_max": 100, "epoch": 50}, cos_lr(0.1, 0.001, 100, 50))
for q, t in [("Adam step t = 2, w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8 at the second step: new w", 2),
             ("Adam, second step, w = [0.5, -1], grad = [0.2, -0.4], m = [0, 0], v = [0, 0], lr = 0.01, beta1 = 0.9, beta2 = 0.999, eps = 1e-8; new w", 2)]:
    G(q, AD, "w_new", dict(AI, t=t), adam(AW, AG, AM, AV, t, 0.01, 0.9, 0.999, 1e-8)["w_new"])
G("the first moment of Adam, " + AQ, AD, "m_new", AI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["m_new"])
G("second moment, Adam: " + AQ, AD, "v_new", AI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8)["v_new"])
X("Adam step with weight decay 0.1, " + AQ + "; new w", AD)
X("Adam step " + AQ + ", weight_decay = 0.1; new w", AD)
for q in ["AdamW step without weight decay: " + AQ + "; new w", "AdamW " + AQ + ", no weight decay; new w"]:
    G(q, "ml_adamw_step", "w_new", dict(AI, weight_decay=0), adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8, 0.0)["w_new"])
SQW = "w = [1, -2], grad = [0.5, -1], buf = [0.1, 0.2], lr = 0.1"
for q, mu, nest, wd in [("SGD with momentum = 0.9, nesterov, weight decay 0: " + SQW + "; new w", 0.9, True, 0.0),
                        ("SGD with momentum = 0.9, not nesterov, weight_decay = 0: " + SQW + "; new w", 0.9, False, 0.0),
                        ("SGD momentum 0.9 nesterov = no, no weight decay, " + SQW + "; new w", 0.9, False, 0.0),
                        ("plain SGD without momentum: " + SQW + ", nesterov = no, weight_decay = 0; new w", 0.0, False, 0.0),
                        ("Nesterov-free SGD, momentum 0.9, " + SQW + ", weight_decay = 0; new w", 0.9, False, 0.0)]:
    G(q, SM, "w_new", {"w": SW, "grad": SG, "buf": SB, "lr": 0.1, "momentum": mu, "nesterov": nest, "weight_decay": wd},
      sgdm(SW, SG, SB, 0.1, mu, nest, wd)["w_new"])
for q, out in [("hinge loss (not the squared hinge) " + HQ, "hinge"),
               ("squared hinge? no, the plain hinge loss: " + HQ, "hinge"),
               ("hinge loss without squaring, " + HQ, "hinge"),
               ("non-squared hinge, " + HQ, "hinge"),
               ("squared loss of the hinge, " + HQ, "squared_hinge")]:
    G(q, "ml_hinge_loss", out, {"y_true": HY, "scores": HS}, hv[out])
X("kNN with k = 2, " + RQ_ + ", euclidean, uniform weights: predicted class", KR)
X("kNN with k = 3, " + KQ_ + ", metric = euclidean: predicted value (regression)", KR)
for q, a, kind in [("ridge regression, not lasso, " + LQ + ", alpha = 0.1: weights", 0.1, "ridge"),
                   ("lasso, i.e. not ridge, " + LQ + ", alpha = 0.1: weights", 0.1, "lasso"),
                   ("regression with L1 regularization alpha = 0.1 " + LQ + ": coefficients", 0.1, "lasso"),
                   ("regression with L2 regularization alpha = 0.1 " + LQ + ": coefficients", 0.1, "ridge")]:
    m = Ridge(alpha=a).fit(LX, LYv) if kind == "ridge" else las
    G(q, "ml_" + kind + "_regression", "w", {"X": LX, "y": LYv, "alpha": a}, fl(m.coef_), 1e-6)
X("what is k for kNN classification, " + KQ_ + ", k = 3, metric = euclidean", KC)
X("what is the mean of y_true, y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]", RM)
X("how many samples: y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8], mae", RM)
X("what is n for kfold sizes n = 23, k = 5", KS)
X("what is lr0 in step lr lr0 = 0.1, step_size = 10, gamma = 0.5, epoch = 25", SL)
X("the value of gamma: step lr lr0 = 0.1, step_size = 10, gamma = 0.5, epoch = 25", SL)
X("the number of classes for " + CQ, AVG)
for q, y in [("cross-entropy of the logits [2, 1, 0.1] when the true class is the second", 1),
             ("cross-entropy of logits z = [2, 1, 0.1] with label 1", 1),
             ("cross-entropy of the logits [2, 1, 0.1] for class index 2", 2)]:
    G(q, "ml_cross_entropy_logits", "loss", {"z": [2, 1, 0.1], "y": y}, ce_logits(np.array([2, 1, 0.1]), y)["loss"])
G("label smoothing 0.1, z = [2, 1, 0.1], the true class is the first one", "ml_label_smoothing_cross_entropy", "loss",
  {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1}, ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
for q, k, metric in [("3-NN classification of x = [3, 2.2], X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]], y = [0, 0, 1, 1, 0, 1], euclidean", 3, "euclidean"),
                     ("5-nn classify x = [3, 2.2] X = [[1, 1], [2, 1], [4, 3], [5, 4], [1, 2], [6, 5]] y = [0, 0, 1, 1, 0, 1] metric = manhattan", 5, "manhattan"),
                     ("the 3 nearest neighbours vote: " + KQ_ + ", euclidean; predicted class", 3, "euclidean")]:
    G(q, KC, "prediction", {"X": KX, "y": KY, "x": [3, 2.2], "k": k, "metric": metric}, knn(KX, KY, [3, 2.2], k, metric)["prediction"])
for q, b in [("F2 score TP = 40, FP = 10, FN = 5", 2), ("F0.5 score TP = 40, FP = 10, FN = 5", 0.5), ("F1 score from TP = 40, FP = 10, FN = 5", 1),
             ("the F-score weighting recall twice as much as precision, TP = 40, FP = 10, FN = 5", 2)]:
    G(q, "ml_fbeta_score", "fbeta", {"TP": 40, "FP": 10, "FN": 5, "beta": b}, fbeta(40, 10, 5, b)["fbeta"])
G("NDCG@5 rel = [3, 2, 0, 3, 1, 2] gain = linear", "ml_ndcg_at_k", "ndcg", {"rel": NR, "k": 5, "gain": "linear"}, ndcg(NR, 5, "linear")["ndcg"])
G("P@5 for rel = [1, 0, 1, 1, 0, 0, 1, 0], 4 relevant", "ml_precision_recall_at_k", "precision_at_k", {"rel": PR, "n_relevant": 4, "k": 5}, prk(PR, 4, 5)["precision_at_k"])
G("recall@3 rel = [1, 0, 1, 1, 0, 0, 1, 0] with four relevant items", "ml_precision_recall_at_k", "recall_at_k", {"rel": PR, "n_relevant": 4, "k": 3},
  prk(PR, 4, 3)["recall_at_k"])
for q in ["degree-3 polynomial kernel of x = [1, 2], z = [0.5, -1], gamma = 1, coef0 = 1", "cubic kernel x = [1, 2], z = [0.5, -1], gamma = 1, coef0 = 1"]:
    G(q, "ml_polynomial_kernel", "kernel", {"x": [1, 2], "z": [0.5, -1], "gamma": 1, "coef0": 1, "degree": 3}, poly([1, 2], [0.5, -1], 1, 1, 3))
PLX = [[1, 3, 2, 4], [5, 6, 1, 2], [7, 8, 9, 1], [2, 3, 4, 5]]
G("2x2 max pooling with stride 2 of X = [[1, 3, 2, 4], [5, 6, 1, 2], [7, 8, 9, 1], [2, 3, 4, 5]]", "ml_pooling", "max_pool", {"X": PLX, "size": 2, "stride": 2},
  pool(PLX, 2, 2)["max_pool"])
G("3x3 average pooling stride 1 of X = [[1, 3, 2, 4], [5, 6, 1, 2], [7, 8, 9, 1], [2, 3, 4, 5]]", "ml_pooling", "avg_pool", {"X": PLX, "size": 3, "stride": 1},
  pool(PLX, 3, 1)["avg_pool"])
G("bidirectional 2-layer GRU, input 8, hidden 16: total parameters", "ml_rnn_parameter_count", "total",
  dict(cell="gru", input_size=8, hidden_size=16, num_layers=2, bidirectional=True), rnn_params("gru", 8, 16, 2, True)["total"])
G("a 3-layer LSTM, input size 10, hidden size 20, unidirectional: parameters", "ml_rnn_parameter_count", "total",
  dict(cell="lstm", input_size=10, hidden_size=20, num_layers=3, bidirectional=False), rnn_params("lstm", 10, 20, 3, False)["total"])
QLT, QLP = [10, 20, 30, 40], [12, 15, 30, 44]
for q, a in [("quantile loss at the 90th percentile, y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", 0.9),
             ("quantile loss for the 10% quantile, y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", 0.1)]:
    G(q, "ml_quantile_loss", "pinball", {"y_true": QLT, "y_pred": QLP, "alpha": a}, pinball(QLT, np.array(QLP, float), a))
X("pinball loss, alpha = 90, y_true = [10, 20, 30, 40], y_pred = [12, 15, 30, 44]", "ml_quantile_loss")
for q in ["Huber loss with delta = 2, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 5, 0]", "Huber loss with a threshold of two, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 5, 0]"]:
    G(q, "ml_huber_loss", "huber", {"y_true": HUT, "y_pred": HUP, "delta": 2.0}, huber(HUT, HUP, 2.0)["huber"])
for q in ["ECE with four bins, y_true = [1, 0, 1, 1, 0, 1], p = [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]",
          "ECE with 4 equal-width bins, y_true = [1, 0, 1, 1, 0, 1], p = [0.9, 0.2, 0.65, 0.4, 0.7, 0.85]"]:
    G(q, "ml_expected_calibration_error", "ece", {"y_true": EY, "p": EP, "n_bins": 4}, ece(EY, EP, 4)["ece"])
X("temperature softmax of z = [1, 2, 3] at double temperature", "ml_softmax_temperature")
G("softmax of z = [1, 2, 3] at T = 2, the entropy", "ml_softmax_temperature", "entropy", {"z": SZ, "T": 2.0}, temp_softmax(SZ, 2.0)["entropy"])
for q, z, out, v in [("sigmoid of minus two", -2.0, "sigmoid", sig(-2.0)), ("sigmoid of negative 2", -2.0, "sigmoid", sig(-2.0)),
                     ("derivative of the sigmoid at two", 2.0, "derivative", sig(2.0) * (1 - sig(2.0)))]:
    G(q, "ml_sigmoid", out, {"z": z}, v)
X("conv output size, input 32, kernel 3, stride 2, same padding, dilation 1", "ml_conv_output_size")
G("conv output size, input 32, kernel 3, stride 1, padding 1, no dilation", "ml_conv_output_size", "output_size",
  {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 1}, 32)
G("receptive field of 3 stacked 3x3 convs, stride 1, dilation 1", "ml_receptive_field", "receptive_field",
  {"kernels": [3, 3, 3], "strides": [1, 1, 1], "dilations": [1, 1, 1]}, 7)

# ---- contradictions inside a question, names for the true and predicted values, and scale words on results --------------
X("top-3 accuracy with k = 2, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", TK)
X("5-fold sizes with n = 23, k = 3: test sizes", KS)
X("Adam after 3 steps with t = 1, " + AQ.replace("t = 1, ", "") + "; new w", AD)
X("entropy of p = [0.5, 0.25, 0.125, 0.125] in bits, then in nats", EN)
X("top-1 error, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", TK)
X("hinge loss with labels 0 and 1: y_true = [1, 0, 1, 0, 1], scores = [0.8, -0.5, -0.3, 0.4, 1.5]", "ml_hinge_loss")
G("sigmoid of 2 in percent", "ml_sigmoid", "sigmoid", {"z": 2.0}, sig(2.0))
X("sigmoid(2) times 100", "ml_sigmoid")
X("lr0 = 0.1 multiplied by 0.5 every 10 epochs; after 2 decays what is the lr at epoch 25", SL)
for q in ["R2 with y = [3, 5, 2.5, 7] and yhat = [2.5, 5, 4, 8]", "R2 where yhat = [2.5, 5, 4, 8] and y = [3, 5, 2.5, 7]",
          "r2 of y_hat = [2.5, 5, 4, 8] against y = [3, 5, 2.5, 7]", "R2: gold labels [3, 5, 2.5, 7], system output [2.5, 5, 4, 8]",
          "R2 of estimates [2.5, 5, 4, 8] for observations [3, 5, 2.5, 7]", "R2 score, predictions first: [2.5, 5, 4, 8], then truths: [3, 5, 2.5, 7]",
          "R2 of y_pred = [2.5, 5, 4, 8] and y_true = [3, 5, 2.5, 7]", "R2 of Y_Pred = [2.5, 5, 4, 8], Y_True = [3, 5, 2.5, 7]"]:
    G(q, RM, "r2", {"y_true": YT, "y_pred": YP}, rv["r2"])
for q, out in [("RMSE not MSE, y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]", "rmse"), ("MSE, not the root, y_true = [3, 5, 2.5, 7], y_pred = [2.5, 5, 4, 8]", "mse"),
               ("among 4 samples, MAE of y_true = [3, 5, 2.5, 7] and y_pred = [2.5, 5, 4, 8]", "mae"), ("MAE between [3, 5, 2.5, 7] and [2.5, 5, 4, 8]", "mae")]:
    G(q, RM, out, {"y_true": YT, "y_pred": YP}, rv[out])
G("the root of the MSLE, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 2, 5]", "ml_mean_squared_log_error", "rmsle", {"y_true": SQ[0], "y_pred": SQ[1]}, sv["rmsle"])
G("the MSE of the logs, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 2, 5]", "ml_mean_squared_log_error", "msle", {"y_true": SQ[0], "y_pred": SQ[1]}, sv["msle"])
for q, out in [("ROC AUC of scores [0.1, 0.4, 0.35, 0.8, 0.2, 0.7] with labels [0, 0, 1, 1, 0, 1]", "auc"),
               ("ROC AUC: predicted probabilities [0.1, 0.4, 0.35, 0.8, 0.2, 0.7], true classes [0, 0, 1, 1, 0, 1]", "auc"),
               ("gini of y_true = [0, 0, 1, 1, 0, 1], scores = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "gini")]:
    auc = M.roc_auc_score(AY, AS)
    G(q, "ml_roc_auc", out, {"y_true": AY, "scores": AS}, {"auc": auc, "gini": 2 * auc - 1}[out])
prec, rec, _ = M.precision_recall_curve(AY, AS)
G("area under the precision-recall curve (trapezoid), y_true = [0, 0, 1, 1, 0, 1], scores = [0.1, 0.4, 0.35, 0.8, 0.2, 0.7]", "ml_average_precision",
  "pr_auc_trapezoid", {"y_true": AY, "scores": AS}, M.auc(rec, prec))
for q in ["Brier score, p = [0.9, 0.3, 0.6, 0.2], y = [1, 0, 1, 1]", "Brier score of forecasts [0.9, 0.3, 0.6, 0.2] for outcomes [1, 0, 1, 1]"]:
    G(q, "ml_brier_score", "brier", {"y_true": BRY, "p": BRP}, M.brier_score_loss(BRY, BRP))
for q in ["D(p||q) in nats with q = [0.3, 0.3, 0.4] and p = [0.1, 0.4, 0.5]", "KL divergence in nats, q = [0.3, 0.3, 0.4], p = [0.1, 0.4, 0.5]"]:
    G(q, KLC, "kl_pq", {"p": KP, "q": KQ, "unit": "nats"}, kl(KP, KQ, "nats")["kl_pq"])
for q, out in [("cosine similarity, not distance, of [1, 2, 3] and [4, 0, 3]", "cosine_similarity"),
               ("cosine distance, not similarity, of [1, 2, 3] and [4, 0, 3]", "cosine_distance"),
               ("euclidean distance of these two points: [1, 2, 3] and [4, 0, 3]", "euclidean")]:
    G(q, "ml_distance_metrics", out, {"x": DX, "z": DZ}, dv[out])
G("euclidean distance in 2 dimensions between [1, 2] and [4, 6]", "ml_distance_metrics", "euclidean", {"x": [1, 2], "z": [4, 6]}, 5.0)
for q in ["log loss in base 2, y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.6, 0.8, 0.3]",
          "binary cross-entropy in bits, y_true = [1, 0, 1, 1, 0], p = [0.9, 0.2, 0.6, 0.8, 0.3]"]:
    G(q, "ml_log_loss_binary", "log_loss_bits", {"y_true": LY, "p": LP}, logloss(LY, LP)["log_loss_bits"])
G("for 3 classes, macro F1 of " + CQ.replace("y_true = ", "y_true = ").replace(", y_pred", " and y_pred"), CR, "macro_f1", {"y_true": CY, "y_pred": CP}, CRv["macro_f1"])
for q in ["for all 9 samples, the accuracy of y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0] and y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1]",
          "the accuracy of y_true = [0, 1, 2, 2, 1, 0, 2, 1, 0] and y_pred = [0, 2, 2, 2, 1, 0, 1, 1, 1] in percent"]:
    G(q, MC, "accuracy", {"y_true": CY, "y_pred": CP}, float(np.trace(cm)) / 9)
G("sigmoid of 200%", "ml_sigmoid", "sigmoid", {"z": 2.0}, sig(2.0))
for q in ["lr after 25 epochs, step size 10, gamma 0.5, starting at 0.1", "halve the learning rate 0.1 every 10 epochs: lr at epoch 25"]:
    G(q, SL, "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": 25}, step_lr(0.1, 10, 0.5, 25)["lr"])
G("the quantile loss for the 0.9 quantile where actuals are [10, 20, 30, 40] and the forecasts [12, 15, 30, 44]", "ml_quantile_loss", "pinball",
  {"y_true": QLT, "y_pred": QLP, "alpha": 0.9}, pinball(QLT, np.array(QLP, float), 0.9))
tmp = (np.array(TMS) >= 0.5).astype(int)
G("accuracy at a threshold of one half, y_true = [0, 1, 1, 0, 1], scores = [0.2, 0.7, 0.45, 0.55, 0.9]", "ml_threshold_metrics", "accuracy",
  {"y_true": TMY, "scores": TMS, "threshold": 0.5}, float(np.mean(tmp == np.array(TMY))))

# ---- one class of several, scaled features and clusters --------------------------------------------------------------
X("precision of class 2, " + CQ, CR)
X("F1 score for class 1 only, " + CQ, CR)
X("recall of the positive class, " + BCq, "ml_binary_confusion_matrix")
X("recall of the negative class, " + BCq, "ml_binary_confusion_matrix")
X("precision, " + BCq, "ml_binary_confusion_matrix")
X("F1, " + BCq, "ml_binary_confusion_matrix")
G("accuracy from the binary confusion matrix, " + BCq, "ml_binary_confusion_matrix", "accuracy", {"y_true": BY, "y_pred": BP}, bc["accuracy"])
X("precision per class, " + CQ + ", average = macro", CR)
X("macro precision per class, " + CQ, CR)
X("the third component of the new weights, SGD momentum " + SQW + ", momentum = 0.9, nesterov = no, weight_decay = 0", SM)
X("recall at 3, rel = [1, 0, 1, 1, 0, 0, 1, 0]", "ml_precision_recall_at_k")
X("SGD momentum 0.9, " + SQW + "; new w", SM)
G("softmax probabilities of z = [1, 2, 3] in percent", "ml_softmax", "probabilities", {"z": SZ}, fl(softmax(SZ)))
X("explained variance ratio of the first component, X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_pca")
X("the largest eigenvalue of the covariance of X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_pca")
X("z-scores of X = [[1, 2], [3, 6], [5, 7], [7, 9]] using the sample standard deviation", "ml_standard_scaler")
X("min-max scaled X = [[1, 2], [3, 6], [5, 7], [7, 9]] to [-1, 1]", "ml_minmax_scaler")
X("kmeans step X = [[0, 0], [1, 0], [5, 5], [6, 5]], C = [[0, 0], [5, 5]]: labels, 1-based", "ml_kmeans_step")
ev, evec = np.linalg.eigh(np.cov(SXa.T))
c1 = evec[:, -1]
c1 = c1 if c1[np.argmax(np.abs(c1))] > 0 else -c1
G("the first principal component of X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_pca", "component_1", {"X": SX}, fl(c1))
G("the column medians of X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_robust_scaler", "medians", {"X": SX}, fl(np.median(SXa, 0)))
G("interquartile ranges of the columns, X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_robust_scaler", "iqr", {"X": SX},
  fl(np.percentile(SXa, 75, 0) - np.percentile(SXa, 25, 0)))
G("min-max scaled X = [[1, 2], [3, 6], [5, 7], [7, 9]] to [0, 1]", "ml_minmax_scaler", "scaled", {"X": SX}, fl((SXa - SXa.min(0)) / (SXa.max(0) - SXa.min(0))))
G("z-scores of X = [[1, 2], [3, 6], [5, 7], [7, 9]]", "ml_standard_scaler", "scaled", {"X": SX}, fl((SXa - SXa.mean(0)) / SXa.std(0)))
KMX = [[0, 0], [1, 0], [5, 5], [6, 5]]
G("kmeans step X = [[0, 0], [1, 0], [5, 5], [6, 5]], C = [[0, 0], [5, 5]]: cluster labels", "ml_kmeans_step", "labels", {"X": KMX, "C": [[0, 0], [5, 5]]},
  kmeans_step(KMX, [[0, 0], [5, 5]])["labels"])
G("kmeans X = [[0, 0], [1, 0], [5, 5], [6, 5]], initial centroids C = [[0, 0], [1, 0]]: final centroids", "ml_kmeans", "centroids",
  {"X": KMX, "C": [[0, 0], [1, 0]]}, kmeans(KMX, [[0, 0], [1, 0]])["centroids"])
G("k-means with two clusters on X = [[0, 0], [1, 0], [5, 5], [6, 5]] starting from C = [[0, 0], [1, 0]]: the within-cluster sum of squares", "ml_kmeans",
  "inertia", {"X": KMX, "C": [[0, 0], [1, 0]]}, kmeans(KMX, [[0, 0], [1, 0]])["inertia"])

# ---- numbers written as words, fractions, percentages, exponents and scale letters -------------------------------------
for q, n, ts in [("train test split of 1,000 samples with test_size = 0.2: n_test", 1000, 0.2),
                 ("train test split of 1k samples with test_size = 0.2: n_test", 1000, 0.2),
                 ("train test split of 10k samples, 20% test: n_test", 10000, 0.2),
                 ("train test split, n = 1e3, test_size = 0.2: n_test", 1000, 0.2),
                 ("train test split, n = one thousand, test_size = 0.2: n_test", 1000, 0.2),
                 ("train test split, twenty-three samples, test_size = 0.2: n_test", 23, 0.2),
                 ("train test split of a hundred and one samples, test_size = 0.2: n_test", 101, 0.2)]:
    G(q, "ml_train_test_split_sizes", "n_test", {"n": n, "test_size": ts}, math.ceil(ts * n))
for q, n, k in [("kfold test sizes, n = twenty-three, k = 5", 23, 5), ("kfold test sizes, n = 2 dozen, k = 5", 24, 5),
                ("kfold test sizes, half a dozen samples, k = 3", 6, 3)]:
    G(q, KS, "test_sizes", {"n": n, "k": k}, kfold_sizes(n, k)["test_sizes"])
X("kfold test sizes, n = 23, k = 5 (the number of folds is double that of last time)", KS)
for q in ["step lr, lr0 = one tenth, step_size = 10, gamma = 0.5, epoch = 25", "step lr, lr0 = 1e-1, step_size = ten, gamma = a half, epoch = twenty-five",
          "step lr, lr0 = 10%, step_size = 10, gamma = 0.5, epoch = 25", "step lr, lr0 = 0.1, step_size = 10, gamma = 50%, epoch = 25"]:
    G(q, SL, "lr", {"lr0": 0.1, "step_size": 10, "gamma": 0.5, "epoch": 25}, step_lr(0.1, 10, 0.5, 25)["lr"])
for q, z in [("sigmoid of a half", 0.5), ("sigmoid of minus a half", -0.5), ("sigmoid of 1/2", 0.5), ("sigmoid of -1/3", -1 / 3),
             ("sigmoid of three quarters", 0.75), ("sigmoid of 2.5e-1", 0.25), ("sigmoid of \u22122", -2.0)]:
    G(q, "ml_sigmoid", "sigmoid", {"z": z}, sig(z))
for q, m in [("triplet loss anchor = [0, 0], positive = [1, 0], negative = [0, 2], margin = a half", 0.5),
             ("triplet loss anchor = [0, 0], positive = [1, 0], negative = [0, 2], margin of one", 1.0)]:
    G(q, "ml_triplet_loss", "loss", {"anchor": TA, "positive": TP_, "negative": TN_, "margin": m}, triplet(TA, TP_, TN_, m)["loss"])
G("conv output size, n = 32, kernel = 3, stride = 1, padding = 1, dilation = 1 (a 3x3 kernel)", "ml_conv_output_size", "output_size",
  {"n": 32, "kernel": 3, "stride": 1, "padding": 1, "dilation": 1}, 32)
G("conv output size for n = 32 with a kernel of five, stride of two, padding of two and a dilation of one", "ml_conv_output_size", "output_size",
  {"n": 32, "kernel": 5, "stride": 2, "padding": 2, "dilation": 1}, conv_out(32, 5, 2, 2, 1)["output_size"])
G("label smoothing with epsilon = ten percent, z = [2, 1, 0.1], y = 0", "ml_label_smoothing_cross_entropy", "loss", {"z": [2, 1, 0.1], "y": 0, "epsilon": 0.1},
  ls_ce([2, 1, 0.1], 0, 0.1)["loss"])
for q in ["focal loss, y = [1, 0, 1], z = [2, -1, -0.5], gamma = two, alpha = a quarter", "focal loss, y = [1, 0, 1], z = [2, -1, -0.5], gamma = 2, alpha = 25%"]:
    G(q, "ml_focal_loss", "loss", {"y": BY2, "z": BZ, "gamma": 2, "alpha": 0.25}, focal(BY2, BZ, 2, 0.25)["loss"])
G("Huber loss delta = 1.0e0, y_true = [1, 2, 3, 4], y_pred = [1.5, 2, 5, 0]", "ml_huber_loss", "huber", {"y_true": HUT, "y_pred": HUP, "delta": 1.0}, hu["huber"])

# ---- a sibling's input or convention on the other capability, and counts with or without biases --------------------------
X("distance-weighted kNN classification, " + KQ_ + ", k = 3, metric = euclidean: predicted class", KC)
X("kNN classification, " + KQ_ + ", k = 3, metric = euclidean, weights = distance: predicted class", KC)
X("kNN regression, " + RQ_ + ", k = 2, metric = euclidean, weights = uniform: predicted class by majority vote", KR)
X("logistic regression prediction with threshold 0.7, w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]: classes", "ml_logistic_regression_predict")
X("logistic regression class predictions as -1/+1, w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]", "ml_logistic_regression_predict")
G("logistic regression prediction, w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]: classes", "ml_logistic_regression_predict", "classes",
  {"w": [1, -1], "b": 0.5, "X": [[1, 2], [3, 1]]}, [0, 1])
X("binary cross-entropy with logits, y = [1, 0, 1], z = [2, -1, -0.5], alpha = 0.25", "ml_bce_with_logits")
G("focal loss with gamma = 0, y = [1, 0, 1], z = [2, -1, -0.5], alpha = 0.5", "ml_focal_loss", "loss", {"y": BY2, "z": BZ, "gamma": 0, "alpha": 0.5},
  focal(BY2, BZ, 0, 0.5)["loss"])
X("hinge loss with margin 2, " + HQ, "ml_hinge_loss")
X("triplet loss with cosine distance, anchor = [0, 0], positive = [1, 0], negative = [0, 2], margin = 0.5", "ml_triplet_loss")
G("Adam (decoupled weight decay = 0.1), " + AQ + "; new w", "ml_adamw_step", "w_new", AWI, adam(AW, AG, AM, AV, 1, 0.01, 0.9, 0.999, 1e-8, 0.1)["w_new"])
X("Adam with L2 regularisation 0.1 added to the gradient, " + AQ + "; new w", AD)
X("kfold sizes n = 23, k = 5, shuffle = yes, seed = 42: test sizes", KS)
G("Adam at step 3 of 10, " + AQ.replace("t = 1, ", "") + "; new w", AD, "w_new", dict(AI, t=3), adam(AW, AG, AM, AV, 3, 0.01, 0.9, 0.999, 1e-8)["w_new"])
X("cosine annealing lr_max = 0.1, eta_min = 0.001, T_max = 100, epoch = 150", CL)
X("top-5 accuracy, y_true = [0, 1, 2, 2], S = [[0.5, 0.2, 0.25, 0.05], [0.1, 0.3, 0.4, 0.2], [0.35, 0.3, 0.1, 0.25], [0.1, 0.2, 0.3, 0.4]]", TK)
SVI = {"w": [1, -1], "b": 0.5, "X": [[1, 2], [3, 1]]}
G("the linear SVM decision values, w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]", "ml_linear_svm_decision", "decision", SVI, [-0.5, 2.5])
G("the predicted labels (+1/-1) of the linear SVM w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]", "ml_linear_svm_decision", "classes", SVI, [-1, 1])
X("the predicted labels (0/1) of the linear SVM w = [1, -1], b = 0.5, X = [[1, 2], [3, 1]]", "ml_linear_svm_decision")
G("SVM margin width for w = [3, 4], b = -2, X = [[1, 1]]", "ml_linear_svm_decision", "margin_width", {"w": [3, 4], "b": -2, "X": [[1, 1]]}, 0.4)
X("perceptron epoch with labels 0 and 1, X = [[2, 1], [-1, -2], [1, -1], [-2, 1], [0.5, 0.5]], y = [1, 0, 1, 0, 0], w = [0, 0], b = 0, lr = 0.5: new w",
  "ml_perceptron_epoch")
X("RNN parameter count, LSTM, input 10, hidden 20, 2 layers, bidirectional, without biases", "ml_rnn_parameter_count")
for q in ["dense parameter count sizes = [784, 128, 10], no bias", "dense parameter count sizes = [784, 128, 10], bias = no"]:
    G(q, "ml_dense_parameter_count", "total", {"sizes": [784, 128, 10], "bias": False}, dense_params([784, 128, 10], False)["total"])
for q, kw, b in [("conv params in_channels = 3, out_channels = 64, kernel 3x3, groups = 1, bias = false", 3, False),
                 ("conv params in_channels = 3, out_channels = 64, kernel 3x5, groups = 1, bias = true", 5, True)]:
    inp = dict(in_channels=3, out_channels=64, kernel_h=3, kernel_w=kw, groups=1, bias=b)
    G(q, "ml_conv_parameter_count", "total", inp, conv_params(*inp.values())["total"])

write_table("ask_outside_hard3")
