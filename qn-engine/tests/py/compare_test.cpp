/*
 * Checks how values are compared, looked up, gathered into sets, ranked and sorted, following
 * Python in much and departing from it in some cases. Short builders turn C++ literals into
 * values, and the tests pass these, often from tables of cases, to the functions under test.
 * Results are judged by kind together with ==, by the exact error, or by their repr text where ==
 * is too coarse. The tests build their own values, but the step counter and its limit live outside
 * them, so a test that sets a limit must lift it before it ends.
 */
#include "qn/py/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qn/py/budget.h"
#include "qn/py/mpf.h"
#include "qn/py/text.h"

namespace qn {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PyValue I(std::int64_t v) { return py_int(v); }
PyValue D(double v) { return py_float(v); }
PyValue B(bool v) { return py_bool(v); }
PyValue S(const char* s) { return new_str(s); }
PyValue L(std::initializer_list<PyValue> xs) { return new_list(ValueVec(xs)); }
PyValue T(std::initializer_list<PyValue> xs) { return new_tuple(ValueVec(xs)); }
// Goes through py_set, so items that are == collapse to one, and the call has to succeed for
// value() to be usable.
PyValue Set(std::initializer_list<PyValue> xs) { return py_set(L(xs)).value(); }
// mpq_class does not reduce n/d by itself, so Q(4, 2) hands over 4/2 as it stands; the equality
// table expects that to equal 2.
PyValue Q(long n, long d) { return new_fraction(mpq_class(n, d)); }
PyValue Big(const char* digits) { return int_value(mpz_class(digits)); }
// Gives 2^e + plus. Pow2(53, 1) is 9007199254740993, the first positive integer a double cannot
// hold, and Pow2(64, 1) is 18446744073709551617, past the 64-bit range.
PyValue Pow2(unsigned long e, long plus = 0) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 2, e);
    return int_value(p + plus);
}
PyValue Dict(std::initializer_list<std::pair<PyValue, PyValue>> kv) { return new_dict(PairVec(kv)); }
PyValue Fn(PyCallable f) { return new_function(std::move(f)); }
PyValue ConstFn() {
    return Fn([](std::span<const PyValue>) -> PyResult { return py_none(); });
}
// The key that picks item `i` of a tuple.
PyValue ItemKey(std::size_t i) {
    // The index is captured by value, so the function can outlive this call. Its argument must be
    // a tuple with more than `i` items.
    return Fn([i](std::span<const PyValue> a) -> PyResult { return a[0].tuple().items[i]; });
}

std::string show(const PyValue& v) { return repr(v); }

// Two results are the same value: same kind and ==.
void expect_same(const PyValue& got, const PyValue& want) {
    // == alone would accept 1 for 1.0 or True, so the kind check is what shows which of several
    // equal items survived. A NaN or a function cannot be the wanted value, since neither equals
    // itself.
    EXPECT_EQ(got.kind(), want.kind()) << show(got) << " vs " << show(want);
    EXPECT_TRUE(value_eq(got, want)) << show(got) << " vs " << show(want);
}

// A list result holds exactly these values, kinds included.
void expect_items(const PyResult& got, std::initializer_list<PyValue> want) {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(got.ok()) << py_error_debug(got.error());
    const ValueVec& items = got.value().list().items;
    // Must come before the loop, which walks `want` and indexes `items` by the same counter.
    ASSERT_EQ(items.size(), want.size()) << show(got.value());
    std::size_t i = 0;
    for (const PyValue& w : want) expect_same(items[i++], w);
}

