/*
 * Checks the training-mode forward pass of batch normalisation, where each column of X is centred
 * on its own batch mean, divided by the root of its variance plus eps, then scaled by gamma and
 * shifted by beta. The first two tests call the procedure directly and pair each deferred call
 * with the complete expected text, either a result dict or a refusal. The last two send JSON
 * requests through the engine, so they also fix how a reply shows extreme values and words its
 * refusals. Direct and engine results can differ for the same numbers: a positive variance too
 * small for a float is 5e-324 in the dict and 0.0 in the reply.
 */
#include "procedures/neural_layers.h"

#include <cmath>

#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

// The variance divides by the number of rows, not by one less. For the column 1, 3, 5 the mean is
// 3 and the squared deviations are 4, 0, 4, so the variance is 8/3 and the first output is -2 /
// sqrt(8/3) = -1.22474487139. The two-row case separates the divisors most plainly: 0 and 2 give a
// variance of 1, where dividing by one less would give 2.
TEST(BatchNormForward, NormalisesEachFeature) {
    // The second column is twice the first, so with eps 0 both normalise to the same outputs while
    // the variances differ by a factor of 4.
    const PyValue X = Fm({{1, 2}, {3, 6}, {5, 10}});
    // batch_var is reported without eps, which is why the second case shows the same variances as
    // the first although its outputs move. There gamma 2 and beta 1 turn -1.2247 into about
    // -1.4495 in the first column only, which shows that both are applied per column. In the
    // constant feature the deviations are 0 and eps keeps the root above 0, leaving beta; its
    // neighbour 2, 6 has variance 4 and gives 2 / sqrt(4.5) = 0.942809041582.
    expect_cases({
        {"exact variances 8/3 and 32/3", [&] { return ml_batch_norm_forward(X, Fl({1, 1}), Fl({0, 0}), F(0)); },
         "dict {'output': [[-1.22474487139, -1.22474487139], [0.0, 0.0], [1.22474487139, 1.22474487139]], "
         "'batch_mean': [3.0, 6.0], 'batch_var': [2.66666666667, 10.6666666667]}"},
        {"eps enters only the root", [&] { return ml_batch_norm_forward(X, Fl({2, 1}), Fl({1, 0}), F(1e-5)); },
         "dict {'output': [[-1.44948515, -1.22474429729], [1.0, 0.0], [3.44948515, 1.22474429729]], "
         "'batch_mean': [3.0, 6.0], 'batch_var': [2.66666666667, 10.6666666667]}"},
        {"a constant feature gives its beta",
         [] { return ml_batch_norm_forward(Fm({{1, 2}, {1, 6}}), Fl({1, 1}), Fl({0, 0}), F(0.5)); },
         "dict {'output': [[0.0, -0.942809041582], [0.0, 0.942809041582]], 'batch_mean': [1.0, 4.0], 'batch_var': "
         "[0.0, 4.0]}"},
        // beta nearly cancels the scaled deviation: 8.41104963456e-12 as a float sum (mpmath,
        // layers_reference_values.py)
        {"beta cancelling the normalised value",
         [] { return ml_batch_norm_forward(Fm({{0}, {1}, {2}}), Fl({1}), Fl({1.2247448714}), F(0)); },
         "dict {'output': [[8.41094120373e-12], [1.2247448714], [2.44948974279]], 'batch_mean': [1.0], "
         "'batch_var': [0.666666666667]}"},
        // gamma times the deviation passes the largest float; each output, over the root, does not.
        {"gamma 1e308", [&] { return ml_batch_norm_forward(X, Fl({1e308, 1e308}), Fl({0, 0}), F(0)); },
         "dict {'output': [[-1.22474487139e+308, -1.22474487139e+308], [0.0, 0.0], [1.22474487139e+308, 1.22474487139e+308]], "
         "'batch_mean': [3.0, 6.0], 'batch_var': [2.66666666667, 10.6666666667]}"},
        {"gamma 1e308 past the largest output", [&] { return ml_batch_norm_forward(X, Fl({1e308, 1.7e308}), Fl({0, 0}), F(0)); },
         value_error_text("gamma is outside the range this computation handles")},
        {"two rows", [] { return ml_batch_norm_forward(Fm({{0, 0}, {2, 4}}), Fl({1, 1}), Fl({0, 0}), F(0)); },
         "dict {'output': [[-1.0, -1.0], [1.0, 1.0]], 'batch_mean': [1.0, 2.0], 'batch_var': [1.0, 4.0]}"},
        // the variance, 2.5e-341, scales with X and has no float to show
        {"a tiny variance with eps", [] { return ml_batch_norm_forward(Fm({{0.0}, {1e-170}}), Fl({1}), Fl({0}), F(1e-300)); },
         "dict {'output': [[-5e-21], [5e-21]], 'batch_mean': [5e-171], 'batch_var': [5e-324]}"},
        {"reference 0", [] { return ml_batch_norm_forward(Fm({{-0.74}, {-1.91}, {-1.85}, {-2.03}, {-0.07}, {1.67}}), Fl({1.9}), Fl({-0.1}), F(0.0)); },
         "dict {'output': [[0.0173951761362], [-1.66447040851], [-1.57822089135], [-1.83696944283], [0.980514784437], [3.48175078212]], 'batch_mean': [-0.821666666667], 'batch_var': [1.74701388889]}"},
        {"reference 1", [] { return ml_batch_norm_forward(Fm({{-0.79}, {-1.42}, {2.68}, {-0.11}, {2.31}}), Fl({1.8}), Fl({-0.9}), F(1e-05)); },
         "dict {'output': [[-2.33736569329], [-3.0213085836], [1.42974832159], [-1.59914162121], [1.02806757649]], 'batch_mean': [0.534], 'batch_var': [2.749064]}"},
        {"reference 2", [] { return ml_batch_norm_forward(Fm({{2.77}, {2.02}}), Fl({0.6}), Fl({-1.0}), F(0.1)); },
         "dict {'output': [[-0.541317527706], [-1.45868247229]], 'batch_mean': [2.395], 'batch_var': [0.140625]}"},
        {"reference 3", [] { return ml_batch_norm_forward(Fm({{2.38, 2.77, 1.11}, {-0.22, -2.46, -0.31}, {2.82, -0.47, 2.6}, {2.75, -1.11, -2.49}, {1.93, -1.13, 2.67}}), Fl({1.5, 1.8, 1.8}), Fl({-0.4, -0.5, 0.5}), F(0.001)); },
         "dict {'output': [[0.198927626726, 2.84341397, 0.865170192109], [-3.27699163552, -2.5369106648, -0.450925424123], [0.78716011726, -0.4897125724, 2.24614376125], [0.693577675584, -1.1481079388, -2.47141024341], [-0.402673784048, -1.168682794, 2.31102171417]], 'batch_mean': [1.932, -0.48, 0.716], 'batch_var': [1.257896, 3.06048, 3.770784]}"},
    });
}

