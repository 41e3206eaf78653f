#include "procedures/information.h"

#include <array>
#include <string>

#include "procedures/information/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

PyValue table_of(const std::vector<std::vector<double>>& rows) {
    qn::ValueVec out;
    for (const auto& row : rows) out.push_back(floats_of(row));
    return qn::new_list(std::move(out));
}

TEST(JointConditionalEntropy, AgreesWithTheReference) {
    const std::array<const char*, 6> names{"H_XY", "H_X", "H_Y", "H_Y_given_X", "H_X_given_Y", "mutual_information"};
    for (const JointRow& row : kJointRows)
        expect_outputs_near(ml_joint_conditional_entropy(table_of(row.P), S(row.unit)), names, row.want, row.what);
}

TEST(JointConditionalEntropy, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_joint_conditional_entropy(Fm({{0.25, 0.25}, {0.5, 0}}), S("bits")); },
         dict_of("'H_XY': 1.5, 'H_X': 1.0, 'H_Y': 0.811278124459, 'H_Y_given_X': 0.5, "
                 "'H_X_given_Y': 0.688721875541, 'mutual_information': 0.311278124459")},
        {"one cell", [] { return ml_joint_conditional_entropy(Fm({{1.0}}), S("nats")); },
         dict_of("'H_XY': 0.0, 'H_X': 0.0, 'H_Y': 0.0, 'H_Y_given_X': 0.0, 'H_X_given_Y': 0.0, "
                 "'mutual_information': 0.0")},
        {"one column", [] { return ml_joint_conditional_entropy(Fm({{0.5}, {0.5}}), S("bans")); },
         dict_of("'H_XY': 0.301029995664, 'H_X': 0.301029995664, 'H_Y': 0.0, 'H_Y_given_X': 0.0, "
                 "'H_X_given_Y': 0.301029995664, 'mutual_information': 0.0")},
        {"off by 9e-10", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5000000009}}), S("bits")); },
         dict_of("'H_XY': 1.0, 'H_X': 0.0, 'H_Y': 1.0, 'H_Y_given_X': 1.0, 'H_X_given_Y': 0.0, "
                 "'mutual_information': 0.0")},
        // the marginals' product underflows: the runtime's ZeroDivision (a message through the engine)
        {"cell at the bottom of the float range", [] { return ml_joint_conditional_entropy(Fm({{1e-200, 0}, {0, 1.0}}), S("nats")); },
         "ZeroDivision"},
    });
}

TEST(JointConditionalEntropy, Refusals) {
    expect_cases({
        {"sum", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5}, {0.5, 0}}), S("bits")); },
         value_error_text("the joint probabilities must sum to 1")},
        {"off by 1.1e-9", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5000000011}}), S("bits")); },
         value_error_text("the joint probabilities must sum to 1")},
        {"negative, sum 1", [] { return ml_joint_conditional_entropy(Fm({{1.5, -0.5}}), S("bits")); },
         value_error_text("joint probabilities must be >= 0")},
        {"ragged", [] { return ml_joint_conditional_entropy(Fm({{0.5, 0.5}, {0.0}}), S("bits")); },
         value_error_text("P must be rectangular")},
        {"no rows", [] { return ml_joint_conditional_entropy(L({}), S("bits")); },
         value_error_text("P needs at least 1 rows")},
        {"unknown unit", [] { return ml_joint_conditional_entropy(Fm({{1.0}}), S("bytes")); }, "Key(\"'bytes'\")"},
    });
}

// The frame reports the underflow as a message, not as no answer.
TEST(JointConditionalEntropy, UnderflowThroughTheDispatcher) {
    using qn::NativeOutcome;
    using qn::TypedInput;
    const NativeOutcome outcome = dispatch_quietly(
        "ml_joint_conditional_entropy",
        {{"P", TypedInput::matrix({{1e-200, 0}, {0, 1.0}})}, {"unit", TypedInput::text("nats")}});
    const auto* refused = std::get_if<NativeOutcome::Error>(&outcome.v);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->message, "a division by zero occurs for these inputs");
}

}  // namespace
}  // namespace dsml