// Numbers compare across kinds, while a list, a tuple and a set with the same items stay unequal.
TEST(Compare, Equality) {
    // One list object compared with itself. Python would call it equal by identity; here the items
    // are compared, so the NaN inside makes it unequal. The function below is likewise unequal to
    // itself.
    PyValue nan_list = L({D(kNan)});
    PyValue fn = ConstFn();
    struct Case {
        PyValue a, b;
        bool want;
    } cases[] = {
        {I(1), D(1.0), true},
        {D(1.0), B(true), true},
        {B(true), I(1), true},
        {B(false), D(-0.0), true},
        {L({I(1), I(2)}), L({I(1), D(2.0)}), true},
        {L({I(1), I(2)}), L({I(1), I(2), I(3)}), false},
        {L({I(1)}), T({I(1)}), false},
        {T({T({I(1)}), S("a")}), T({T({D(1.0)}), S("a")}), true},
        {Set({I(1), I(2)}), Set({I(2), I(1)}), true},
        {Set({I(1), I(2)}), Set({I(1), I(3)}), false},
        {Set({I(1)}), L({I(1)}), false},
        {Dict({{S("a"), I(1)}, {S("b"), I(2)}}), Dict({{S("b"), I(2)}, {S("a"), I(1)}}), true},
        {Dict({{S("a"), I(1)}}), Dict({{S("a"), I(2)}}), false},
        {Dict({{I(1), S("x")}}), Dict({{D(1.0), S("x")}}), true},
        {Dict({}), L({}), false},
        {D(kNan), D(kNan), false},
        {nan_list, nan_list, false},
        {fn, fn, false},
        {py_none(), py_none(), true},
        {py_none(), I(0), false},
        {I(0), py_none(), false},
        {S("a"), S("a"), true},
        {S("a"), S("b"), false},
        {S("1"), I(1), false},
        // An int meets a float through its nearest double; a big int exactly.
        {Pow2(53, 1), D(9007199254740992.0), true},
        {Pow2(64, 1), D(18446744073709551616.0), false},
        {Pow2(64), D(18446744073709551616.0), true},
        {Pow2(64), new_fraction(mpq_class(Pow2(64).big())), true},
        {Big("-100000000000000000000"), Big("-100000000000000000000"), true},
        {Q(1, 3), D(1.0 / 3.0), false},
        {Q(1, 2), D(0.5), true},
        {Q(4, 2), I(2), true},
        {B(true), Q(1, 1), true},
        {Q(1, 2), S("1/2"), false},
        {Q(1, 2), D(kNan), false},
        {Pow2(64), D(kInf), false},
        {D(kInf), D(kInf), true},
        {py_complex(1, 0), I(1), true},
        {Q(1, 2), py_complex(0.5, 0), true},
        {py_complex(1, 2), py_complex(1, 2), true},
        {py_complex(kNan, 0), py_complex(kNan, 0), false},
        {py_complex(1, 0), S("x"), false},
    };
    for (const Case& c : cases) {
        // Each pair runs in both orders, as the two sides may take different branches by kind and
        // equality has to be symmetric.
        EXPECT_EQ(value_eq(c.a, c.b), c.want) << show(c.a) << " == " << show(c.b);
        EXPECT_EQ(value_eq(c.b, c.a), c.want) << show(c.b) << " == " << show(c.a);
    }
}

// Fractions are weighed against the exact value of the double, not converted to one. The double
// nearest 1/3 lies slightly below it, so Q(1, 3) is Greater; the double 0.1 lies slightly above
// 1/10, so it is Greater too. A NaN gives an empty ordering and not an error.
TEST(Compare, RealCmpIsExact) {
    struct Case {
        PyValue a, b;
        PartialOrdering want;
    } cases[] = {
        {Q(1, 3), D(1.0 / 3.0), Ordering::Greater},
        {D(0.1), Q(1, 10), Ordering::Greater},
        {Pow2(64, 1), D(18446744073709551616.0), Ordering::Greater},
        {Q(-1, 2), I(0), Ordering::Less},
        {Pow2(1000), D(kInf), Ordering::Less},
        {D(-kInf), Q(1, 2), Ordering::Less},
        {Q(1, 2), D(kNan), std::nullopt},
    };
    for (const Case& c : cases) {
        auto r = real_cmp(c.a, c.b);
        ASSERT_TRUE(r.ok()) << show(c.a) << " ? " << show(c.b);
        EXPECT_EQ(r.value(), c.want) << show(c.a) << " ? " << show(c.b);
    }
    // real_cmp is told no operator, and its error for a non-number names "<".
    EXPECT_EQ(real_cmp(Q(1, 2), S("x")).error(), unsupported_operand("<"));
}

