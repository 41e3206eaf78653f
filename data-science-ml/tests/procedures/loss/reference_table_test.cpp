// The loss and activation procedures against scipy.special and plain NumPy; the rows come
// from reference_values.py beside this file. Large logits (±1000, 40, ±1e308) are where a
// naive formula overflows or cancels.
#include "procedures/loss.h"

#include "procedures/reference_cases.h"

namespace dsml {
namespace {

using namespace test;

// These rows carry full double precision, where the dict texts in the neighbouring tests stop at
// twelve digits. Several inputs appear in both places, so a wrong formula and a wrong display can
// be told apart. The sign of zero differs between them: log_sigmoid at 1000 and the entropy at T =
// 0.001 are -0.0 here, but 0.0 in the tidied text. Some rows also check one another: focal loss
// with gamma 0 and alpha 0.5 is half the binary cross-entropy of the same vectors, 1.12788 / 2 =
// 0.56394.
TEST(LossReference, MatchesScipyAndNumpy) {
    // A row maps output names to lists, and a scalar is a list of one. Gradients of the batch
    // losses include the division by the sample count: the first bce entry is (sigmoid(2) - 1) / 3
    // = -0.0397. Smoothing spreads epsilon over all K classes, the true one included: with epsilon
    // 0.3 and K = 3 the targets are 0.1, 0.8 and 0.1, so logits 1000, 0, -1000 cost 0.8 (1000) +
    // 0.1 (2000) = 1000. The last focal gradient, 9.3e-45, is 0.4 (2.5) p^2.5 / 4 with p =
    // 4.25e-18, far below what a subtraction from 1 could keep.
    expect_reference({
    {"softmax [1.0, 2.0, 3.0]", [] { return ml_softmax(Fl({1.0, 2.0, 3.0})); }, {{"probabilities", {0.09003057317038043, 0.24472847105479767, 0.6652409557748218}}, {"log_sum_exp", {3.4076059644443806}}}},
    {"softmax [1000.0, 1001.0]", [] { return ml_softmax(Fl({1000.0, 1001.0})); }, {{"probabilities", {0.26894142136999516, 0.7310585786300049}}, {"log_sum_exp", {1001.3132616875182}}}},
    {"softmax [5.0, 5.0]", [] { return ml_softmax(Fl({5.0, 5.0})); }, {{"probabilities", {0.5, 0.5}}, {"log_sum_exp", {5.693147180559945}}}},
    {"softmax [-1000.0, 0.0, 40.0, 3.5]", [] { return ml_softmax(Fl({-1000.0, 0.0, 40.0, 3.5})); }, {{"probabilities", {0.0, 4.248354255291588e-18, 0.9999999999999998, 1.4068617124461464e-16}}, {"log_sum_exp", {40.0}}}},
    {"softmax [1e+308, -1e+308]", [] { return ml_softmax(Fl({1e+308, -1e+308})); }, {{"probabilities", {1.0, 0.0}}, {"log_sum_exp", {1e+308}}}},
    {"log-softmax [1.0, 2.0, 3.0]", [] { return ml_log_softmax(Fl({1.0, 2.0, 3.0})); }, {{"log_probabilities", {-2.4076059644443806, -1.4076059644443804, -0.40760596444438035}}, {"log_sum_exp", {3.4076059644443806}}}},
    {"log-softmax [1000.0, 0.0, -1000.0]", [] { return ml_log_softmax(Fl({1000.0, 0.0, -1000.0})); }, {{"log_probabilities", {0.0, -1000.0, -2000.0}}, {"log_sum_exp", {1000.0}}}},
    {"log-softmax [40.0, 0.0]", [] { return ml_log_softmax(Fl({40.0, 0.0})); }, {{"log_probabilities", {-4.248354255291589e-18, -40.0}}, {"log_sum_exp", {40.0}}}},
    {"temperature [1.0, 2.0, 3.0] T 2", [] { return ml_softmax_temperature(Fl({1.0, 2.0, 3.0}), F(2.0)); }, {{"probabilities", {0.18632372322584762, 0.3071958857184984, 0.506480391055654}}, {"entropy", {1.0201913367268314}}}},
    {"temperature [2.0, 0.0, -1.0, 0.5] T 0.5", [] { return ml_softmax_temperature(Fl({2.0, 0.0, -1.0, 0.5}), F(0.5)); }, {{"probabilities", {0.9340718459007985, 0.017108122625652384, 0.0023153326211893675, 0.04650469885235992}}, {"entropy", {0.2900405036925331}}}},
    {"temperature [1.0, 2.0, 3.0] T 0.001", [] { return ml_softmax_temperature(Fl({1.0, 2.0, 3.0}), F(0.001)); }, {{"probabilities", {0.0, 0.0, 1.0}}, {"entropy", {-0.0}}}},
    {"temperature [1.0, 2.0, 3.0] T 1e+300", [] { return ml_softmax_temperature(Fl({1.0, 2.0, 3.0}), F(1e+300)); }, {{"probabilities", {0.3333333333333333, 0.3333333333333333, 0.3333333333333333}}, {"entropy", {1.0986122886681096}}}},
    {"temperature [1000.0, -1000.0, 40.0] T 3", [] { return ml_softmax_temperature(Fl({1000.0, -1000.0, 40.0}), F(3.0)); }, {{"probabilities", {1.0, 2.9535572802662123e-290, 1.0611231537463512e-139}}, {"entropy", {3.4062053235257873e-137}}}},
    {"sigmoid 0", [] { return ml_sigmoid(F(0.0)); }, {{"sigmoid", {0.5}}, {"derivative", {0.25}}, {"log_sigmoid", {-0.6931471805599453}}}},
    {"sigmoid 2", [] { return ml_sigmoid(F(2.0)); }, {{"sigmoid", {0.8807970779778823}}, {"derivative", {0.10499358540350652}}, {"log_sigmoid", {-0.1269280110429725}}}},
    {"sigmoid -2", [] { return ml_sigmoid(F(-2.0)); }, {{"sigmoid", {0.11920292202211755}}, {"derivative", {0.10499358540350652}}, {"log_sigmoid", {-2.1269280110429727}}}},
    {"sigmoid -35", [] { return ml_sigmoid(F(-35.0)); }, {{"sigmoid", {6.305116760146985e-16}}, {"derivative", {6.305116760146981e-16}}, {"log_sigmoid", {-35.0}}}},
    {"sigmoid 40", [] { return ml_sigmoid(F(40.0)); }, {{"sigmoid", {1.0}}, {"derivative", {4.248354255291589e-18}}, {"log_sigmoid", {-4.248354255291589e-18}}}},
    {"sigmoid 0.3", [] { return ml_sigmoid(F(0.3)); }, {{"sigmoid", {0.574442516811659}}, {"derivative", {0.2444583116907459}}, {"log_sigmoid", {-0.5543552444685271}}}},
    {"sigmoid 1000", [] { return ml_sigmoid(F(1000.0)); }, {{"sigmoid", {1.0}}, {"derivative", {0.0}}, {"log_sigmoid", {-0.0}}}},
    {"sigmoid -1000", [] { return ml_sigmoid(F(-1000.0)); }, {{"sigmoid", {0.0}}, {"derivative", {0.0}}, {"log_sigmoid", {-1000.0}}}},
    {"cross-entropy [2.0, 1.0, 0.1] y 0", [] { return ml_cross_entropy_logits(Fl({2.0, 1.0, 0.1}), I(0)); }, {{"loss", {0.4170300162778335}}, {"probability", {0.6590011388859679}}, {"gradient", {-0.3409988611140321, 0.24243297070471395, 0.09856589040931818}}}},
    {"cross-entropy [0.5, -1.0, 3.0, 0.0] y 2", [] { return ml_cross_entropy_logits(Fl({0.5, -1.0, 3.0, 0.0}), I(2)); }, {{"loss", {0.13992515156059482}}, {"probability", {0.8694233079412682}}, {"gradient", {0.07136661103594455, 0.015924043349701003, -0.1305766920587319, 0.04328603767308634}}}},
    {"cross-entropy [40.0, 0.0] y 0", [] { return ml_cross_entropy_logits(Fl({40.0, 0.0}), I(0)); }, {{"loss", {4.248354255291589e-18}}, {"probability", {1.0}}, {"gradient", {-4.248354255291589e-18, 4.248354255291589e-18}}}},
    {"cross-entropy [1000.0, 0.0] y 1", [] { return ml_cross_entropy_logits(Fl({1000.0, 0.0}), I(1)); }, {{"loss", {1000.0}}, {"probability", {0.0}}, {"gradient", {1.0, -1.0}}}},
    {"smoothing [2.0, 1.0, 0.1] y 0 epsilon 0.1", [] { return ml_label_smoothing_cross_entropy(Fl({2.0, 1.0, 0.1}), I(0), F(0.1)); }, {{"loss", {0.5136966829445002}}, {"gradient", {-0.27433219444736545, 0.20909963737138063, 0.06523255707598485}}}},
    {"smoothing [0.5, -1.0, 3.0, 0.0] y 1 epsilon 0.2", [] { return ml_label_smoothing_cross_entropy(Fl({0.5, -1.0, 3.0, 0.0}), I(1), F(0.2)); }, {{"loss", {3.8149251515605953}}, {"gradient", {0.021366611035944547, -0.8340759566502991, 0.8194233079412682, -0.00671396232691366}}}},
    {"smoothing [40.0, 0.0] y 0 epsilon 0.0", [] { return ml_label_smoothing_cross_entropy(Fl({40.0, 0.0}), I(0), F(0.0)); }, {{"loss", {4.248354255291589e-18}}, {"gradient", {-4.248354255291589e-18, 4.248354255291589e-18}}}},
    {"smoothing [1000.0, 0.0, -1000.0] y 1 epsilon 0.3", [] { return ml_label_smoothing_cross_entropy(Fl({1000.0, 0.0, -1000.0}), I(1), F(0.3)); }, {{"loss", {999.9999999999999}}, {"gradient", {0.9, -0.7999999999999999, -0.09999999999999999}}}},
    {"bce [1.0, 0.0, 1.0] [2.0, -1.0, -0.5]", [] { return ml_bce_with_logits(Fl({1.0, 0.0, 1.0}), Fl({2.0, -1.0, -0.5})); }, {{"loss", {0.47142222758043406}}, {"gradient", {-0.0397343073407059, 0.08964714045666504, -0.20748644373395153}}}},
    {"bce [0.8, 0.1] [1.5, 0.3]", [] { return ml_bce_with_logits(Fl({0.8, 0.1}), Fl({1.5, 0.3})); }, {{"loss", {0.6628842612256397}}, {"gradient", {0.008787238096821803, 0.23722125840582953}}}},
    {"bce [1.0] [-1000.0]", [] { return ml_bce_with_logits(Fl({1.0}), Fl({-1000.0})); }, {{"loss", {1000.0}}, {"gradient", {-1.0}}}},
    {"bce [1.0, 0.0] [1000.0, -1000.0]", [] { return ml_bce_with_logits(Fl({1.0, 0.0}), Fl({1000.0, -1000.0})); }, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"bce [0.0, 1.0] [1.5, 0.3]", [] { return ml_bce_with_logits(Fl({0.0, 1.0}), Fl({1.5, 0.3})); }, {{"loss", {1.1278842612256397}}, {"gradient", {0.4087872380968218, -0.21277874159417048}}}},
    {"bce [0.5] [40.0]", [] { return ml_bce_with_logits(Fl({0.5}), Fl({40.0})); }, {{"loss", {20.0}}, {"gradient", {0.5}}}},
    {"focal [1.0, 0.0, 1.0] [2.0, -1.0, -0.5] gamma 2 alpha 0.25", [] { return ml_focal_loss(Fl({1.0, 0.0, 1.0}), Fl({2.0, -1.0, -0.5}), F(2.0), F(0.25)); }, {{"loss", {0.03726577801833768}}, {"gradient", {-0.0004059116829493972, 0.013145282494390155, -0.04384598515621526}}}},
    {"focal [0.0, 1.0] [1.5, 0.3] gamma 0 alpha 0.5", [] { return ml_focal_loss(Fl({0.0, 1.0}), Fl({1.5, 0.3}), F(0.0), F(0.5)); }, {{"loss", {0.5639421306128198}}, {"gradient", {0.2043936190484109, -0.10638937079708526}}}},
    {"focal [1.0] [-1000.0] gamma 2 alpha 0.25", [] { return ml_focal_loss(Fl({1.0}), Fl({-1000.0}), F(2.0), F(0.25)); }, {{"loss", {250.0}}, {"gradient", {-0.25}}}},
    {"focal [1.0] [1000.0] gamma 0.5 alpha 0.25", [] { return ml_focal_loss(Fl({1.0}), Fl({1000.0}), F(0.5), F(0.25)); }, {{"loss", {0.0}}, {"gradient", {-0.0}}}},
    {"focal [1.0] [40.0] gamma 0 alpha 1", [] { return ml_focal_loss(Fl({1.0}), Fl({40.0}), F(0.0), F(1.0)); }, {{"loss", {4.248354255291589e-18}}, {"gradient", {-4.248354255291589e-18}}}},
    {"focal [0.0, 1.0, 1.0, 0.0] [0.3, -2.0, 5.0, -40.0] gamma 1.5 alpha 0.6", [] { return ml_focal_loss(Fl({0.0, 1.0, 1.0, 0.0}), Fl({0.3, -2.0, 5.0, -40.0}), F(1.5), F(0.6)); }, {{"loss", {0.30092656467929224}}, {"gradient", {0.04875437489104737, -0.15637055272300732, -1.3714636901344914e-06, 9.30018994005209e-45}}}},
    });
}

}  // namespace
}  // namespace dsml
