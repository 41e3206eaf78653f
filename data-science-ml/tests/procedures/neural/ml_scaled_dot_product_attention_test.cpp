#include <cmath>
#include <string>

#include "dsml/model.h"
#include "procedures/neural.h"
#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

using namespace test;

TEST(ScaledDotProductAttention, TidiedResultsAndRefusals) {
    const auto square = [] { return Fm({{1, 0}, {0, 1}, {1, 1}}); };
    expect_cases({
        {"structured example", [] { return ml_scaled_dot_product_attention(Fm({{1, 0}, {0, 1}}), Fm({{1, 0}, {0, 1}, {1, 1}}), Fm({{1, 2}, {3, 4}, {5, 6}}), B(false)); },
         dict_of("'weights': [[0.40111209268, 0.19777581464, 0.40111209268], [0.19777581464, 0.40111209268, 0.40111209268]], "
                 "'output': [[3.0, 4.0], [3.40667255608, 4.40667255608]], 'output_sum': 14.8133451122")},
        // The first query sees only the first key, whatever its score; masked keys stand as 0.0.
        {"causal mask", [=] { return ml_scaled_dot_product_attention(square(), square(), Fm({{1}, {2}, {3}}), B(true)); },
         dict_of("'weights': [[1.0, 0.0, 0.0], [0.330238450673, 0.669761549327, 0.0], [0.248255078258, 0.248255078258, 0.503489843485]], "
                 "'output': [[1.0], [1.66976154933], [2.25523476523]], 'output_sum': 4.92499631455")},
        {"more queries than keys", [=] { return ml_scaled_dot_product_attention(square(), Fm({{1, 0}, {0, 1}}), Fm({{1, 2}, {3, 4}}), B(false)); },
         dict_of("'weights': [[0.669761549327, 0.330238450673], [0.330238450673, 0.669761549327], [0.5, 0.5]], "
                 "'output': [[1.66047690135, 2.66047690135], [2.33952309865, 3.33952309865], [2.0, 3.0]], 'output_sum': 15.0")},
        {"one key", [] { return ml_scaled_dot_product_attention(Fm({{1, 2}, {3, 4}}), Fm({{5, 6}}), Fm({{7, 8, 9}}), B(false)); },
         dict_of("'weights': [[1.0], [1.0]], 'output': [[7.0, 8.0, 9.0], [7.0, 8.0, 9.0]], 'output_sum': 48.0")},
        // Scores far apart: the largest is subtracted before exp, nothing overflows.
        {"scores of 1e300", [] { return ml_scaled_dot_product_attention(Fm({{1e300}}), Fm({{1}, {-1}}), Fm({{2}, {4}}), B(false)); },
         dict_of("'weights': [[1.0, 0.0]], 'output': [[2.0]], 'output_sum': 2.0")},
        // q . k is 2^-52 1e17 exactly, 16 from the rounded products (mpmath reference).
        {"products that nearly cancel",
         [] { return ml_scaled_dot_product_attention(Fm({{1e17, -1e17}}), Fm({{1.0000000000000002, 1}, {0, 0}}), Fm({{1}, {0}}), B(false)); },
         dict_of("'weights': [[0.999999848234, 1.51766187793e-07]], 'output': [[0.999999848234]], 'output_sum': 0.999999848234")},
        // Weights times values of both signs that nearly cancel: the output at 320 bits, rounded
        // once (mpmath, attention_reference_values.py); -2.22044604925e-16 from rounded weights.
        {"an output near 0",
         [] { return ml_scaled_dot_product_attention(Fm({{1, 0}}), Fm({{1, 0}, {0, 0}}), Fm({{1}, {-2.0281149816474726}}), B(false)); },
         dict_of("'weights': [[0.669761549327, 0.330238450673]], 'output': [[-5.39292872267e-17]], 'output_sum': -5.39292872267e-17")},
        // Outputs a millionth and a billionth of their terms: beyond what the float weights prove,
        // within what weights in float pairs do (mpmath at 400 bits).
        {"outputs that cancel to 1e-6 and 1e-9",
         [] { return ml_scaled_dot_product_attention(Fm({{1, 0}}), Fm({{1, 0}, {0, 0}}), Fm({{1, 1}, {-2.0281129535, -2.0281149796}}), B(false)); },
         dict_of("'weights': [[0.669761549327, 0.330238450673]], 'output': [[6.69772279045e-07, 6.76154063812e-10]], "
                 "'output_sum': 6.70448433109e-07")},
        // Equal keys whose values cancel (a value and its negation written to 15 digits, and 2 and
        // -2): the weights' errors agree on equal keys, so only the cancelled sums count against
        // the bound; under the mask the second query's 2 - 2 is exactly 0 (mpmath at 600 bits).
        {"values that cancel across equal keys",
         [] {
             return ml_scaled_dot_product_attention(Fm({{1, 0}, {0.5, -1}}), Fm({{1, 0}, {1, 0}, {0, 1}}),
                                                    Fm({{0.12345678901234568, 2}, {-0.123456789012346, -2}, {0, 1e-20}}), B(false));
         },
         dict_of("'weights': [[0.40111209268, 0.40111209268, 0.19777581464], [0.426216188577, 0.426216188577, 0.147567622845]], "
                 "'output': [[-1.28030615715e-16, 1.9777581464e-21], [-1.36043569983e-16, 1.47567622845e-21]], "
                 "'output_sum': -2.64070732264e-16")},
        {"values that cancel across equal keys, masked",
         [] {
             return ml_scaled_dot_product_attention(Fm({{1, 0}, {0.5, -1}, {0, 0}}), Fm({{1, 0}, {1, 0}, {0, 1}}),
                                                    Fm({{0.12345678901234568, 2}, {-0.123456789012346, -2}, {0, 1e-20}}), B(true));
         },
         dict_of("'weights': [[1.0, 0.0, 0.0], [0.5, 0.5, 0.0], [0.333333333333, 0.333333333333, 0.333333333333]], "
                 "'output': [[0.123456789012, 2.0], [-1.5959455979e-16, 0.0], [-1.06396373193e-16, 3.33333333333e-21]], "
                 "'output_sum': 2.12345678901")},
        // Dot products past the floats are taken on rows scaled near 1.
        {"queries near 1e308", [] { return ml_scaled_dot_product_attention(Fm({{1e308, 1e308}, {-1e308, -1e308}}), Fm({{1, 0}, {0, 1}, {1, 1}}), Fm({{1, 2}, {3, 4}, {5, 6}}), B(false)); },
         dict_of("'weights': [[0.0, 0.0, 1.0], [0.5, 0.5, 0.0]], 'output': [[5.0, 6.0], [2.0, 3.0]], 'output_sum': 16.0")},
        // Scores past the floats: the softmax sees only their differences, taken exactly.
        {"a score past the floats", [] { return ml_scaled_dot_product_attention(Fm({{1e308, 1e308}}), Fm({{1e308, 1e308}}), Fm({{1}}), B(false)); },
         dict_of("'weights': [[1.0]], 'output': [[1.0]], 'output_sum': 1.0")},
        {"keys of 1e308",
         [] {
             return ml_scaled_dot_product_attention(Fm({{1, 0}, {0, 1}, {1, 2}}), Fm({{1e308, 0}, {0, 1e308}, {1e308, 1e308}}),
                                                    Fm({{1, 2}, {3, 4}, {5, 6}}), B(false));
         },
         dict_of("'weights': [[0.5, 0.0, 0.5], [0.0, 0.5, 0.5], [0.0, 0.0, 1.0]], 'output': [[3.0, 4.0], [4.0, 5.0], [5.0, 6.0]], 'output_sum': 27.0")},
        {"scores past the floats a little apart",
         [] {
             return ml_scaled_dot_product_attention(Fm({{2, std::ldexp(1.0, -1)}}), Fm({{1e308, 0}, {1e308, 2}}),
                                                    Fm({{1}, {3}}), B(false));
         },
         dict_of("'weights': [[0.330238450673, 0.669761549327]], 'output': [[2.33952309865]], 'output_sum': 2.33952309865")},
        // K near 2^1023 against a Q near 1: the score leaves the floats through K.
        {"keys past the floats' square root",
         [] {
             const double big = std::ldexp(1.0, 1023);
             return ml_scaled_dot_product_attention(Fm({{1, 0}, {0, 1}, {1, 2}}), Fm({{big, 0}, {0, big}, {big, big}}),
                                                    Fm({{1, 2}, {3, 4}, {5, 6}}), B(false));
         },
         dict_of("'weights': [[0.5, 0.0, 0.5], [0.0, 0.5, 0.5], [0.0, 0.0, 1.0]], 'output': [[3.0, 4.0], [4.0, 5.0], [5.0, 6.0]], 'output_sum': 27.0")},
        // Rows whose two largest scores tie far above the rest: the float-pair pass cannot use
        // them, so the sum is refined with every row, not proved without them (mpmath at 200 digits).
        {"tied scores 1e18 above the third",
         [] { return ml_scaled_dot_product_attention(Fm({{1e18}, {2}}), Fm({{1}, {1}, {0}}), Fm({{1}, {3}, {5}}), B(false)); },
         dict_of("'weights': [[0.5, 0.5, 0.0], [0.468310530833, 0.468310530833, 0.063378938333]], "
                 "'output': [[2.0], [2.190136815]], 'output_sum': 4.190136815")},
        {"the worked example's queries and their sum times 1e150",
         [] {
             return ml_scaled_dot_product_attention(Fm({{1e150, 0}, {0, 1e150}, {1e150, 1e150}}), Fm({{1, 0}, {0, 1}, {1, 1}}),
                                                    Fm({{1, 2}, {3, 4}, {5, 6}}), B(false));
         },
         dict_of("'weights': [[0.5, 0.0, 0.5], [0.0, 0.5, 0.5], [0.0, 0.0, 1.0]], 'output': [[3.0, 4.0], [4.0, 5.0], [5.0, 6.0]], 'output_sum': 27.0")},
        {"causal, keys of 1e20 tied two by two",
         [] { return ml_scaled_dot_product_attention(Fm({{1}, {0}, {1}, {2}}), Fm({{1e20}, {0}, {1e20}, {0}}), Fm({{1}, {3}, {5}, {7}}), B(true)); },
         dict_of("'weights': [[1.0, 0.0, 0.0, 0.0], [0.5, 0.5, 0.0, 0.0], [0.5, 0.0, 0.5, 0.0], [0.5, 0.0, 0.5, 0.0]], "
                 "'output': [[1.0], [2.0], [3.0], [3.0]], 'output_sum': 9.0")},
        // q . k of -2e290 + 6 and -2e290 - 3: the score pairs round alike, the sums differ by 9
        // (mpmath at 500 digits); taken as equal, the weights were 0.5 and 0.5.
        {"scores near 1e290 nine apart",
         [] { return ml_scaled_dot_product_attention(Fm({{0, -1e290, -3}}), Fm({{0, 2, -2}, {-2, 2, 1}}), Fm({{1}, {2}}), B(false)); },
         dict_of("'weights': [[0.994492667958, 0.00550733204185]], 'output': [[1.00550733204]], 'output_sum': 1.00550733204")},
        {"causal needs a square", [] { return ml_scaled_dot_product_attention(Fm({{1, 0}, {0, 1}}), Fm({{1, 0}, {0, 1}, {1, 1}}), Fm({{1}, {2}, {3}}), B(true)); },
         value_error_text("a causal mask needs as many queries as keys")},
        {"key dimension", [] { return ml_scaled_dot_product_attention(Fm({{1, 0}}), Fm({{1, 0, 0}}), Fm({{1}}), B(false)); },
         value_error_text("Q and K need the same number of columns (the key dimension)")},
        {"K and V rows before the mask", [] { return ml_scaled_dot_product_attention(Fm({{1}, {2}, {3}}), Fm({{1}, {2}, {3}}), Fm({{1}, {2}}), B(true)); },
         value_error_text("K and V need the same number of rows")},
        {"V checked after Q and K", [] { return ml_scaled_dot_product_attention(Fm({{1, 0}}), Fm({{1, 0, 0}}), Fm({{NAN}}), B(false)); },
         value_error_text("every entry of V must be a finite number")},
        {"ragged K", [] { return ml_scaled_dot_product_attention(Fm({{1, 0}}), Fm({{1, 0}, {1}}), Fm({{1}, {2}}), B(false)); },
         value_error_text("K must be rectangular")},
        {"empty Q", [] { return ml_scaled_dot_product_attention(L({}), Fm({{1}}), Fm({{1}}), B(false)); },
         value_error_text("Q needs at least 1 row")},
    });
}