// < and <= with their errors: want_lt / want_le are 0, 1, or -1 for "the error".
TEST(Compare, LessAndLessOrEqual) {
    // A NaN float against a small int or another float gives plain false. This error is expected
    // when the other side is a fraction or a big int, or when the NaN is met as an item of a list.
    const PyError nan_err = unsupported("nan");
    const PyError no_order = type_error("'<' not supported");
    struct Case {
        PyValue a, b;
        // Both columns are needed, as <= is not simply the negation of a swapped <: {3} and {1, 2}
        // are unordered sets, so both operators give false.
        int lt, le;
        // Looked at only when a result of -1 is wanted, and then only if its message is not empty;
        // {} with -1 accepts any failure.
        PyError err;
    } cases[] = {
        {I(1), D(kNan), 0, 0, {}},
        {D(kNan), D(kNan), 0, 0, {}},
        {Q(1, 2), D(kNan), -1, -1, nan_err},
        {Pow2(70), D(kNan), -1, -1, nan_err},
        {S("b"), S("ab"), 0, 0, {}},
        {S("ab"), S("abc"), 1, 1, {}},
        {S("ab"), S("ab"), 0, 1, {}},
        {S("\xc3\xa9"), S("z"), 0, 0, {}},  // byte order of UTF-8 is code point order
        {L({I(1), I(2)}), L({I(1), I(3)}), 1, 1, {}},
        {L({I(1), I(2)}), L({I(1), I(2), I(0)}), 1, 1, {}},
        {L({I(1), I(2)}), L({I(1), D(2.0)}), 0, 1, {}},
        {T({I(2)}), T({I(1), I(5)}), 0, 0, {}},
        {T({I(1), S("a")}), T({I(1), I(2)}), -1, -1, no_order},
        {L({D(kNan)}), L({I(1)}), -1, -1, nan_err},
        {L({I(1)}), T({I(1)}), -1, -1, no_order},
        {Set({I(1)}), Set({I(1), I(2)}), 1, 1, {}},
        {Set({I(1), I(2)}), Set({I(2), I(1)}), 0, 1, {}},
        {Set({I(3)}), Set({I(1), I(2)}), 0, 0, {}},
        {Set({I(1)}), L({I(1)}), -1, -1, {}},  // the message depends on the operator
        {Pow2(64), Pow2(64, 1), 1, 1, {}},
        {Pow2(64, 1), D(18446744073709551616.0), 0, 0, {}},
        {Pow2(64), D(18446744073709551616.0), 0, 1, {}},
        // No big int: the doubles decide, so 2^53 + 1 is not above the float 2^53.
        {Pow2(53, 1), D(9007199254740992.0), 0, 1, {}},
        {Q(1, 3), D(1.0 / 3.0), 0, 0, {}},
        {D(1.0 / 3.0), Q(1, 3), 1, 1, {}},
        {Q(1, 2), Q(2, 3), 1, 1, {}},
        {Q(1, 2), S("x"), -1, -1, unsupported_operand("<")},
        {B(true), I(2), 1, 1, {}},
        {B(false), B(true), 1, 1, {}},
        {D(1.5), I(2), 1, 1, {}},
        {I(2), D(2.0), 0, 1, {}},
        {Pow2(100), D(kInf), 1, 1, {}},
        {Q(-1, 2), D(-kInf), 0, 0, {}},
        {py_none(), I(1), -1, -1, no_order},
        {S("a"), I(1), -1, -1, no_order},
        {py_complex(1, 0), py_complex(2, 0), -1, -1, no_order},
        {Dict({}), Dict({}), -1, -1, no_order},
    };
    // The ASSERTs leave only this lambda, so one failing case does not stop the rest of the table.
    auto check = [](const Result<bool>& got, int want, const PyError& err, const std::string& what) {
        if (want < 0) {
            ASSERT_FALSE(got.ok()) << what;
            if (!err.message.empty()) {
                EXPECT_EQ(got.error(), err) << what;
            }
            return;
        }
        ASSERT_TRUE(got.ok()) << what << " " << py_error_debug(got.error());
        EXPECT_EQ(got.value(), want == 1) << what;
    };
    for (const Case& c : cases) {
        check(py_lt(c.a, c.b), c.lt, c.err, show(c.a) + " < " + show(c.b));
        // The same error is expected as for <, so a <= between a fraction and a string still
        // reports "<". A set against a list is the exception and is checked below with each
        // operator's own message.
        check(py_le(c.a, c.b), c.le, c.err, show(c.a) + " <= " + show(c.b));
    }
    EXPECT_EQ(py_lt(Set({I(1)}), L({I(1)})).error(), unsupported_operand("<"));
    EXPECT_EQ(py_le(L({I(1)}), Set({I(1)})).error(), unsupported_operand("<="));
}

