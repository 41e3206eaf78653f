/*
 * Checks the JSON text made from Python-style values, and the values made from typed inputs. The
 * first test compares serialised text row by row; the second converts edges, vectors, matrices and
 * scalars and inspects the lists, tuples and kinds that come back. The two tests share no state.
 */
#include "qn/py/engine_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qn/py/mpf.h"

namespace qn {
namespace {

TEST(EngineValues, ValueToJson) {
    mpz_class p70, p5000;
    mpz_ui_pow_ui(p70.get_mpz_t(), 2, 70);
    mpz_ui_pow_ui(p5000.get_mpz_t(), 10, 5000);
    // JSON has no NaN or infinity, so those become null, as does the 5001-digit integer, while
    // 2^70 is written in full although it exceeds 64 bits. The dict keys 1 and "1" both turn into
    // the JSON key "1", and the later entry wins.
    struct Case {
        PyValue v;
        const char* want;
    } cases[] = {
        {py_float(-0.0), "0.0"},
        {py_float(NAN), "null"},
        {py_float(INFINITY), "null"},
        {py_complex(1, 2), R"({"re":1.0,"im":2.0})"},
        {int_value(p70), "1180591620717411303424"},
        {int_value(p5000), "null"},
        {new_fraction(mpq_class(1, 4)), "0.25"},
        {parse_mpf_decimal("0.1", kMpfResultPrec).value(), "0.1"},
        {parse_mpf_decimal("-inf", kMpfOperandPrec).value(), "null"},
        {new_dict({{py_int(1), new_str("a")}, {new_str("1"), new_str("b")}}), R"({"1":"b"})"},
        {new_tuple({py_int(1), py_none()}), "[1,null]"},
        {new_function([](std::span<const PyValue>) -> PyResult { return py_none(); }), "null"},
        {new_set({py_bool(true)}), "[true]"},
        {new_str("x\"y"), R"("x\"y")"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_to_json(c.v).to_string(), c.want) << c.want;
}

TEST(EngineValues, InputToValueMakesFreshPayloads) {
    TypedInput edges = TypedInput::edges({{"A", "B", 1.5}, {"B", "C", 2.0}});
    PyValue e = input_to_value(edges);
    ASSERT_EQ(e.list().items.size(), 2u);
    EXPECT_EQ(e.list().items[0].tuple().items.size(), 3u);
    EXPECT_EQ(input_to_value(TypedInput::vector({})).list().items.size(), 0u);
    PyValue m = input_to_value(TypedInput::matrix({{1, 2, 3}, {4, 5, 6}}));
    ASSERT_EQ(m.list().items.size(), 2u);
    EXPECT_EQ(m.list().items[1].list().items[2].float_value(), 6.0);
    TypedInput vec = TypedInput::vector({1.0});
    // Converting one input twice must give separate payloads, so that a change made through one
    // list cannot show up in the other.
    PyValue a = input_to_value(vec), b = input_to_value(vec);
    EXPECT_FALSE(a.same_payload(b));
    EXPECT_TRUE(input_to_value(TypedInput::boolean(true)).is(Kind::Bool));
    EXPECT_TRUE(input_to_value(TypedInput::integer(3)).is(Kind::Int));
}

}  // namespace
}  // namespace qn