// Weights of 1/2 on values 1e-307 and -0.99e-307: the output 5e-310 is below the normal floats
// and its float bound looks tight, yet only a marked output is shown (as 0, with its note) beside
// a normal one; taken as proved, the subnormal was refused. Likewise an output whose weight lies
// past the multiple precision's exponents, once refused.
TEST(ScaledDotProductAttention, AnOutputBelowTheNormalFloatsIsShownAsZero) {
    struct Case {
        const char* what;
        const char* request;
        const char* values;
    } cases[] = {
        {"unmasked",
         R"({"key":"ml_scaled_dot_product_attention","inputs":{"Q":"[[0]]","K":"[[0], [0]]","V":"[[1e-307, 1], [-0.99e-307, 1]]","causal":"no"}})",
         R"("values":[["weights",[[0.5,0.5]],""],["output",[[0.0,1.0]],""],["output_sum",1.0,""]])"},
        {"masked, the first query's output normal",
         R"({"key":"ml_scaled_dot_product_attention","inputs":{"Q":"[[0], [1]]","K":"[[0], [0]]","V":"[[1e-307, 1], [-0.99e-307, 1]]","causal":"yes"}})",
         R"("values":[["weights",[[1.0,0.0],[0.5,0.5]],""],["output",[[1e-307,1.0],[0.0,1.0]],""],["output_sum",2.0,""]])"},
        {"one head of two",
         R"({"key":"ml_multihead_attention","inputs":{"Q":"[[0, 0]]","K":"[[0, 0], [0, 0]]","V":"[[1e-307, 1], [-0.99e-307, 1]]","heads":2}})",
         R"("values":[["output",[[0.0,1.0]],""],["output_sum",1.0,""]])"},
        // The tied keys' values cancel; the third key's weight, e^-1e9 of theirs, leaves the
        // output past the floats and past the multiple precision's own exponents (mpmath).
        {"tied scores 1e9 above the third, their values cancelling",
         R"({"key":"ml_scaled_dot_product_attention","inputs":{"Q":"[[1e9], [2]]","K":"[[1], [1], [0]]","V":"[[1], [-1], [5]]","causal":"no"}})",
         R"(["output",[[0.0],[0.316894691665]],""],["output_sum",0.316894691665,""]])"},
        {"one head, tied scores 1e18 above the third",
         R"({"key":"ml_multihead_attention","inputs":{"Q":"[[1e18], [2]]","K":"[[1], [1], [0]]","V":"[[1], [-1], [5]]","heads":1}})",
         R"("values":[["output",[[0.0],[0.316894691665]],""],["output_sum",0.316894691665,""]])"},
    };
    for (const Case& c : cases) {
        const std::string reply = qn::compute_request_text(model_accessor(), c.request);
        EXPECT_NE(reply.find(R"({"outcome":"SOLVED")"), std::string::npos) << c.what << ": " << reply;
        EXPECT_NE(reply.find(c.values), std::string::npos) << c.what << ": " << reply;
        EXPECT_NE(reply.find("1 entry of output is below 2.2e-308 in magnitude and shown as 0"), std::string::npos) << c.what;
    }
}