TEST(Compare, ValueCmpOfNaNFails) {
    // The ordering has no place for a NaN, unlike the operator <.
    EXPECT_EQ(value_cmp(I(1), D(kNan)).error(), unsupported("nan"));
    // 2.0 and 1 are ordered by value although their kinds differ.
    EXPECT_EQ(value_cmp(D(2.0), I(1)).value(), Ordering::Greater);
    EXPECT_EQ(value_cmp(L({}), L({})).value(), Ordering::Equal);
}

TEST(Compare, LessTakesAStepOfTheBudget) {
    // The counter may already stand above zero, so the checks use the difference. py_lt and py_le
    // cost one step each; value_cmp and value_eq cost none, which makes them unmetered when called
    // directly.
    std::uint64_t before = step_count();
    ASSERT_TRUE(py_lt(I(1), I(2)).ok());
    ASSERT_TRUE(py_le(I(1), I(2)).ok());
    EXPECT_EQ(step_count(), before + 2);
    (void)value_cmp(I(1), I(2));
    (void)value_eq(I(1), I(2));
    EXPECT_EQ(step_count(), before + 2);

    // The limit is set to what is already used, so the very next step fails. From here to the
    // clears only EXPECT is used: an ASSERT could return early and leave the limit in place for
    // later tests.
    set_step_limit(step_count());
    EXPECT_EQ(py_lt(I(1), I(2)).error(), work_limit_error());
    EXPECT_EQ(py_le(Set({}), L({})).error(), work_limit_error());  // before the kind checks
    // Two items are needed here, because finding the maximum of one takes no comparison.
    EXPECT_EQ(py_min_max(std::vector{L({I(1), I(2)})}, true).error(), work_limit_error());
    // The limit and the record that it was hit are separate state, so both have to be reset.
    clear_step_limit();
    clear_step_limit_hit();
}

// Ints from -5 to 256 are identical whenever they are equal, as in CPython; -6 and 257 are not.
// Lists and strings are identical only as the same object, and a function is not identical even to
// itself.
TEST(Compare, Identity) {
    PyValue lst = L({I(1)});
    PyValue s = S("a");
    PyValue fn = ConstFn();
    struct Case {
        PyValue a, b;
        bool want;
    } cases[] = {
        {I(256), I(256), true},   {I(257), I(257), false}, {I(-5), I(-5), true},
        {I(-6), I(-6), false},    {B(true), B(true), true}, {B(true), I(1), false},
        {py_none(), py_none(), true}, {lst, lst, true},     {lst, L({I(1)}), false},
        {s, s, true},             {S("a"), S("a"), false},  {D(1.0), D(1.0), false},
        {Q(1, 2), Q(1, 2), false}, {Pow2(70), Pow2(70), false}, {fn, fn, false},
    };
    for (const Case& c : cases) EXPECT_EQ(py_is(c.a, c.b), c.want) << show(c.a) << " is " << show(c.b);
}

TEST(Compare, Lookups) {
    // A list serves as a key here, which Python would refuse as unhashable. Keys are matched by
    // ==, so True finds 1 and [2.0] finds [2].
    PyValue d = Dict({{I(1), S("one")}, {L({I(2)}), S("list")}, {D(kNan), S("nan")}});
    expect_same(dict_get(d, B(true)).value(), S("one"));
    expect_same(dict_get(d, L({D(2.0)})).value(), S("list"));
    EXPECT_FALSE(dict_get(d, D(kNan)));  // a NaN key is never found again
    // The result is the position of the entry in insertion order, not its value.
    EXPECT_EQ(dict_find(d, L({I(2)})), std::optional<std::size_t>(1));
    EXPECT_TRUE(dict_contains(d, D(1.0)));
    EXPECT_FALSE(dict_contains(d, S("1")));
    PyValue set = Set({S("a"), T({I(1), I(2)})});
    EXPECT_TRUE(set_contains(set, T({D(1.0), I(2)})));
    // Membership follows ==, so a list does not match a tuple with the same items.
    EXPECT_FALSE(set_contains(set, L({I(1), I(2)})));
    EXPECT_TRUE(set_subset(Set({}), Set({})));
    EXPECT_TRUE(set_subset(Set({I(1)}), Set({D(1.0), I(5)})));
    EXPECT_FALSE(set_subset(Set({I(1), I(3)}), Set({I(1)})));
}

