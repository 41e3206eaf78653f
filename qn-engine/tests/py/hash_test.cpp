/*
 * Pins how values of different Python kinds hash, and that dict and set lookups built on those
 * hashes agree with plain equality. Small helpers build the values. The first tests fix single
 * hash figures, then require that values equal under == hash alike, because a lookup by hash
 * misses an equal key whose hash differs. The later tests write to dicts and sets and compare what
 * is found with a linear scan or with known positions, so order of insertion matters as much as
 * membership.
 */
#include "qn/py/hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "qn/py/mpf.h"
#include "qn/py/text.h"

namespace qn {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

PyValue I(std::int64_t v) { return py_int(v); }
PyValue D(double v) { return py_float(v); }
PyValue S(const char* s) { return new_str(s); }
PyValue T(std::initializer_list<PyValue> xs) { return new_tuple(ValueVec(xs)); }
// Builds n/d in lowest terms. The two-argument mpq_class constructor does not reduce, and GMP
// expects canonical operands, so Q(4, 2) has to become 2/1 before it is wrapped.
PyValue Q(long n, long d) {
    mpq_class q(n, d);
    q.canonicalize();
    return new_fraction(q);
}
// Gives 2**e + plus as an exact integer. Pow2(53, 1) is 9007199254740993, the first positive
// integer that no double can hold.
PyValue Pow2(unsigned long e, long plus = 0) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 2, e);
    return int_value(p + plus);
}
// Wraps an integer as a Fraction with denominator 1. The conversion result is dereferenced
// unchecked, so the argument must be an integer value.
PyValue Frac(const PyValue& integer) { return new_fraction(mpq_class(*to_bigint(integer))); }

TEST(ValueHash, PythonsFiguresForFloatsAndSmallInts) {
    // CPython reduces numbers modulo the prime 2**61 - 1. One half is the inverse of 2, which is
    // 2**60 = 1152921504606846976, and one and a half is that plus 1. 2**70 wraps to 2**(70 - 61)
    // = 512. A result of -1 is replaced by -2, since -1 signals an error inside CPython.
    struct Case {
        const char* name;
        PyValue v;
        std::int64_t want;  // hash() in CPython
    } cases[] = {
        {"one", I(1), 1},
        {"minus one is reserved", I(-1), -2},
        {"half", D(0.5), 1152921504606846976},
        {"minus half", D(-0.5), -1152921504606846976},
        {"one and a half", D(1.5), 1152921504606846977},
        {"a third as a float", D(1.0 / 3.0), 768614336404564608},
        {"1e300", D(1e300), 1224995262755759164},
        {"2**70 as a float", D(std::ldexp(1.0, 70)), 512},
        {"infinity", D(kInf), 314159},
        {"minus infinity", D(-kInf), -314159},
    };
    // value_hash returns an optional. Comparing it directly makes a missing hash fail the
    // expectation instead of being dereferenced.
    for (const auto& c : cases) EXPECT_EQ(value_hash(c.v), c.want) << c.name;
}

// Each group holds values that == one another across kinds; their hashes must agree.
TEST(ValueHash, EqualValuesHashEqual) {
    struct Group {
        const char* name;
        std::vector<PyValue> values;
    } groups[] = {
        {"one", {py_bool(true), I(1), D(1.0), Q(1, 1), py_complex(1.0, 0.0)}},
        {"zero", {py_bool(false), I(0), D(0.0), D(-0.0), Q(0, 1), py_complex(-0.0, 0.0)}},
        {"minus one", {I(-1), D(-1.0), Q(-1, 1)}},
        {"half", {D(0.5), Q(1, 2), py_complex(0.5, -0.0)}},
        // int and float compare through the int's nearest double, int and Fraction exactly:
        // the int equals both, which differ from each other
        {"int beyond 2**53 and a float", {Pow2(53, 1), D(std::ldexp(1.0, 53))}},
        {"int beyond 2**53 and a Fraction", {Pow2(53, 1), Frac(Pow2(53, 1))}},
        {"big int", {Pow2(70), D(std::ldexp(1.0, 70)), Frac(Pow2(70)), py_complex(std::ldexp(1.0, 70), 0.0)}},
        // a complex compares with a Fraction through the Fraction's double
        {"a tenth", {Q(1, 10), py_complex(0.1, 0.0)}},
        {"strs", {S("ab"), new_str(std::string("a") + "b")}},
        {"tuples", {T({I(1), S("a")}), T({D(1.0), S("a")}), T({Q(1, 1), S("a")})}},
    };
    for (const auto& g : groups) {
        // Both loops run over the whole group, so == is tried in both directions and also on a
        // value with itself.
        for (const PyValue& a : g.values) {
            for (const PyValue& b : g.values) {
                ASSERT_TRUE(value_eq(a, b)) << g.name << ": " << repr(a) << " == " << repr(b);
                auto ha = value_hash(a), hb = value_hash(b);
                // Must stop the test here, because the next line dereferences both optionals.
                ASSERT_TRUE(ha && hb) << g.name;
                EXPECT_EQ(*ha, *hb) << g.name << ": " << repr(a) << " and " << repr(b);
            }
        }
    }
}

TEST(ValueHash, NoneForKindsLookedUpByScanning) {
    // The tuple is hashable as a kind but holds a list, so one unhashable item takes the hash away
    // from the whole tuple.
    const PyValue none[] = {
        new_list({I(1)}), new_dict({}), py_set(new_list({})).value(), T({I(1), new_list({})}),
        *to_mpf(D(1.0)),
    };
    for (const PyValue& v : none) EXPECT_FALSE(value_hash(v).has_value()) << repr(v);
}