std::string square_rows(int rows, int cols) {
    std::string m = "[";
    for (int i = 0; i < rows; ++i) {
        m += i ? ",[" : "[";
        for (int j = 0; j < cols; ++j) m += (j ? "," : "") + std::to_string((i + j) % 7 - 3);
        m += "]";
    }
    return m + "]";
}

// The work grows with the product of the query and key counts: Q, K and V are bounded.
TEST(ScaledDotProductAttention, SizeLimits) {
    struct Case {
        const char* what;
        const char* key;
        std::string inputs;
        std::string reply_start;
    } cases[] = {
        {"at the limits", "ml_scaled_dot_product_attention",
         R"("Q":)" + square_rows(100, 100) + R"(,"K":)" + square_rows(100, 100) + R"(,"V":)" + square_rows(100, 100) + R"(,"causal":"yes")",
         R"({"outcome":"SOLVED",)"},
        {"one query too many", "ml_scaled_dot_product_attention",
         R"("Q":)" + square_rows(101, 2) + R"(,"K":[[1,2]],"V":[[1]],"causal":"no")",
         R"({"outcome":"INVALID_INPUT","message":"Q: allows at most 100 rows, got 101.")"},
        {"one key column too many", "ml_scaled_dot_product_attention",
         R"("Q":[[1]],"K":)" + square_rows(1, 101) + R"(,"V":[[1]],"causal":"no")",
         R"({"outcome":"INVALID_INPUT","message":"K: allows at most 100 columns, got 101.")"},
        {"one value row too many", "ml_scaled_dot_product_attention",
         R"("Q":[[1]],"K":[[1]],"V":)" + square_rows(101, 1) + R"(,"causal":"no")",
         R"({"outcome":"INVALID_INPUT","message":"V: allows at most 100 rows, got 101.")"},
        {"multi-head at the limits", "ml_multihead_attention",
         R"("Q":)" + square_rows(100, 100) + R"(,"K":)" + square_rows(100, 100) + R"(,"V":)" + square_rows(100, 100) + R"(,"heads":4)",
         R"({"outcome":"SOLVED",)"},
        {"multi-head, one query too many", "ml_multihead_attention",
         R"("Q":)" + square_rows(101, 2) + R"(,"K":[[1,2]],"V":[[1,2]],"heads":1)",
         R"({"outcome":"INVALID_INPUT","message":"Q: allows at most 100 rows, got 101.")"},
        {"multi-head, one value column too many", "ml_multihead_attention",
         R"("Q":[[1]],"K":[[1]],"V":)" + square_rows(1, 101) + R"(,"heads":1)",
         R"({"outcome":"INVALID_INPUT","message":"V: allows at most 100 columns, got 101.")"},
    };
    for (const Case& c : cases) {
        const std::string request = std::string(R"({"key":")") + c.key + R"(","inputs":{)" + c.inputs + "}}";
        const std::string reply = qn::compute_request_text(model_accessor(), request);
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.what;
    }
}

}  // namespace
}  // namespace dsml