TEST(Compare, SetOfAnIterable) {
    // 1, 1.0 and True are equal, so the first one, the int 1, is kept and the later two are
    // dropped. The items keep the order of first appearance.
    PyValue ones = py_set(L({I(1), D(1.0), B(true), I(2)})).value();
    expect_items(new_list(ones.set().items), {I(1), I(2)});
    PyValue s = py_set(S("abca")).value();
    ASSERT_TRUE(s.is(Kind::Set));
    expect_items(new_list(s.set().items), {S("a"), S("b"), S("c")});
    EXPECT_EQ(py_set(I(5)).error(), type_error("object is not iterable"));
    EXPECT_EQ(dedup_values({D(kNan), D(kNan)}).size(), 2u);  // NaN is never a duplicate
}

TEST(Compare, SetItem) {
    PyValue d = Dict({{I(1), S("a")}});
    // 1.0 equals the stored key 1, so this replaces the value instead of adding an entry.
    ASSERT_TRUE(py_setitem(d, D(1.0), S("b")).ok());
    ASSERT_EQ(d.dict().items.size(), 1u);
    expect_same(d.dict().items[0].first, I(1));  // the stored key stays
    expect_same(d.dict().items[0].second, S("b"));
    ASSERT_TRUE(py_setitem(d, S("k"), I(7)).ok());
    ASSERT_EQ(d.dict().items.size(), 2u);
    expect_same(d.dict().items[1].first, S("k"));

    PyValue lst = L({I(1), I(2)});
    // A second handle to the same list object. Checking through it shows that the assignment
    // changes the shared list and not a copy.
    PyValue alias = lst;
    // A negative index counts from the end: -1 + 2 gives position 1.
    ASSERT_TRUE(py_setitem(lst, I(-1), S("x")).ok());
    expect_items(PyResult(alias), {I(1), S("x")});
    // A bool works as an index, False being 0.
    ASSERT_TRUE(py_setitem(lst, B(false), S("y")).ok());
    expect_items(PyResult(alias), {S("y"), S("x")});

    // The smallest 64-bit int must be refused as out of range like any other low index: adding the
    // length 1 to it still leaves it negative. An index beyond 64 bits has its own error, and a
    // float is refused even when it is whole.
    struct Case {
        PyValue container, index;
        PyError want;
    } failures[] = {
        {L({}), I(-1), index_error()},
        {L({I(1)}), I(1), index_error()},
        {L({I(1)}), I(-2), index_error()},
        {L({I(1)}), I(std::numeric_limits<std::int64_t>::min()), index_error()},
        {L({I(1)}), Pow2(70), unsupported("an integer beyond 64 bits")},
        {L({I(1)}), D(0.0), type_error("an integer is required")},
        {T({I(1)}), I(0), type_error("object does not support item assignment")},
        {S("ab"), I(0), type_error("object does not support item assignment")},
    };
    for (const Case& c : failures) {
        // A list is used because the check needs an object whose reference count can be read. A
        // count above 1 after the failure would mean a copy of the handle was kept.
        PyValue held = L({});
        Status st = py_setitem(c.container, c.index, held);
        ASSERT_FALSE(st.ok()) << show(c.container) << "[" << show(c.index) << "]";
        EXPECT_EQ(st.error(), c.want);
        EXPECT_EQ(held.object()->refs, 1u);  // the value given over was released
    }
}