// Each refusal has its own wording, so these cases also fix which check answers. A single row
// would have zero variance in every column, and with eps 0 that is an error too, yet the row count
// is what gets reported.
TEST(BatchNormForward, RefusesBatchesItCannotNormalise) {
    const PyValue X = Fm({{1, 2}, {3, 6}});
    // One message covers both vectors and both directions of misfit, so a short gamma and a long
    // beta must produce identical text.
    const std::string per_column = value_error_text("gamma and beta need one entry per column (feature) of X");
    // Only the first column of the zero-variance case is constant; one such feature is enough to
    // refuse the whole batch. The same matrix with eps 0.5 is accepted in the test above. A bool
    // is refused as eps although Python would treat False as 0.
    expect_cases({
        {"zero variance, eps 0", [] { return ml_batch_norm_forward(Fm({{1, 2}, {1, 6}}), Fl({1, 1}), Fl({0, 0}), F(0)); },
         value_error_text("a feature has zero variance and eps = 0")},
        {"one row", [] { return ml_batch_norm_forward(Fm({{1, 2}}), Fl({1, 1}), Fl({0, 0}), F(0)); },
         value_error_text("X needs at least 2 rows")},
        {"gamma too short", [&] { return ml_batch_norm_forward(X, Fl({1}), Fl({0, 0}), F(0)); }, per_column},
        {"beta too long", [&] { return ml_batch_norm_forward(X, Fl({1, 1}), Fl({0, 0, 0}), F(0)); }, per_column},
        {"negative eps", [&] { return ml_batch_norm_forward(X, Fl({1, 1}), Fl({0, 0}), F(-0.1)); },
         value_error_text("eps must be >= 0")},
        {"infinite eps", [&] { return ml_batch_norm_forward(X, Fl({1, 1}), Fl({0, 0}), F(INFINITY)); },
         value_error_text("eps must be a finite number")},
        {"a bool eps", [&] { return ml_batch_norm_forward(X, Fl({1, 1}), Fl({0, 0}), B(false)); },
         value_error_text("eps must be a finite number")},
    });
}

