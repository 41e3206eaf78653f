#include "procedures/neural.h"
#include "procedures/procedure_cases.h"
#include "qn/py/budget.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

TEST(MultiHeadAttention, TidiedResultsAndRefusals) {
    const auto q = [] { return Fm({{1, 0, 1, 0}}); };
    const auto k = [] { return Fm({{1, 0, 0, 1}, {0, 1, 1, 0}}); };
    const auto v = [] { return Fm({{1, 2, 3, 4}, {5, 6, 7, 8}}); };
    expect_cases({
        {"structured example", [=] { return ml_multihead_attention(q(), k(), v(), I(2)); },
         dict_of("'output': [[2.32095380269, 3.32095380269, 5.67904619731, 6.67904619731]], 'output_sum': 18.0")},
        // The sum is of the heads' outputs before their rounding: 4.32069265592 from the rounded
        // ones (mpmath: 4.32069265593201759).
        {"one column per head", [] { return ml_multihead_attention(Fm({{0.5, -1}, {1, 1}}), Fm({{1, 0}, {0, 1}, {1, 1}}), Fm({{1, 0}, {0, 1}, {2, 2}}), I(2)); },
         dict_of("'output': [[1.15095519357, 0.635824672851], [1.26695639475, 1.26695639475]], 'output_sum': 4.32069265593")},
        // Equal keys whose values cancel in each head, and heads that cancel in the sum (mpmath at
        // 600 bits): 0.1 - 0.1 is exactly 0.
        {"values that cancel across equal keys and heads",
         [] {
             return ml_multihead_attention(Fm({{0.25, -1.5, 1, 2}, {1.75, 0.5, -1, 0.125}}),
                                           Fm({{1, 0.5, -2, 1}, {1, 0.5, -2, 1}, {0.5, 2, 3, -1}}),
                                           Fm({{0.1, -0.30000000000000004, 2.5, 7.000000000000001}, {-0.1, 0.3, -2.5, -7}, {0, 1e-17, 1, -1}}), I(2));
         },
         dict_of("'output': [[0.0, -2.45353316573e-17, 0.503489843485, -0.503489843485], "
                 "[0.0, -1.59007387123e-17, 0.0120632172834, -0.0120632172834]], 'output_sum': 6.18790797938e-16")},
        // A head's row whose tied scores lie 1e18 above the third, which the float-pair pass
        // cannot use, and a second head cancelling the first to a millionth: the sum is refined
        // with that row, not proved without it (mpmath at 200 digits).
        {"heads cancelling beside a row of tied huge scores",
         [] {
             return ml_multihead_attention(Fm({{1e18, 0}, {2, 0}}), Fm({{1, 0}, {1, 0}, {0, 0}}),
                                           Fm({{1, -2.095068}, {3, -2.095068}, {5, -2.095068}}), I(2));
         },
         dict_of("'output': [[2.0, -2.095068], [2.190136815, -2.095068]], 'output_sum': 8.14999112994e-07")},
        {"three heads do not divide four", [=] { return ml_multihead_attention(q(), k(), v(), I(3)); },
         value_error_text("the model dimension must be divisible by the number of heads")},
        {"four heads, width two", [] { return ml_multihead_attention(Fm({{1, 0}}), Fm({{1, 0}}), Fm({{1, 2}}), I(4)); },
         value_error_text("the model dimension must be divisible by the number of heads")},
        {"no heads", [=] { return ml_multihead_attention(q(), k(), v(), I(0)); },
         value_error_text("the model dimension must be divisible by the number of heads")},
        {"a float count of heads", [=] { return ml_multihead_attention(q(), k(), v(), F(2)); },
         value_error_text("the model dimension must be divisible by the number of heads")},
        {"V narrower", [=] { return ml_multihead_attention(q(), k(), Fm({{1, 2, 3}, {5, 6, 7}}), I(2)); },
         value_error_text("Q, K and V need the same width (the model dimension)")},
        {"K wider, V matching", [=] { return ml_multihead_attention(q(), Fm({{1, 0, 0, 1, 1}}), Fm({{1, 2, 3, 4}}), I(2)); },
         value_error_text("Q, K and V need the same width (the model dimension)")},
        {"K and V rows before the heads", [=] { return ml_multihead_attention(q(), k(), Fm({{1, 2, 3, 4}}), I(3)); },
         value_error_text("K and V need the same number of rows")},
    });
}

// One head is plain attention over all columns, unmasked.
TEST(MultiHeadAttention, OneHeadIsPlainAttention) {
    const auto Q = [] { return Fm({{1, 0}, {0, 1}}); };
    const auto K = [] { return Fm({{1, 0}, {0, 1}, {1, 1}}); };
    const auto V = [] { return Fm({{1, 2}, {3, 4}, {5, 6}}); };
    const qn::PyValue heads = ml_multihead_attention(Q(), K(), V(), I(1)).value();
    const qn::PyValue plain = ml_scaled_dot_product_attention(Q(), K(), V(), B(false)).value();
    EXPECT_EQ(result_text(*qn::dict_get(heads, S("output"))), result_text(*qn::dict_get(plain, S("output"))));
    EXPECT_EQ(result_text(*qn::dict_get(heads, S("output"))), "list [[3.0, 4.0], [3.40667255608, 4.40667255608]]");
}

// The products are charged to the step budget; a head that runs out passes the error on unchanged.
TEST(MultiHeadAttention, RunsOutOfSteps) {
    const auto Q = [] { return Fm({{1, 0, 1, 0}, {0, 1, 0, 1}}); };
    qn::set_step_limit(qn::step_count() + 10);
    const std::string plain = result_text(ml_scaled_dot_product_attention(Q(), Q(), Q(), B(false)));
    qn::set_step_limit(qn::step_count() + 10);
    const std::string heads = result_text(ml_multihead_attention(Q(), Q(), Q(), I(2)));
    qn::clear_step_limit();
    qn::clear_step_limit_hit();
    EXPECT_EQ(plain, "Unsupported(\"work limit\")");
    EXPECT_EQ(heads, "Unsupported(\"work limit\")");
}

}  // namespace
}  // namespace dsml