TEST(Extremes, MinAndMax) {
    // The flag picks the maximum when true and the minimum when false. A single argument is
    // iterated, while two or more are compared themselves.
    PyResult best = py_min_max(std::vector{L({I(3), I(1), D(3.0)})}, true);
    expect_same(best.value(), I(3));  // the first of equal maxima
    // 0 and 0.0 tie for the minimum, and the int comes first.
    expect_same(py_min_max(std::vector{L({D(1.0), I(1), I(0), D(0.0)})}, false).value(), I(0));
    expect_same(py_min_max(std::vector{I(2), I(1)}, false).value(), I(1));
    expect_same(py_min_max(std::vector{I(1), I(3), I(2)}, true).value(), I(3));
    expect_same(py_min_max(std::vector{S("abc")}, true).value(), S("c"));
    // NaN is never less nor greater under <: it neither wins nor blocks.
    expect_same(py_min_max(std::vector{L({I(1), D(kNan), I(2)})}, true).value(), I(2));
    // The text says min() even when the maximum is asked for, and py_max_key shares it.
    const PyError empty = value_error("min() arg is an empty sequence");
    EXPECT_EQ(py_min_max(std::vector{L({})}, false).error(), empty);
    EXPECT_EQ(py_min_max(std::vector{L({})}, true).error(), empty);
    // No arguments at all count as an empty sequence.
    EXPECT_EQ(py_min_max({}, true).error(), empty);
    EXPECT_EQ(py_min_max(std::vector{I(5)}, true).error(), type_error("object is not iterable"));
    EXPECT_EQ(py_min_max(std::vector{L({I(1), S("a")})}, true).error(), type_error("'<' not supported"));
}

TEST(Extremes, KeyedMaximum) {
    PyValue len = Fn([](std::span<const PyValue> a) -> PyResult {
        return py_int(static_cast<std::int64_t>(a[0].str_obj().chars));
    });
    // "aa" and "cc" both have the key 2, and the first one wins. The item is returned, not its
    // key.
    expect_same(py_max_key(L({S("aa"), S("b"), S("cc")}), len).value(), S("aa"));
    expect_same(py_max_key(L({S("b"), S("\xc3\xa9\xc3\xa9\xc3\xa9"), S("cc")}), len).value(),
                S("\xc3\xa9\xc3\xa9\xc3\xa9"));
    // Emptiness is reported first: the key here is not callable, yet the error is about the
    // sequence.
    EXPECT_EQ(py_max_key(L({}), I(1)).error(), value_error("min() arg is an empty sequence"));
    EXPECT_EQ(py_max_key(L({I(1)}), I(1)).error(), type_error("object is not callable"));
    PyValue failing = Fn([](std::span<const PyValue> a) -> PyResult {
        if (a[0].int_value() == 2) return value_error("bad item");
        return a[0];
    });
    // An error raised by the key function comes back unchanged and ends the search.
    EXPECT_EQ(py_max_key(L({I(1), I(2), I(3)}), failing).error(), value_error("bad item"));
}

TEST(Sorting, WithoutKey) {
    expect_items(py_sorted(L({I(3), I(1), I(2)}), false), {I(1), I(2), I(3)});
    expect_items(py_sorted(L({I(3), I(1), I(2)}), true), {I(3), I(2), I(1)});
    // Stable, then reversed as a whole: equal items end in reverse input order.
    expect_items(py_sorted(L({D(1.0), I(1)}), false), {D(1.0), I(1)});
    // 1.0 and 1 are equal, so the ascending order keeps them as given, and the reversal then swaps
    // them.
    expect_items(py_sorted(L({D(1.0), I(1)}), true), {I(1), D(1.0)});
    expect_items(py_sorted(S("cab"), false), {S("a"), S("b"), S("c")});
    expect_items(py_sorted(L({Q(1, 2), D(0.25), Pow2(64), B(true)}), false),
                 {D(0.25), Q(1, 2), B(true), Pow2(64)});
    expect_items(py_sorted(L({}), true), {});
    // Sorting fails on a NaN, whereas py_min_max steps over one.
    EXPECT_EQ(py_sorted(L({D(1.0), D(kNan)}), false).error(), unsupported("nan"));
    EXPECT_EQ(py_sorted(L({I(1), S("a")}), false).error(), type_error("'<' not supported"));
    EXPECT_EQ(py_sorted(I(3), false).error(), type_error("object is not iterable"));
}