// A positive variance plus eps whose float is 0, subnormal or infinite is out of range, said
// so and naming the input; a truly zero variance with eps 0 keeps its own message.
TEST(BatchNormForward, VariancesBeyondTheFloatsThroughTheEngine) {
    // X and eps are spliced in as raw JSON text, so a number such as 1e-300 reaches the engine's
    // parser exactly as written here. Gamma and beta have two entries, so X must have two columns.
    auto request = [](const std::string& X, const std::string& eps) {
        return R"({"key":"ml_batch_norm_forward","inputs":{"X":)" + X + R"(,"gamma":[1, 1],"beta":[0, 0],"eps":)" + eps + "}}";
    };
    // The same request for a single-column X; using it with two columns would trip the length
    // check on gamma and beta instead of the range check under test.
    auto one = [](const std::string& X, const std::string& eps) {
        return R"({"key":"ml_batch_norm_forward","inputs":{"X":)" + X + R"(,"gamma":[1],"beta":[0],"eps":)" + eps + "}}";
    };
    // Engine refusals carry a status word and the procedure's title before the message. The
    // message itself ends in a full stop, which each case adds.
    const std::string prefix = "INVALID_INPUT Batch normalisation forward pass (training mode): ";
    // Scaling X by a constant cancels in the output, so a variance with no float need not spoil
    // it: for 0 and 1e-170 the deviation 5e-171 is divided by the root of 2.5e-341, again 5e-171,
    // giving -1 and 1. With eps 1e-300 the root is 1e-150 instead and the outputs shrink to 5e-21.
    // The middle outputs of the 1e-300 case are about 1e-16 rather than 0 because the parsed
    // decimals are rounded, so the middle entry is not exactly the mean of its column.
    expect_replies({
        {"exact variances 8/3 and 32/3", request("[[1, 2], [3, 6], [5, 10]]", "0"), R"(SOLVED [["output",[[-1.22474487139,-1.22474487139],[0.0,0.0],[1.22474487139,1.22474487139]],""],["batch_mean",[3.0,6.0],""],["batch_var",[2.66666666667,10.6666666667],""]])"},
        {"times 1e300", request("[[1e300, 2e300], [3e300, 6e300], [5e300, 10e300]]", "0"), prefix + "X is outside the range this computation handles."},
        {"times 1e-300", request("[[1e-300, 2e-300], [3e-300, 6e-300], [5e-300, 10e-300]]", "0"), "SOLVED [[\"output\",[[-1.22474487139,-1.22474487139],[1.01519666488e-16,1.01519666488e-16],[1.22474487139,1.22474487139]],\"\"],[\"batch_mean\",[3e-300,6e-300],\"\"],[\"batch_var\",[0.0,0.0],\"\"]]"},
        {"a variance that rounds to 0", one("[[0.0], [1e-170]]", "0"), "SOLVED [[\"output\",[[-1.0],[1.0]],\"\"],[\"batch_mean\",[5e-171],\"\"],[\"batch_var\",[0.0],\"\"]]"},
        // The variance 2.5e-341 scales with X and has no float: not shown as 0.0.
        {"the same with eps 1e-300", one("[[0.0], [1e-170]]", "1e-300"), "SOLVED [[\"output\",[[-5e-21],[5e-21]],\"\"],[\"batch_mean\",[5e-171],\"\"],[\"batch_var\",[0.0],\"\"]]"},
        {"a variance near 1e-400 with eps 0.001", one("[[1e-200], [3e-200]]", "0.001"), "SOLVED [[\"output\",[[-3.16227766017e-199],[3.16227766017e-199]],\"\"],[\"batch_mean\",[2e-200],\"\"],[\"batch_var\",[0.0],\"\"]]"},
        {"a variance near 1e-300 with eps 0.001", one("[[1e-150], [3e-150]]", "0.001"),
         R"(SOLVED [["output",[[-3.16227766017e-149],[3.16227766017e-149]],""],["batch_mean",[2e-150],""],["batch_var",[1e-300],""]])"},
        {"a constant feature and a subnormal eps", one("[[1], [1]]", "1e-320"), prefix + "eps is outside the range this computation handles."},
        {"zero variance, eps 0", request("[[1, 2], [1, 6]]", "0"), prefix + "a feature has zero variance and eps = 0."},
    });
}

