// Every capability that takes logits, probabilities, a temperature or a margin, at margins from
// 0 to 1000 and temperatures from 1e-3 to 1e3, soft targets beside their own sigmoid or softmax,
// and marginals and counts near 1, against mpmath at 400 digits; the rows come from
// saturation_reference.py beside this file. A result that is a normal float is right to within
// one unit of its 12th significant digit; one below the normal floats shows 0.0; one beyond them
// is refused with the range message; a refusal fails where every input and result is a normal
// float. Near saturation a probability rounds to 1 and any formula that subtracts it from 1, or
// takes its log, loses the digits of a small but normal result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dsml/model.h"
#include "digit_rows.h"
#include "literal_rows.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace dsml {
namespace {

using qn::Json;
using namespace test;

// Sends fixed inputs to the capabilities as JSON requests and compares each reply with results
// worked out beforehand. SaturationRow tables hold doubles and go through expect_rows, which
// allows a small tolerance; DigitRow and ListEntryRow tables hold the expected digits as text,
// with the notes or the refusal that belong to them. One more test builds its requests inline and
// searches the notes itself. A failing ASSERT inside a table loop ends that table, while a failing
// EXPECT lets it go on. kInf stands for an expected result beyond the largest double; HUGE_VAL is
// positive infinity for IEEE doubles, and expect_rows recognises it with isinf.
constexpr double kInf = HUGE_VAL;

// One request with its expected results as doubles. The rows are braced lists matched to the
// fields by position, so moving or inserting a field changes the meaning of every row in kRows and
// in kCancellingRows. That second table comes from a header included further down, inside the same
// namespace, so this struct must stay defined above the include. The members must also remain
// usable in constant expressions, because the tables are constexpr.
struct SaturationRow {
    // The capability to call, passed unchanged to reply_to. The same inputs often appear under
    // several keys, so one margin is checked through different formulas: logits 0 and 40 give
    // probability 1.0 in ml_softmax, yet -4.248354255291589e-18 for the same class in
    // ml_log_softmax and a loss of 4.248354255291589e-18 in ml_cross_entropy_logits.
    const char* key;
    // Each list or number is itself text inside the JSON object, as in "z": "[0.0, 1.0]" or "y":
    // "0", so spellings such as -0.0, 1e-320 and 1e+308 go out in the request as typed. The raw
    // string literal avoids escaping the inner quotes. A text that contains a closing parenthesis
    // followed by a quote would end such a literal early; the kDigitRows request with t given as
    // (1, 2) uses the delimiter x for that reason.
    const char* inputs;  // the request's inputs, JSON
    // Read only when the reply is not SOLVED: true makes any refusal a failure, false allows an
    // answer or a range refusal. It depends on the outputs as well as the inputs. For logits 700,
    // 0, -700 ml_log_softmax is true, since -700 and -1400 are ordinary doubles, while ml_softmax
    // is false, since its third probability is about e^-1400. A subnormal input such as T = 1e-320
    // also makes it false.
    bool every_normal;   // every input and every exact result a normal float or 0
    // Pairs of an output name and its numbers. Matrices are written flat, row by row: in the
    // sigmoid ml_backpropagation row db2 is -2.5e-14, 2.5e-14 and the hidden values are 0.5 and
    // about 0.668, so dW2 reads -1.25e-14, -1.67e-14, then the same two with a plus sign. An
    // output left out here is not checked; the ml_distance_metrics rows name only the two cosine
    // values, although the capability also returns euclidean, manhattan and chebyshev.
    LiteralOutputs<double, 16, 8> want;
};

// Within one unit of the 12th significant digit; 0.0 exactly where the result is 0 or below the
// normal floats.
bool right_to_twelve_digits(double got, double want) {
    // Zero has no leading digit from which to scale a tolerance, so it is compared exactly. A
    // subnormal got such as 1e-310 fails, because such a result has to be shown as 0.0 and not
    // with its few remaining digits. Negative zero passes, since it compares equal to 0.0.
    if (want == 0.0) return got == 0.0;
    // floor(log10) gives the decimal exponent of the first significant digit, and 11 places
    // further down is the 12th. For 0.6931471805599453 the exponent is -1, so unit is 1e-12; for
    // 1401 it is 3, so unit is 1e-8; for 1.0 it is 0, so unit is 1e-11. The absolute value is
    // needed because many wanted gradients and logs are negative. For wanted values near 1e-305
    // unit is about 1e-316, which is subnormal but still above zero, so the comparison keeps its
    // meaning there.
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 11);
    // The bound is absolute but scaled to want, so a tiny result is held to its own digits: 0.0 in
    // place of 4.248354255291589e-18 misses by far more than the unit of 1e-29. A result of 1.0
    // where 0.9999999999999998 is wanted passes, being off by about 2e-16 against 1e-12. A wrong
    // sign fails, and so does NaN, because a comparison with NaN is false.
    return std::fabs(got - want) <= unit;
}