// A pseudo-random table of (key, position) tuples, long enough for the library sort.
ValueVec keyed_rows(std::size_t n) {
    // The seed is fixed and the unsigned arithmetic wraps at 32 bits, so each run yields the same
    // rows. Keys fall in 0 to 6, so more than seven rows must repeat one, and the position in the
    // second item shows whether ties kept their order.
    ValueVec rows;
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        rows.push_back(T({I((x >> 16) % 7), I(static_cast<std::int64_t>(i))}));
    }
    return rows;
}

TEST(Sorting, WithKeyIsStableInBothDirections) {
    for (std::size_t n : {std::size_t(15), std::size_t(20), std::size_t(21), std::size_t(200)}) {
        for (bool reverse : {false, true}) {
            ValueVec rows = keyed_rows(n);
            std::vector<std::pair<std::int64_t, std::int64_t>> want;
            for (const PyValue& r : rows) want.emplace_back(r.tuple().items[0].int_value(), r.tuple().items[1].int_value());
            // The strict > for reverse keeps equal keys in input order, which sorting upward and
            // then reversing would not do.
            std::stable_sort(want.begin(), want.end(), [reverse](auto& a, auto& b) {
                return reverse ? a.first > b.first : a.first < b.first;
            });
            PyResult got = py_sorted_key(new_list(rows), ItemKey(0), reverse);
            ASSERT_TRUE(got.ok());
            const ValueVec& items = got.value().list().items;
            ASSERT_EQ(items.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(items[i].tuple().items[0].int_value(), want[i].first) << n << " " << reverse << " " << i;
                // The keys alone would match even if ties were shuffled; comparing the positions
                // is what proves stability.
                EXPECT_EQ(items[i].tuple().items[1].int_value(), want[i].second) << n << " " << reverse << " " << i;
            }
        }
    }
    // Two pairs with equal second items keep their input order under reverse.
    PyValue a = T({I(1), S("x")}), b = T({I(2), S("x")});
    // Unlike py_sorted without a key, which reverses ties along with the rest.
    expect_items(py_sorted_key(L({a, b}), ItemKey(1), true), {a, b});
}

TEST(Sorting, LongInputsAndFailures) {
    ValueVec many;
    // Runs from 20.0 down to 0.5 in steps of 0.5, so the sorted item at `i` is 0.5 * (i + 1).
    for (int i = 40; i > 0; --i) many.push_back(D(i * 0.5));
    PyResult sorted = py_sorted(new_list(many), false);
    ASSERT_TRUE(sorted.ok());
    for (std::size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(sorted.value().list().items[i].float_value(), 0.5 * double(i + 1));
    // Placed in the middle of a long list, so the failure has to come out of a sort already under
    // way.
    many[17] = D(kNan);
    EXPECT_EQ(py_sorted(new_list(many), false).error(), unsupported("nan"));
    many[17] = S("x");
    EXPECT_EQ(py_sorted(new_list(many), true).error(), type_error("'<' not supported"));

    // With no items the key is not needed, so one that is not callable does no harm; a single item
    // is enough to make it an error.
    EXPECT_EQ(py_sorted_key(L({}), I(1), false).value().list().items.size(), 0u);
    EXPECT_EQ(py_sorted_key(L({I(1)}), I(1), false).error(), type_error("object is not callable"));
    PyValue nan_key = Fn([](std::span<const PyValue>) -> PyResult { return py_float(NAN); });
    // The items are plain ints, so the NaN error comes from comparing the keys. Two items are
    // needed for a comparison to happen.
    EXPECT_EQ(py_sorted_key(L({I(1), I(2)}), nan_key, false).error(), unsupported("nan"));
}

TEST(Sorting, ListSortInPlace) {
    PyValue lst = L({T({I(2), S("b")}), T({I(1), S("a")}), T({I(2), S("c")})});
    PyValue alias = lst;
    // Sorts the object itself and returns None, so the result is read through the alias. The two
    // rows with key 2 stay in the order b, c.
    PyResult r = py_list_sort(lst, ItemKey(0));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().is_none());
    expect_items(PyResult(alias), {T({I(1), S("a")}), T({I(2), S("b")}), T({I(2), S("c")})});

    // The key may read and change the list being sorted: no borrow is held around it.
    PyValue self = L({I(3), I(1), I(2)});
    // Capturing `self` by value copies the handle, not the list, so the function works on the very
    // object being sorted.
    PyValue meddling = Fn([self](std::span<const PyValue> a) -> PyResult {
        (void)iterate(self);
        (void)value_eq(self, self);
        self.list().items.push_back(py_int(0));  // dropped: the sorted snapshot replaces it
        return a[0];
    });
    ASSERT_TRUE(py_list_sort(self, meddling).ok());
    // The zeros pushed by the key must be gone, and the three original items are sorted.
    expect_items(PyResult(self), {I(1), I(2), I(3)});

    // A failed sort leaves the list as it was.
    PyValue mixed = L({I(2), S("a"), I(1)});
    PyValue identity = Fn([](std::span<const PyValue> a) -> PyResult { return a[0]; });
    // The failure appears only once 2 and "a" are compared, so the order must not be written back
    // before the whole sort has succeeded.
    EXPECT_EQ(py_list_sort(mixed, identity).error(), type_error("'<' not supported"));
    expect_items(PyResult(mixed), {I(2), S("a"), I(1)});
    EXPECT_EQ(py_list_sort(T({I(1)}), identity).error(), type_error("sort of a non-list"));
}