// Features whose scales no one power of two holds (1e-200 beside 1e150) are each normalised at
// their own scale (mpmath references); a variance near 1e-400 is shown as 0, one past the floats
// is still refused.
TEST(BatchNormForward, FeaturesOfFarApartScalesThroughTheEngine) {
    // Gamma and beta are parameters here because the cases differ in column count and need a
    // separate scale and shift for each column.
    auto request = [](const std::string& X, const std::string& gamma, const std::string& beta, const std::string& eps) {
        return R"({"key":"ml_batch_norm_forward","inputs":{"X":)" + X + R"(,"gamma":)" + gamma + R"(,"beta":)" + beta +
               R"(,"eps":)" + eps + "}}";
    };
    const std::string prefix = "INVALID_INPUT Batch normalisation forward pass (training mode): ";
    // In the second case the first column is 1, 0, 3, 1 times 1e-200: mean 1.25, variance 1.1875,
    // so the first output is 2 * (-0.25 / 1.08972) + 1 = 0.541168532259, untouched by the 1e150
    // beside it. With eps 1e-300 that column's root becomes 1e-150, its deviations shrink to about
    // 1e-50 and every output rounds to beta, while the large column keeps its values because eps
    // is negligible against 3.25e+300.
    expect_replies({
        {"1e-200 beside 1", request("[[1e-200, 1], [0, 2], [2e-200, 3]]", "[1, 1]", "[0, 0]", "0"),
         R"(SOLVED [["output",[[0.0,-1.22474487139],[-1.22474487139,0.0],[1.22474487139,1.22474487139]],""],["batch_mean",[1e-200,2.0],""],["batch_var",[0.0,0.666666666667],""]])"},
        {"1e-200 beside 1e150, gamma and beta", request("[[1e-200, 1e150, 5], [0, -2e150, 6], [3e-200, 3e150, 7], [1e-200, 1, 9]]", "[2, 0.5, 1]", "[1, -1, 0]", "0"),
         R"(SOLVED [["output",[[0.541168532259,-0.861324950944,-1.18321595662],[-1.29415733871,-1.69337524528,-0.507092552837],[4.21182027419,-0.306624754718,0.169030850946],[0.541168532259,-1.13867504906,1.52127765851]],""],["batch_mean",[1.25e-200,5e+149,6.75],""],["batch_var",[0.0,3.25e+300,2.1875],""]])"},
        {"eps 1e-300 outweighing a variance near 1e-400", request("[[1e-200, 1e150], [0, -2e150], [3e-200, 3e150], [1e-200, 1]]", "[2, 0.5]", "[1, -1]", "1e-300"),
         R"(SOLVED [["output",[[1.0,-0.861324950944],[1.0,-1.69337524528],[1.0,-0.306624754718],[1.0,-1.13867504906]],""],["batch_mean",[1.25e-200,5e+149],""],["batch_var",[0.0,3.25e+300],""]])"},
        {"a variance near 1e400 beside one near 1e-400", request("[[1e-200, 1e200], [0, 2e200], [2e-200, 3e200]]", "[1, 1]", "[0, 0]", "0"),
         prefix + "X is outside the range this computation handles."},
    });
}

}  // namespace
}  // namespace dsml
