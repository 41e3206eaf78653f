/*
 * Exercises method calls on values of each kind through one entry point that takes a receiver, a
 * method name and arguments. Results and errors are turned into text and compared with what is
 * expected, and the tables for containers also compare the receiver afterwards, so a failing call
 * is shown to leave it as it was. Further tests cover arguments that alias the receiver, the
 * helpers that read arguments, and compiled patterns with their matches.
 */
#include "qn/py/methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qn/py/builtins.h"
#include "qn/py/regex.h"
#include "runtime_show.h"

namespace qn {
namespace {

using namespace qn::testing;

const double inf = std::numeric_limits<double>::infinity();

// Calls a method and renders the outcome as text. The receiver comes by const reference, yet a
// container's changes show in the caller's value, because the call works on the shared payload.
// The tests below rely on this when they print the receiver after a call.
std::string call(const PyValue& receiver, std::string_view name, std::initializer_list<PyValue> args = {}) {
    std::vector<PyValue> a(args);
    return show(call_method(receiver, name, a));
}

// One method call on a fresh receiver: what it returned, then what the receiver became.
struct Case {
    const char* what;
    PyValue receiver;
    const char* name;
    // Positional arguments only. An empty list tests the error for a missing argument, or a method
    // that needs none.
    std::vector<PyValue> args;
    // Text of the outcome: the repr of a returned value, or the error kind with its message in
    // quotes when it has one, as in Index or Type("an integer is required").
    const char* result;
    const char* after;  // repr of the receiver afterwards
};

// Runs each case and checks the receiver even when the call failed. The call must come before the
// repr, since the second check looks for its effect.
void run(std::vector<Case> cases) {
    for (Case& c : cases) {
        EXPECT_EQ(show(call_method(c.receiver, c.name, c.args)), c.result) << c.what;
        EXPECT_EQ(repr(c.receiver), c.after) << c.what;
    }
}

// Builds a new list on each call. Cases change their receiver in place, so one shared list would
// carry changes from case to case.
PyValue list123() { return L({I(1), I(2), I(3)}); }

TEST(Methods, Numbers) {
    struct N {
        PyValue x;
        const char* name;
        const char* want;
    };
    // bit_length counts the bits of the magnitude: 5 is 101 and needs 3, and -8 is 1000 and needs
    // 4. The smallest 64-bit integer has magnitude 2^63, which needs 64 bits and does not fit when
    // negated in its own type. -18446744073709551616 is -2^64 and needs 65. Infinity and NaN are
    // not integers, while 4/2 counts as one because it reduces to 2. A bool acts as its number, so
    // the conjugate of True prints as 1.
    N cases[] = {
        {F(2.0), "is_integer", "True"},
        {F(2.5), "is_integer", "False"},
        {F(inf), "is_integer", "False"},
        {F(std::nan("")), "is_integer", "False"},
        {I(7), "is_integer", "True"},
        {Big("-99999999999999999999"), "is_integer", "True"},
        {Frac(4, 2), "is_integer", "True"},
        {Frac(1, 2), "is_integer", "False"},
        {py_complex(1, 0), "is_integer", "Unsupported(\"method .is_integer\")"},
        {I(5), "bit_length", "3"},
        {I(-8), "bit_length", "4"},
        {I(0), "bit_length", "0"},
        {B(true), "bit_length", "1"},
        {I(std::numeric_limits<std::int64_t>::min()), "bit_length", "64"},
        {Big("-18446744073709551616"), "bit_length", "65"},
        {F(1.0), "bit_length", "Unsupported(\"method .bit_length\")"},
        {Frac(1, 2), "bit_length", "Unsupported(\"method .bit_length\")"},
        {B(true), "conjugate", "1"},
        {Frac(-1, 3), "conjugate", "Fraction(-1, 3)"},
        {F(-0.5), "conjugate", "-0.5"},
        {py_complex(1, 2), "conjugate", "(1-2j)"},
        {I(3), "strip", "Unsupported(\"method .strip\")"},
        {None(), "conjugate", "Unsupported(\"method .conjugate\")"},
        {new_function([](std::span<const PyValue>) -> PyResult { return None(); }), "x",
         "Unsupported(\"method .x\")"},
    };
    for (auto& c : cases) EXPECT_EQ(call(c.x, c.name), c.want) << repr(c.x) << "." << c.name;
    // Conjugating 1+0j turns the imaginary part into -0.0. Only the sign bit shows that, because
    // -0.0 == 0.0.
    auto conj = call_method(py_complex(1, 0), "conjugate", {});
    ASSERT_TRUE(conj.ok());
    EXPECT_TRUE(std::signbit(conj.value().imag()));
}

// Lists also answer to deque and set names here. appendleft and popleft work at the front, while
// add and update append only items that equal none already present: [1, 2] updated with [2, 3, 3]
// gains a single 3.
TEST(Methods, Lists) {
    // insert clamps its position, so -10 means the front and 10 the end, and -1 lands before the
    // last item. pop does not clamp: for three items only -3 to 2 are valid. On an empty list pop
    // reports Index before it reads its argument, so even a str there gives no Type error. index
    // uses its first argument only: with 5 and 6 taken as bounds, 2.0 would not be found.
    // Searching goes by ==, so removing True takes out the first 1.
    run({
        {"append", list123(), "append", {S("x")}, "None", "[1, 2, 3, 'x']"},
        {"append missing", list123(), "append", {}, "Type(\"append() missing an argument\")", "[1, 2, 3]"},
        {"appendleft", list123(), "appendleft", {I(0)}, "None", "[0, 1, 2, 3]"},
        {"extend", list123(), "extend", {S("ab")}, "None", "[1, 2, 3, 'a', 'b']"},
        {"extend not iterable", list123(), "extend", {I(5)}, "Type(\"object is not iterable\")", "[1, 2, 3]"},
        {"insert far before", list123(), "insert", {I(-10), S("x")}, "None", "['x', 1, 2, 3]"},
        {"insert from end", list123(), "insert", {I(-1), S("x")}, "None", "[1, 2, 'x', 3]"},
        {"insert far after", list123(), "insert", {I(10), S("x")}, "None", "[1, 2, 3, 'x']"},
        {"insert without item", list123(), "insert", {I(0)}, "Type(\"insert() missing an argument\")", "[1, 2, 3]"},
        {"insert at a str", list123(), "insert", {S("0"), I(1)}, "Type(\"an integer is required\")", "[1, 2, 3]"},
        {"pop last", list123(), "pop", {}, "3", "[1, 2]"},
        {"pop -1", list123(), "pop", {I(-1)}, "3", "[1, 2]"},
        {"pop 0", list123(), "pop", {I(0)}, "1", "[2, 3]"},
        {"pop at length", list123(), "pop", {I(3)}, "Index", "[1, 2, 3]"},
        {"pop before start", list123(), "pop", {I(-4)}, "Index", "[1, 2, 3]"},
        {"pop at a str", list123(), "pop", {S("1")}, "Type(\"an integer is required\")", "[1, 2, 3]"},
        {"pop huge", list123(), "pop", {Big("99999999999999999999")}, "Unsupported(\"an integer beyond 64 bits\")",
         "[1, 2, 3]"},
        {"pop empty before argument", L({}), "pop", {S("x")}, "Index", "[]"},
        {"popleft", list123(), "popleft", {}, "1", "[2, 3]"},
        {"popleft empty", L({}), "popleft", {}, "Index", "[]"},
        {"remove first equal", L({I(1), F(1.0), I(1)}), "remove", {B(true)}, "None", "[1.0, 1]"},
        {"remove absent", list123(), "remove", {I(9)}, "Value(\"list.remove(x): x not in list\")", "[1, 2, 3]"},
        {"reverse", list123(), "reverse", {}, "None", "[3, 2, 1]"},
        {"index", list123(), "index", {F(2.0), I(5), I(6)}, "1", "[1, 2, 3]"},
        {"index absent", L({I(1), I(2)}), "index", {I(3)}, "Value(\"3 is not in list\")", "[1, 2]"},
        {"index absent str", L({}), "index", {S("a")}, "Value(\"'a' is not in list\")", "[]"},
        {"index missing", list123(), "index", {}, "Type(\"index() missing an argument\")", "[1, 2, 3]"},
        {"count by ==", L({I(1), F(1.0), B(true)}), "count", {I(1)}, "3", "[1, 1.0, True]"},
        {"copy", list123(), "copy", {}, "[1, 2, 3]", "[1, 2, 3]"},
        {"clear", list123(), "clear", {}, "None", "[]"},
        {"add present", L({I(1)}), "add", {F(1.0)}, "None", "[1]"},
        {"add absent", L({I(1)}), "add", {I(2)}, "None", "[1, 2]"},
        {"discard", L({I(1), I(2)}), "discard", {I(1)}, "None", "[2]"},
        {"discard absent", L({I(1)}), "discard", {I(5)}, "None", "[1]"},
        {"update", L({I(1), I(2)}), "update", {L({I(2), I(3), I(3)})}, "None", "[1, 2, 3]"},
        {"unknown", list123(), "sort_by", {}, "Unsupported(\"method .sort_by\")", "[1, 2, 3]"},
    });
}

TEST(Methods, ListsReadTheirArgumentsFirst) {
    PyValue a = L({I(1), I(2)});
    // The argument is the receiver itself. Its items have to be taken before the list grows, or
    // the loop would keep meeting items it has just added.
    EXPECT_EQ(call(a, "extend", {a}), "None");
    EXPECT_EQ(repr(a), "[1, 2, 1, 2]");
    PyValue b = L({I(1)});
    // The list now contains itself, so the checks use the item count and the payload identity
    // instead of the printed form.
    EXPECT_EQ(call(b, "append", {b}), "None");
    EXPECT_EQ(b.list().items.size(), 2u);
    EXPECT_TRUE(b.list().items[1].same_payload(b));
    b.list().items.pop_back();  // break the cycle
    // A copy shares no top-level payload, but nested payloads stay shared.
    PyValue inner = L({I(1)});
    PyValue outer = L({inner});
    auto copy = call_method(outer, "copy", {});
    ASSERT_TRUE(copy.ok());
    // The two lists are separate, so a later append to the copy would not reach the original. The
    // inner list is one object seen from both.
    EXPECT_FALSE(copy.value().same_payload(outer));
    EXPECT_TRUE(copy.value().list().items[0].same_payload(inner));
}

TEST(Methods, Tuples) {
    PyValue t = T({I(1), I(2), I(1)});
    EXPECT_EQ(call(t, "index", {I(2)}), "1");
    // Tuples report the same text as lists, including the word list.
    EXPECT_EQ(call(t, "index", {I(3)}), "Value(\"3 is not in list\")");
    EXPECT_EQ(call(t, "count", {I(1)}), "2");
    EXPECT_EQ(call(t, "count", {}), "Type(\"count() missing an argument\")");
    // Tuples offer the searching methods but none that would change them.
    EXPECT_EQ(call(t, "append", {I(1)}), "Unsupported(\"method .append\")");
}

// Builds a new two-entry dict for each case, for the same reason as list123.
PyValue dict_ab() { return D({{S("a"), I(1)}, {S("b"), I(2)}}); }

TEST(Methods, Dicts) {
    // Absent keys are treated differently by each method. get returns None or the given default,
    // pop returns the default or fails with the repr of the key as message, and setdefault stores
    // its default. setdefault needs that second argument only when the key is absent; without it
    // the call fails and nothing is stored. Keys match by ==, and an update keeps the stored key
    // while replacing its value: 1.0 with 'y' turns {1: 'x'} into {1: 'y'}.
    run({
        {"get", dict_ab(), "get", {S("b")}, "2", "{'a': 1, 'b': 2}"},
        {"get absent", dict_ab(), "get", {S("z")}, "None", "{'a': 1, 'b': 2}"},
        {"get default", dict_ab(), "get", {S("z"), I(0)}, "0", "{'a': 1, 'b': 2}"},
        {"get missing", dict_ab(), "get", {}, "Type(\"get() missing an argument\")", "{'a': 1, 'b': 2}"},
        {"pop", dict_ab(), "pop", {S("a")}, "1", "{'b': 2}"},
        {"pop absent", D({}), "pop", {S("a")}, "Key(\"'a'\")", "{}"},
        {"pop default", D({}), "pop", {S("a"), I(0)}, "0", "{}"},
        {"keys", dict_ab(), "keys", {}, "['a', 'b']", "{'a': 1, 'b': 2}"},
        {"values", dict_ab(), "values", {}, "[1, 2]", "{'a': 1, 'b': 2}"},
        {"items", dict_ab(), "items", {}, "[('a', 1), ('b', 2)]", "{'a': 1, 'b': 2}"},
        {"copy", dict_ab(), "copy", {}, "{'a': 1, 'b': 2}", "{'a': 1, 'b': 2}"},
        {"clear", dict_ab(), "clear", {}, "None", "{}"},
        {"update", dict_ab(), "update", {D({{S("b"), I(20)}, {S("c"), I(3)}})}, "None", "{'a': 1, 'b': 20, 'c': 3}"},
        {"update by ==", D({{I(1), S("x")}}), "update", {D({{F(1.0), S("y")}})}, "None", "{1: 'y'}"},
        {"update with pairs", dict_ab(), "update", {L({T({S("c"), I(3)})})},
         "Unsupported(\"dict.update with a non-dict\")", "{'a': 1, 'b': 2}"},
        {"setdefault present", dict_ab(), "setdefault", {S("a")}, "1", "{'a': 1, 'b': 2}"},
        {"setdefault absent", dict_ab(), "setdefault", {S("c"), I(3)}, "3", "{'a': 1, 'b': 2, 'c': 3}"},
        {"setdefault without default", dict_ab(), "setdefault", {S("c")},
         "Type(\"setdefault() missing an argument\")", "{'a': 1, 'b': 2}"},
        {"unknown", dict_ab(), "popitem", {}, "Unsupported(\"method .popitem\")", "{'a': 1, 'b': 2}"},
    });
    PyValue d = dict_ab();
    // The dict is both source and target. Every key is already there, so the contents and the
    // order must stay the same.
    EXPECT_EQ(call(d, "update", {d}), "None");
    EXPECT_EQ(repr(d), "{'a': 1, 'b': 2}");
    // The list of keys is a snapshot and not a view, so emptying it must not touch the dict.
    auto keys = call_method(d, "keys", {});
    ASSERT_TRUE(keys.ok());
    keys.value().list().items.clear();
    EXPECT_EQ(repr(d), "{'a': 1, 'b': 2}");
}

// Builds a new set for each case, since many of the methods change their receiver.
PyValue set12() { return Set({I(1), I(2)}); }

// Sets keep insertion order, which makes the printed results predictable: pop takes the item added
// first, so 9 goes before 1. The receiver's own items survive an operation, so an intersection
// with a tuple holding 1.0 still prints 1.
TEST(Methods, Sets) {
    // Methods that take other collections read all arguments before acting. A later argument that
    // cannot be iterated therefore fails the call even where it would not be used: isdisjoint
    // compares with the first argument only, yet rejects a 5 in second place, and pop rejects a 5
    // though it needs no argument. Repeated items count once, so the symmetric difference of {1,
    // 2} and [2, 3, 3] is {1, 3}. An intersection with no arguments returns a copy, and the empty
    // set is a subset of anything.
    run({
        {"add", set12(), "add", {I(3)}, "None", "{1, 2, 3}"},
        {"add equal", set12(), "add", {F(2.0)}, "None", "{1, 2}"},
        {"add missing", set12(), "add", {}, "Type(\"add() missing an argument\")", "{1, 2}"},
        {"remove", set12(), "remove", {I(1)}, "None", "{2}"},
        {"remove absent", set12(), "remove", {S("a")}, "Key(\"'a'\")", "{1, 2}"},
        {"discard absent", set12(), "discard", {I(5)}, "None", "{1, 2}"},
        {"pop earliest", Set({I(9), I(1)}), "pop", {}, "9", "{1}"},
        {"pop empty", Set({}), "pop", {}, "Key(\"'pop from an empty set'\")", "set()"},
        {"pop reads its arguments", set12(), "pop", {I(5)}, "Type(\"object is not iterable\")", "{1, 2}"},
        {"clear", set12(), "clear", {}, "None", "set()"},
        {"copy", set12(), "copy", {}, "{1, 2}", "{1, 2}"},
        {"union", set12(), "union", {L({I(2), I(3)}), L({I(3), I(4)})}, "{1, 2, 3, 4}", "{1, 2}"},
        {"union not iterable", set12(), "union", {L({I(3)}), I(5)}, "Type(\"object is not iterable\")", "{1, 2}"},
        {"update", set12(), "update", {S("ab"), S("b")}, "None", "{1, 2, 'a', 'b'}"},
        {"intersection none", set12(), "intersection", {}, "{1, 2}", "{1, 2}"},
        {"intersection", Set({I(1), I(2), I(3)}), "intersection", {L({I(3), I(1)}), T({F(1.0), I(3)})}, "{1, 3}",
         "{1, 2, 3}"},
        {"intersection_update", set12(), "intersection_update", {L({I(2)})}, "None", "{2}"},
        {"difference", Set({I(1), I(2), I(3)}), "difference", {L({I(1)}), L({I(3)})}, "{2}", "{1, 2, 3}"},
        {"difference_update", set12(), "difference_update", {L({I(1)})}, "None", "{2}"},
        {"symmetric_difference", set12(), "symmetric_difference", {L({I(2), I(3), I(3)})}, "{1, 3}", "{1, 2}"},
        {"symmetric_difference missing", set12(), "symmetric_difference", {},
         "Type(\"symmetric_difference() missing an argument\")", "{1, 2}"},
        {"issubset", set12(), "issubset", {L({I(3), I(2), I(1)})}, "True", "{1, 2}"},
        {"issubset no", set12(), "issubset", {L({I(1)})}, "False", "{1, 2}"},
        {"empty issubset", Set({}), "issubset", {L({})}, "True", "set()"},
        {"issubset missing", set12(), "issubset", {}, "Type(\"issubset() missing an argument\")", "{1, 2}"},
        {"issuperset", set12(), "issuperset", {L({I(1), I(1)})}, "True", "{1, 2}"},
        {"issuperset no", set12(), "issuperset", {S("a")}, "False", "{1, 2}"},
        {"isdisjoint", set12(), "isdisjoint", {L({I(3)}), I(5)}, "Type(\"object is not iterable\")", "{1, 2}"},
        {"isdisjoint reads the first", set12(), "isdisjoint", {L({I(3)}), L({I(1)})}, "True", "{1, 2}"},
        {"unknown", set12(), "sort", {}, "Unsupported(\"method set.sort\")", "{1, 2}"},
    });
    PyValue s = set12();
    // Updating a set with itself adds nothing, as each item equals one already present.
    EXPECT_EQ(call(s, "update", {s}), "None");
    EXPECT_EQ(repr(s), "{1, 2}");
}

TEST(Methods, Translate) {
    // The table maps code points. 97 is a and is dropped through None, 98 is b and becomes the
    // text xy, and 99 is c and becomes code point 100, which is d. é has no entry and stays, so
    // abcé turns into xydé.
    PyValue table = D({{I(97), None()}, {I(98), S("xy")}, {I(99), I(100)}});
    struct TCase {
        const char* what;
        PyValue text;
        std::vector<PyValue> args;
        const char* want;
    };
    // A replacement integer must be a code point from 0 to 0x10FFFF outside the surrogates, and
    // even an integer beyond 64 bits gives the range error. A bool is refused as a replacement,
    // although bools pass for integers elsewhere. The table is first needed when there is a
    // character to look up, so with empty text a 5 in its place goes unnoticed.
    TCase cases[] = {
        {"drop, text, code point", S("abcé"), {table}, "'xydé'"},
        {"key by ==", S("a"), {D({{F(97.0), S("A")}})}, "'A'"},
        {"empty text ignores table", S(""), {I(5)}, "''"},
        {"missing table", S("a"), {}, "Type(\"translate() missing an argument\")"},
        {"table not a dict", S("a"), {L({})}, "Type(\"unsupported operand for translate\")"},
        {"beyond the last code point", S("a"), {D({{I(97), I(0x110000)}})}, "Value(\"chr() arg not in range\")"},
        {"negative", S("a"), {D({{I(97), I(-1)}})}, "Value(\"chr() arg not in range\")"},
        {"surrogate", S("a"), {D({{I(97), I(0xD800)}})}, "Value(\"chr() arg not in range\")"},
        {"big int", S("a"), {D({{I(97), Big("99999999999999999999")}})}, "Value(\"chr() arg not in range\")"},
        {"last code point", S("a"), {D({{I(97), I(0x10FFFF)}})}, "'\U0010FFFF'"},
        {"bool value", S("a"), {D({{I(97), B(true)}})}, "Type(\"character mapping must return integer, None or str\")"},
        {"float value", S("a"), {D({{I(97), F(98.0)}})},
         "Type(\"character mapping must return integer, None or str\")"},
    };
    for (auto& c : cases) EXPECT_EQ(show(call_method(c.text, "translate", c.args)), c.want) << c.what;
}

TEST(Methods, ArgumentHelpers) {
    PyValue args[] = {I(1), S("x"), None()};
    // Positions count from 0: 1 picks the second argument, and 3 is one past the end of three,
    // which gives the error carrying the method name.
    EXPECT_EQ(show(method_arg(args, 1, "m")), "'x'");
    EXPECT_EQ(show(method_arg(args, 3, "m")), "Type(\"m() missing an argument\")");
    struct O {
        std::vector<PyValue> args;
        const char* want;
    };
    // The helper looks at the third argument only. Too few arguments and an explicit None both
    // mean that no value was given. True counts as 1, while a float is refused even when it is
    // whole.
    O cases[] = {
        {{}, "none"},
        {{I(1), I(2)}, "none"},
        {{I(1), I(2), None()}, "none"},
        {{I(1), I(2), B(true)}, "1"},
        {{I(1), I(2), I(-7)}, "-7"},
        {{I(1), I(2), Big("99999999999999999999")}, "Unsupported(\"an integer beyond 64 bits\")"},
        {{I(1), I(2), F(1.0)}, "Type(\"an integer is required\")"},
    };
    for (auto& c : cases) {
        auto r = optional_int_arg(c.args);
        // Checks for an error first, since only a successful result holds the optional. The
        // optional itself is tested, not the number in it, so a 0 would print as 0 and not as
        // none.
        std::string got = !r.ok() ? py_error_debug(r.error()) : r.value() ? std::to_string(*r.value()) : "none";
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
}  // namespace qn

namespace qn {
namespace {

using namespace qn::testing;

TEST(Methods, PatternArguments) {
    // The parentheses matter for split: a captured separator is kept in the result, so a1b2c gives
    // a, 1, b, 2, c.
    auto compiled = re_compile("(\\d+)", 0);
    ASSERT_TRUE(compiled.ok());
    PyValue p = new_pattern_value(compiled.value());
    struct PCase {
        const char* name;
        std::vector<PyValue> args;
        const char* want;
    };
    // The arguments after the text are a start and an end. The start must be an integer when
    // given, so None fails there, while None as the end means no limit. An end of 3 cuts ab12 to
    // ab1, so the match is only 1. A start of 2 skips a1 in a1b22 and leaves 22. match has to
    // succeed at the start of the text and returns None for ab12. For split and sub the extra
    // number limits how many separators or matches are used.
    PCase cases[] = {
        {"search", {S("ab12")}, "<re.Match object; span=(2, 4), match='12'>"},
        {"search", {S("ab12"), None()}, "Type(\"an integer is required\")"},
        {"search", {S("ab12"), F(0.0)}, "Type(\"an integer is required\")"},
        {"search", {S("ab12"), Big("99999999999999999999")}, "Unsupported(\"an integer beyond 64 bits\")"},
        {"search", {S("ab12"), I(0), None()}, "<re.Match object; span=(2, 4), match='12'>"},
        {"search", {S("ab12"), I(0), I(3)}, "<re.Match object; span=(2, 3), match='1'>"},
        {"search", {}, "Type(\"search()\")"},
        {"search", {I(5)}, "Type(\"a str is required\")"},
        {"match", {S("ab12")}, "None"},
        {"fullmatch", {S("12")}, "<re.Match object; span=(0, 2), match='12'>"},
        {"findall", {S("a1b22"), I(2)}, "['22']"},
        {"findall", {S("a1b22"), I(0), None()}, "['1', '22']"},
        {"findall", {S("a1b22"), None()}, "Type(\"an integer is required\")"},
        {"split", {S("a1b2c")}, "['a', '1', 'b', '2', 'c']"},
        {"split", {S("a1b2c"), I(1)}, "['a', '1', 'b2c']"},
        {"split", {}, "Type(\"split()\")"},
        {"sub", {S("#"), S("a1b22")}, "'a#b#'"},
        {"sub", {S("#"), S("a1b22"), I(1)}, "'a#b22'"},
        {"sub", {S("#")}, "Type(\"sub()\")"},
        {"sub", {S("#"), I(5)}, "Type(\"a str is required\")"},
        {"sub", {S("#"), S("a1"), S("1")}, "Type(\"an integer is required\")"},
        {"finditer", {S("a")}, "Unsupported(\"re.finditer\")"},
    };
    // The argument count is part of the failure text because many cases share a method name.
    for (auto& c : cases) EXPECT_EQ(show(call_method(p, c.name, c.args)), c.want) << c.name << " " << c.args.size();
}

TEST(Methods, MatchesAndStrsAreForwarded) {
    PyValue p = new_pattern_value(re_compile("(?P<num>\\d+)", 0).value());
    PyValue text[] = {S("ab12")};
    // Takes the Match out of a search, so the lines below can test methods and indexing on a real
    // match value.
    PyValue m = call_method(p, "search", text).value();
    EXPECT_EQ(show(call_method(m, "span", {})), "(2, 4)");
    EXPECT_EQ(show(py_getitem(m, S("num"))), "'12'");
    // The pattern has one group, so only 0 and 1 are valid and 2 is out of range.
    EXPECT_EQ(show(py_getitem(m, I(2))), "Index");
    EXPECT_EQ(show(call_method(S(" a "), "strip", {})), "'a'");
    // An unknown name on a str is reported with the prefix str., where numbers, lists and dicts
    // say method followed by a dot and the name.
    EXPECT_EQ(show(call_method(S("a"), "no_such_method", {})), "Unsupported(\"str.no_such_method\")");
}

}  // namespace
}  // namespace qn