// A dict past the indexed size against a plain scan of its keys, through writes of every kind.
TEST(DictIndex, FindsWhatAScanFinds) {
    PyValue d = new_dict({});
    // The reference answer: the lowest position whose key is equal. It reads the items again on
    // each call, so it stays right after every write to d.
    auto scan = [&](const PyValue& key) -> std::optional<std::size_t> {
        const PairVec& items = d.dict().items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (value_eq(items[i].first, key)) return i;
        return std::nullopt;
    };
    std::vector<PyValue> probes;
    // The range reaches past both ends of the stored keys, so hits and misses are both probed.
    // Some probes coincide across kinds: Q(6, 3) equals the key 2.
    for (int i = -3; i < 60; ++i) {
        probes.push_back(I(i));
        probes.push_back(D(i + 0.5));
        probes.push_back(Q(i, 3));
        probes.push_back(S(std::to_string(i).c_str()));
    }
    probes.push_back(D(1.0));
    probes.push_back(py_bool(true));
    // This value and the list below have no hash, so a hash lookup alone cannot answer for them.
    probes.push_back(*to_mpf(D(2.0)));
    probes.push_back(new_list({I(1)}));
    auto check = [&](const char* step) {
        for (const PyValue& p : probes) ASSERT_EQ(dict_find(d, p), scan(p)) << step << ": " << repr(p);
    };
    // Stores 0 to 39, the even ones as ints and the odd ones as floats.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(py_setitem(d, i % 2 ? D(i) : I(i), S("v")).ok());
    // Where i is a multiple of 3 the fraction equals a stored whole number and only replaces its
    // value. The other 13 add new keys, giving 53 in all.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(py_setitem(d, Q(i, 3), I(i)).ok());
    check("after inserts");
    ASSERT_TRUE(py_setitem(d, D(4.0), S("replaced")).ok());  // the stored key 4 stays
    check("after a replacement");
    // Removes 0, 3, 6 up to 39. Every pop moves later keys to lower positions, so positions
    // remembered from before would now be wrong. The int 39 also has to find the stored 39.0.
    for (int i = 0; i < 40; i += 3) ASSERT_TRUE(call_method(d, "pop", std::vector<PyValue>{I(i)}).ok());
    check("after pops");
    ASSERT_TRUE(py_setitem(d, S("7"), I(7)).ok());
    check("after a pop and an insert");
    ASSERT_TRUE(py_setitem(d, new_list({I(1)}), I(0)).ok());  // a key with no hash
    check("with a key that has no hash");
    ASSERT_TRUE(call_method(d, "clear", {}).ok());
    check("after clear");
    // Positions kept from before the clear would show up here as wrong hits.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(py_setitem(d, S(std::to_string(i).c_str()), I(i)).ok());
    check("refilled");
}

// The first equal key in insertion order wins, also where == is not transitive.
TEST(DictIndex, FirstEqualKeyWins) {
    PairVec pairs;
    for (int i = 0; i < 20; ++i) pairs.emplace_back(S(std::to_string(i).c_str()), I(i));
    pairs.emplace_back(Frac(Pow2(53)), I(100));  // == 2.0**53 exactly
    pairs.emplace_back(Pow2(53, 1), I(101));     // == 2.0**53 through its double
    const PyValue d = new_dict(std::move(pairs));
    // The float equals both of the last two keys, and the Fraction at position 20 comes first.
    EXPECT_EQ(dict_find(d, D(std::ldexp(1.0, 53))), std::optional<std::size_t>(20));
    // An int and a Fraction compare exactly, so 2**53 + 1 passes over the Fraction 2**53 and
    // matches only itself at 21.
    EXPECT_EQ(dict_find(d, Pow2(53, 1)), std::optional<std::size_t>(21));
}

TEST(SetIndex, MembershipAndDedupAgreeWithEquality) {
    ValueVec items;
    // Yields 0, 1.0, 2, 3.0 up to 9.0 five times over. The True and 4/2 added below equal 1.0 and
    // 2, so ten distinct values remain.
    for (int i = 0; i < 50; ++i) items.push_back(i % 2 ? D(i % 10) : I(i % 10));
    items.push_back(py_bool(true));
    items.push_back(Q(4, 2));
    const ValueVec kept = dedup_values(items);
    ASSERT_EQ(kept.size(), 10u);
    // the first of equal items stays: the odd ones came first as floats
    for (int i = 0; i < 10; ++i) EXPECT_EQ(repr(kept[std::size_t(i)]), std::to_string(i) + (i % 2 ? ".0" : "")) << i;

    const PyValue s = new_set(kept);
    EXPECT_TRUE(set_contains(s, D(3.0)));
    EXPECT_TRUE(set_contains(s, Q(9, 1)));
    EXPECT_FALSE(set_contains(s, Q(1, 2)));
    // Removal goes by ==, so the int 3 takes out the stored 3.0.
    ASSERT_TRUE(call_method(s, "remove", std::vector<PyValue>{I(3)}).ok());
    ASSERT_TRUE(call_method(s, "add", std::vector<PyValue>{S("x")}).ok());  // same size, other item
    EXPECT_FALSE(set_contains(s, I(3)));
    EXPECT_TRUE(set_contains(s, S("x")));
}

}  // namespace
}  // namespace qn