constexpr SaturationRow kRows[] = {
    {"ml_softmax", R"({"z": "[0.0, 0.0]"})", true, {{"probabilities", {0.5, 0.5}}, {"log_sum_exp", {0.6931471805599453}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 0.0]"})", true, {{"log_probabilities", {-0.6931471805599453, -0.6931471805599453}}, {"log_sum_exp", {0.6931471805599453}}}},
    {"ml_softmax", R"({"z": "[0.0, 0.0, -0.0]"})", true, {{"probabilities", {0.3333333333333333, 0.3333333333333333, 0.3333333333333333}}, {"log_sum_exp", {1.0986122886681098}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 0.0, -0.0]"})", true, {{"log_probabilities", {-1.0986122886681098, -1.0986122886681098, -1.0986122886681098}}, {"log_sum_exp", {1.0986122886681098}}}},
    {"ml_softmax", R"({"z": "[0.0, 1.0]"})", true, {{"probabilities", {0.2689414213699951, 0.7310585786300049}}, {"log_sum_exp", {1.3132616875182228}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 1.0]"})", true, {{"log_probabilities", {-1.3132616875182228, -0.3132616875182228}}, {"log_sum_exp", {1.3132616875182228}}}},
    {"ml_softmax", R"({"z": "[1.0, 0.0, -1.0]"})", true, {{"probabilities", {0.6652409557748219, 0.24472847105479764, 0.09003057317038046}}, {"log_sum_exp", {1.4076059644443804}}}},
    {"ml_log_softmax", R"({"z": "[1.0, 0.0, -1.0]"})", true, {{"log_probabilities", {-0.4076059644443803, -1.4076059644443804, -2.40760596444438}}, {"log_sum_exp", {1.4076059644443804}}}},
    {"ml_softmax", R"({"z": "[0.0, 5.0]"})", true, {{"probabilities", {0.0066928509242848554, 0.9933071490757152}}, {"log_sum_exp", {5.006715348489118}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 5.0]"})", true, {{"log_probabilities", {-5.006715348489118, -0.006715348489118068}}, {"log_sum_exp", {5.006715348489118}}}},
    {"ml_softmax", R"({"z": "[5.0, 0.0, -5.0]"})", true, {{"probabilities", {0.9932623568421743, 0.006692549116589287, 4.509404123635488e-05}}, {"log_sum_exp", {5.006760443547122}}}},
    {"ml_log_softmax", R"({"z": "[5.0, 0.0, -5.0]"})", true, {{"log_probabilities", {-0.006760443547121268, -5.006760443547122, -10.00676044354712}}, {"log_sum_exp", {5.006760443547122}}}},
    {"ml_softmax", R"({"z": "[0.0, 10.0]"})", true, {{"probabilities", {4.5397868702434395e-05, 0.9999546021312976}}, {"log_sum_exp", {10.000045398899218}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 10.0]"})", true, {{"log_probabilities", {-10.000045398899218, -4.539889921686465e-05}}, {"log_sum_exp", {10.000045398899218}}}},
    {"ml_softmax", R"({"z": "[10.0, 0.0, -10.0]"})", true, {{"probabilities", {0.9999546000703311, 4.539786860886666e-05, 2.061060046209062e-09}}, {"log_sum_exp", {10.000045400960277}}}},
    {"ml_log_softmax", R"({"z": "[10.0, 0.0, -10.0]"})", true, {{"log_probabilities", {-4.540096027691298e-05, -10.000045400960277, -20.00004540096028}}, {"log_sum_exp", {10.000045400960277}}}},
    {"ml_softmax", R"({"z": "[0.0, 20.0]"})", true, {{"probabilities", {2.0611536181902037e-09, 0.9999999979388464}}, {"log_sum_exp", {20.000000002061153}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 20.0]"})", true, {{"log_probabilities", {-20.000000002061153, -2.061153620314381e-09}}, {"log_sum_exp", {20.000000002061153}}}},
    {"ml_softmax", R"({"z": "[20.0, 0.0, -20.0]"})", true, {{"probabilities", {0.9999999979388464, 2.0611536181902037e-09, 4.248354246535078e-18}}, {"log_sum_exp", {20.000000002061153}}}},
    {"ml_log_softmax", R"({"z": "[20.0, 0.0, -20.0]"})", true, {{"log_probabilities", {-2.061153624562735e-09, -20.000000002061153, -40.00000000206116}}, {"log_sum_exp", {20.000000002061153}}}},
    {"ml_softmax", R"({"z": "[0.0, 30.0]"})", true, {{"probabilities", {9.357622968839299e-14, 0.9999999999999064}}, {"log_sum_exp", {30.000000000000092}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 30.0]"})", true, {{"log_probabilities", {-30.000000000000092, -9.357622968839737e-14}}, {"log_sum_exp", {30.000000000000092}}}},
    {"ml_softmax", R"({"z": "[30.0, 0.0, -30.0]"})", true, {{"probabilities", {0.9999999999999064, 9.357622968839299e-14, 8.7565107626957e-27}}, {"log_sum_exp", {30.000000000000092}}}},
    {"ml_log_softmax", R"({"z": "[30.0, 0.0, -30.0]"})", true, {{"log_probabilities", {-9.357622968840613e-14, -30.000000000000092, -60.00000000000009}}, {"log_sum_exp", {30.000000000000092}}}},
    {"ml_softmax", R"({"z": "[0.0, 36.0]"})", true, {{"probabilities", {2.3195228302435686e-16, 0.9999999999999998}}, {"log_sum_exp", {36.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 36.0]"})", true, {{"log_probabilities", {-36.0, -2.319522830243569e-16}}, {"log_sum_exp", {36.0}}}},
    {"ml_softmax", R"({"z": "[36.0, 0.0, -36.0]"})", true, {{"probabilities", {0.9999999999999998, 2.3195228302435686e-16, 5.380186160021137e-32}}, {"log_sum_exp", {36.0}}}},
    {"ml_log_softmax", R"({"z": "[36.0, 0.0, -36.0]"})", true, {{"log_probabilities", {-2.3195228302435696e-16, -36.0, -72.0}}, {"log_sum_exp", {36.0}}}},
    {"ml_softmax", R"({"z": "[0.0, 40.0]"})", true, {{"probabilities", {4.248354255291589e-18, 1.0}}, {"log_sum_exp", {40.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 40.0]"})", true, {{"log_probabilities", {-40.0, -4.248354255291589e-18}}, {"log_sum_exp", {40.0}}}},
    {"ml_softmax", R"({"z": "[40.0, 0.0, -40.0]"})", true, {{"probabilities", {1.0, 4.248354255291589e-18, 1.804851387845415e-35}}, {"log_sum_exp", {40.0}}}},
    {"ml_log_softmax", R"({"z": "[40.0, 0.0, -40.0]"})", true, {{"log_probabilities", {-4.248354255291589e-18, -40.0, -80.0}}, {"log_sum_exp", {40.0}}}},
    {"ml_softmax", R"({"z": "[0.0, 100.0]"})", true, {{"probabilities", {3.720075976020836e-44, 1.0}}, {"log_sum_exp", {100.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 100.0]"})", true, {{"log_probabilities", {-100.0, -3.720075976020836e-44}}, {"log_sum_exp", {100.0}}}},
    {"ml_softmax", R"({"z": "[100.0, 0.0, -100.0]"})", true, {{"probabilities", {1.0, 3.720075976020836e-44, 1.3838965267367376e-87}}, {"log_sum_exp", {100.0}}}},
    {"ml_log_softmax", R"({"z": "[100.0, 0.0, -100.0]"})", true, {{"log_probabilities", {-3.720075976020836e-44, -100.0, -200.0}}, {"log_sum_exp", {100.0}}}},
    {"ml_softmax", R"({"z": "[0.0, 700.0]"})", true, {{"probabilities", {9.85967654375977e-305, 1.0}}, {"log_sum_exp", {700.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 700.0]"})", true, {{"log_probabilities", {-700.0, -9.85967654375977e-305}}, {"log_sum_exp", {700.0}}}},
    {"ml_softmax", R"({"z": "[700.0, 0.0, -700.0]"})", false, {{"probabilities", {1.0, 9.85967654375977e-305, 0.0}}, {"log_sum_exp", {700.0}}}},
    {"ml_log_softmax", R"({"z": "[700.0, 0.0, -700.0]"})", true, {{"log_probabilities", {-9.85967654375977e-305, -700.0, -1400.0}}, {"log_sum_exp", {700.0}}}},
    {"ml_softmax", R"({"z": "[0.0, 750.0]"})", false, {{"probabilities", {0.0, 1.0}}, {"log_sum_exp", {750.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 750.0]"})", false, {{"log_probabilities", {-750.0, 0.0}}, {"log_sum_exp", {750.0}}}},
    {"ml_softmax", R"({"z": "[750.0, 0.0, -750.0]"})", false, {{"probabilities", {1.0, 0.0, 0.0}}, {"log_sum_exp", {750.0}}}},
    {"ml_log_softmax", R"({"z": "[750.0, 0.0, -750.0]"})", false, {{"log_probabilities", {0.0, -750.0, -1500.0}}, {"log_sum_exp", {750.0}}}},
    {"ml_softmax", R"({"z": "[0.0, 1000.0]"})", false, {{"probabilities", {0.0, 1.0}}, {"log_sum_exp", {1000.0}}}},
    {"ml_log_softmax", R"({"z": "[0.0, 1000.0]"})", false, {{"log_probabilities", {-1000.0, 0.0}}, {"log_sum_exp", {1000.0}}}},
    {"ml_softmax", R"({"z": "[1000.0, 0.0, -1000.0]"})", false, {{"probabilities", {1.0, 0.0, 0.0}}, {"log_sum_exp", {1000.0}}}},
    {"ml_log_softmax", R"({"z": "[1000.0, 0.0, -1000.0]"})", false, {{"log_probabilities", {0.0, -1000.0, -2000.0}}, {"log_sum_exp", {1000.0}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "0.001"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "0.001"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "0.01"})", true, {{"probabilities", {1.3838965267367434e-87, 3.7200759760208436e-44, 1.0}}, {"entropy", {3.757276735781052e-42}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "0.01"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "0.01"})", true, {{"probabilities", {3.7200759760208436e-44, 1.0}}, {"entropy", {3.757276735781052e-42}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "0.01"})", true, {{"probabilities", {7.12457640674136e-218, 1.0}}, {"entropy", {3.569412779777421e-215}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "0.01"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "0.1"})", true, {{"probabilities", {2.0610600462090647e-09, 4.539786860886668e-05, 0.9999546000703311}}, {"entropy", {0.000499420867566504}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "0.1"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "0.1"})", true, {{"probabilities", {4.539786870243442e-05, 0.9999546021312976}}, {"entropy", {0.0004993775862412089}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "0.1"})", true, {{"probabilities", {1.9287498479639232e-22, 1.0}}, {"entropy", {9.836624224616008e-21}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "0.1"})", true, {{"probabilities", {3.7200759760208565e-44, 1.0}}, {"entropy", {3.757276735781065e-42}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "0.1"})", true, {{"probabilities", {1.383896526736753e-87, 1.0}}, {"entropy", {2.781632018740873e-85}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "0.1"})", true, {{"probabilities", {5.1482002224121e-131, 1.0}}, {"entropy", {1.5496082669460418e-128}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "0.1"})", true, {{"probabilities", {4.508027065606832e-157, 1.0}}, {"entropy", {1.627397770684066e-154}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "0.1"})", true, {{"probabilities", {1.9151695967140483e-174, 1.0}}, {"entropy", {7.679830082823333e-172}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "0.1"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "0.1"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "0.1"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "0.1"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "1.0"})", true, {{"probabilities", {0.09003057317038046, 0.24472847105479764, 0.6652409557748219}}, {"entropy", {0.8323955818399389}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "1.0"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "1.0"})", true, {{"probabilities", {0.2689414213699951, 0.7310585786300049}}, {"entropy", {0.5822031088882179}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "1.0"})", true, {{"probabilities", {0.0066928509242848554, 0.9933071490757152}}, {"entropy", {0.04017960311054235}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "1.0"})", true, {{"probabilities", {4.5397868702434395e-05, 0.9999546021312976}}, {"entropy", {0.0004993775862412086}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "1.0"})", true, {{"probabilities", {2.0611536181902037e-09, 0.9999999979388464}}, {"entropy", {4.3284225984118455e-08}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "1.0"})", true, {{"probabilities", {9.357622968839299e-14, 0.9999999999999064}}, {"entropy", {2.900863120340187e-12}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "1.0"})", true, {{"probabilities", {2.3195228302435686e-16, 0.9999999999999998}}, {"entropy", {8.582234471901205e-15}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "1.0"})", true, {{"probabilities", {4.248354255291589e-18, 1.0}}, {"entropy", {1.7418252446695514e-16}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "1.0"})", true, {{"probabilities", {3.720075976020836e-44, 1.0}}, {"entropy", {3.757276735781044e-42}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "1.0"})", true, {{"probabilities", {9.85967654375977e-305, 1.0}}, {"entropy", {6.911633257175599e-302}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "1.0"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "1.0"})", false, {{"probabilities", {0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "10.0"})", true, {{"probabilities", {0.3006096053557273, 0.3322249935333472, 0.3671654011109255}}, {"entropy", {1.0952872686537243}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "10.0"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "10.0"})", true, {{"probabilities", {0.47502081252106, 0.52497918747894}}, {"entropy", {0.6918987413256769}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "10.0"})", true, {{"probabilities", {0.37754066879814546, 0.6224593312018546}}, {"entropy", {0.6628473185791794}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "10.0"})", true, {{"probabilities", {0.2689414213699951, 0.7310585786300049}}, {"entropy", {0.5822031088882179}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "10.0"})", true, {{"probabilities", {0.11920292202211756, 0.8807970779778824}}, {"entropy", {0.3653338550872076}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "10.0"})", true, {{"probabilities", {0.04742587317756678, 0.9525741268224333}}, {"entropy", {0.1908649711064424}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "10.0"})", true, {{"probabilities", {0.026596993576865856, 0.9734030064231342}}, {"entropy", {0.12270626988492514}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "10.0"})", true, {{"probabilities", {0.01798620996209156, 0.9820137900379085}}, {"entropy", {0.09009476776617598}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "10.0"})", true, {{"probabilities", {4.5397868702434395e-05, 0.9999546021312976}}, {"entropy", {0.0004993775862412086}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "10.0"})", true, {{"probabilities", {3.975449735908647e-31, 1.0}}, {"entropy", {2.8225693124951394e-29}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "10.0"})", true, {{"probabilities", {2.6786369618080778e-33, 1.0}}, {"entropy", {2.0357640909741394e-31}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "10.0"})", true, {{"probabilities", {3.720075976020836e-44, 1.0}}, {"entropy", {3.757276735781044e-42}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "100.0"})", true, {{"probabilities", {0.33000561097102177, 0.3333222224999935, 0.3366721665289847}}, {"entropy", {1.0985789561680896}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "100.0"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "100.0"})", true, {{"probabilities", {0.497500020833125, 0.5024999791668749}}, {"entropy", {0.6931346807161936}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "100.0"})", true, {{"probabilities", {0.48750260351578967, 0.5124973964842103}}, {"entropy", {0.6928347781890758}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "100.0"})", true, {{"probabilities", {0.47502081252106, 0.52497918747894}}, {"entropy", {0.6918987413256769}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "100.0"})", true, {{"probabilities", {0.4501660026875221, 0.549833997312478}}, {"entropy", {0.6881720699190963}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "100.0"})", true, {{"probabilities", {0.425557483188341, 0.574442516811659}}, {"entropy", {0.6820224894250294}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "100.0"})", true, {{"probabilities", {0.4109595659413349, 0.5890404340586651}}, {"entropy", {0.6772058927691649}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "100.0"})", true, {{"probabilities", {0.401312339887548, 0.598687660112452}}, {"entropy", {0.6735401883549719}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "100.0"})", true, {{"probabilities", {0.2689414213699951, 0.7310585786300049}}, {"entropy", {0.5822031088882179}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "100.0"})", true, {{"probabilities", {0.0009110511944006454, 0.9990889488055994}}, {"entropy", {0.007288824814578762}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "100.0"})", true, {{"probabilities", {0.0005527786369235996, 0.9994472213630764}}, {"entropy", {0.004698771252287793}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "100.0"})", true, {{"probabilities", {4.5397868702434395e-05, 0.9999546021312976}}, {"entropy", {0.0004993775862412086}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "1000.0"})", true, {{"probabilities", {0.3330000556110972, 0.33333322222225, 0.3336667221666528}}, {"entropy", {1.0986119553348597}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 0.0]", "T": "1000.0"})", true, {{"probabilities", {0.5, 0.5}}, {"entropy", {0.6931471805599453}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1.0]", "T": "1000.0"})", true, {{"probabilities", {0.4997500000208333, 0.5002499999791666}}, {"entropy", {0.6931470555599609}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 5.0]", "T": "1000.0"})", true, {{"probabilities", {0.49875000260416014, 0.5012499973958399}}, {"entropy", {0.6931440555697109}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 10.0]", "T": "1000.0"})", true, {{"probabilities", {0.497500020833125, 0.5024999791668749}}, {"entropy", {0.6931346807161936}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 20.0]", "T": "1000.0"})", true, {{"probabilities", {0.4950001666600003, 0.5049998333399998}}, {"entropy", {0.6930971830598343}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 30.0]", "T": "1000.0"})", true, {{"probabilities", {0.4925005624493796, 0.5074994375506204}}, {"entropy", {0.6930346932149298}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 36.0]", "T": "1000.0"})", true, {{"probabilities", {0.49100097187404534, 0.5089990281259547}}, {"entropy", {0.6929852068001667}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 40.0]", "T": "1000.0"})", true, {{"probabilities", {0.4900013331200345, 0.5099986668799654}}, {"entropy", {0.6929472205528354}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 100.0]", "T": "1000.0"})", true, {{"probabilities", {0.47502081252106, 0.52497918747894}}, {"entropy", {0.6918987413256769}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 700.0]", "T": "1000.0"})", true, {{"probabilities", {0.3318122278318339, 0.6681877721681662}}, {"entropy", {0.6354546083677416}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 750.0]", "T": "1000.0"})", true, {{"probabilities", {0.320821300824607, 0.679178699175393}}, {"entropy", {0.6274869817333553}}}},
    {"ml_softmax_temperature", R"({"z": "[0.0, 1000.0]", "T": "1000.0"})", true, {{"probabilities", {0.2689414213699951, 0.7310585786300049}}, {"entropy", {0.5822031088882179}}}},
    {"ml_softmax_temperature", R"({"z": "[1.0, 2.0, 3.0]", "T": "1e-320"})", false, {{"probabilities", {0.0, 0.0, 1.0}}, {"entropy", {0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 0.0]", "y": "0"})", true, {{"loss", {0.6931471805599453}}, {"probability", {0.5}}, {"gradient", {-0.5, 0.5}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 0.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {-0.5, 0.5}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 0.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {-0.45, 0.45}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 0.0]", "y": "1"})", true, {{"loss", {0.6931471805599453}}, {"probability", {0.5}}, {"gradient", {0.5, -0.5}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 0.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {0.5, -0.5}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 0.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {0.45, -0.45}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 0.0, -0.0]", "y": "0"})", true, {{"loss", {1.0986122886681098}}, {"probability", {0.3333333333333333}}, {"gradient", {-0.6666666666666666, 0.3333333333333333, 0.3333333333333333}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 0.0, -0.0]", "y": "1"})", true, {{"loss", {1.0986122886681098}}, {"probability", {0.3333333333333333}}, {"gradient", {0.3333333333333333, -0.6666666666666666, 0.3333333333333333}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 0.0, -0.0]", "y": "2"})", true, {{"loss", {1.0986122886681098}}, {"probability", {0.3333333333333333}}, {"gradient", {0.3333333333333333, 0.3333333333333333, -0.6666666666666666}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 1.0]", "y": "0"})", true, {{"loss", {1.3132616875182228}}, {"probability", {0.2689414213699951}}, {"gradient", {-0.7310585786300049, 0.7310585786300049}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {1.3132616875182228}}, {"gradient", {-0.7310585786300049, 0.7310585786300049}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {1.2632616875182228}}, {"gradient", {-0.6810585786300049, 0.6810585786300049}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 1.0]", "y": "1"})", true, {{"loss", {0.3132616875182228}}, {"probability", {0.7310585786300049}}, {"gradient", {0.2689414213699951, -0.2689414213699951}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {0.3132616875182228}}, {"gradient", {0.2689414213699951, -0.2689414213699951}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {0.36326168751822285}}, {"gradient", {0.21894142136999512, -0.21894142136999512}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1.0, 0.0, -1.0]", "y": "0"})", true, {{"loss", {0.4076059644443803}}, {"probability", {0.6652409557748219}}, {"gradient", {-0.3347590442251781, 0.24472847105479764, 0.09003057317038046}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1.0, 0.0, -1.0]", "y": "1"})", true, {{"loss", {1.4076059644443804}}, {"probability", {0.24472847105479764}}, {"gradient", {0.6652409557748219, -0.7552715289452023, 0.09003057317038046}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1.0, 0.0, -1.0]", "y": "2"})", true, {{"loss", {2.40760596444438}}, {"probability", {0.09003057317038046}}, {"gradient", {0.6652409557748219, 0.24472847105479764, -0.9099694268296196}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 5.0]", "y": "0"})", true, {{"loss", {5.006715348489118}}, {"probability", {0.0066928509242848554}}, {"gradient", {-0.9933071490757152, 0.9933071490757152}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 5.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {5.006715348489118}}, {"gradient", {-0.9933071490757152, 0.9933071490757152}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 5.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {4.756715348489118}}, {"gradient", {-0.9433071490757151, 0.9433071490757151}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 5.0]", "y": "1"})", true, {{"loss", {0.006715348489118068}}, {"probability", {0.9933071490757152}}, {"gradient", {0.0066928509242848554, -0.0066928509242848554}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 5.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {0.006715348489118068}}, {"gradient", {0.0066928509242848554, -0.0066928509242848554}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 5.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {0.2567153484891181}}, {"gradient", {-0.043307149075715146, 0.043307149075715146}}}},
    {"ml_cross_entropy_logits", R"({"z": "[5.0, 0.0, -5.0]", "y": "0"})", true, {{"loss", {0.006760443547121268}}, {"probability", {0.9932623568421743}}, {"gradient", {-0.006737643157825642, 0.006692549116589287, 4.509404123635488e-05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[5.0, 0.0, -5.0]", "y": "1"})", true, {{"loss", {5.006760443547122}}, {"probability", {0.006692549116589287}}, {"gradient", {0.9932623568421743, -0.9933074508834107, 4.509404123635488e-05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[5.0, 0.0, -5.0]", "y": "2"})", true, {{"loss", {10.00676044354712}}, {"probability", {4.509404123635488e-05}}, {"gradient", {0.9932623568421743, 0.006692549116589287, -0.9999549059587637}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 10.0]", "y": "0"})", true, {{"loss", {10.000045398899218}}, {"probability", {4.5397868702434395e-05}}, {"gradient", {-0.9999546021312976, 0.9999546021312976}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 10.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {10.000045398899218}}, {"gradient", {-0.9999546021312976, 0.9999546021312976}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 10.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {9.500045398899216}}, {"gradient", {-0.9499546021312976, 0.9499546021312976}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 10.0]", "y": "1"})", true, {{"loss", {4.539889921686465e-05}}, {"probability", {0.9999546021312976}}, {"gradient", {4.5397868702434395e-05, -4.5397868702434395e-05}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 10.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {4.539889921686465e-05}}, {"gradient", {4.5397868702434395e-05, -4.5397868702434395e-05}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 10.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {0.5000453988992168}}, {"gradient", {-0.04995460213129757, 0.04995460213129757}}}},
    {"ml_cross_entropy_logits", R"({"z": "[10.0, 0.0, -10.0]", "y": "0"})", true, {{"loss", {4.540096027691298e-05}}, {"probability", {0.9999546000703311}}, {"gradient", {-4.539992966891287e-05, 4.539786860886666e-05, 2.061060046209062e-09}}}},
    {"ml_cross_entropy_logits", R"({"z": "[10.0, 0.0, -10.0]", "y": "1"})", true, {{"loss", {10.000045400960277}}, {"probability", {4.539786860886666e-05}}, {"gradient", {0.9999546000703311, -0.9999546021313911, 2.061060046209062e-09}}}},
    {"ml_cross_entropy_logits", R"({"z": "[10.0, 0.0, -10.0]", "y": "2"})", true, {{"loss", {20.00004540096028}}, {"probability", {2.061060046209062e-09}}, {"gradient", {0.9999546000703311, 4.539786860886666e-05, -0.9999999979389399}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 20.0]", "y": "0"})", true, {{"loss", {20.000000002061153}}, {"probability", {2.0611536181902037e-09}}, {"gradient", {-0.9999999979388464, 0.9999999979388464}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 20.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {20.000000002061153}}, {"gradient", {-0.9999999979388464, 0.9999999979388464}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 20.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {19.000000002061153}}, {"gradient", {-0.9499999979388464, 0.9499999979388464}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 20.0]", "y": "1"})", true, {{"loss", {2.061153620314381e-09}}, {"probability", {0.9999999979388464}}, {"gradient", {2.0611536181902037e-09, -2.0611536181902037e-09}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 20.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {2.061153620314381e-09}}, {"gradient", {2.0611536181902037e-09, -2.0611536181902037e-09}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 20.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {1.0000000020611537}}, {"gradient", {-0.04999999793884639, 0.04999999793884639}}}},
    {"ml_cross_entropy_logits", R"({"z": "[20.0, 0.0, -20.0]", "y": "0"})", true, {{"loss", {2.061153624562735e-09}}, {"probability", {0.9999999979388464}}, {"gradient", {-2.061153622438558e-09, 2.0611536181902037e-09, 4.248354246535078e-18}}}},
    {"ml_cross_entropy_logits", R"({"z": "[20.0, 0.0, -20.0]", "y": "1"})", true, {{"loss", {20.000000002061153}}, {"probability", {2.0611536181902037e-09}}, {"gradient", {0.9999999979388464, -0.9999999979388464, 4.248354246535078e-18}}}},
    {"ml_cross_entropy_logits", R"({"z": "[20.0, 0.0, -20.0]", "y": "2"})", true, {{"loss", {40.00000000206116}}, {"probability", {4.248354246535078e-18}}, {"gradient", {0.9999999979388464, 2.0611536181902037e-09, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 30.0]", "y": "0"})", true, {{"loss", {30.000000000000092}}, {"probability", {9.357622968839299e-14}}, {"gradient", {-0.9999999999999064, 0.9999999999999064}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 30.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {30.000000000000092}}, {"gradient", {-0.9999999999999064, 0.9999999999999064}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 30.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {28.500000000000092}}, {"gradient", {-0.9499999999999065, 0.9499999999999065}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 30.0]", "y": "1"})", true, {{"loss", {9.357622968839737e-14}}, {"probability", {0.9999999999999064}}, {"gradient", {9.357622968839299e-14, -9.357622968839299e-14}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 30.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {9.357622968839737e-14}}, {"gradient", {9.357622968839299e-14, -9.357622968839299e-14}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 30.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {1.5000000000000937}}, {"gradient", {-0.049999999999906425, 0.049999999999906425}}}},
    {"ml_cross_entropy_logits", R"({"z": "[30.0, 0.0, -30.0]", "y": "0"})", true, {{"loss", {9.357622968840613e-14}}, {"probability", {0.9999999999999064}}, {"gradient", {-9.357622968840175e-14, 9.357622968839299e-14, 8.7565107626957e-27}}}},
    {"ml_cross_entropy_logits", R"({"z": "[30.0, 0.0, -30.0]", "y": "1"})", true, {{"loss", {30.000000000000092}}, {"probability", {9.357622968839299e-14}}, {"gradient", {0.9999999999999064, -0.9999999999999064, 8.7565107626957e-27}}}},
    {"ml_cross_entropy_logits", R"({"z": "[30.0, 0.0, -30.0]", "y": "2"})", true, {{"loss", {60.00000000000009}}, {"probability", {8.7565107626957e-27}}, {"gradient", {0.9999999999999064, 9.357622968839299e-14, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 36.0]", "y": "0"})", true, {{"loss", {36.0}}, {"probability", {2.3195228302435686e-16}}, {"gradient", {-0.9999999999999998, 0.9999999999999998}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 36.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {36.0}}, {"gradient", {-0.9999999999999998, 0.9999999999999998}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 36.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {34.2}}, {"gradient", {-0.9499999999999997, 0.9499999999999997}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 36.0]", "y": "1"})", true, {{"loss", {2.319522830243569e-16}}, {"probability", {0.9999999999999998}}, {"gradient", {2.3195228302435686e-16, -2.3195228302435686e-16}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 36.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {2.319522830243569e-16}}, {"gradient", {2.3195228302435686e-16, -2.3195228302435686e-16}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 36.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {1.8000000000000003}}, {"gradient", {-0.049999999999999774, 0.049999999999999774}}}},
    {"ml_cross_entropy_logits", R"({"z": "[36.0, 0.0, -36.0]", "y": "0"})", true, {{"loss", {2.3195228302435696e-16}}, {"probability", {0.9999999999999998}}, {"gradient", {-2.3195228302435696e-16, 2.3195228302435686e-16, 5.380186160021137e-32}}}},
    {"ml_cross_entropy_logits", R"({"z": "[36.0, 0.0, -36.0]", "y": "1"})", true, {{"loss", {36.0}}, {"probability", {2.3195228302435686e-16}}, {"gradient", {0.9999999999999998, -0.9999999999999998, 5.380186160021137e-32}}}},
    {"ml_cross_entropy_logits", R"({"z": "[36.0, 0.0, -36.0]", "y": "2"})", true, {{"loss", {72.0}}, {"probability", {5.380186160021137e-32}}, {"gradient", {0.9999999999999998, 2.3195228302435686e-16, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 40.0]", "y": "0"})", true, {{"loss", {40.0}}, {"probability", {4.248354255291589e-18}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 40.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {40.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 40.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {38.0}}, {"gradient", {-0.95, 0.95}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 40.0]", "y": "1"})", true, {{"loss", {4.248354255291589e-18}}, {"probability", {1.0}}, {"gradient", {4.248354255291589e-18, -4.248354255291589e-18}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 40.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {4.248354255291589e-18}}, {"gradient", {4.248354255291589e-18, -4.248354255291589e-18}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 40.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {2.0}}, {"gradient", {-0.049999999999999996, 0.049999999999999996}}}},
    {"ml_cross_entropy_logits", R"({"z": "[40.0, 0.0, -40.0]", "y": "0"})", true, {{"loss", {4.248354255291589e-18}}, {"probability", {1.0}}, {"gradient", {-4.248354255291589e-18, 4.248354255291589e-18, 1.804851387845415e-35}}}},
    {"ml_cross_entropy_logits", R"({"z": "[40.0, 0.0, -40.0]", "y": "1"})", true, {{"loss", {40.0}}, {"probability", {4.248354255291589e-18}}, {"gradient", {1.0, -1.0, 1.804851387845415e-35}}}},
    {"ml_cross_entropy_logits", R"({"z": "[40.0, 0.0, -40.0]", "y": "2"})", true, {{"loss", {80.0}}, {"probability", {1.804851387845415e-35}}, {"gradient", {1.0, 4.248354255291589e-18, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 100.0]", "y": "0"})", true, {{"loss", {100.0}}, {"probability", {3.720075976020836e-44}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 100.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {100.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 100.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {95.0}}, {"gradient", {-0.95, 0.95}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 100.0]", "y": "1"})", true, {{"loss", {3.720075976020836e-44}}, {"probability", {1.0}}, {"gradient", {3.720075976020836e-44, -3.720075976020836e-44}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 100.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {3.720075976020836e-44}}, {"gradient", {3.720075976020836e-44, -3.720075976020836e-44}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 100.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {5.0}}, {"gradient", {-0.05, 0.05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[100.0, 0.0, -100.0]", "y": "0"})", true, {{"loss", {3.720075976020836e-44}}, {"probability", {1.0}}, {"gradient", {-3.720075976020836e-44, 3.720075976020836e-44, 1.3838965267367376e-87}}}},
    {"ml_cross_entropy_logits", R"({"z": "[100.0, 0.0, -100.0]", "y": "1"})", true, {{"loss", {100.0}}, {"probability", {3.720075976020836e-44}}, {"gradient", {1.0, -1.0, 1.3838965267367376e-87}}}},
    {"ml_cross_entropy_logits", R"({"z": "[100.0, 0.0, -100.0]", "y": "2"})", true, {{"loss", {200.0}}, {"probability", {1.3838965267367376e-87}}, {"gradient", {1.0, 3.720075976020836e-44, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 700.0]", "y": "0"})", true, {{"loss", {700.0}}, {"probability", {9.85967654375977e-305}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 700.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {700.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 700.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {665.0}}, {"gradient", {-0.95, 0.95}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 700.0]", "y": "1"})", true, {{"loss", {9.85967654375977e-305}}, {"probability", {1.0}}, {"gradient", {9.85967654375977e-305, -9.85967654375977e-305}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 700.0]", "y": "1", "epsilon": "0.0"})", true, {{"loss", {9.85967654375977e-305}}, {"gradient", {9.85967654375977e-305, -9.85967654375977e-305}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 700.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {35.0}}, {"gradient", {-0.05, 0.05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[700.0, 0.0, -700.0]", "y": "0"})", false, {{"loss", {9.85967654375977e-305}}, {"probability", {1.0}}, {"gradient", {-9.85967654375977e-305, 9.85967654375977e-305, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[700.0, 0.0, -700.0]", "y": "1"})", false, {{"loss", {700.0}}, {"probability", {9.85967654375977e-305}}, {"gradient", {1.0, -1.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[700.0, 0.0, -700.0]", "y": "2"})", false, {{"loss", {1400.0}}, {"probability", {0.0}}, {"gradient", {1.0, 9.85967654375977e-305, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 750.0]", "y": "0"})", false, {{"loss", {750.0}}, {"probability", {0.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 750.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {750.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 750.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {712.5}}, {"gradient", {-0.95, 0.95}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 750.0]", "y": "1"})", false, {{"loss", {0.0}}, {"probability", {1.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 750.0]", "y": "1", "epsilon": "0.0"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 750.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {37.5}}, {"gradient", {-0.05, 0.05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[750.0, 0.0, -750.0]", "y": "0"})", false, {{"loss", {0.0}}, {"probability", {1.0}}, {"gradient", {0.0, 0.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[750.0, 0.0, -750.0]", "y": "1"})", false, {{"loss", {750.0}}, {"probability", {0.0}}, {"gradient", {1.0, -1.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[750.0, 0.0, -750.0]", "y": "2"})", false, {{"loss", {1500.0}}, {"probability", {0.0}}, {"gradient", {1.0, 0.0, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 1000.0]", "y": "0"})", false, {{"loss", {1000.0}}, {"probability", {0.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1000.0]", "y": "0", "epsilon": "0.0"})", true, {{"loss", {1000.0}}, {"gradient", {-1.0, 1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1000.0]", "y": "0", "epsilon": "0.1"})", true, {{"loss", {950.0}}, {"gradient", {-0.95, 0.95}}}},
    {"ml_cross_entropy_logits", R"({"z": "[0.0, 1000.0]", "y": "1"})", false, {{"loss", {0.0}}, {"probability", {1.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1000.0]", "y": "1", "epsilon": "0.0"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, 1000.0]", "y": "1", "epsilon": "0.1"})", true, {{"loss", {50.0}}, {"gradient", {-0.05, 0.05}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1000.0, 0.0, -1000.0]", "y": "0"})", false, {{"loss", {0.0}}, {"probability", {1.0}}, {"gradient", {0.0, 0.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1000.0, 0.0, -1000.0]", "y": "1"})", false, {{"loss", {1000.0}}, {"probability", {0.0}}, {"gradient", {1.0, -1.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1000.0, 0.0, -1000.0]", "y": "2"})", false, {{"loss", {2000.0}}, {"probability", {0.0}}, {"gradient", {1.0, 0.0, -1.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1e+308, -1e+308]", "y": "0"})", false, {{"loss", {0.0}}, {"probability", {1.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_cross_entropy_logits", R"({"z": "[1e+308, -1e+308]", "y": "1"})", false, {{"loss", {kInf}}, {"probability", {0.0}}, {"gradient", {1.0, -1.0}}}},
    {"ml_sigmoid", R"({"z": "0.0"})", true, {{"sigmoid", {0.5}}, {"derivative", {0.25}}, {"log_sigmoid", {-0.6931471805599453}}}},
    {"ml_sigmoid", R"({"z": "-0.0"})", true, {{"sigmoid", {0.5}}, {"derivative", {0.25}}, {"log_sigmoid", {-0.6931471805599453}}}},
    {"ml_sigmoid", R"({"z": "1.0"})", true, {{"sigmoid", {0.7310585786300049}}, {"derivative", {0.19661193324148185}}, {"log_sigmoid", {-0.3132616875182228}}}},
    {"ml_sigmoid", R"({"z": "-1.0"})", true, {{"sigmoid", {0.2689414213699951}}, {"derivative", {0.19661193324148185}}, {"log_sigmoid", {-1.3132616875182228}}}},
    {"ml_sigmoid", R"({"z": "5.0"})", true, {{"sigmoid", {0.9933071490757152}}, {"derivative", {0.006648056670790155}}, {"log_sigmoid", {-0.006715348489118068}}}},
    {"ml_sigmoid", R"({"z": "-5.0"})", true, {{"sigmoid", {0.0066928509242848554}}, {"derivative", {0.006648056670790155}}, {"log_sigmoid", {-5.006715348489118}}}},
    {"ml_sigmoid", R"({"z": "10.0"})", true, {{"sigmoid", {0.9999546021312976}}, {"derivative", {4.5395807735951673e-05}}, {"log_sigmoid", {-4.539889921686465e-05}}}},
    {"ml_sigmoid", R"({"z": "-10.0"})", true, {{"sigmoid", {4.5397868702434395e-05}}, {"derivative", {4.5395807735951673e-05}}, {"log_sigmoid", {-10.000045398899218}}}},
    {"ml_sigmoid", R"({"z": "20.0"})", true, {{"sigmoid", {0.9999999979388464}}, {"derivative", {2.061153613941849e-09}}, {"log_sigmoid", {-2.061153620314381e-09}}}},
    {"ml_sigmoid", R"({"z": "-20.0"})", true, {{"sigmoid", {2.0611536181902037e-09}}, {"derivative", {2.061153613941849e-09}}, {"log_sigmoid", {-20.000000002061153}}}},
    {"ml_sigmoid", R"({"z": "30.0"})", true, {{"sigmoid", {0.9999999999999064}}, {"derivative", {9.357622968838423e-14}}, {"log_sigmoid", {-9.357622968839737e-14}}}},
    {"ml_sigmoid", R"({"z": "-30.0"})", true, {{"sigmoid", {9.357622968839299e-14}}, {"derivative", {9.357622968838423e-14}}, {"log_sigmoid", {-30.000000000000092}}}},
    {"ml_sigmoid", R"({"z": "36.0"})", true, {{"sigmoid", {0.9999999999999998}}, {"derivative", {2.319522830243568e-16}}, {"log_sigmoid", {-2.319522830243569e-16}}}},
    {"ml_sigmoid", R"({"z": "-36.0"})", true, {{"sigmoid", {2.3195228302435686e-16}}, {"derivative", {2.319522830243568e-16}}, {"log_sigmoid", {-36.0}}}},
    {"ml_sigmoid", R"({"z": "40.0"})", true, {{"sigmoid", {1.0}}, {"derivative", {4.248354255291589e-18}}, {"log_sigmoid", {-4.248354255291589e-18}}}},
    {"ml_sigmoid", R"({"z": "-40.0"})", true, {{"sigmoid", {4.248354255291589e-18}}, {"derivative", {4.248354255291589e-18}}, {"log_sigmoid", {-40.0}}}},
    {"ml_sigmoid", R"({"z": "100.0"})", true, {{"sigmoid", {1.0}}, {"derivative", {3.720075976020836e-44}}, {"log_sigmoid", {-3.720075976020836e-44}}}},
    {"ml_sigmoid", R"({"z": "-100.0"})", true, {{"sigmoid", {3.720075976020836e-44}}, {"derivative", {3.720075976020836e-44}}, {"log_sigmoid", {-100.0}}}},
    {"ml_sigmoid", R"({"z": "700.0"})", true, {{"sigmoid", {1.0}}, {"derivative", {9.85967654375977e-305}}, {"log_sigmoid", {-9.85967654375977e-305}}}},
    {"ml_sigmoid", R"({"z": "-700.0"})", true, {{"sigmoid", {9.85967654375977e-305}}, {"derivative", {9.85967654375977e-305}}, {"log_sigmoid", {-700.0}}}},
    {"ml_sigmoid", R"({"z": "750.0"})", false, {{"sigmoid", {1.0}}, {"derivative", {0.0}}, {"log_sigmoid", {0.0}}}},
    {"ml_sigmoid", R"({"z": "-750.0"})", false, {{"sigmoid", {0.0}}, {"derivative", {0.0}}, {"log_sigmoid", {-750.0}}}},
    {"ml_sigmoid", R"({"z": "1000.0"})", true, {{"sigmoid", {1.0}}, {"derivative", {0.0}}, {"log_sigmoid", {0.0}}}},
    {"ml_sigmoid", R"({"z": "-1000.0"})", false, {{"sigmoid", {0.0}}, {"derivative", {0.0}}, {"log_sigmoid", {-1000.0}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[0.0, -0.0]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {-0.25, 0.25}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[0.0, -0.0]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {0.25, -0.25}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[0.0, -0.0]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {-0.125, 0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[0.0, -0.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {0.34657359027997264}}, {"gradient", {-0.0625, 0.1875}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[0.0, -0.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {0.08664339756999316}}, {"gradient", {-0.037285849392498294, 0.11185754817749487}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[0.0, -0.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {0.08664339756999316}}, {"gradient", {0.11185754817749487, -0.037285849392498294}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[1.0], [-1.0]]", "y": "[1.0, 0.0]", "w": "[0.0]", "b": "0.0", "lam": "0.0"})", true, {{"loss", {0.6931471805599453}}, {"grad_w", {-0.5}}, {"grad_b", {0.0}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[1.0, -1.0]"})", true, {{"loss", {0.3132616875182228}}, {"gradient", {-0.13447071068499755, 0.13447071068499755}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[1.0, -1.0]"})", true, {{"loss", {1.3132616875182228}}, {"gradient", {0.36552928931500245, -0.36552928931500245}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[1.0, -1.0]"})", true, {{"loss", {0.5632616875182228}}, {"gradient", {-0.00947071068499756, 0.00947071068499756}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[1.0, -1.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {0.1566308437591114}}, {"gradient", {-0.03361767767124939, 0.10085303301374816}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[1.0, -1.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {0.011329028754233667}}, {"gradient", {-0.0065726412471950775, 0.019717923741585233}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[1.0, -1.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {0.3509341517056925}}, {"gradient", {0.28808802119974414, -0.0960293403999147}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[1.0], [-1.0]]", "y": "[1.0, 0.0]", "w": "[1.0]", "b": "0.0", "lam": "0.0"})", true, {{"loss", {0.3132616875182228}}, {"grad_w", {-0.2689414213699951}}, {"grad_b", {0.0}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[5.0, -5.0]"})", true, {{"loss", {0.006715348489118068}}, {"gradient", {-0.0033464254621424277, 0.0033464254621424277}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[5.0, -5.0]"})", true, {{"loss", {5.006715348489118}}, {"gradient", {0.4966535745378576, -0.4966535745378576}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[5.0, -5.0]"})", true, {{"loss", {1.256715348489118}}, {"gradient", {0.12165357453785758, -0.12165357453785758}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[5.0, -5.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {0.003357674244559034}}, {"gradient", {-0.0008366063655356069, 0.002509819096606821}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[5.0, -5.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {1.5040451126340488e-07}}, {"gradient", {-1.1217409575867166e-07, 3.36522287276015e-07}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[5.0, -5.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {2.4699606108350407}}, {"gradient", {0.39231744105565, -0.13077248035188332}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[10.0, -10.0]"})", true, {{"loss", {4.539889921686465e-05}}, {"gradient", {-2.2698934351217197e-05, 2.2698934351217197e-05}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[10.0, -10.0]"})", true, {{"loss", {10.000045398899218}}, {"gradient", {0.4999773010656488, -0.4999773010656488}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[10.0, -10.0]"})", true, {{"loss", {2.500045398899217}}, {"gradient", {0.12497730106564878, -0.12497730106564878}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[10.0, -10.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {2.2699449608432323e-05}}, {"gradient", {-5.674733587804299e-06, 1.7024200763412898e-05}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[10.0, -10.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {4.6782804819249465e-14}}, {"gradient", {-3.5085776212659156e-14, 1.0525732863797746e-13}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[10.0, -10.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {4.99956872900645}}, {"gradient", {0.3752893843633543, -0.12509646145445144}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[20.0, -20.0]"})", true, {{"loss", {2.061153620314381e-09}}, {"gradient", {-1.0305768090951019e-09, 1.0305768090951019e-09}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[20.0, -20.0]"})", true, {{"loss", {20.000000002061153}}, {"gradient", {0.4999999989694232, -0.4999999989694232}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[20.0, -20.0]"})", true, {{"loss", {5.000000002061154}}, {"gradient", {0.1249999989694232, -0.1249999989694232}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[20.0, -20.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {1.0305768101571904e-09}}, {"gradient", {-2.5764420227377547e-10, 7.729326068213264e-10}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[20.0, -20.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {4.378255358787618e-27}}, {"gradient", {-3.283691513450553e-27, 9.851074540351659e-27}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[20.0, -20.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {9.999999959807505}}, {"gradient", {0.37500002859850634, -0.12500000953283544}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[30.0, -30.0]"})", true, {{"loss", {9.357622968839737e-14}}, {"gradient", {-4.6788114844196494e-14, 4.6788114844196494e-14}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[30.0, -30.0]"})", true, {{"loss", {30.000000000000092}}, {"gradient", {0.4999999999999532, -0.4999999999999532}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[30.0, -30.0]"})", true, {{"loss", {7.500000000000093}}, {"gradient", {0.12499999999995322, -0.12499999999995322}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[30.0, -30.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {4.6788114844198684e-14}}, {"gradient", {-1.1697028711049124e-14, 3.509108613314737e-14}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[30.0, -30.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {4.097006311994299e-40}}, {"gradient", {-3.072754733995485e-40, 9.218264201986454e-40}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[30.0, -30.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {14.99999999999724}}, {"gradient", {0.3750000000020002, -0.12500000000066674}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[36.0, -36.0]"})", true, {{"loss", {2.319522830243569e-16}}, {"gradient", {-1.1597614151217843e-16, 1.1597614151217843e-16}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[36.0, -36.0]"})", true, {{"loss", {36.0}}, {"gradient", {0.4999999999999999, -0.4999999999999999}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[36.0, -36.0]"})", true, {{"loss", {9.0}}, {"gradient", {0.12499999999999989, -0.12499999999999989}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[36.0, -36.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {1.1597614151217846e-16}}, {"gradient", {-2.899403537804461e-17, 8.698210613413384e-17}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[36.0, -36.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {6.239732314564753e-48}}, {"gradient", {-4.679799235923564e-48, 1.403939770777069e-47}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[36.0, -36.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {17.999999999999993}}, {"gradient", {0.375000000000006, -0.125000000000002}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[40.0, -40.0]"})", true, {{"loss", {4.248354255291589e-18}}, {"gradient", {-2.1241771276457944e-18, 2.1241771276457944e-18}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[40.0, -40.0]"})", true, {{"loss", {40.0}}, {"gradient", {0.5, -0.5}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[40.0, -40.0]"})", true, {{"loss", {10.0}}, {"gradient", {0.125, -0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[40.0, -40.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {2.1241771276457944e-18}}, {"gradient", {-5.310442819114486e-19, 1.5931328457343458e-18}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[40.0, -40.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {3.833824036861e-53}}, {"gradient", {-2.8753680276457497e-53, 8.626104082937249e-53}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[40.0, -40.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {20.0}}, {"gradient", {0.3750000000000001, -0.12500000000000003}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[100.0, -100.0]"})", true, {{"loss", {3.720075976020836e-44}}, {"gradient", {-1.860037988010418e-44, 1.860037988010418e-44}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[100.0, -100.0]"})", true, {{"loss", {100.0}}, {"gradient", {0.5, -0.5}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[100.0, -100.0]"})", true, {{"loss", {25.0}}, {"gradient", {0.125, -0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[100.0, -100.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {1.860037988010418e-44}}, {"gradient", {-4.650094970026045e-45, 1.3950284910078136e-44}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[100.0, -100.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {2.5741001112060067e-131}}, {"gradient", {-1.9305750834045052e-131, 5.791725250213515e-131}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[100.0, -100.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {50.0}}, {"gradient", {0.375, -0.125}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[700.0, -700.0]"})", true, {{"loss", {9.85967654375977e-305}}, {"gradient", {-4.929838271879885e-305, 4.929838271879885e-305}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[700.0, -700.0]"})", true, {{"loss", {700.0}}, {"gradient", {0.5, -0.5}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[700.0, -700.0]"})", true, {{"loss", {175.0}}, {"gradient", {0.125, -0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[700.0, -700.0]", "gamma": "0.0", "alpha": "0.25"})", true, {{"loss", {4.929838271879885e-305}}, {"gradient", {-1.2324595679699713e-305, 3.6973787039099143e-305}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[700.0, -700.0]", "gamma": "2.0", "alpha": "0.25"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[700.0, -700.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {350.0}}, {"gradient", {0.375, -0.125}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[750.0, -750.0]"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[750.0, -750.0]"})", true, {{"loss", {750.0}}, {"gradient", {0.5, -0.5}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[750.0, -750.0]"})", true, {{"loss", {187.5}}, {"gradient", {0.125, -0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[750.0, -750.0]", "gamma": "0.0", "alpha": "0.25"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[750.0, -750.0]", "gamma": "2.0", "alpha": "0.25"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[750.0, -750.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {375.0}}, {"gradient", {0.375, -0.125}}}},
    {"ml_bce_with_logits", R"({"y": "[1.0, 0.0]", "z": "[1000.0, -1000.0]"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_bce_with_logits", R"({"y": "[0.0, 1.0]", "z": "[1000.0, -1000.0]"})", true, {{"loss", {1000.0}}, {"gradient", {0.5, -0.5}}}},
    {"ml_bce_with_logits", R"({"y": "[0.75, 0.25]", "z": "[1000.0, -1000.0]"})", true, {{"loss", {250.0}}, {"gradient", {0.125, -0.125}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[1000.0, -1000.0]", "gamma": "0.0", "alpha": "0.25"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_focal_loss", R"({"y": "[1.0, 0.0]", "z": "[1000.0, -1000.0]", "gamma": "2.0", "alpha": "0.25"})", false, {{"loss", {0.0}}, {"gradient", {0.0, 0.0}}}},
    {"ml_focal_loss", R"({"y": "[0.0, 1.0]", "z": "[1000.0, -1000.0]", "gamma": "2.0", "alpha": "0.25"})", true, {{"loss", {500.0}}, {"gradient", {0.375, -0.125}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.5, 0.5]"})", true, {{"log_loss", {0.6931471805599453}}, {"log_loss_bits", {1.0}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.5, 0.5]"})", true, {{"log_loss", {0.6931471805599453}}, {"log_loss_bits", {1.0}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.5, 0.5], [0.5, 0.5]]"})", true, {{"log_loss", {0.6931471805599453}}, {"perplexity", {2.0}}}},
    {"ml_entropy", R"({"p": "[0.5, 0.5]", "unit": "nats"})", true, {{"entropy", {0.6931471805599453}}, {"perplexity", {2.0}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {1.0}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.7310585786300049, 0.2689414213699951]"})", true, {{"log_loss", {0.3132616875182228}}, {"log_loss_bits", {0.45194108308304815}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.7310585786300049, 0.2689414213699951]"})", true, {{"log_loss", {1.3132616875182228}}, {"log_loss_bits", {1.8946361239720118}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.7310585786300049, 0.2689414213699951], [0.2689414213699951, 0.7310585786300049]]"})", true, {{"log_loss", {0.3132616875182228}}, {"perplexity", {1.3678794411714423}}}},
    {"ml_entropy", R"({"p": "[0.7310585786300049, 0.2689414213699951]", "unit": "nats"})", true, {{"entropy", {0.5822031088882179}}, {"perplexity", {1.7899776055137309}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {0.8399415379831692}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.9933071490757152, 0.0066928509242848554]"})", true, {{"log_loss", {0.006715348489118062}}, {"log_loss_bits", {0.009688199963091821}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.9933071490757152, 0.0066928509242848554]"})", true, {{"log_loss", {5.006715348489119}}, {"log_loss_bits", {7.22316340440791}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.9933071490757152, 0.0066928509242848554], [0.0066928509242848554, 0.9933071490757152]]"})", true, {{"log_loss", {0.006715348489118056}}, {"perplexity", {1.0067379469990854}}}},
    {"ml_entropy", R"({"p": "[0.9933071490757152, 0.0066928509242848554]", "unit": "nats"})", true, {{"entropy", {0.04017960311054235}}, {"perplexity", {1.040997723832785}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {0.05796691415246621}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.9999546021312976, 4.5397868702434395e-05]"})", true, {{"log_loss", {4.539889921684264e-05}}, {"log_loss_bits", {6.549676676195671e-05}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.9999546021312976, 4.5397868702434395e-05]"})", true, {{"log_loss", {10.000045398899701}}, {"log_loss_bits", {14.427015905657095}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.9999546021312976, 4.5397868702434395e-05], [4.5397868702434395e-05, 0.9999546021312976]]"})", true, {{"log_loss", {4.539889921682063e-05}}, {"perplexity", {1.0000453999297625}}}},
    {"ml_entropy", R"({"p": "[0.9999546021312976, 4.5397868702434395e-05]", "unit": "nats"})", true, {{"entropy", {0.0004993775862412085}}, {"perplexity", {1.0004995022959862}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {0.0007204495672012923}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.9999999979388464, 2.0611536181902037e-09]"})", true, {{"log_loss", {2.061153601792003e-09}}, {"log_loss_bits", {2.9736160798157474e-09}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.9999999979388464, 2.0611536181902037e-09]"})", true, {{"log_loss", {20.000000011047568}}, {"log_loss_bits", {28.85390083371754}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.9999999979388464, 2.0611536181902037e-09], [2.0611536181902037e-09, 0.9999999979388464]]"})", true, {{"log_loss", {2.0611535832696244e-09}}, {"perplexity", {1.0000000020611537}}}},
    {"ml_entropy", R"({"p": "[0.9999999979388464, 2.0611536181902037e-09]", "unit": "nats"})", true, {{"entropy", {4.3284225984118455e-08}}, {"perplexity", {1.0000000432842269}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {6.24459381760049e-08}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.9999999999999064, 9.357622968839299e-14]"})", true, {{"log_loss", {9.358401533215122e-14}}, {"log_loss_bits", {1.350131948261713e-13}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.9999999999999064, 9.357622968839299e-14]"})", true, {{"log_loss", {29.99991680583767}}, {"log_loss_bits", {43.28073120286348}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.9999999999999064, 9.357622968839299e-14], [9.357622968839299e-14, 0.9999999999999064]]"})", true, {{"log_loss", {9.359180097590508e-14}}, {"perplexity", {1.0000000000000937}}}},
    {"ml_entropy", R"({"p": "[0.9999999999999064, 9.357622968839299e-14]", "unit": "nats"})", true, {{"entropy", {2.900863120340187e-12}}, {"perplexity", {1.0000000000029008}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {4.185060838012472e-12}}}},
    {"ml_log_loss_binary", R"({"y_true": "[1.0, 0.0]", "p": "[0.9999999999999998, 2.3195228302435686e-16]"})", true, {{"log_loss", {2.2699844397469414e-16}}, {"log_loss_bits", {3.274895294118024e-16}}}},
    {"ml_log_loss_binary", R"({"y_true": "[0.0, 1.0]", "p": "[0.9999999999999998, 2.3195228302435686e-16]"})", true, {{"log_loss", {36.02182669455858}}, {"log_loss_bits", {51.96851073600134}}}},
    {"ml_log_loss_multiclass", R"({"y_true": "[0.0, 1.0]", "P": "[[0.9999999999999998, 2.3195228302435686e-16], [2.3195228302435686e-16, 0.9999999999999998]]"})", true, {{"log_loss", {2.2204460492503136e-16}}, {"perplexity", {1.0000000000000002}}}},
    {"ml_entropy", R"({"p": "[0.9999999999999998, 2.3195228302435686e-16]", "unit": "nats"})", true, {{"entropy", {8.582234471901204e-15}}, {"perplexity", {1.0000000000000087}}, {"max_entropy", {0.6931471805599453}}, {"normalized_entropy", {1.2381547112358179e-14}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5, 0.5]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.0}}, {"kl_qp", {0.0}}, {"js_divergence", {0.0}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.6931471805599453}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.7310585786300049, 0.2689414213699951]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.11094407167172737}}, {"kl_qp", {0.12011450695827755}}, {"js_divergence", {0.028535256200396743}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.5822031088882179}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.9933071490757152, 0.0066928509242848554]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.6529675774494029}}, {"kl_qp", {1.8135681679291729}}, {"js_divergence", {0.19931840222537026}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.04017960311054235}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.9999546021312976, 4.5397868702434395e-05]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.6926478029737041}}, {"kl_qp", {4.3068982183392714}}, {"js_divergence", {0.21553680149998308}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.0004993775862412085}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.9999999979388464, 2.0611536181902037e-09]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.6931471372757193}}, {"kl_qp", {9.306852821501208}}, {"js_divergence", {0.21576153382892704}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {4.3284225984118455e-08}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.9999999999999064, 9.357622968839299e-14]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.6931471805570445}}, {"kl_qp", {14.306852819440149}}, {"js_divergence", {0.21576155433743666}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {2.900863120340187e-12}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.9999999999999998, 2.3195228302435686e-16]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.6931471805599367}}, {"kl_qp", {17.306852819440056}}, {"js_divergence", {0.21576155433883154}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {8.582234471901204e-15}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5625, 0.4375]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {0.007832973283487046}}, {"kl_qp", {0.007874178484069584}}, {"js_divergence", {0.0019620880849989994}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.6853142072764583}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.3125, 0.6875]", "q": "[0.25, 0.75]", "unit": "nats"})", true, {{"kl_pq", {0.009912038105320084}}, {"kl_qp", {0.009472644913669885}}, {"js_divergence", {0.0024192631378117694}}, {"cross_entropy", {0.6309984126605652}}, {"entropy_p", {0.6210863745552451}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5009765625, 0.4990234375]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {1.907349845473953e-06}}, {"kl_qp", {1.907352270800559e-06}}, {"js_divergence", {4.768376887425973e-07}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.6931452732100999}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.2509765625, 0.7490234375]", "q": "[0.25, 0.75]", "unit": "nats"})", true, {{"kl_pq", {2.540928950073541e-06}}, {"kl_qp", {2.538731397654294e-06}}, {"js_divergence", {6.349572308193106e-07}}, {"cross_entropy", {0.5634080081819608}}, {"entropy_p", {0.5634054672530108}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5000009536743164, 0.4999990463256836]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {1.8189894035469595e-12}}, {"kl_qp", {1.818989403549165e-12}}, {"js_divergence", {4.547473508869467e-13}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.6931471805581263}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.2500009536743164, 0.7499990463256836]", "q": "[0.25, 0.75]", "unit": "nats"})", true, {{"kl_pq", {2.4253171487638193e-12}}, {"kl_qp", {2.4253150928044055e-12}}, {"js_divergence", {6.063290301957422e-13}}, {"cross_entropy", {0.5623361923371317}}, {"entropy_p", {0.5623361923347064}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5000000149011612, 0.4999999850988388]", "q": "[0.5, 0.5]", "unit": "nats"})", true, {{"kl_pq", {4.440892098500627e-16}}, {"kl_qp", {4.440892098500628e-16}}, {"js_divergence", {1.1102230246251568e-16}}, {"cross_entropy", {0.6931471805599453}}, {"entropy_p", {0.6931471805599448}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.2500000149011612, 0.7499999850988388]", "q": "[0.25, 0.75]", "unit": "nats"})", true, {{"kl_pq", {5.921189386238528e-16}}, {"kl_qp", {5.921189307809557e-16}}, {"js_divergence", {1.4802973367560103e-16}}, {"cross_entropy", {0.5623351609894072}}, {"entropy_p", {0.5623351609894066}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[0.0, -0.0]"})", true, {{"hinge", {1.0}}, {"squared_hinge", {1.0}}, {"n_violations", {2.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-0.0, 0.0]"})", true, {{"hinge", {1.0}}, {"squared_hinge", {1.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[0.0, 0.0, -0.0]]"})", true, {{"crammer_singer", {1.0}}, {"weston_watkins", {0.6666666666666666}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[0.0, 0.0, -0.0]]"})", true, {{"crammer_singer", {1.0}}, {"weston_watkins", {0.6666666666666666}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[1.0, -1.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-1.0, 1.0]"})", true, {{"hinge", {2.0}}, {"squared_hinge", {4.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[1.0, 0.0, -1.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[1.0, 0.0, -1.0]]"})", true, {{"crammer_singer", {3.0}}, {"weston_watkins", {1.6666666666666667}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[5.0, -5.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-5.0, 5.0]"})", true, {{"hinge", {6.0}}, {"squared_hinge", {36.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[5.0, 0.0, -5.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[5.0, 0.0, -5.0]]"})", true, {{"crammer_singer", {11.0}}, {"weston_watkins", {5.666666666666667}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[10.0, -10.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-10.0, 10.0]"})", true, {{"hinge", {11.0}}, {"squared_hinge", {121.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[10.0, 0.0, -10.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[10.0, 0.0, -10.0]]"})", true, {{"crammer_singer", {21.0}}, {"weston_watkins", {10.666666666666666}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[20.0, -20.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-20.0, 20.0]"})", true, {{"hinge", {21.0}}, {"squared_hinge", {441.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[20.0, 0.0, -20.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[20.0, 0.0, -20.0]]"})", true, {{"crammer_singer", {41.0}}, {"weston_watkins", {20.666666666666668}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[30.0, -30.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-30.0, 30.0]"})", true, {{"hinge", {31.0}}, {"squared_hinge", {961.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[30.0, 0.0, -30.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[30.0, 0.0, -30.0]]"})", true, {{"crammer_singer", {61.0}}, {"weston_watkins", {30.666666666666668}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[36.0, -36.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-36.0, 36.0]"})", true, {{"hinge", {37.0}}, {"squared_hinge", {1369.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[36.0, 0.0, -36.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[36.0, 0.0, -36.0]]"})", true, {{"crammer_singer", {73.0}}, {"weston_watkins", {36.666666666666664}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[40.0, -40.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-40.0, 40.0]"})", true, {{"hinge", {41.0}}, {"squared_hinge", {1681.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[40.0, 0.0, -40.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[40.0, 0.0, -40.0]]"})", true, {{"crammer_singer", {81.0}}, {"weston_watkins", {40.666666666666664}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[100.0, -100.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-100.0, 100.0]"})", true, {{"hinge", {101.0}}, {"squared_hinge", {10201.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[100.0, 0.0, -100.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[100.0, 0.0, -100.0]]"})", true, {{"crammer_singer", {201.0}}, {"weston_watkins", {100.66666666666667}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[700.0, -700.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-700.0, 700.0]"})", true, {{"hinge", {701.0}}, {"squared_hinge", {491401.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[700.0, 0.0, -700.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[700.0, 0.0, -700.0]]"})", true, {{"crammer_singer", {1401.0}}, {"weston_watkins", {700.6666666666666}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[750.0, -750.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-750.0, 750.0]"})", true, {{"hinge", {751.0}}, {"squared_hinge", {564001.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[750.0, 0.0, -750.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[750.0, 0.0, -750.0]]"})", true, {{"crammer_singer", {1501.0}}, {"weston_watkins", {750.6666666666666}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[1000.0, -1000.0]"})", true, {{"hinge", {0.0}}, {"squared_hinge", {0.0}}, {"n_violations", {0.0}}}},
    {"ml_hinge_loss", R"({"y_true": "[1.0, -1.0]", "scores": "[-1000.0, 1000.0]"})", true, {{"hinge", {1001.0}}, {"squared_hinge", {1002001.0}}, {"n_violations", {2.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[0.0]", "D": "[[1000.0, 0.0, -1000.0]]"})", true, {{"crammer_singer", {0.0}}, {"weston_watkins", {0.0}}}},
    {"ml_multiclass_hinge_loss", R"({"y_true": "[2.0]", "D": "[[1000.0, 0.0, -1000.0]]"})", true, {{"crammer_singer", {2001.0}}, {"weston_watkins", {1000.6666666666666}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [0.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {0.5, 0.5}}, {"output", {1.5}}, {"output_sum", {1.5}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [1.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {0.2689414213699951, 0.7310585786300049}}, {"output", {1.7310585786300048}}, {"output_sum", {1.7310585786300048}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [5.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {0.0066928509242848554, 0.9933071490757152}}, {"output", {1.993307149075715}}, {"output_sum", {1.993307149075715}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [10.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {4.5397868702434395e-05, 0.9999546021312976}}, {"output", {1.9999546021312975}}, {"output_sum", {1.9999546021312975}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [20.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {2.0611536181902037e-09, 0.9999999979388464}}, {"output", {1.9999999979388463}}, {"output_sum", {1.9999999979388463}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [30.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {9.357622968839299e-14, 0.9999999999999064}}, {"output", {1.9999999999999065}}, {"output_sum", {1.9999999999999065}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [36.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {2.3195228302435686e-16, 0.9999999999999998}}, {"output", {1.9999999999999998}}, {"output_sum", {1.9999999999999998}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [40.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {4.248354255291589e-18, 1.0}}, {"output", {2.0}}, {"output_sum", {2.0}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [100.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {3.720075976020836e-44, 1.0}}, {"output", {2.0}}, {"output_sum", {2.0}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [700.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", true, {{"weights", {9.85967654375977e-305, 1.0}}, {"output", {2.0}}, {"output_sum", {2.0}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [750.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", false, {{"weights", {0.0, 1.0}}, {"output", {2.0}}, {"output_sum", {2.0}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[0.0], [1000.0]]", "V": "[[1.0], [2.0]]", "causal": "no"})", false, {{"weights", {0.0, 1.0}}, {"output", {2.0}}, {"output_sum", {2.0}}}},
    {"ml_bce_with_logits", R"({"y": "[0.5]", "z": "[0.0]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {0.0}}}},
    {"ml_bce_with_logits", R"({"y": "[0.5]", "z": "[1e-12]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {2.5e-13}}}},
    {"ml_bce_with_logits", R"({"y": "[0.5]", "z": "[-1e-12]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {-2.5e-13}}}},
    {"ml_bce_with_logits", R"({"y": "[0.9]", "z": "[2.1972245773362196]"})", true, {{"loss", {0.3250829733914482}}, {"gradient", {-5.876125469500378e-18}}}},
    {"ml_bce_with_logits", R"({"y": "[0.9]", "z": "[2.1972245773372197]"})", true, {{"loss", {0.3250829733914482}}, {"gradient", {9.000212492690517e-14}}}},
    {"ml_bce_with_logits", R"({"y": "[0.9]", "z": "[2.1972245773352195]"})", true, {{"loss", {0.3250829733914482}}, {"gradient", {-9.001387717791618e-14}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99]", "z": "[4.595119850134589]"})", true, {{"loss", {0.05600153435484738}}, {"gradient", {-1.2705001137063804e-18}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99]", "z": "[4.595119850135589]"})", true, {{"loss", {0.05600153435484738}}, {"gradient", {9.899609615646627e-15}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99]", "z": "[4.595119850133589]"})", true, {{"loss", {0.05600153435484738}}, {"gradient", {-9.902150615883744e-15}}}},
    {"ml_bce_with_logits", R"({"y": "[0.999999]", "z": "[13.815509557935018]"})", true, {{"loss", {1.4815510058361381e-05}}, {"gradient", {-6.2904212108435495e-22}}}},
    {"ml_bce_with_logits", R"({"y": "[0.999999]", "z": "[13.815509557936018]"})", true, {{"loss", {1.4815510058361381e-05}}, {"gradient", {9.994588584006147e-19}}}},
    {"ml_bce_with_logits", R"({"y": "[0.999999]", "z": "[13.815509557934018]"})", true, {{"loss", {1.4815510058361381e-05}}, {"gradient", {-1.0007169426437836e-18}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99999999]", "z": "[18.420680728927607]"})", true, {{"loss", {1.9420680831511852e-07}}, {"gradient", {9.968247544993398e-24}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99999999]", "z": "[18.420680728928605]"})", true, {{"loss", {1.9420680831511852e-07}}, {"gradient", {9.993093635300955e-21}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99999999]", "z": "[18.420680728926605]"})", true, {{"loss", {1.9420680831511852e-07}}, {"gradient", {-1.0008684276832219e-20}}}},
    {"ml_bce_with_logits", R"({"y": "[1e-06]", "z": "[-13.815509557963773]"})", true, {{"loss", {1.4815510057964108e-05}}, {"gradient", {7.03049260312884e-22}}}},
    {"ml_bce_with_logits", R"({"y": "[1e-06]", "z": "[-13.815509557962773]"})", true, {{"loss", {1.4815510057964108e-05}}, {"gradient", {1.000790949754254e-18}}}},
    {"ml_bce_with_logits", R"({"y": "[1e-06]", "z": "[-13.815509557964774]"})", true, {{"loss", {1.4815510057964108e-05}}, {"gradient", {-9.993848512326281e-19}}}},
    {"ml_bce_with_logits", R"({"y": "[0.999999]", "z": "[13.815509557963773]"})", true, {{"loss", {1.4815510058361381e-05}}, {"gradient", {2.8755006718839114e-17}}}},
    {"ml_bce_with_logits", R"({"y": "[0.99999999]", "z": "[18.420680733952366]"})", true, {{"loss", {1.9420680831511852e-07}}, {"gradient", {5.024760234530675e-17}}}},
    {"ml_bce_with_logits", R"({"y": "[0.5, 0.5]", "z": "[1e-20, 1e-08]"})", true, {{"loss", {0.6931471805599453}}, {"gradient", {1.25e-21, 1.25e-09}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "0", "epsilon": "0.001"})", true, {{"loss", {0.010000002061153621}}, {"gradient", {0.0004999979388463818, -0.0004999979388463818}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "1", "epsilon": "0.001"})", true, {{"loss", {19.990000002061155}}, {"gradient", {0.9994999979388464, -0.9994999979388464}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "0", "epsilon": "0.001"})", true, {{"loss", {0.05}}, {"gradient", {0.0005, -0.0005}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "1", "epsilon": "0.001"})", true, {{"loss", {99.95}}, {"gradient", {0.9995, -0.9995}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "0", "epsilon": "0.001"})", true, {{"loss", {0.35000000000000003}}, {"gradient", {0.0005, -0.0005}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "1", "epsilon": "0.001"})", true, {{"loss", {699.65}}, {"gradient", {0.9995, -0.9995}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "0", "epsilon": "1e-09"})", true, {{"loss", {1.2061153620314382e-08}}, {"gradient", {-1.5611536181902036e-09, 1.5611536181902036e-09}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "1", "epsilon": "1e-09"})", true, {{"loss", {19.999999992061152}}, {"gradient", {0.9999999974388464, -0.9999999974388464}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "0", "epsilon": "1e-09"})", true, {{"loss", {5.0000000000000004e-08}}, {"gradient", {5e-10, -5e-10}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "1", "epsilon": "1e-09"})", true, {{"loss", {99.99999995}}, {"gradient", {0.9999999995, -0.9999999995}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "0", "epsilon": "1e-09"})", true, {{"loss", {3.5000000000000004e-07}}, {"gradient", {5e-10, -5e-10}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "1", "epsilon": "1e-09"})", true, {{"loss", {699.99999965}}, {"gradient", {0.9999999995, -0.9999999995}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "0", "epsilon": "1e-17"})", true, {{"loss", {2.061153720314381e-09}}, {"gradient", {-2.0611536131902034e-09, 2.0611536131902034e-09}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -20.0]", "y": "1", "epsilon": "1e-17"})", true, {{"loss", {20.000000002061153}}, {"gradient", {0.9999999979388464, -0.9999999979388464}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "0", "epsilon": "1e-17"})", true, {{"loss", {5e-16}}, {"gradient", {5e-18, -5e-18}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -100.0]", "y": "1", "epsilon": "1e-17"})", true, {{"loss", {100.0}}, {"gradient", {1.0, -1.0}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "0", "epsilon": "1e-17"})", true, {{"loss", {3.5e-15}}, {"gradient", {5e-18, -5e-18}}}},
    {"ml_label_smoothing_cross_entropy", R"({"z": "[0.0, -700.0]", "y": "1", "epsilon": "1e-17"})", true, {{"loss", {700.0}}, {"gradient", {1.0, -1.0}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0], [1.0]]", "b1": "[0.5, 0.500000000000001]", "activation": "tanh", "W2": "[[1.0, -1.0], [-1.0, 1.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {-3.262878902174212e-17, 3.262878902174206e-17}}, {"db1", {-3.262878902174212e-17, 3.262878902174206e-17}}, {"dW2", {-8.171778186316447e-17, -8.171778186316449e-17, 8.171778186316447e-17, 8.171778186316449e-17}}, {"db2", {-9.028110205604652e-17, 9.028110205604652e-17}}}},
    {"ml_backpropagation", R"({"x": "[1.0, 2.0]", "t": "[0.5, 0.5]", "W1": "[[0.5, -0.25], [0.1, 0.3]]", "b1": "[0.0, 0.0]", "activation": "sigmoid", "W2": "[[0.0, 0.0], [0.0, 0.0]]", "b2": "[0.0, 1e-13]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {0.0, 0.0, 0.0, 0.0}}, {"db1", {0.0, 0.0}}, {"dW2", {-1.25e-14, -1.6704694304204153e-14, 1.25e-14, 1.6704694304204153e-14}}, {"db2", {-2.5e-14, 2.5e-14}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.9, 0.1]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[2.1972245773362196], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.32508297339144826}}, {"dW1", {-1.2911167301097563e-17}}, {"db1", {-1.2911167301097563e-17}}, {"dW2", {-5.876125469500378e-18, -2.1879450146128537e-17}}, {"db2", {-5.876125469500378e-18, -2.1879450146128537e-17}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[0.0], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {0.0}}, {"db1", {0.0}}, {"dW2", {0.0, 0.0}}, {"db2", {0.0, 0.0}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.9, 0.1]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[2.197224577337219], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.32508297339144826}}, {"dW1", {1.9766706216659373e-13}}, {"db1", {1.9766706216659373e-13}}, {"dW2", {8.99621568980187e-14, -8.998991247363433e-14}}, {"db2", {8.99621568980187e-14, -8.998991247363433e-14}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[1e-15], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {2.5e-31}}, {"db1", {2.5e-31}}, {"dW2", {2.5e-16, -2.5e-16}}, {"db2", {2.5e-16, -2.5e-16}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.9, 0.1]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[2.1972245773352195], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.32508297339144826}}, {"dW1", {-1.9778070323655124e-13}}, {"db1", {-1.9778070323655124e-13}}, {"dW2", {-9.001387717791618e-14, 8.998612160230055e-14}}, {"db2", {-9.001387717791618e-14, 8.998612160230055e-14}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "relu", "W2": "[[-1e-15], [0.0]]", "b2": "[0.0, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {2.5e-31}}, {"db1", {2.5e-31}}, {"dW2", {-2.5e-16, 2.5e-16}}, {"db2", {-2.5e-16, 2.5e-16}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.9, 0.09999999999999998]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "tanh", "W2": "[[1.0], [0.0]]", "b2": "[1.4356304213804547, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.3250829733914482}}, {"dW1", {-1.0658974686225108e-18}}, {"db1", {-1.0658974686225108e-18}}, {"dW2", {-1.932930663885672e-18, 1.932930663885672e-18}}, {"db2", {-2.5380061661055355e-18, 2.5380061661055355e-18}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "tanh", "W2": "[[1.0], [0.0]]", "b2": "[-0.7615941559557649, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {3.894234601867557e-18}}, {"db1", {3.894234601867557e-18}}, {"dW2", {7.06192264819067e-18, -7.06192264819067e-18}}, {"db2", {9.272553620541231e-18, -9.272553620541231e-18}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.99, 0.010000000000000009]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "tanh", "W2": "[[1.0], [0.0]]", "b2": "[3.833525694178824, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.05600153435484738}}, {"dW1", {-3.7936575854042694e-19}}, {"db1", {-3.7936575854042694e-19}}, {"dW2", {-6.879533248715632e-19, 6.879533248715632e-19}}, {"db2", {-9.033069903329473e-19, 9.033069903329473e-19}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.9, 0.09999999999999998]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "sigmoid", "W2": "[[1.0], [0.0]]", "b2": "[1.4661659987062148, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.3250829733914482}}, {"dW1", {5.120024620513774e-19}}, {"db1", {5.120024620513774e-19}}, {"dW2", {1.9037694507719284e-18, -1.9037694507719284e-18}}, {"db2", {2.604127092441169e-18, -2.604127092441169e-18}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "sigmoid", "W2": "[[1.0], [0.0]]", "b2": "[-0.7310585786300049, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.6931471805599453}}, {"dW1", {-8.256361284096081e-19}}, {"db1", {-8.256361284096081e-19}}, {"dW2", {-3.0699478131847243e-18, 3.0699478131847243e-18}}, {"db2", {-4.199318499124612e-18, 4.199318499124612e-18}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.99, 0.010000000000000009]", "W1": "[[1.0]]", "b1": "[0.0]", "activation": "sigmoid", "W2": "[[1.0], [0.0]]", "b2": "[3.864061271504584, 0.0]", "loss": "cross_entropy"})", true, {{"loss", {0.05600153435484738}}, {"dW1", {-6.639040997560448e-20}}, {"db1", {-6.639040997560448e-20}}, {"dW2", {-2.4685825499623627e-19, 2.4685825499623627e-19}}, {"db2", {-3.3767233189280908e-19, 3.3767233189280908e-19}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.999999, 5e-07], [2.5e-07, 2.5e-07]]", "unit": "bits"})", true, {{"H_XY", {2.2874262888865375e-05}}, {"H_X", {1.1187131624769659e-05}}, {"H_Y", {1.6341975426360904e-05}}, {"H_Y_given_X", {1.1687131264095718e-05}}, {"H_X_given_Y", {6.532287462504472e-06}}, {"mutual_information", {4.654844162265186e-06}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.9999999, 5e-08], [2.5e-08, 2.5e-08]]", "unit": "bits"})", true, {{"H_XY", {2.6196191632965742e-06}}, {"H_X", {1.284809583451656e-06}}, {"H_Y", {1.8833421862708707e-06}}, {"H_Y_given_X", {1.3348095798449182e-06}}, {"H_X_given_Y", {7.362769770257036e-07}}, {"mutual_information", {5.485326064259525e-07}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.99999999, 5e-09], [2.5e-09, 2.5e-09]]", "unit": "bits"})", true, {{"H_XY", {2.951811979277439e-07}}, {"H_X", {1.4509059898190564e-07}}, {"H_Y", {2.1324867970392451e-07}}, {"H_Y_given_X", {1.5009059894583827e-07}}, {"H_X_given_Y", {8.193251822381937e-08}}, {"mutual_information", {6.315808075808626e-08}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.999999999, 5e-10], [2.5e-10, 2.5e-10]]", "unit": "bits"})", true, {{"H_XY", {3.284004789415388e-08}}, {"H_X", {1.6170023947257276e-08}}, {"H_Y", {2.3816314045209795e-08}}, {"H_Y_given_X", {1.6670023946896604e-08}}, {"H_X_given_Y", {9.023733848944085e-09}}, {"mutual_information", {7.1462900983131916e-09}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.9999999999, 5e-11], [2.5e-11, 2.5e-11]]", "unit": "bits"})", true, {{"H_XY", {3.6161975989690456e-09}}, {"H_X", {1.783098799486326e-09}}, {"H_Y", {2.63077601167405e-09}}, {"H_Y_given_X", {1.8330987994827193e-09}}, {"H_X_given_Y", {9.854215872949955e-10}}, {"mutual_information", {7.976772121913305e-10}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.99999999999, 5e-12], [2.5e-12, 2.5e-12]]", "unit": "bits"})", true, {{"H_XY", {3.948390408464273e-10}}, {"H_X", {1.949195204232317e-10}}, {"H_Y", {2.8799206187942537e-10}}, {"H_Y_given_X", {1.9991952042319563e-10}}, {"H_X_given_Y", {1.0684697896700197e-10}}, {"mutual_information", {8.807254145622972e-11}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.999999999999, 5e-13], [2.5e-13, 2.5e-13]]", "unit": "bits"})", true, {{"H_XY", {4.280583217953659e-11}}, {"H_X", {2.1152916089768473e-11}}, {"H_Y", {3.129065225911171e-11}}, {"H_Y_given_X", {2.1652916089768113e-11}}, {"H_X_given_Y", {1.1515179920424878e-11}}, {"mutual_information", {9.637736169343596e-12}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.9999999999999, 5e-14], [2.5e-14, 2.5e-14]]", "unit": "bits"})", true, {{"H_XY", {4.6127760274424606e-12}}, {"H_X", {2.281388013721232e-12}}, {"H_Y", {3.37820983302776e-12}}, {"H_Y_given_X", {2.3313880137212283e-12}}, {"H_X_given_Y", {1.2345661944147005e-12}}, {"mutual_information", {1.0468218193065316e-12}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.99999999999999, 5e-15], [2.5e-15, 2.5e-15]]", "unit": "bits"})", true, {{"H_XY", {4.944968836931203e-13}}, {"H_X", {2.447484418465602e-13}}, {"H_Y", {3.6273544401443155e-13}}, {"H_Y_given_X", {2.497484418465601e-13}}, {"H_X_given_Y", {1.3176143967868873e-13}}, {"mutual_information", {1.1298700216787143e-13}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.999999999999999, 5e-16], [2.5e-16, 2.5e-16]]", "unit": "bits"})", true, {{"H_XY", {5.2771616464199404e-14}}, {"H_X", {2.61358082320997e-14}}, {"H_Y", {3.8764990472608684e-14}}, {"H_Y_given_X", {2.66358082320997e-14}}, {"H_X_given_Y", {1.4006625991590718e-14}}, {"mutual_information", {1.2129182240508984e-14}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.99999999, 5e-09], [2.5e-09, 2.5e-09]]", "unit": "bits"})", true, {{"H_XY", {2.951811979277439e-07}}, {"H_X", {1.4509059898190564e-07}}, {"H_Y", {2.1324867970392451e-07}}, {"H_Y_given_X", {1.5009059894583827e-07}}, {"H_X_given_Y", {8.193251822381937e-08}}, {"mutual_information", {6.315808075808626e-08}}}},
    {"ml_impurity_from_counts", R"({"counts": "[1000, 1]"})", true, {{"entropy_bits", {0.011397802630112362}}, {"gini", {0.001996005992009988}}, {"misclassification", {0.000999000999000999}}}},
    {"ml_impurity_from_counts", R"({"counts": "[10000, 1]"})", true, {{"entropy_bits", {0.0014729006652120873}}, {"gini", {0.0001999600059992001}}, {"misclassification", {9.999000099990002e-05}}}},
    {"ml_impurity_from_counts", R"({"counts": "[100000, 1]"})", true, {{"entropy_bits", {0.00018052162207154863}}, {"gini", {1.999960000599992e-05}}, {"misclassification", {9.99990000099999e-06}}}},
    {"ml_impurity_from_counts", R"({"counts": "[1000000, 1]"})", true, {{"entropy_bits", {2.137424295731746e-05}}, {"gini", {1.999996000006e-06}}, {"misclassification", {9.99999000001e-07}}}},
    {"ml_impurity_from_counts", R"({"counts": "[10000000, 1]"})", true, {{"entropy_bits", {2.469618930761632e-06}}, {"gini", {1.99999960000006e-07}}, {"misclassification", {9.9999990000001e-08}}}},
    {"ml_impurity_from_counts", R"({"counts": "[100000000, 1]"})", true, {{"entropy_bits", {2.801811952702014e-07}}, {"gini", {1.9999999600000007e-08}}, {"misclassification", {9.9999999e-09}}}},
    {"ml_impurity_from_counts", R"({"counts": "[1000000000, 1]"})", true, {{"entropy_bits", {3.134004786425652e-08}}, {"gini", {1.999999996e-09}}, {"misclassification", {9.99999999e-10}}}},
    {"ml_impurity_from_counts", R"({"counts": "[10000000000, 1]"})", true, {{"entropy_bits", {3.466197598636852e-09}}, {"gini", {1.9999999996e-10}}, {"misclassification", {9.999999999e-11}}}},
    {"ml_impurity_from_counts", R"({"counts": "[100000000000, 1]"})", true, {{"entropy_bits", {3.7983904084277324e-10}}, {"gini", {1.99999999996e-11}}, {"misclassification", {9.9999999999e-12}}}},
    {"ml_impurity_from_counts", R"({"counts": "[1000000000000, 1]"})", true, {{"entropy_bits", {4.130583217949673e-11}}, {"gini", {1.999999999996e-12}}, {"misclassification", {9.99999999999e-13}}}},
    {"ml_impurity_from_counts", R"({"counts": "[10000000000000, 1]"})", true, {{"entropy_bits", {4.4627760274420284e-12}}, {"gini", {1.9999999999996e-13}}, {"misclassification", {9.999999999999e-14}}}},
    {"ml_impurity_from_counts", R"({"counts": "[100000000000000, 1]"})", true, {{"entropy_bits", {4.794968836931156e-13}}, {"gini", {1.99999999999996e-14}}, {"misclassification", {9.9999999999999e-15}}}},
    {"ml_impurity_from_counts", R"({"counts": "[1000000000000000, 1]"})", true, {{"entropy_bits", {5.127161646419935e-14}}, {"gini", {1.999999999999996e-15}}, {"misclassification", {9.99999999999999e-16}}}},
    // Logits that are log-probabilities: log_sum_exp = m + log(s) cancels to a few units of the
    // last place, kept only by refining from the exact logits.
    {"ml_softmax", R"({"z": "[-0.6931471805599453, -0.6931471805599453]"})", true, {{"probabilities", {0.5, 0.5}}, {"log_sum_exp", {2.3190468138462996e-17}}}},
    {"ml_log_softmax", R"({"z": "[-0.6931471805599453, -0.6931471805599453]"})", true, {{"log_probabilities", {-0.6931471805599453, -0.6931471805599453}}, {"log_sum_exp", {2.3190468138462996e-17}}}},
    {"ml_softmax", R"({"z": "[-1.0986122886681098, -1.0986122886681098, -1.0986122886681098]"})", true, {{"probabilities", {0.3333333333333333, 0.3333333333333333, 0.3333333333333333}}, {"log_sum_exp", {-9.07129723500153e-17}}}},
    {"ml_log_softmax", R"({"z": "[-1.0986122886681098, -1.0986122886681098, -1.0986122886681098]"})", true, {{"log_probabilities", {-1.0986122886681098, -1.0986122886681098, -1.0986122886681098}}, {"log_sum_exp", {-9.07129723500153e-17}}}},
    {"ml_softmax", R"({"z": "[-1.3862943611198906, -1.3862943611198906, -1.3862943611198906, -1.3862943611198906]"})", true, {{"probabilities", {0.25, 0.25, 0.25, 0.25}}, {"log_sum_exp", {4.638093627692599e-17}}}},
    {"ml_log_softmax", R"({"z": "[-1.3862943611198906, -1.3862943611198906, -1.3862943611198906, -1.3862943611198906]"})", true, {{"log_probabilities", {-1.3862943611198906, -1.3862943611198906, -1.3862943611198906, -1.3862943611198906}}, {"log_sum_exp", {4.638093627692599e-17}}}},
    {"ml_softmax", R"({"z": "[-1.6094379124341003, -1.203972804325936, -0.6931471805599453]"})", true, {{"probabilities", {0.2, 0.3, 0.5}}, {"log_sum_exp", {5.885998393244981e-17}}}},
    {"ml_log_softmax", R"({"z": "[-1.6094379124341003, -1.203972804325936, -0.6931471805599453]"})", true, {{"log_probabilities", {-1.6094379124341003, -1.203972804325936, -0.6931471805599454}}, {"log_sum_exp", {5.885998393244981e-17}}}},
    {"ml_softmax", R"({"z": "[-1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132]"})", true, {{"probabilities", {0.14285714285714285, 0.14285714285714285, 0.14285714285714285, 0.14285714285714285, 0.14285714285714285, 0.14285714285714285, 0.14285714285714285}}, {"log_sum_exp", {7.323586207904907e-17}}}},
    {"ml_log_softmax", R"({"z": "[-1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132]"})", true, {{"log_probabilities", {-1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132, -1.9459101490553132}}, {"log_sum_exp", {7.323586207904907e-17}}}},
    // Nearly parallel vectors: 1 - cos from the exact cross terms, never 1 minus a rounded
    // cosine; below the normal floats the bounded distance shows 0.0.
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-35]", "z": "[1.0, 0.0]"})", true, {{"cosine_similarity", {1.0}}, {"cosine_distance", {5e-71}}}},
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-40]", "z": "[1.0, 0.0]"})", true, {{"cosine_similarity", {1.0}}, {"cosine_distance", {4.999999999999999e-81}}}},
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-80]", "z": "[1.0, 0.0]"})", true, {{"cosine_similarity", {1.0}}, {"cosine_distance", {5e-161}}}},
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-150]", "z": "[1.0, 0.0]"})", true, {{"cosine_similarity", {1.0}}, {"cosine_distance", {5e-301}}}},
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-170]", "z": "[1.0, 0.0]"})", false, {{"cosine_similarity", {1.0}}, {"cosine_distance", {0.0}}}},
    {"ml_distance_metrics", R"({"x": "[1.0, 1e-35]", "z": "[-1.0, 0.0]"})", true, {{"cosine_similarity", {-1.0}}, {"cosine_distance", {2.0}}}},
};

#include "saturation_cancelling_rows.h"

// Each row's reply: every result right to 12 digits, or the range refusal where the row allows it.
void expect_rows(std::span<const SaturationRow> rows) {
    // Goes through the table in order and treats each row on its own. The two ASSERT lines in the
    // body return from this function when they fail, so the rows after such a failure are not run;
    // the EXPECT lines record a failure and carry on. When one row reports a wrong size or
    // unreadable JSON, the later rows of that table are still untested.
    for (const SaturationRow& row : rows) {
        // Attaches the key and the inputs to every failure reported until the end of this loop
        // pass. Without it a failure would show only the line in this shared loop, which is the
        // same for hundreds of rows. The key is turned into a std::string first because two
        // character pointers can't be joined with +.
        SCOPED_TRACE(std::string(row.key) + " " + row.inputs);
        // Tells a typing mistake in the table apart from a refusal by the capability: broken JSON
        // stops here instead of coming back as a reply that isn't SOLVED. It covers only the outer
        // object. The lists inside are plain strings at this level, so a malformed list in z would
        // get through and show up in the reply.
        ASSERT_TRUE(qn::parse_json(row.inputs).ok());
        // The whole exchange for the row happens here. The checks below read three parts of the
        // reply: outcome, message and values. It is kept in a local for the full loop pass because
        // the values are walked further down.
        const Json r = reply_to(row.key, row.inputs);
        // An outcome that isn't text becomes an empty string. That differs from SOLVED, so the row
        // is then handled as a refusal and must satisfy the refusal checks below.
        const std::string outcome(r["outcome"].as_string().value_or(""));
        // Read for every row but needed only for a refusal, where its wording decides whether the
        // refusal was for the right reason. The copy lets find search it twice and lets the
        // failure output print it.
        const std::string message(r["message"].as_string().value_or(""));
        // Records whether any wanted number is infinite, meaning that the exact result has no
        // double. In kRows this is the case for ml_cross_entropy_logits with logits 1e308 and
        // -1e308 and y = 1: the loss is their distance, 2e308, above the largest double of about
        // 1.8e308. The gradient 1, -1 in the same row is ordinary, so a single such output is
        // enough to make the whole reply a refusal.
        bool beyond = false;
        // Looks through all values of all outputs, because an infinite entry may stand beside
        // finite ones. The name of the output plays no part and is bound to an underscore.
        for (const auto& [_, values] : row.want)
            for (double x : values) beyond = beyond || std::isinf(x);
        // Anything but SOLVED counts as a refusal, whatever its exact outcome text. Two conditions
        // must then hold together: the row permits a refusal, and the message gives one of the two
        // range reasons. A row with every_normal false therefore still fails if the request is
        // turned down for some other cause, such as an argument that could not be read.
        if (outcome != "SOLVED") {
            // A computable row must be answered. Refusing ml_sigmoid at z = 40 because the sigmoid
            // rounds to 1.0 would fail here, since its derivative 4.248354255291589e-18 is a
            // normal double. The outcome and message are printed so that the reason for the
            // refusal appears in the test output.
            EXPECT_FALSE(row.every_normal) << outcome << " " << message;
            // Or, where every output is below the normal floats, that refusal with its size.
            EXPECT_TRUE(message.find("is outside the range this computation handles") != std::string::npos ||
                        message.find(": it is effectively zero") != std::string::npos)
                << message;
            // A refusal leaves no values to compare. Going on would find an empty list for the
            // first wanted output, and the ASSERT on its size would end the table even though the
            // row had been refused as allowed.
            continue;
        }
        // This must be checked separately because the comparison further down can't catch it. With
        // an infinite want, log10, floor and pow all give infinity, so unit is infinite, the
        // distance from any finite number is infinite too, and infinity <= infinity is true. A
        // finite loss for logits 1e308 and -1e308 would pass as right without this line.
        EXPECT_FALSE(beyond) << "SOLVED though a result is beyond the floats";
        // Gathers the reply by output name, so the order in which the outputs arrive doesn't
        // matter and extra outputs do no harm. Scalars, lists and matrices all end up as a plain
        // vector of doubles, the same shape as the values in the row.
        std::map<std::string, std::vector<double>> got;
        // Each element of values is itself a two-element list: the output name at index 0 and its
        // value at index 1. Indexing got creates the empty vector for that name, and flatten puts
        // the numbers into it. The order of the numbers matters from here on, since entries are
        // later compared by index against rows written out matrix row by matrix row.
        for (const Json& item : r["values"].items())
            flatten(item.items()[1], got[std::string(item.items()[0].as_string().value_or(""))]);
        // Driven by the row and not by the reply, so each output the row names must be present,
        // while outputs it doesn't name are ignored. A capability can gain an output without any
        // row here having to change; renaming an output breaks each row that names it.
        for (const auto& [name, want] : row.want) {
            // A name that the reply lacks gets a new empty vector here, so a missing output needs
            // no branch of its own and fails on the size in the next statement. Binding a
            // reference avoids copying the numbers; a std::map doesn't move its elements, so the
            // reference remains valid.
            const std::vector<double>& g = got[name];
            // Has to come before the loop, which indexes g up to the size of want and would read
            // past the end of a shorter vector. It also catches surplus entries, such as three
            // gradient values for two logits, that the loop alone would never visit. It is an
            // ASSERT because an entry-by-entry comparison of lists with different lengths says
            // nothing useful.
            ASSERT_EQ(g.size(), want.size()) << name;
            // Uses EXPECT so that all wrong entries of an output are listed. The pattern often
            // points to the cause: if only the small entry of a gradient such as 4.2e-18 beside
            // 1.0 is wrong, a subtraction from 1 is likely; if all entries are off by one factor,
            // the averaging is.
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_TRUE(right_to_twelve_digits(g[i], want[i]))
                    << name << "[" << i << "] " << g[i] << " against " << want[i];
        }
    }
}

// Runs the main table. The array converts to a span that takes its length from the array type, so
// rows can be added without a count to keep in step. All rows share this one test, so a run
// reports a single pass or failure and the trace text tells which row was at fault.
TEST(Saturation, RightToEveryDigitNearOne) { expect_rows(kRows); }

// A tanh, sigmoid or exp argument that differs from another by 1e-300 keeps that difference
// through every refinement: no fixed precision holds it.
TEST(Saturation, CancellingArgumentsRightOrRefused) { expect_rows(kCancellingRows); }

// The faults met in use, each shown to every one of its 12 digits; cancelling_reference.py
// prints these rows with "digits".
constexpr DigitRow kDigitRows[] = {
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.3]", "W1": "[[0.1]]", "b1": "[0.0]", "W2": "[[3.0]]", "b2": "[0.0]", "activation": "relu", "loss": "mse"})", {{"loss", {"7.70371977755e-34"}}, {"dW1", {"1.66533453694e-16"}}, {"db1", {"1.66533453694e-16"}}, {"dW2", {"5.55111512313e-18"}}, {"db2", {"5.55111512313e-17"}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "W2": "[[0.3], [0.3]]", "b2": "[0.1, 0.7]", "activation": "tanh", "loss": "cross_entropy"})", {{"loss", {"7.37487950486e-1"}}, {"dW1", {"0"}}, {"db1", {"0"}}, {"dW2", {"-1.109309916e-1", "1.109309916e-1"}}, {"db2", {"-1.45656306226e-1", "1.45656306226e-1"}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.5, 0.5]", "W1": "[[1.0]]", "b1": "[0.0]", "W2": "[[0.3], [0.3000000001]]", "b2": "[0.1, 0.7]", "activation": "tanh", "loss": "cross_entropy"})", {{"loss", {"7.37487950497e-1"}}, {"dW1", {"6.11719163778e-12"}}, {"db1", {"6.11719163778e-12"}}, {"dW2", {"-1.10930991613e-1", "1.10930991613e-1"}}, {"db2", {"-1.45656306243e-1", "1.45656306243e-1"}}}},
    {"ml_backpropagation", R"({"x": "[1.0]", "t": "[0.0]", "W1": "[[400.0], [1.0]]", "b1": "[0.0, 0.0]", "W2": "[[1.0, 1.0]]", "b2": "[0.0]", "activation": "tanh", "loss": "mse"})", {{"loss", {"3.1032139703"}}, {"dW1", {"0", "1.47964869168"}}, {"db1", {"0", "1.47964869168"}}, {"dW2", {"3.52318831191", "2.68323962868"}}, {"db2", {"3.52318831191"}}}, {"1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0", "1 entry of db1 is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_dense_forward_pass", R"({"x": "[1.0]", "W1": "[[-300.0], [-300.0]]", "b1": "[-0.001, 0.001]", "W2": "[[1.0, -1.0]]", "b2": "[0.0]", "activation": "sigmoid", "output": "identity"})", {{"hidden", {"5.14305459543e-131", "5.15335099759e-131"}}, {"output", {"-1.02964021609e-133"}}, {"max_output", {"-1.02964021609e-133"}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[40.0], [-40.0]]", "y": "[1.0, 0.0]", "w": "[1.0]", "b": "0.001", "lam": "0.0"})", {{"loss", {"4.24835637947e-18"}}, {"grad_w", {"-1.69934255179e-16"}}, {"grad_b", {"4.24835496335e-21"}}}},
    {"ml_logistic_regression_predict", R"({"w": "[1.0]", "b": "1e-09", "X": "[[300.0], [-300.0]]"})", {{"probabilities", {"1.0", "5.14820022756e-131"}}, {"logits", {"3.00000000001e+2", "-2.99999999999e+2"}}}},
    // Adam: a step that matches w past 256 bits, and an update exactly 0 beside a normal one.
    {"ml_adam_step", R"({"w": "[1.0]", "grad": "[1.0]", "m": "[0.0]", "v": "[0.0]", "t": "1", "lr": "1.0", "beta1": "0.0", "beta2": "0.0", "eps": "1e-300"})", {{"m_new", {"1.0"}}, {"v_new", {"1.0"}}, {"w_new", {"1.0e-300"}}}},
    {"ml_adam_step", R"({"w": "[1.0]", "grad": "[1.0]", "m": "[0.0]", "v": "[1e-300]", "t": "1", "lr": "1.0", "beta1": "0.0", "beta2": "0.5", "eps": "0.0"})", {{"m_new", {"1.0"}}, {"v_new", {"5.0e-1"}}, {"w_new", {"5.0e-301"}}}},
    {"ml_adam_step", R"({"w": "[1.0]", "grad": "[1.0]", "m": "[1.0]", "v": "[1.0]", "t": "2186", "lr": "1.0", "beta1": "0.9", "beta2": "0.9", "eps": "0.0"})", {{"m_new", {"1.0"}}, {"v_new", {"1.0"}}, {"w_new", {"-4.71081054676e-101"}}}},
    {"ml_adam_step", R"({"w": "[1.0, 2.0]", "grad": "[1.0, 1.0]", "m": "[0.0, 0.0]", "v": "[0.0, 0.0]", "t": "1", "lr": "1.0", "beta1": "0.0", "beta2": "0.0", "eps": "0.0"})", {{"m_new", {"1.0", "1.0"}}, {"v_new", {"1.0", "1.0"}}, {"w_new", {"0", "1.0"}}}},
    // A moment exactly between two floats, just above the midpoint 1.000000079195: rounded to
    // the even float below it, then to 12 digits, it showed 1.00000007919.
    {"ml_adam_step", R"({"w": "[1.0]", "grad": "[1.0000000791950001]", "m": "[1.000000079195]", "v": "[0.0]", "t": "1", "lr": "1.0", "beta1": "0.5", "beta2": "0.5", "eps": "1e-08"})", {{"m_new", {"1.0000000792"}}}},
    // Logarithms that agree to 2^-9: their rounded difference misses the last digit.
    {"ml_mean_squared_log_error", R"({"y_true": "[38.56883560003927]", "y_pred": "[38.198968793247595]"})", {{"msle", {"8.81981775181e-5"}}, {"rmsle", {"9.39138847659e-3"}}}},
    {"ml_mean_squared_log_error", R"({"y_true": "[7.261403640520474]", "y_pred": "[7.218247075827421]"})", {{"msle", {"2.74321410917e-5"}}, {"rmsle", {"5.23757015149e-3"}}}},
    // Just below a 12-digit midpoint, where a float form that holds every digit rounds to its other side.
    {"ml_adam_step", R"({"w": "[2.0]", "grad": "[1.0]", "m": "[0.0]", "v": "[0.0]", "t": "1", "lr": "1.0", "beta1": "0.0", "beta2": "0.0", "eps": "5.0000000000248385e-12"})", {{"m_new", {"1.0"}}, {"v_new", {"1.0"}}, {"w_new", {"1.0"}}}},
    {"ml_mean_squared_log_error", R"({"y_true": "[3.481689070360473]", "y_pred": "[0.0]"})", {{"msle", {"2.25000000001"}}, {"rmsle", {"1.5"}}}},
    // Float forms whose error reaches a 12-digit midpoint (the second deviance lies 1e-21 above
    // one): refined from the exact values.
    {"ml_batch_norm_forward", R"({"X": "[[-2.74], [-4.3], [0.79]]", "gamma": "[2.046]", "beta": "[-2.7505933743235507]", "eps": "1e-05"})", {{"output", {"-3.38159061144", "-4.88060942856", "1.04199170309e-2"}}, {"batch_mean", {"-2.08333333333"}}, {"batch_var", {"4.53362222222"}}}},
    {"ml_tweedie_deviance", R"({"y_true": "[10.5185]", "y_pred": "[11.329981693409987]", "power": "3.0"})", {{"deviance", {"4.8769154464e-4"}}}},
    {"ml_tweedie_deviance", R"({"y_true": "[2.0599]", "y_pred": "[2.0329125624021893]", "power": "4.5"})", {{"deviance", {"2.93232521252e-5"}}}},
    {"ml_pca", R"({"X": "[[2.976, 0.254, 3.902], [4.639, 2.179, -2.501], [4.104, -4.881, 4.879], [-0.867, -2.3, 3.83]]"})", {{"explained_variance", {"1.99957005506e+1", "5.30633789841", "1.77192455098"}}, {"explained_variance_ratio", {"7.38558317104e-1", "1.95994132755e-1", "6.54475501419e-2"}}, {"component_1", {"-2.74775701968e-1", "-6.26586829921e-1", "7.2930601134e-1"}}, {"scores_1", {"2.72534810525e-2", "-6.30562454953", "3.64736183396", "2.63100923452"}}}},
    // A PCA score 1.8e-16 above a midpoint.
    {"ml_pca", R"({"X": "[[3.843, -0.006, -1.72], [-3.405, -0.559, -1.608], [-4.79, 1.297, 3.889], [-0.935, -0.492, 3.79], [4.548, 4.606, 2.462], [-3.166, -1.379, -1.604]]"})", {{"explained_variance", {"1.74425596695e+1", "9.23471166028", "1.49115637025"}}, {"explained_variance_ratio", {"6.1922375843e-1", "3.27839088452e-1", "5.29371531182e-2"}}, {"component_1", {"9.34056306802e-1", "3.55167323054e-1", "3.73495429363e-2"}}, {"scores_1", {"3.89346800257", "-3.06879648998", "-3.49796348579", "-5.3626836876e-1", "6.34620518135", "-3.13664483938"}}}},
    // An attention output 6e-19 below a midpoint, inside a bound that proved 12 digits.
    {"ml_scaled_dot_product_attention", R"({"Q": "[[0.177, 0.367], [-1.13, -0.783], [-0.479, -0.802]]", "K": "[[0.072, 1.73], [0.072000001, 1.73], [0.962, 1.548]]", "V": "[[-2.47, -0.12], [2.47, 0.12], [2.33, -2.91]]", "causal": "no"})", {{"weights", {"3.26129881851e-1", "3.26129881892e-1", "3.47740236257e-1", "3.93213189744e-1", "3.9321318943e-1", "2.13573620825e-1", "3.54587616298e-1", "3.54587616178e-1", "2.90824767524e-1"}}, {"output", {"8.10234750579e-1", "-1.0119240875", "4.97626535747e-1", "-6.21499236639e-1", "6.77621708034e-1", "-8.46300073509e-1"}}, {"output_sum", {"-4.94240403291e-1"}}}},
    // gamma dev below the normal floats (about 2.5e-320), its digits lost, divided by a root of
    // 1.6e-150 and added to beta: refined from the exact values.
    {"ml_batch_norm_forward", R"({"X": "[[1e-150], [-1e-150], [3e-150]]", "gamma": "[1.2345e-170]", "beta": "[3e-170]", "eps": "0.0"})", {{"output", {"3.0e-170", "1.48805245627e-170", "4.51194754373e-170"}}}},
    // Exact values of short decimals within 1e-17 of a 12-digit midpoint, once taken through
    // their nearest float before the writer rounded them: the last digit on the wrong side.
    {"ml_dense_forward_pass", R"({"x": "[0.544855]", "W1": "[[0.610145]]", "b1": "[1.153842]", "activation": "relu", "W2": "[[1]]", "b2": "[0]", "output": "identity"})", {{"hidden", {"1.48628255398"}}, {"output", {"1.48628255398"}}, {"max_output", {"1.48628255398"}}}},
    {"ml_logistic_regression_predict", R"({"w": "[-0.383495]", "b": "1.602465", "X": "[[-0.261745]]"})", {{"probabilities", {"8.45905669208e-1"}}, {"classes", {"1"}}, {"logits", {"1.70284289878"}}}},
    {"ml_robust_scaler", R"({"X": "[[-0.1415], [-7.173], [-4.8], [0.2668], [5.9407]]"})", {{"medians", {"-1.415e-1"}}, {"iqr", {"5.0668"}}, {"scaled", {"0", "-1.38775953264", "-9.194165943e-1", "8.05834056999e-2", "1.20040262098"}}}},
    // An entropy in bits that is exactly a 12-digit midpoint: half to even.
    {"ml_impurity_from_counts", R"({"counts": "[4096, 2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1, 1]"})", {{"entropy_bits", {"1.99975585938"}}, {"gini", {"0.666666656733"}}, {"misclassification", {"0.5"}}}},
    // One output below the normal floats refused the whole reply, though the others are normal.
    {"ml_mean_squared_log_error", R"({"y_true": "[1e-300, 3.0]", "y_pred": "[0.0, 3.0]"})", {{"msle", {"0"}}, {"rmsle", {"7.07106781187e-301"}}}, {"msle is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_batch_norm_forward", R"({"X": "[[1e-250, 2e-250], [3e-250, 6e-250], [5e-250, 1e-249]]", "gamma": "[1.0, 1.0]", "beta": "[0.0, 0.0]", "eps": "0.0"})", {{"output", {"-1.22474487139", "-1.22474487139", "0", "0", "1.22474487139", "1.22474487139"}}, {"batch_mean", {"3.0e-250", "6.0e-250"}}, {"batch_var", {"0", "0"}}}, {"2 entries of batch_var are below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_calinski_harabasz_index", R"({"X": "[[1e-250, 1e-250], [1.5e-250, 2e-250], [3e-250, 4e-250], [5e-250, 7e-250], [3.5e-250, 5e-250], [4.5000000000000006e-250, 5e-250]]", "labels": "[0, 0, 1, 1, 1, 1]"})", {{"calinski_harabasz", {"1.46455026455e+1"}}, {"between", {"0"}}, {"within", {"0"}}}, {"between is below 2.2e-308 in magnitude and shown as 0", "within is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_bias_variance_decomposition", R"({"P": "[[1e-250, 2e-250], [3e-250, 2.5e-250], [2e-250, 3.5e-250]]", "f": "[1.5, 2.5]"})", {{"bias_squared", {"4.25"}}, {"variance", {"0"}}, {"expected_mse", {"4.25"}}}, {"variance is below 2.2e-308 in magnitude and shown as 0"}},
    // An exact gradient or loss below the normal floats beside a normal entry, a number or a list's
    // only entry: grad_b = 2 (1e-300 - 9.999999999999999e-301) and the loss its square, and grad_w
    // = 2e-300 (0.500000001 - 0.5) (exact fractions of the float inputs).
    {"ml_mse_gradient", R"({"X": "[[0.0, 1e300]]", "y": "[9.999999999999999e-301]", "w": "[0.0, 0.0]", "b": "1e-300"})", {{"loss", {"0"}}, {"grad_w", {"0", "3.31561842338e-16"}}, {"grad_b", {"0"}}}, {"loss is below 2.2e-308 in magnitude and shown as 0", "grad_b is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_mse_gradient", R"({"X": "[[1e-300]]", "y": "[0.5]", "w": "[0.0]", "b": "0.500000001"})", {{"loss", {"9.99999943436e-19"}}, {"grad_w", {"0"}}, {"grad_b", {"1.99999994344e-9"}}}, {"1 entry of grad_w is below 2.2e-308 in magnitude and shown as 0"}},
    // A bias gradient sigma(z) or -sigma(-z) of |z| past 708 below the normal floats beside the
    // penalty's normal loss and weight gradients, and a loss below them beside x sigma(z) of a
    // huge x; a Brier score and a calibration error below them, bounded, shown as 0 unnoted.
    {"ml_logistic_loss_gradient", R"({"X": "[[-1.2347, 0.0107], [0.29755, 1.06098], [-0.16927, 0.0478]]", "y": "[0, 0, 0]", "w": "[0.55388, 0.522]", "b": "-708", "lam": "0.7"})", {{"loss", {"0.20274346904"}}, {"grad_w", {"0.387716", "0.3654"}}, {"grad_b", {"3.85068846866e-308"}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[-1.2347, 0.0107], [0.29755, 1.06098], [-0.16927, 0.0478]]", "y": "[0, 0, 0]", "w": "[0.55388, 0.522]", "b": "-709", "lam": "0.7"})", {{"loss", {"0.20274346904"}}, {"grad_w", {"0.387716", "0.3654"}}, {"grad_b", {"0"}}}, {"grad_b is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_logistic_loss_gradient", R"({"X": "[[-1.2347, 0.0107], [0.29755, 1.06098], [-0.16927, 0.0478]]", "y": "[0, 0, 0]", "w": "[0.55388, 0.522]", "b": "-800", "lam": "0.7"})", {{"loss", {"0.20274346904"}}, {"grad_w", {"0.387716", "0.3654"}}, {"grad_b", {"0"}}}, {"grad_b is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_logistic_loss_gradient", R"({"X": "[[1, 2], [2, 1], [3, 3]]", "y": "[1, 1, 1]", "w": "[0.5, -0.25]", "b": "700", "lam": "0.1"})", {{"loss", {"0.015625"}}, {"grad_w", {"0.05", "-0.025"}}, {"grad_b", {"-6.39147979466e-305"}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[1, 2], [2, 1], [3, 3]]", "y": "[1, 1, 1]", "w": "[0.5, -0.25]", "b": "800", "lam": "0.1"})", {{"loss", {"0.015625"}}, {"grad_w", {"0.05", "-0.025"}}, {"grad_b", {"0"}}}, {"grad_b is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_logistic_loss_gradient", R"({"X": "[[1e10]]", "y": "[0]", "w": "[1e-10]", "b": "-721", "lam": "0"})", {{"loss", {"0"}}, {"grad_w", {"2.03223080242e-303"}}, {"grad_b", {"0"}}}, {"loss is below 2.2e-308 in magnitude and shown as 0", "grad_b is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_brier_score", R"({"y_true": "[0]", "p": "[1e-160]"})", {{"brier", {"0"}}}},
    {"ml_brier_score", R"({"y_true": "[0, 1]", "p": "[1e-160, 1]"})", {{"brier", {"0"}}}},
    {"ml_expected_calibration_error", R"({"y_true": "[0]", "p": "[1e-320]", "n_bins": "10"})", {{"ece", {"0"}}, {"mce", {"0"}}, {"n_nonempty_bins", {"1"}}}},
    // Every output below the normal floats: the refusal names the first output and its size.
    {"ml_huber_loss", R"({"y_true": "[3e-200, 1e-200]", "y_pred": "[0, 0]", "delta": "1e250"})", {}, {},
     "Huber, smooth L1 and pseudo-Huber loss: with these inputs, huber comes out at about 1e-400, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    // Float forms whose error holds a 12-digit midpoint on short decimals: the loss 5e-17 below
    // one, the index 1e-19 below one, and a silhouette sample whose a and b agree to 17 bits.
    {"ml_logistic_loss_gradient", R"({"X": "[[-0.756299, -2.948316, -8.152198, -1.33294]]", "y": "[0.0]", "w": "[9.58593, -8.328016, -6.705778, 2.905307]", "b": "2.971937", "lam": "0.0"})", {{"loss", {"7.10699606354e+1"}}}},
    {"ml_davies_bouldin_index", R"({"X": "[[8.740168, -1.559645], [4.362696, -7.342107], [9.764969, -2.517812], [-4.730707, 1.681044]]", "labels": "[0, 1, 0, 1]"})", {{"davies_bouldin", {"7.50464297706e-1"}}}},
    {"ml_silhouette_score", R"({"X": "[[7.65063, -7.95919, -3.729919], [-3.192932, 1.775045, -2.471896], [-4.744499, 8.540031, -1.375607], [1.284666, 4.848441, -0.762943], [3.395838, 6.555211, -9.62411], [3.255514, -6.765162, -6.284865], [5.504824, 2.109452, -7.490012], [6.501562, -3.786523, -2.663074]]", "labels": "[0, 0, 1, 0, 0, 0, 1, 0]"})", {{"silhouette", {"-3.75958196116e-2"}}, {"samples", {"3.04818436673e-1", "-2.05038834149e-1", "-6.72030780147e-6", "-2.6687733096e-1", "-3.19695740753e-1", "2.78681930076e-1", "-3.64528228656e-1", "2.71879931184e-1"}}}},
    {"ml_backpropagation", R"({"x": "[-1.8, -1.99, -1.517]", "t": "[-0.26711]", "W1": "[[-1.79, 0.46, -1.55625]]", "b1": "[-0.9]", "W2": "[[0.95101]]", "b2": "[-0.5]", "activation": "relu", "loss": "mse"})", {{"loss", {"1.12223311142e+1"}}, {"dW1", {"-1.14690943006e+1", "-1.26797209212e+1", "-9.6658978078"}}, {"db1", {"6.3717190559"}}, {"dW2", {"2.52415994442e+1"}}, {"db2", {"6.69994958612"}}}},
    {"ml_backpropagation", R"({"x": "[2.963, -0.04739]", "t": "[0.279729, 0.9]", "W1": "[[-0.8, 1.02754], [-1.6, 1.59]]", "b1": "[0.8, -0.27]", "W2": "[[-1.4, 1.105], [-1.3, 1.21]]", "b2": "[-0.3, -0.1]", "activation": "relu", "loss": "mse"})", {{"loss", {"6.68042856721e-1"}}, {"dW1", {"0", "0", "0", "0"}}, {"db1", {"0", "0"}}, {"dW2", {"0", "0", "0", "0"}}, {"db2", {"-5.79729e-1", "-1.0"}}}},
    {"ml_backpropagation", R"({"x": "[-0.7735, 2.2, 0.858502]", "t": "[-0.767281]", "W1": "[[1.582505, -0.773994, 1.45], [1.96, -0.38514, -1.2]]", "b1": "[-0.44803, -0.17]", "W2": "[[0.18, 1.180588]]", "b2": "[-0.3]", "activation": "tanh", "loss": "mse"})", {{"loss", {"7.85704599621e-1"}}, {"dW1", {"1.35559380099e-2", "-3.85559969255e-2", "-1.50456365784e-2", "5.19162348846e-3", "-1.47660913699e-2", "-5.76214498783e-3"}}, {"db1", {"-1.75254531479e-2", "-6.71185971359e-3"}}, {"dW2", {"1.72343035754", "1.76995471892"}}, {"db2", {"-1.77279959344"}}}},
    {"ml_backpropagation", R"({"x": "[-2.3, -2.766, 1.73]", "t": "[-0.5]", "W1": "[[1.0, -0.532, -0.460234]]", "b1": "[-0.61]", "W2": "[[0.6745]]", "b2": "[0.668685]", "activation": "relu", "loss": "mse"})", {{"loss", {"1.36582462922"}}, {"dW1", {"0", "0", "0"}}, {"db1", {"0"}}, {"dW2", {"0"}}, {"db2", {"2.33737"}}}},
    {"ml_backpropagation", R"({"x": "[1.301]", "t": "[1.0, 0.768965]", "W1": "[[0.32], [1.6]]", "b1": "[0.725651, 0.7494]", "W2": "[[1.765105, 1.4926], [-0.9896, 1.6472]]", "b2": "[0.829286, 0.04803]", "activation": "relu", "loss": "mse"})", {{"loss", {"2.23799162462e+1"}}, {"dW1", {"1.03197731605e+1", "1.78147575525e+1"}}, {"db1", {"7.93218536552", "1.36931264816e+1"}}, {"dW2", {"6.93237529215", "1.71856854965e+1", "3.21144364996", "7.96132036017"}}, {"db2", {"6.07053532195", "2.8121936984"}}}},
    {"ml_backpropagation", R"({"x": "[-0.4856]", "t": "[-1.383045]", "W1": "[[1.95], [-0.185214]]", "b1": "[0.562191, -0.58718]", "W2": "[[-2.0, -1.751125]]", "b2": "[0.9616]", "activation": "relu", "loss": "mse"})", {{"loss", {"5.49736017603"}}, {"dW1", {"0", "0"}}, {"db1", {"0", "0"}}, {"dW2", {"0", "0"}}, {"db2", {"4.68929"}}}},
    {"ml_backpropagation", R"({"x": "[-0.31728, -1.7]", "t": "[-1.28, -1.23326]", "W1": "[[0.66, -1.651]]", "b1": "[-0.75358]", "W2": "[[1.244], [-1.225]]", "b2": "[-0.814036, -0.937905]", "activation": "sigmoid", "loss": "mse"})", {{"loss", {"1.4763744078"}}, {"dW1", {"-1.06640404552e-1", "-5.71383912439e-1"}}, {"db1", {"3.36108183787e-1"}}, {"dW2", {"1.32963234821", "-6.58155714299e-1"}}, {"db2", {"1.5400180567", "-7.62294694093e-1"}}}},
    {"ml_backpropagation", R"({"x": "[0.12, 0.2891, -0.937]", "t": "[-1.0229, 0.955302]", "W1": "[[-0.75245, 1.447024, -0.588], [0.2, -1.177, -0.74179], [-0.5671, -1.0751, 1.27486]]", "b1": "[0.0667, 0.1019, 0.95]", "W2": "[[1.99366, 1.5329, 1.24], [0.03329, 0.33417, -0.338474]]", "b2": "[0.22, 0.851]", "activation": "relu", "loss": "mse"})", {{"loss", {"7.4735165243"}}, {"dW1", {"9.25044254495e-1", "2.22858578312", "-7.22305388718", "7.14506396541e-1", "1.72136499367", "-5.57910411299", "0", "0", "0"}}, {"db1", {"7.70870212079", "5.95421997118", "0"}}, {"dW2", {"3.65525174144", "1.85792166803", "0", "8.30428122821e-2", "4.22096892983e-2", "0"}}, {"db2", {"3.86514194195", "8.78112588224e-2"}}}},
    {"ml_focal_loss", R"({"y": "[0, 1, 1, 1, 0]", "z": "[-4.7, -4.5, -3.205, -5.439273, -4.328]", "gamma": "2.0", "alpha": "0.229"})", {{"loss", {"5.8650790962e-1"}}, {"gradient", {"3.37711764904e-7", "-4.87476435303e-2", "-5.13499724446e-2", "-4.73458881748e-2", "1.01707000683e-6"}}}},
    {"ml_focal_loss", R"({"y": "[1, 1, 0, 0, 0]", "z": "[-2.681, 3.03, -5.66, 0.14, -5.26]", "gamma": "2.0", "alpha": "0.9"})", {{"loss", {"4.37537597612e-1"}}, {"gradient", {"-2.03087137165e-1", "-5.2041561735e-5", "2.50494529803e-9", "7.13712262591e-3", "8.26956798425e-9"}}}},
    {"ml_focal_loss", R"({"y": "[1, 1, 1]", "z": "[4.794, -5.4965, 2.72048]", "gamma": "1.0", "alpha": "0.696"})", {{"loss", {"1.27185491817"}}, {"gradient", {"-3.12209351293e-5", "-2.3529963552e-1", "-1.74280237752e-3"}}}},
    {"ml_gaussian_naive_bayes", R"({"X": "[[-2.2217], [-3.62], [-0.7655], [2.9694], [-2.767], [2.4]]", "y": "[0, 0, 0, 1, 0, 1]", "x": "[-1.16]"})", {{"posteriors", {"1.0", "8.75394595335e-40"}}}},
    {"ml_gaussian_naive_bayes", R"({"X": "[[-2.222328, 2.3041], [0.0, -4.902185], [-1.220769, 1.884], [0.9, 2.066162]]", "y": "[0, 0, 1, 1]", "x": "[2.0, 4.78]"})", {{"posteriors", {"1.0", "1.25109109766e-203"}}}},
    {"ml_gaussian_naive_bayes", R"({"X": "[[2.524099, 2.941, -4.233], [-2.417233, 3.577, 2.981], [1.6446, -1.763, -0.260205], [1.2063, -4.0875, 3.03], [-4.34, 2.847665, 0.161762]]", "y": "[0, 0, 1, 1, 0]", "x": "[4.9737, 4.614, 3.94827]"})", {{"posteriors", {"1.0", "1.50574522917e-60"}}}},
    {"ml_gaussian_naive_bayes", R"({"X": "[[-1.3109, -2.6, -3.392], [4.4, 3.1278, 0.1], [-3.11, -3.246, -3.4], [-1.6, 1.8, -0.91463], [4.3, -2.782374, 4.710322], [1.8, -2.003, -2.3845]]", "y": "[1, 0, 1, 0, 1, 1]", "x": "[-4.458285, 4.0, 2.1181]"})", {{"posteriors", {"1.0", "4.93340915415e-43"}}}},
    {"ml_logistic_loss_gradient", R"({"X": "[[0.0, -1.17], [-5.32378, -4.62638], [3.25044, 4.43234], [-8.4, -9.559812]]", "y": "[1.0, 0.0, 0.0, 0.0]", "w": "[-3.508145, 4.78339]", "b": "-1.9", "lam": "0.0"})", {{"loss", {"3.85020255355"}}, {"grad_w", {"8.06038650928e-1", "1.39456306308"}}, {"grad_b", {"1.22357720502e-3"}}}},
    // A smoothed loss 9e-17 and log-probabilities 6e-17 and 6e-18 from a 12-digit midpoint on short
    // decimals: their float forms, with no bound, showed the other side.
    {"ml_label_smoothing_cross_entropy", R"({"z": "[1.6, 4.85, -4.71043]", "y": "2", "epsilon": "0.11232"})", {{"loss", {"9.00433420333"}}, {"gradient", {"-1.15644454535e-4", "0.925167816708", "-0.925052172253"}}}},
    {"ml_log_softmax", R"({"z": "[0.7, -3.13770, 3.1388, -1.9458, 4.4233]"})", {{"log_probabilities", {"-3.9881052264", "-7.8258052264", "-1.5493052264", "-6.6339052264", "-0.264805226405"}}, {"log_sum_exp", {"4.6881052264"}}}},
    {"ml_log_softmax", R"({"z": "[4.2, 2.39, 2.665, 4.5214]"})", {{"log_probabilities", {"-1.01456630016", "-2.82456630016", "-2.54956630016", "-0.693166300163"}}, {"log_sum_exp", {"5.21456630016"}}}},
    // Values within a float's step of a 12-digit midpoint, once rounded to their nearest float
    // before the writer rounded them: a cosine distance 3e-17 above one, a mean of three points
    // 4e-17 below one, and an average-linkage height 6e-18 above one whose float path keeps fewer
    // digits; a distance-weighted mean 1.5e-17 above one; an entropy gain 1.7e-16 above one.
    {"ml_distance_metrics", R"({"x": "[-4.52, 7.76818, -2.1459]", "z": "[-3.330506, 0.533875, -8.39758]"})", {{"euclidean", {"9.63501778055"}}, {"manhattan", {"1.4675479e+1"}}, {"chebyshev", {"7.234305"}}, {"cosine_similarity", {"4.45125914614e-1"}}, {"cosine_distance", {"5.54874085386e-1"}}}},
    {"ml_kmeans_step", R"({"X": "[[2.123517212920646, 0.5], [3.8933407147711563, 0.5], [5.6338921789331975, 0.5], [100.0, 1.0], [101.0, 1.0]]", "C": "[[3.0, 0.0], [100.0, 0.0]]"})", {{"new_centroids", {"3.88358336887", "0.5", "1.005e+2", "1.0"}}}},
    {"ml_hierarchical_clustering", R"({"X": "[[0.97326, 4.2], [7.4652, -2.6038], [3.5, 5.602341], [5.0, 2.1333], [-2.81, -4.452298], [1.437, -4.3008], [-4.34143, 4.2], [-2.51, -0.3], [8.92323, -2.838], [6.946, -7.64385], [-2.5928, 0.9]]", "method": "average"})", {{"heights", {"1.202853208", "1.47671971643", "2.88980541004", "4.15279192889", "4.24970124174", "4.29653583185", "5.13170824073", "6.79746942853", "8.17451082209", "1.06306230932e+1"}}, {"final_height", {"1.06306230932e+1"}}}},
    {"ml_knn_regress", R"({"X": "[[-0.1, -3.465], [-7.863, 6.0], [-5.4384, -2.1182], [-8.8, -8.92]]", "y": "[3.189, -7.0, 4.0, -1.367]", "x": "[5.081, 8.632]", "k": "3", "metric": "euclidean", "weights": "distance"})", {{"prediction", {"-9.93368523692e-2"}}, {"neighbor_distances", {"1.31597936914e+1", "1.32088818603e+1", "1.50407638237e+1"}}}},
    {"ml_decision_stump_classification", R"({"X": "[[27], [21], [30], [25], [17], [30], [13], [21], [20], [24], [30], [28], [7], [15], [11], [13], [19], [9], [25], [27], [22], [0], [8], [11], [16], [10], [3], [13], [2], [20], [28], [13], [17], [12], [5], [20]]", "y": "[2, 0, 0, 0, 2, 2, 2, 1, 1, 2, 1, 1, 0, 0, 0, 1, 2, 1, 0, 1, 2, 1, 1, 0, 0, 1, 1, 2, 1, 0, 2, 0, 0, 1, 1, 0]", "criterion": "entropy"})", {{"threshold", {"10.5"}}, {"impurity_decrease", {"2.34033219643e-1"}}}},
    // Entropies, information and agreement measures whose float forms lay within their error of
    // a 12-digit midpoint (the same few values recur over tables of 8 labels): the exact counts,
    // or entries, decide the last digit.
    {"ml_homogeneity_completeness_v_measure", R"({"labels_true": "[0, 0, 2, 2, 1, 2, 2, 0]", "labels_pred": "[2, 2, 2, 1, 1, 2, 0, 2]", "beta": "1"})", {{"homogeneity", {"3.90423797575e-1"}}, {"completeness", {"4.22541637251e-1"}}, {"v_measure", {"4.05848277386e-1"}}}},
    {"ml_homogeneity_completeness_v_measure", R"({"labels_true": "[0, 1, 1, 2, 2, 0, 0, 2]", "labels_pred": "[2, 1, 2, 2, 1, 1, 2, 1]", "beta": "1"})", {{"homogeneity", {"3.92486921447e-2"}}, {"completeness", {"6.12781244591e-2"}}, {"v_measure", {"4.78496449675e-2"}}}},
    {"ml_homogeneity_completeness_v_measure", R"({"labels_true": "[1, 1, 2, 2, 0, 1, 1, 1]", "labels_pred": "[2, 0, 0, 0, 0, 0, 2, 1]", "beta": "1"})", {{"homogeneity", {"2.67624911754e-1"}}, {"completeness", {"2.67624911754e-1"}}, {"v_measure", {"2.67624911754e-1"}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.52174, 0.47826]", "q": "[0.5625, 0.4375]", "unit": "bits"})", {{"kl_pq", {"4.84190972512e-3"}}, {"kl_qp", {"4.81960303294e-3"}}, {"js_divergence", {"1.20734238026e-3"}}, {"cross_entropy", {"1.00347776472"}}, {"entropy_p", {"9.98635854999e-1"}}}},
    {"ml_mutual_information_labels", R"({"x": "[2, 2, 1, 0, 0, 0, 1, 2]", "y": "[2, 1, 1, 0, 1, 2, 2, 1]", "unit": "nats"})", {{"mutual_information", {"1.50355536368e-1"}}, {"H_x", {"1.08219553004"}}, {"H_y", {"9.74314752869e-1"}}, {"H_x_given_y", {"9.31839993671e-1"}}}},
    {"ml_normalized_mutual_information", R"({"labels_true": "[0, 2, 2, 2, 0, 1, 0, 0]", "labels_pred": "[0, 0, 0, 0, 2, 0, 1, 1]", "method": "min"})", {{"nmi", {"4.22541637251e-1"}}, {"mutual_information", {"3.80395665849e-1"}}}},
    {"ml_normalized_mutual_information", R"({"labels_true": "[0, 2, 1, 2, 0, 2, 1, 1]", "labels_pred": "[0, 0, 2, 0, 2, 2, 2, 0]", "method": "arithmetic"})", {{"nmi", {"4.78496449675e-2"}}, {"mutual_information", {"4.24747591988e-2"}}}},
    {"ml_normalized_mutual_information", R"({"labels_true": "[1, 1, 2, 1, 2, 1, 0, 1]", "labels_pred": "[2, 0, 0, 1, 0, 2, 0, 0]", "method": "max"})", {{"nmi", {"2.67624911754e-1"}}, {"mutual_information", {"2.40930946277e-1"}}}},
    {"ml_ridge_regression", R"({"X": "[[0.666379], [-3.80], [-4.627]]", "y": "[0.667, 1.4419, -2.703129]", "alpha": "2.3478"})", {{"w", {"0.319706940861"}}, {"b", {"0.628965133029"}}, {"train_mse", {"2.52519773878"}}}},
    {"ml_ridge_regression", R"({"X": "[[4.29], [-2.645324], [-0.739953]]", "y": "[-1.50065, -1.13, -3.020]", "alpha": "2.7749"})", {{"w", {"0.0172285440988"}}, {"b", {"-1.8887456867"}}, {"train_mse", {"0.665566643647"}}}},
    {"ml_loocv_linear_regression", R"({"X": "[[-3.286], [2.9], [-3.99], [2.003]]", "y": "[-4.99, 1.22, 4.670, 4.96]"})", {{"press", {"230.927970684"}}, {"loocv_mse", {"57.731992671"}}}},
    {"ml_loocv_linear_regression", R"({"X": "[[2.97990], [-1.6739], [-4.8], [0.295114]]", "y": "[0.06463, 0.3523, 1.27310, -2.9870]"})", {{"press", {"36.3249955123"}}, {"loocv_mse", {"9.08124887808"}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1]]", "K": "[[0], [1e-9]]", "V": "[[1e-300], [-1e-300]]", "causal": "false"})", {{"weights", {"0.49999999975", "0.50000000025"}}, {"output", {"0"}}, {"output_sum", {"0"}}}, {"1 entry of output is below 2.2e-308 in magnitude and shown as 0", "output_sum is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[-0.4]]", "K": "[[2.88528], [-0.684]]", "V": "[[1], [2]]", "causal": "false"})", {{"weights", {"0.193455431483", "0.806544568517"}}, {"output", {"1.80654456852"}}, {"output_sum", {"1.80654456852"}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[-0.6]]", "K": "[[2.29], [2.289]]", "V": "[[1], [2]]", "causal": "false"})", {{"weights", {"0.499850000005", "0.500149999995"}}, {"output", {"1.50015"}}, {"output_sum", {"1.50015"}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[-0.8]]", "K": "[[1.15145], [0.6322]]", "V": "[[1], [2]]", "causal": "false"})", {{"weights", {"0.397618012017", "0.602381987983"}}, {"output", {"1.60238198798"}}, {"output_sum", {"1.60238198798"}}}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[-1.371696]]", "K": "[[-0.19344], [-1.99]]", "V": "[[1], [2]]", "causal": "false"})", {{"weights", {"0.0783966183763", "0.921603381624"}}, {"output", {"1.92160338162"}}, {"output_sum", {"1.92160338162"}}}},
    {"ml_multihead_attention", R"({"Q": "[[1, 1]]", "K": "[[0, 0], [1e-9, 1e-9]]", "V": "[[3e-300, -2e-300], [5e-300, -6e-300]]", "heads": "2"})", {{"output", {"4.0000000005e-300", "-4.000000001e-300"}}, {"output_sum", {"0"}}}, {"output_sum is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_backpropagation", R"({"x": "[1e-157]", "t": "[0.3]", "W1": "[[1]]", "b1": "[0.5]", "W2": "[[1e-157]]", "b2": "[0]", "activation": "tanh", "loss": "mse"})", {{"loss", {"0.09"}}, {"dW1", {"0"}}, {"db1", {"-4.7186863978e-158"}}, {"dW2", {"-0.277270294356"}}, {"db2", {"-0.6"}}}, {"1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0"}},
    // A softmax probability below the floats: softmax - t, the loss and the sums back through W2
    // below them are each counted in the notes, beside the normal entries (mpmath); where nothing
    // normal is left the loss's own size is named.
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 0.5, 0.5]", "W1": "[[1]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1], [1], [2]]", "b2": "[-800, 0, 0]", "loss": "cross_entropy"})", {{"loss", {"0.951413277983"}}, {"dW1", {"0.317574476194"}}, {"db1", {"0.317574476194"}}, {"dW2", {"0", "-0.47636171429", "0.47636171429"}}, {"db2", {"0", "-0.317574476194", "0.317574476194"}}}, {"1 entry of dW2 is below 2.2e-308 in magnitude and shown as 0", "1 entry of db2 is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 1]", "W1": "[[1e300]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1e-300], [0]]", "b2": "[-800, 0]", "loss": "cross_entropy"})", {{"loss", {"0"}}, {"dW1", {"0"}}, {"db1", {"0"}}, {"dW2", {"9.97031683124e-48", "-9.97031683124e-48"}}, {"db2", {"0", "0"}}}, {"loss is below 2.2e-308 in magnitude and shown as 0", "1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0", "1 entry of db1 is below 2.2e-308 in magnitude and shown as 0", "2 entries of db2 are below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 1]", "W1": "[[1e200]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1e-300], [0]]", "b2": "[-745, 0]", "loss": "cross_entropy"})", {{"loss", {"0"}}, {"dW1", {"0"}}, {"db1", {"0"}}, {"dW2", {"2.82235073047e-124", "-2.82235073047e-124"}}, {"db2", {"0", "0"}}}, {"loss is below 2.2e-308 in magnitude and shown as 0", "1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0", "1 entry of db1 is below 2.2e-308 in magnitude and shown as 0", "2 entries of db2 are below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 1]", "W1": "[[1e200]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1e-300], [0]]", "b2": "[-1000, 0]", "loss": "cross_entropy"})", {{"loss", {"0"}}, {"dW1", {"0"}}, {"db1", {"0"}}, {"dW2", {"5.07595889755e-235", "-5.07595889755e-235"}}, {"db2", {"0", "0"}}}, {"loss is below 2.2e-308 in magnitude and shown as 0", "1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0", "1 entry of db1 is below 2.2e-308 in magnitude and shown as 0", "2 entries of db2 are below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 1]", "W1": "[[1e100]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1e-300], [0]]", "b2": "[-1000, 0]", "loss": "cross_entropy"})", {}, {}, "Backpropagation gradients of a one-hidden-layer network: with these inputs, loss comes out at about 1e-435, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    {"ml_backpropagation", R"({"x": "[1]", "t": "[0, 1]", "W1": "[[1]]", "b1": "[0.5]", "activation": "relu", "W2": "[[1], [1]]", "b2": "[-800, 0]", "loss": "cross_entropy"})", {}, {}, "Backpropagation gradients of a one-hidden-layer network: with these inputs, loss comes out at about 1e-348, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    // Units near e^-800 (bounded, shown 0.0) and an identity output formed from them alone (mpmath).
    {"ml_dense_forward_pass", R"({"x": "[1, 2]", "W1": "[[0.5, -0.25], [0.1, 0.3]]", "b1": "[-800, -800]", "activation": "sigmoid", "W2": "[[1, 2]]", "b2": "[0]", "output": "identity"})", {}, {}, "Forward pass of a one-hidden-layer dense network: with these inputs, max_output comes out at about 1e-347, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    {"ml_dense_forward_pass", R"({"x": "[1, 2]", "W1": "[[0.5, -0.25], [0.1, 0.3]]", "b1": "[-800, -800]", "activation": "sigmoid", "W2": "[[1, -0.5]]", "b2": "[0]", "output": "identity"})", {}, {}, "Forward pass of a one-hidden-layer dense network: with these inputs, max_output comes out at about 1e-350, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    {"ml_logistic_loss_gradient", R"({"X": "[[1, 2], [2, 1], [3, 3]]", "y": "[0, 0, 0]", "w": "[0, 0]", "b": "-800", "lam": "0"})", {}, {}, "Logistic regression loss and gradient (L2-regularised): with these inputs, loss comes out at about 1e-348, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    // Exact rationals of short decimals within a float's step of a 12-digit midpoint, once shown
    // from their nearest double: momentum buffers and updates, a decayed rate, a warm-up rate.
    {"ml_sgd_momentum_step", R"({"w": "[0.985732, -2.013179, -1.314004, -2.937848]", "grad": "[-1.533822, 1.321944, -0.763691, -3.666317]", "buf": "[-0.266035, 4.756032, -0.674755, 1.173945]", "lr": "0.297244", "momentum": "0.667831", "nesterov": "true", "weight_decay": "0"})", {{"buf_new", {"-1.71148842009", "4.49816960659", "-1.2143133064", "-2.8823201367"}}, {"w_new", {"1.78139682677", "-3.29904498315", "-8.45949606405e-1", "-1.27589147984"}}}},
    {"ml_sgd_momentum_step", R"({"w": "[1.327, -4.546, 4.235, 1.109]", "grad": "[4.573, 0.208, 1.208, -0.561]", "buf": "[1.128, -3.466, 2.279, -4.935]", "lr": "0.639", "momentum": "0.143", "nesterov": "true", "weight_decay": "0"})", {{"buf_new", {"4.734304", "-2.87638e-1", "1.533897", "-1.266705"}}, {"w_new", {"-2.02775349661", "-4.65262850247", "3.32292509383", "1.58322670279"}}}},
    {"ml_step_lr_schedule", R"({"lr0": "0.259", "step_size": "13", "gamma": "0.255", "epoch": "63"})", {{"lr", {"1.09511691188e-3"}}}},
    {"ml_step_lr_schedule", R"({"lr0": "1.434311", "step_size": "19", "gamma": "0.980415", "epoch": "33"})", {{"lr", {"1.40622001906"}}}},
    {"ml_warmup_cosine_lr_schedule", R"({"lr_max": "0.940816", "start_factor": "0.537137", "warmup": "32", "total": "156", "eta_min": "0", "step": "19"})", {{"lr", {"7.6390675279e-1"}}}},
    {"ml_warmup_cosine_lr_schedule", R"({"lr_max": "0.983273", "start_factor": "0.458845", "warmup": "36", "total": "163", "eta_min": "0.939738", "step": "18"})", {{"lr", {"7.17221449842e-1"}}}},
    // Float forms within their bound of a 12-digit midpoint: a half cosine and a pseudo-Huber mean.
    {"ml_cosine_lr_schedule", R"({"lr_max": "0.4582", "eta_min": "0", "T_max": "163", "epoch": "128"})", {{"lr", {"5.01792246531e-2"}}}},
    {"ml_cosine_lr_schedule", R"({"lr_max": "1.04", "eta_min": "0", "T_max": "82", "epoch": "49"})", {{"lr", {"3.63105288731e-1"}}}},
    {"ml_huber_loss", R"({"y_true": "[-1.879, -9.163, -1.61, -4.15, -4.343]", "y_pred": "[-7.178, -8.973, -2.088, 1.351, 9.258]", "delta": "4.862"})", {{"pseudo_huber", {"1.40203258545e+1"}}}},
    {"ml_huber_loss", R"({"y_true": "[1.9, -7.0, -5.0, 8.4]", "y_pred": "[0.6, 7.0, -9.9, 3.6]", "delta": "0.8"})", {{"pseudo_huber", {"4.43607178515"}}}},
    // A decayed weight with no step, w (1 - lr wd), shown from its nearest double.
    {"ml_adamw_step", R"({"w": "[4.0053, 1.0]", "grad": "[0, 1.0]", "m": "[0, 0]", "v": "[0, 0]", "t": "1", "lr": "0.3619", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8", "weight_decay": "0.9025"})", {{"w_new", {"2.69710994183", "3.11485253619e-1"}}}},
    // Distributions normalised by their exact sums: the doubles of 0.9 and 0.1 sum to 1 + 2.8e-17,
    // and an accepted input may be off by 1e-9; no measure leaves its range (reference: the
    // inputs' binary values over their exact sums, mpmath at 400 bits).
    {"ml_joint_conditional_entropy", R"({"P": "[[0.9, 0.1], [0, 0]]", "unit": "bits"})", {{"H_XY", {"0.468995593589"}}, {"H_X", {"0"}}, {"H_Y", {"0.468995593589"}}, {"H_Y_given_X", {"0.468995593589"}}, {"H_X_given_Y", {"0"}}, {"mutual_information", {"0"}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.7, 0.3]]", "unit": "nats"})", {{"H_XY", {"0.610864302055"}}, {"H_X", {"0"}}, {"H_Y", {"0.610864302055"}}, {"H_Y_given_X", {"0.610864302055"}}, {"H_X_given_Y", {"0"}}, {"mutual_information", {"0"}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.5, 0.5000000009]]", "unit": "nats"})", {{"H_XY", {"0.69314718056"}}, {"H_X", {"0"}}, {"H_Y", {"0.69314718056"}}, {"H_Y_given_X", {"0.69314718056"}}, {"H_X_given_Y", {"0"}}, {"mutual_information", {"0"}}}},
    {"ml_joint_conditional_entropy", R"({"P": "[[0.4999999996], [0.4999999996]]", "unit": "bits"})", {{"H_XY", {"1"}}, {"H_X", {"1"}}, {"H_Y", {"0"}}, {"H_Y_given_X", {"0"}}, {"H_X_given_Y", {"1"}}, {"mutual_information", {"0"}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.3, 0.7]", "q": "[0.300000001, 0.699999999]", "unit": "nats"})", {{"kl_pq", {"2.38095242829e-18"}}, {"kl_qp", {"2.3809524298e-18"}}, {"js_divergence", {"5.95238107262e-19"}}, {"cross_entropy", {"0.610864302055"}}, {"entropy_p", {"0.610864302055"}}}},
    {"ml_kl_divergence_discrete", R"({"p": "[0.5, 0.5000000009]", "q": "[0.5, 0.5]", "unit": "nats"})", {{"kl_pq", {"4.04999966371e-19"}}, {"kl_qp", {"4.04999966371e-19"}}, {"js_divergence", {"1.01249991593e-19"}}, {"cross_entropy", {"0.69314718056"}}, {"entropy_p", {"0.69314718056"}}}},
    {"ml_entropy", R"({"p": "[0.4999999996, 0.4999999996]", "unit": "nats"})", {{"entropy", {"0.69314718056"}}, {"perplexity", {"2"}}, {"max_entropy", {"0.69314718056"}}, {"normalized_entropy", {"1"}}}},
    {"ml_entropy", R"({"p": "[0.5, 0.5000000009]", "unit": "nats"})", {{"entropy", {"0.69314718056"}}, {"perplexity", {"2"}}, {"max_entropy", {"0.69314718056"}}, {"normalized_entropy", {"1"}}}},
    // A list or another text that is no number given to a whole-number input is named as no number;
    // the comma hint is kept for digits and commas.
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "[1, 2]", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '[1, 2]' is not a number."},
    {"ml_adam_step", R"x({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "(1, 2)", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})x", {}, {}, "t: '(1, 2)' is not a number."},
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "1, 2", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '1, 2' is not a number."},
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "[[1, 2], [3]]", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '[[1, 2], [3]]' is not a number."},
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "[NaN, 1]", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '[NaN, 1]' is not a number."},
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "[1,,2]", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '[1,,2]' is not a number."},
    {"ml_adam_step", R"({"w": "[1]", "grad": "[1]", "m": "[0]", "v": "[0]", "t": "1,5", "lr": "0.1", "beta1": "0.9", "beta2": "0.999", "eps": "1e-8"})", {}, {}, "t: '1,5' is not a whole number: a comma may only separate groups of three digits (1,500)."},
    // Every output below the normal floats from ordinary inputs: refused naming the output and its size.
    {"ml_huber_loss", R"({"y_true": "[1e-200, 0]", "y_pred": "[0, 0]", "delta": "1"})", {}, {}, "Huber, smooth L1 and pseudo-Huber loss: with these inputs, huber comes out at about 1e-401, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    {"ml_bias_variance_decomposition", R"({"P": "[[1e-160, 2e-160], [3e-160, 4e-160]]", "f": "[1e-160, 1e-160]"})", {}, {}, "Bias-variance decomposition of predictions: with these inputs, bias_squared comes out at about 1e-320, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    // RBF entries whose argument gamma |a - b|^2 passes 128 (here 113 to 700), on short and
    // 17-digit coordinates: every digit from the argument formed to about 2^-95.
    {"ml_rbf_kernel_matrix", R"({"X": "[[0.5, -0.25, 0.75], [-0.5, 0.25, -0.75], [0.1, 0.2, 0.3]]", "gamma": "200"})", {{"K", {"1", "9.85967654376e-305", "8.4085971248e-50", "9.85967654376e-305", "1", "5.64568707013e-128", "8.4085971248e-50", "5.64568707013e-128", "1"}}, {"mean_offdiagonal", {"2.80286570827e-50"}}}},
    {"ml_rbf_kernel_matrix", R"({"X": "[[0.12345678901234567, -0.98765432109876543], [0.55555555555555558, 0.33333333333333331], [-0.7071067811865476, 0.70710678118654757]]", "gamma": "150"})", {{"K", {"1", "1.44493254053e-126", "8.97704688438e-233", "1.44493254053e-126", "1", "1.09275329082e-113", "8.97704688438e-233", "1.09275329082e-113", "1"}}, {"mean_offdiagonal", {"3.6425109694e-114"}}}},
};


// Rows in kDigitRows take three forms: outputs alone, outputs with the notes on values shown as 0,
// or empty outputs and notes with the full refusal message. The first row shows why rounded steps
// won't do. The double 0.1 times 3 exceeds the double 0.3 by 2.776e-17, so db2 is twice that,
// 5.55111512313e-17, and the loss its square, 7.70371977755e-34. Rounding the product first gives
// 0.30000000000000004, a difference of 5.55e-17, and a gradient twice too large.
TEST(Saturation, FaultsMetInUseShowEveryDigit) { expect_digit_rows(kDigitRows); }

#include "attention_extremes_rows.h"

// Attention whose largest scores tie 1e9 to 1e300 above the rest: the weights past every float
// still decide an output where the tied keys' values cancel, and the sum keeps every row.
TEST(Saturation, AttentionAtExtremeScoresShowsEveryDigit) { expect_digit_rows(kAttentionExtremeRows); }

// A list with a normal entry shows its entries below the normal floats as 0 and says how many; so
// does a list with none, or a number, beside another output's normal value; a reply with nothing
// normal is refused.
TEST(Saturation, ListEntriesBelowTheNormalFloatsAreNamed) {
    // The first hidden unit sees 400, where the slope of tanh, 1 - tanh^2, is about 4 e^-800. With
    // the output 1 + 0.76159 the error term is 3.5232, so that unit's gradient is about 5e-347 and
    // can't be held by a double. The second unit sees 1 and has the ordinary gradient 3.5232 *
    // 0.41997 = 1.4796. One list thus holds one entry of each kind. The line break inside the raw
    // string falls between two JSON members, where white space is allowed.
    const Json shown = reply_to("ml_backpropagation", R"({"x": "[1]", "t": "[0]", "W1": "[[400], [1]]", "b1": "[0, 0]",
        "activation": "tanh", "W2": "[[1, 1]]", "b2": "[0]", "loss": "mse"})");
    // An ASSERT, because everything that follows in this test would be pointless if the simplest
    // mixed case were refused: the notes searched for below belong to an answered reply.
    ASSERT_EQ(shown["outcome"].as_string().value_or(""), "SOLVED");
    // Copies the notes into strings so that std::find below compares text with text. The list may
    // hold assumptions that have nothing to do with small values, which is why the test searches
    // it and doesn't compare it as a whole.
    std::vector<std::string> assumptions;
    // An assumption that isn't text is stored as an empty string, which can't match any of the
    // notes looked for.
    for (const Json& a : shown["assumptions"].items()) assumptions.emplace_back(a.as_string().value_or(""));
    // Both notes are expected because x is 1: the gradient of W1 is the gradient of b1 times x, so
    // the two lists hold the same numbers and lose the same entry. The notes must match in full,
    // including the singular "1 entry ... is". Position and neighbours are free, and the missing
    // note itself is printed on failure.
    for (const char* said : {"1 entry of dW1 is below 2.2e-308 in magnitude and shown as 0",
                             "1 entry of db1 is below 2.2e-308 in magnitude and shown as 0"})
        EXPECT_NE(std::find(assumptions.begin(), assumptions.end(), said), assumptions.end()) << said;
    // Three inputs give W1 three columns, and the first hidden unit still sees 400 * 1 = 400. Its
    // row of dW1 is the tiny gradient times 1, 0.5 and 2, so three entries are lost while the
    // second unit's three stay ordinary. This exercises a count above one and the plural wording.
    // The inputs are all nonzero on purpose: a zero input would make an entry exactly 0, and exact
    // zeros are not counted, as several rows in kListEntryRows show.
    const Json several = reply_to("ml_backpropagation", R"({"x": "[1, 0.5, 2]", "t": "[0]", "W1": "[[400, 0, 0], [1, 0, 0]]",
        "b1": "[0, 0]", "activation": "tanh", "W2": "[[1, 1]]", "b2": "[0]", "loss": "mse"})");
    // Set once the wanted note has been seen. Only one note is of interest in this reply, although
    // b1 has a vanishing entry as well, so a flag is enough and no list is built.
    bool counted = false;
    // Compares the full text and not a part of it, so a wrong count, the wrong output name or a
    // singular verb all leave the flag false. Once true, the flag stays true through the remaining
    // assumptions.
    for (const Json& a : several["assumptions"].items())
        counted = counted || a.as_string().value_or("") == "3 entries of dW1 are below 2.2e-308 in magnitude and shown as 0";
    // Prints the entire reply on failure, because a bare false flag would not tell whether the
    // note was missing, counted differently or replaced by a refusal. The outcome isn't checked
    // separately for this request.
    EXPECT_TRUE(counted) << several.to_string();
    // The same rule for a product in a forward pass instead of a vanishing slope. The hidden value
    // is 1e-200, and the two outputs are 1e-200 * 1e-200 = 1e-400 and 1e-200 * 1e200 = 1. The
    // first is far below the smallest double and the second is ordinary, so the reply has to be
    // answered with one entry noted. All inputs are normal doubles; only the product leaves the
    // range.
    const Json output = reply_to("ml_dense_forward_pass", R"({"x": "[1e-200]", "W1": "[[1]]", "b1": "[0]", "activation": "relu",
        "W2": "[[1e-200], [1e200]]", "b2": "[0, 0]", "output": "identity"})");
    // A flag of its own, so that a note found in the previous reply can't satisfy the check on
    // this one.
    bool named = false;
    // The count must be 1: the second output is normal and must not be included. The note refers
    // to the list output; the separate value max_output is the ordinary 1 here and needs no note.
    for (const Json& a : output["assumptions"].items())
        named = named || a.as_string().value_or("") == "1 entry of output is below 2.2e-308 in magnitude and shown as 0";
    // As above, the full reply is shown on failure, which here also reveals whether the 1e-400
    // entry was shown as 0 without a note.
    EXPECT_TRUE(named) << output.to_string();
    // A list with no normal entry, or a number, below the normal floats is shown as 0 beside a
    // normal output, with its note.
    struct Shown {
        // The capability to call. The type is local to this test because its cases need nothing
        // but a request and the notes; the numbers themselves are not compared.
        const char* key;
        // The request in the same form as in the tables. Some of these run over two source lines,
        // with the break between JSON members. They aren't parsed beforehand, so broken JSON would
        // show up as an outcome other than SOLVED.
        const char* inputs;
        // The complete list of notes about values shown as 0, in the order in which shown_as_zero
        // returns them. Because the lists are compared whole, a note too many is as much a failure
        // as a missing one, unlike in the searches above.
        std::vector<std::string> zeroed;
    };
    // Each case loses all the nonzero entries of some output yet keeps a normal value elsewhere.
    // In the first, the hidden values are about 5.143e-131 and 5.153e-131; their difference of
    // -1.03e-133 times 1e-200 gives -1.03e-333, while the hidden values remain normal. In the
    // second, the logits differ by about 2e-310, so softmax - t is a quarter of that and the
    // gradients vanish beside a loss of ln 2. In the third, the features are subnormal, so grad_w
    // is too, but the loss and grad_b don't depend on their size.
    for (const Shown& c : std::vector<Shown>{
             // the output's only entry, and so max_output, near -1e-333
             {"ml_dense_forward_pass", R"({"x": "[1]", "W1": "[[-300], [-300]]", "b1": "[-0.001, 0.001]", "activation": "sigmoid",
                 "W2": "[[1e-200, -1e-200]]", "b2": "[0]", "output": "identity"})",
              {"1 entry of output is below 2.2e-308 in magnitude and shown as 0", "max_output is below 2.2e-308 in magnitude and shown as 0"}},
             // every nonzero entry of dW1 below the normal floats, and softmax - t near -+5e-311
             {"ml_backpropagation", R"({"x": "[1]", "t": "[0.5, 0.5]", "W1": "[[-700], [-700]]", "b1": "[-1e-6, 1e-6]",
                 "activation": "sigmoid", "W2": "[[1, -1], [0, 0]]", "b2": "[0, 0]", "loss": "cross_entropy"})",
              {"2 entries of dW1 are below 2.2e-308 in magnitude and shown as 0", "2 entries of db1 are below 2.2e-308 in magnitude and shown as 0",
               "4 entries of dW2 are below 2.2e-308 in magnitude and shown as 0", "2 entries of db2 are below 2.2e-308 in magnitude and shown as 0"}},
             {"ml_logistic_loss_gradient", R"({"X": "[[5e-324, 1e-323], [1e-323, 5e-324], [1.5e-323, 1.5e-323]]",
                 "y": "[0, 1, 1]", "w": "[0.5, -0.25]", "b": "0.1", "lam": "0"})",
              {"2 entries of grad_w are below 2.2e-308 in magnitude and shown as 0"}}}) {
        // Each case gets a fresh reply, used by both checks below. The temporary vector that holds
        // the cases lives until the loop ends, so the reference c and the pointers in it stay
        // valid throughout.
        const Json reply = reply_to(c.key, c.inputs);
        // An EXPECT, so the remaining cases still run after a refusal. This is the heart of the
        // rule: an output with nothing normal left in it must not cause a refusal while another
        // output is normal. The inputs are printed because no trace is set in this loop.
        EXPECT_EQ(reply["outcome"].as_string().value_or(""), "SOLVED") << c.inputs;
        // Checks the counts by output. In the backpropagation case W1 is 2 by 1, W2 is 2 by 2 and
        // the biases have two entries each, hence 2, 2, 4 and 2. The loss there is an ordinary
        // number and must not appear in the list, which only a comparison of the complete lists
        // can establish.
        EXPECT_EQ(shown_as_zero(reply), c.zeroed) << c.inputs;
    }
    // Every output below the normal floats: grad_b = -e^-1000 / 1, the loss and grad_w with it.
    const Json refused = reply_to("ml_logistic_loss_gradient", R"({"X": "[[1]]", "y": "[1]", "w": "[1000]", "b": "0", "lam": "0"})");
    // The counterpart of the cases above: once no output is normal, the request is refused instead
    // of being answered with nothing but zeros. The logit is 1000 for a target of 1, so the loss
    // is log(1 + e^-1000), in effect e^-1000. With x = 1, grad_w and grad_b have the same size,
    // which leaves no normal value to show.
    EXPECT_EQ(refused["outcome"].as_string().value_or(""), "INVALID_INPUT");
    // The message has to name the output and its size. Since 1000 / ln 10 = 434.29, e^-1000 is
    // 5.08e-435, and the message gives the power of ten alone: 1e-435. Searching for this part
    // leaves the rest of the sentence free to change, while the refusal rows in kDigitRows fix the
    // wording in full.
    EXPECT_NE(std::string(refused["message"].as_string().value_or("")).find("loss comes out at about 1e-435"), std::string::npos);
}

// One list entry (or a few) whose exact value lies below the normal floats, beside ordinary ones,
// in each procedure whose list entries are exact or rounded once from their exact values: the
// reply is answered, that entry shows 0 and the assumptions count it, and every other value shows
// every one of its 12 digits. list_entries_reference.py prints these rows.
struct ListEntryRow {
    // The capability to call. A key may come up more than once when different outputs of it can
    // vanish: ml_standard_scaler has one row that loses a mean and one that loses a standard
    // deviation, and ml_adam_step has one for m_new and one for w_new.
    const char* key;
    // In many rows the request contains 1e-300 and 9.999999999999999e-301, two normal doubles
    // whose difference is only about 1.7e-316. Changing the last digits of either would enlarge
    // that difference and could lift the result back among the normal floats, so these spellings
    // must be kept as they are.
    const char* inputs;
    // Text and not doubles, because here the shown digits are what is being tested; a double would
    // allow a neighbouring last digit to go unnoticed. An entry below the normal floats is written
    // as "0", exactly like one that is truly zero, so only the notes in the next field tell the
    // two apart.
    DigitOutputs want;
    // The order counts, as the list is compared with the reply's notes element by element. In the
    // batch norm row the notes come in the order output, batch_mean, batch_var, the same as the
    // outputs in want.
    LiteralList<const char*, 8> assumptions;  // every one the reply says of entries shown as 0
};

// In the first row the residuals are 1e-9 and -1.999999999. With two samples the factor 2/n is 1,
// so grad_w[0] is 1e-300 * 1e-9 = 1e-309 and shows 0, while grad_w[1] is 1e-9 - 3.999999998 =
// -3.999999997. Exact zeros are left out of the counts: in the ml_kmeans_step row new_centroids
// begins with two zeros, but the second is the mean of 0 and 0, so the note says 1 entry. In the
// perceptron row -1 + 1 is an exact zero in the same way.
constexpr ListEntryRow kListEntryRows[] = {
    {"ml_mse_gradient", R"({"X": "[[1e-300, 1.0], [0.0, 2.0]]", "y": "[0.5, 3.0]", "w": "[0.0, 0.5]", "b": "1e-09"})", {{"loss", {"1.999999998"}}, {"grad_w", {"0", "-3.999999997"}}, {"grad_b", {"-1.999999998"}}}, {"1 entry of grad_w is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_gradient_descent_step_linear", R"({"X": "[[1e-300, 1.0], [0.0, 2.0]]", "y": "[1.0, 3.0]", "w": "[0.0, 0.5]", "b": "0.0", "lr": "1e-10"})", {{"w_new", {"0", "5.0000000045e-1"}}, {"b_new", {"2.5e-10"}}, {"loss_before", {"2.125"}}, {"loss_after", {"2.12499999735"}}}, {"1 entry of w_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_kmeans_step", R"({"X": "[[1e-300, 0.0], [-9.999999999999999e-301, 0.0], [5.0, 5.0], [6.0, 6.0]]", "C": "[[0.0, 0.0], [5.0, 5.0]]"})", {{"labels", {"0", "0", "1", "1"}}, {"new_centroids", {"0", "0", "5.5", "5.5"}}, {"inertia", {"2.0"}}}, {"1 entry of new_centroids is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_kmeans", R"({"X": "[[1e-300, 0.0], [-9.999999999999999e-301, 0.0], [5.0, 5.0], [6.0, 6.0]]", "C": "[[0.0, 0.0], [5.0, 5.0]]"})", {{"centroids", {"0", "0", "5.5", "5.5"}}, {"labels", {"0", "0", "1", "1"}}, {"inertia", {"1.0"}}}, {"1 entry of centroids is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_perceptron_epoch", R"({"X": "[[1e-300, 1.0, 1.0], [0.0, 0.0, -1.0]]", "y": "[1, -1]", "w": "[-9.999999999999999e-301, -1.0, 0.5]", "b": "0.0", "lr": "1.0"})", {{"w_new", {"0", "0", "1.5"}}, {"b_new", {"1.0"}}, {"n_updates", {"1"}}}, {"1 entry of w_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_linear_svm_decision", R"({"w": "[1.0, 1.0]", "b": "0.0", "X": "[[1e-300, -9.999999999999999e-301], [1.0, 2.0]]"})", {{"decision", {"0", "3.0"}}, {"classes", {"1", "1"}}, {"margin_width", {"1.41421356237"}}, {"distances", {"0", "2.12132034356"}}}, {"1 entry of decision is below 2.2e-308 in magnitude and shown as 0", "1 entry of distances is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_logistic_regression_predict", R"({"w": "[1.0, 1.0]", "b": "0.0", "X": "[[1e-300, -9.999999999999999e-301], [1.0, 2.0]]"})", {{"probabilities", {"5.0e-1", "9.52574126822e-1"}}, {"classes", {"1", "1"}}, {"logits", {"0", "3.0"}}}, {"1 entry of logits is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_conv2d_forward", R"({"image": "[[1e-300, -9.999999999999999e-301], [1.0, 2.0]]", "kernel": "[[1.0, 1.0]]", "stride": "1", "padding": "0"})", {{"output", {"0", "3.0"}}, {"output_sum", {"3.0"}}}, {"1 entry of output is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_batch_norm_forward", R"({"X": "[[1e-300, 1.0], [-9.999999999999999e-301, 3.0]]", "gamma": "[1e-15, 1.0]", "beta": "[0.0, 0.0]", "eps": "1e-05"})", {{"output", {"0", "-9.99995000037e-1", "0", "9.99995000037e-1"}}, {"batch_mean", {"0", "2.0"}}, {"batch_var", {"0", "1.0"}}}, {"2 entries of output are below 2.2e-308 in magnitude and shown as 0", "1 entry of batch_mean is below 2.2e-308 in magnitude and shown as 0", "1 entry of batch_var is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_standard_scaler", R"({"X": "[[1e-300, 1.0], [-9.999999999999999e-301, 3.0]]"})", {{"means", {"0", "2.0"}}, {"stds", {"1.0e-300", "1.0"}}, {"scaled", {"1.0", "-1.0", "-1.0", "1.0"}}}, {"1 entry of means is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_standard_scaler", R"({"X": "[[1e-300, 1.0], [1.0000000000000002e-300, 3.0]]"})", {{"means", {"1.0e-300", "2.0"}}, {"stds", {"0", "1.0"}}, {"scaled", {"-1.0", "-1.0", "1.0", "1.0"}}}, {"1 entry of stds is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_minmax_scaler", R"({"X": "[[0.0, 1.0], [1e-300, 2.0], [1e+300, 3.0]]"})", {{"mins", {"0", "1.0"}}, {"maxs", {"1.0e+300", "3.0"}}, {"scaled", {"0", "0", "0", "5.0e-1", "1.0", "1.0"}}}, {"1 entry of scaled is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_robust_scaler", R"({"X": "[[-1e+300, 1.0], [0.0, 2.0], [1e-300, 3.0], [1e+300, 5.0]]"})", {{"medians", {"5.0e-301", "2.5"}}, {"iqr", {"5.0e+299", "1.75"}}, {"scaled", {"-2.0", "-8.57142857143e-1", "0", "-2.85714285714e-1", "0", "2.85714285714e-1", "2.0", "1.42857142857"}}}, {"2 entries of scaled are below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_pooling", R"({"X": "[[1e-300, 0.0, 1.0, 2.0], [-9.999999999999999e-301, 0.0, 3.0, 4.0]]", "size": "2", "stride": "2"})", {{"max_pool", {"1.0e-300", "4.0"}}, {"avg_pool", {"0", "2.5"}}}, {"1 entry of avg_pool is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_scaled_dot_product_attention", R"({"Q": "[[1.0]]", "K": "[[1.0], [1.0]]", "V": "[[1e-300, 1.0], [-9.999999999999999e-301, 1.0]]", "causal": "no"})", {{"weights", {"5.0e-1", "5.0e-1"}}, {"output", {"0", "1.0"}}, {"output_sum", {"1.0"}}}, {"1 entry of output is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_multihead_attention", R"({"Q": "[[1.0, 0.0]]", "K": "[[1.0, 0.0], [1.0, 0.0]]", "V": "[[1e-300, 1.0], [-9.999999999999999e-301, 1.0]]", "heads": "2"})", {{"output", {"0", "1.0"}}, {"output_sum", {"1.0"}}}, {"1 entry of output is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_ridge_regression", R"({"X": "[[1.0, 0.0], [2.0, 0.0], [3.0, 1e-300]]", "y": "[1.0, 2.0, 3.0]", "alpha": "10000000000.0"})", {{"w", {"1.9999999996e-10", "0"}}, {"b", {"1.9999999996"}}, {"train_mse", {"6.666666664e-1"}}}, {"1 entry of w is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_lasso_regression", R"({"X": "[[1e+120, 0.0], [-1e+120, 0.0], [0.0, 1.0], [0.0, -1.0]]", "y": "[1e-190, -1e-190, 1.0, -1.0]", "alpha": "1e-100"})", {{"w", {"0", "1.0"}}, {"b", {"0"}}, {"n_nonzero", {"2"}}}, {"1 entry of w is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_kfold_cv_linear_regression", R"({"X": "[[0.0], [1.0], [2.0], [3.0], [4.0], [5.0]]", "y": "[3.054936363499605e-151, -3.054936363499605e-151, 9.164809090498814e-151, 9.164809090498814e-151, 1.2219745453998421e-150, 1.5274681817498023e-150]", "k": "3"})", {{"fold_mse", {"4.2416831461e-301", "7.72202985379e-302", "0"}}, {"mean_mse", {"1.67129537716e-301"}}}, {"1 entry of fold_mse is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_adam_step", R"({"w": "[1.0, -2.0]", "grad": "[-9.999999999999999e-301, 1.0]", "m": "[1e-300, 1.0]", "v": "[1.0, 1.0]", "t": "1", "lr": "0.001", "beta1": "0.5", "beta2": "0.999", "eps": "1e-08"})", {{"m_new", {"0", "1.0"}}, {"v_new", {"9.99e-1", "1.0"}}, {"w_new", {"1.0", "-2.00006324555"}}}, {"1 entry of m_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_adamw_step", R"({"w": "[1.0, -2.0]", "grad": "[-9.999999999999999e-301, 1.0]", "m": "[1e-300, 1.0]", "v": "[1.0, 1.0]", "t": "1", "lr": "0.001", "beta1": "0.5", "beta2": "0.999", "eps": "1e-08", "weight_decay": "0.01"})", {{"m_new", {"0", "1.0"}}, {"v_new", {"9.99e-1", "1.0"}}, {"w_new", {"9.9999e-1", "-2.00004324555"}}}, {"1 entry of m_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_adam_step", R"({"w": "[1e-300, 1.0]", "grad": "[1.0, 1.0]", "m": "[0.0, 0.0]", "v": "[0.0, 0.0]", "t": "1", "lr": "1.00000001e-300", "beta1": "0.9", "beta2": "0.999", "eps": "1e-08"})", {{"m_new", {"1.0e-1", "1.0e-1"}}, {"v_new", {"1.0e-3", "1.0e-3"}}, {"w_new", {"0", "1.0"}}}, {"1 entry of w_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_sgd_momentum_step", R"({"w": "[1.0, -2.0]", "grad": "[-9.999999999999999e-301, 1.0]", "buf": "[2e-300, 0.2]", "lr": "0.1", "momentum": "0.5", "nesterov": "0", "weight_decay": "0"})", {{"buf_new", {"0", "1.1"}}, {"w_new", {"1.0", "-2.11"}}}, {"1 entry of buf_new is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_knn_classify", R"({"X": "[[1e-300], [5.0], [6.0]]", "y": "[0, 0, 1]", "x": "[9.999999999999999e-301]", "k": "2", "metric": "euclidean"})", {{"prediction", {"0"}}, {"neighbor_distances", {"0", "5.0"}}}, {"1 entry of neighbor_distances is below 2.2e-308 in magnitude and shown as 0"}},
    {"ml_knn_regress", R"({"X": "[[1e-300], [5.0], [6.0]]", "y": "[1.0, 2.0, 3.0]", "x": "[9.999999999999999e-301]", "k": "2", "metric": "euclidean", "weights": "distance"})", {{"prediction", {"1.0"}}, {"neighbors", {"0", "1"}}, {"neighbor_distances", {"0", "5.0"}}}, {"1 entry of neighbor_distances is below 2.2e-308 in magnitude and shown as 0"}},
};

// Combines the two checks that the other tests make on their own: the digits of the ordinary
// values and the complete list of notes. Neither would do alone. A correct note could stand beside
// a neighbour spoiled by the tiny entry, and correct digits could hide a 0 that nobody was told
// about.
TEST(Saturation, ListEntryBelowTheNormalFloatsShownAsZero) {
    // The table is a plain array, so the loop follows its length by itself. A reference is taken
    // because each row holds its outputs and notes by value.
    for (const ListEntryRow& row : kListEntryRows) {
        // Names the row in failures from the helper as well. expect_every_digit receives only the
        // reply and the wanted digits, so without this trace its output could not be linked to a
        // capability or its inputs.
        SCOPED_TRACE(std::string(row.key) + " " + row.inputs);
        // Broken JSON in a row stops the test at once, including the rows after it, because a
        // typing error in the table says nothing about the capability. As in expect_rows, the
        // lists inside the strings are not looked at.
        ASSERT_TRUE(qn::parse_json(row.inputs).ok());
        // One reply serves both checks, so the digits and the notes are known to come from the
        // same computation.
        const Json reply = reply_to(row.key, row.inputs);
        // Comes first and covers the zeros along with the ordinary values: an entry that should
        // show 0 but appears as 1.0e-309 is a mismatch of digits here, before the notes are
        // considered.
        expect_every_digit(reply, row.want);
        // The wanted notes are copied into a vector of strings so that both sides have the same
        // type and are compared by content; comparing the character pointers would compare
        // addresses. Equality of the whole lists means that a wrong count, a note on an exact
        // zero, a missing note or a different order each fail. Being an EXPECT, it lets the next
        // row run.
        EXPECT_EQ(shown_as_zero(reply), std::vector<std::string>(row.assumptions.begin(), row.assumptions.end()));
    }
}

}  // namespace
}  // namespace dsml
