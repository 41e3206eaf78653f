// A small procedure written against the runtime the way the model's procedures are: every
// step a runtime call, every error returned unchanged with TRY.
#include <gtest/gtest.h>

#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/format.h"
#include "qn/py/methods.h"
#include "runtime_show.h"

namespace qn {
namespace {

using namespace qn::testing;

// def summarise(readings):
//     totals = {}
//     for label, value in readings:
//         totals[label] = totals.get(label, 0) + value
//     names = sorted(totals.keys(), key=lambda k: -totals[k])
//     mean = sum(totals.values()) / len(totals)
//     return {"ranked": names, "top": names[0], "mean": format(mean, ".3f"), "count": len(readings)}
PyResult summarise(const PyValue& readings) {
    PyValue totals = new_dict({});
    ForState loop = TRY(py_iter(readings));
    while (auto row = iter_next(loop)) {
        PyValue label = TRY(py_getitem(*row, I(0)));
        PyValue value = TRY(py_getitem(*row, I(1)));
        PyValue get_args[] = {label, I(0)};
        PyValue so_far = TRY(call_method(totals, "get", get_args));
        TRY(py_setitem(totals, label, TRY(py_add(so_far, value))));
    }
    PyValue by_total = new_function([totals](std::span<const PyValue> args) -> PyResult {
        return py_neg(TRY(py_getitem(totals, args[0])));
    });
    PyValue names = TRY(py_sorted_key(TRY(call_method(totals, "keys", {})), by_total, false));
    PyValue mean = TRY(py_truediv(TRY(py_sum(TRY(call_method(totals, "values", {})))), TRY(py_len(totals))));
    PyValue result = new_dict({});
    TRY(py_setitem(result, S("ranked"), names));
    TRY(py_setitem(result, S("top"), TRY(py_getitem(names, I(0)))));
    TRY(py_setitem(result, S("mean"), S(TRY(format_value(mean, ".3f")))));
    TRY(py_setitem(result, S("count"), TRY(py_len(readings))));
    return result;
}

TEST(ProcedureStyle, Summarise) {
    struct PCase {
        const char* what;
        PyValue readings;
        const char* want;
    };
    PCase cases[] = {
        {"ranked by total",
         L({T({S("b"), I(2)}), T({S("a"), F(1.5)}), T({S("c"), I(7)}), T({S("a"), I(4)}), T({S("b"), I(1)})}),
         "{'ranked': ['c', 'a', 'b'], 'top': 'c', 'mean': '5.167', 'count': 5}"},
        {"ties keep first-seen order", L({T({S("x"), I(1)}), T({S("y"), I(1)}), T({S("z"), I(1)})}),
         "{'ranked': ['x', 'y', 'z'], 'top': 'x', 'mean': '1.000', 'count': 3}"},
        {"a value that is not a number", L({T({S("x"), S("1")})}), "Type(\"unsupported operand for +\")"},
        {"no readings", L({}), "ZeroDivision"},
        {"a row too short", L({T({S("x")})}), "Index"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(show(summarise(c.readings)), c.want) << c.what;
        EXPECT_EQ(show(summarise(c.readings)), c.want) << c.what << " (second run)";
    }
}

}  // namespace
}  // namespace qn