// The symbolic kinds are compared in symbolic_test.cpp.
TEST(Compare, KindsOfOtherLayers) {
    PyValue mpf = parse_mpf_decimal("nan", kMpfOperandPrec).value();  // unordered with everything
    EXPECT_FALSE(value_eq(mpf, mpf));
    EXPECT_FALSE(value_eq(mpf, I(1)));
    // The error text differs from the one for a float NaN, while py_lt below gives false instead
    // of failing.
    EXPECT_EQ(value_cmp(mpf, I(1)).error(), unsupported("nan or not a number"));
    EXPECT_FALSE(py_lt(I(1), mpf).value());
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

// Lists of floats alone or ints alone take a shorter road; it must sort exactly as the general one.
TEST(Sort, MachineNumberListsKeepTheGeneralOrder) {
    // Results are compared as text because == cannot tell -0.0 from 0.0 and a NaN does not equal
    // itself. Errors become text as well, so one form of check covers both outcomes.
    auto texts = [](const PyResult& r) { return r.ok() ? repr(r.value()) : py_error_debug(r.error()); };
    auto floats = [](std::initializer_list<double> xs) { return new_float_list(std::vector<double>(xs)); };
    // 0.0 and -0.0 are equal, so the ascending order is [0.0, -0.0, 1.0], and reversing it whole
    // puts -0.0 ahead of 0.0.
    EXPECT_EQ(texts(py_sorted(floats({0.0, -0.0, 1.0}), true)), "[1.0, -0.0, 0.0]");
    EXPECT_EQ(texts(py_sorted(floats({2.5, -1.0, 2.5, 0.0}), false)), "[-1.0, 0.0, 2.5, 2.5]");
    EXPECT_EQ(texts(py_sorted(floats({1.0, NAN}), false)), "Unsupported(\"nan\")");
    // A lone NaN is never compared with another item, so it sorts without error.
    EXPECT_EQ(texts(py_sorted(floats({NAN}), false)), "[nan]");
    EXPECT_EQ(texts(py_sorted(new_list({py_int(3), py_int(-7), py_int(3)}), true)), "[3, 3, -7]");
    // Equal float keys keep their input order in both directions.
    PyValue second = new_function([](std::span<const PyValue> a) -> PyResult { return a[0].tuple().items[1]; });
    PyValue pairs = new_list({new_tuple({new_str("a"), py_float(1.0)}), new_tuple({new_str("b"), py_float(2.0)}),
                              new_tuple({new_str("c"), py_float(1.0)})});
    // "a" and "c" share the key 1.0 and stay in that order although the sort is reversed.
    EXPECT_EQ(texts(py_sorted_key(pairs, second, true)), "[('b', 2.0), ('a', 1.0), ('c', 1.0)]");
    EXPECT_EQ(texts(py_sorted_key(pairs, second, false)), "[('a', 1.0), ('c', 1.0), ('b', 2.0)]");
}

}  // namespace
}  // namespace qn
