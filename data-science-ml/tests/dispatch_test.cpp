/*
 * Sends ids and typed inputs through dispatch_in on a table of fake capabilities and checks when a
 * procedure runs and what it receives. The id must match a row exactly and the inputs that row
 * requires must be there; otherwise the outcome is NoAnswer. The fakes leave traces in shared
 * variables, calls and seen_weight_decay, so a test resets the one it reads before dispatching.
 * Tests that set QN_DEBUG unset it again, since the environment belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "capability_table.h"
#include "fake_capabilities.h"
#include "values.h"

namespace dsml {
namespace {

using namespace test;
using qn::NativeOutcome;
using qn::TypedInput;
using qn::TypedInputs;

// The outcome alone does not show whether a procedure ran, so tests pair this with the calls
// counter.
bool no_answer(const NativeOutcome& o) { return std::holds_alternative<NativeOutcome::NoAnswer>(o.v); }

// Null when the outcome holds something else. The pointer looks into o, so callers keep the
// outcome in a named variable while they use it.
const NativeOutcome::Results* results(const NativeOutcome& o) { return std::get_if<NativeOutcome::Results>(&o.v); }

TEST(Dispatch, TableIsOrderedByLengthThenBytes) {
    for (std::size_t i = 1; i < kFakeTable.size(); ++i)
        EXPECT_TRUE(id_before(kFakeTable[i - 1].id, kFakeTable[i].id)) << kFakeTable[i].id;
    const auto* row = find_capability(kFakeTable, "test::fake_pair");
    // ASSERT ends the test here, because the next lines dereference row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->inputs.size(), 2u);
    EXPECT_EQ(row->inputs[1], "b");
}

// The near misses show that matching does not fold case, trim spaces, accept a shortened id or
// supply the prefix.
TEST(Dispatch, MatchesIdsExactly) {
    const TypedInputs in{{"a", TypedInput::number(1)}, {"b", TypedInput::number(2)}};
    for (const char* id : {"test::Fake_pair", "test::fake_pair ", " test::fake_pair", "test::fake_pai", "", "fake_pair"}) {
        calls = 0;
        EXPECT_TRUE(no_answer(dispatch_in(kFakeTable, id, in))) << '"' << id << '"';
        EXPECT_EQ(calls, 0);
    }
    const NativeOutcome o = dispatch_in(kFakeTable, "test::fake_pair", in);
    auto* r = results(o);
    ASSERT_NE(r, nullptr);
    // Number inputs 1 and 2 give "3.0"; integer inputs give "3", as a later test shows.
    EXPECT_EQ(r->items.at(0).second.to_string(), "3.0");
}

// Debug output is on, yet a missing input prints nothing, unlike an id without a row.
TEST(Dispatch, MissingInputGivesNoAnswerQuietly) {
    setenv("QN_DEBUG", "1", 1);
    calls = 0;
    testing::internal::CaptureStderr();
    const NativeOutcome o = dispatch_in(kFakeTable, "test::fake_pair", {{"a", TypedInput::number(1)}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("QN_DEBUG");
    EXPECT_TRUE(no_answer(o));
    EXPECT_EQ(calls, 0);
}

// The engine asks only for capabilities its data declares: one the table lacks is named under
// QN_DEBUG with what to do, and nothing is said without it.
TEST(Dispatch, ACapabilityWithoutARowIsNamedUnderDebug) {
    for (const bool debug : {true, false}) {
        if (debug) setenv("QN_DEBUG", "1", 1);
        calls = 0;
        testing::internal::CaptureStderr();
        const NativeOutcome o = dispatch_in(kFakeTable, "ml_zz_probe", {{"a", TypedInput::number(1)}});
        const std::string said = testing::internal::GetCapturedStderr();
        // Unset on both passes, so the second one truly runs without the variable.
        unsetenv("QN_DEBUG");
        EXPECT_TRUE(no_answer(o));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(said, debug ? "ml_zz_probe has data but no procedure (add its row to capability_list.h)\n" : "") << debug;
    }
}

TEST(Dispatch, IgnoresUndeclaredNames) {
    const TypedInputs in{{"a", TypedInput::integer(1)}, {"b", TypedInput::integer(2)}, {"c", TypedInput::text("x")}};
    const NativeOutcome o = dispatch_in(kFakeTable, "test::fake_pair", in);
    auto* r = results(o);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->items.size(), 2u);
    EXPECT_EQ(r->items[0].first + "=" + r->items[0].second.to_string(), "sum=3");
    EXPECT_EQ(r->residual, 0.0);
}

// Leaving out weight_decay stops fake_adamw, which declares it, but fake_adam still runs and sees
// None both times.
TEST(Dispatch, WeightDecayTail) {
    struct Case {
        const char* id;
        TypedInputs in;
        std::vector<std::string> seen;  // first run, check run; empty: no run
    } cases[] = {
        // The first run gets None whatever the map holds; the check run reads the map.
        {"test::fake_adam", {{"w", TypedInput::number(1)}}, {"None", "None"}},
        {"test::fake_adam", {{"w", TypedInput::number(1)}, {"weight_decay", TypedInput::number(0.5)}}, {"None", "0.5"}},
        // An ordinary declared input where the capability declares it.
        {"test::fake_adamw", {{"w", TypedInput::number(1)}, {"weight_decay", TypedInput::number(0.5)}}, {"0.5", "0.5"}},
        {"test::fake_adamw", {{"w", TypedInput::number(1)}}, {}},
    };
    for (const auto& c : cases) {
        // Runs add to this list, so entries from an earlier case would otherwise be counted again.
        seen_weight_decay.clear();
        const NativeOutcome o = dispatch_in(kFakeTable, c.id, c.in);
        EXPECT_EQ(seen_weight_decay, c.seen) << c.id;
        EXPECT_EQ(no_answer(o), c.seen.empty()) << c.id;
    }
}

// Thread t adds t and i, so thread 3 at i = 5 must get 8; a sum mixed up with another thread's
// inputs leaves an x.
TEST(Dispatch, ComputationsOnSeveralThreads) {
    std::vector<std::thread> threads;
    // One slot per thread, sized before any starts, so no two threads write the same string. They
    // are read only after every join.
    std::vector<std::string> got(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &got] {
            std::string out;
            for (int i = 0; i < 200; ++i) {
                const TypedInputs in{{"a", TypedInput::integer(t)}, {"b", TypedInput::integer(i)}};
                const NativeOutcome o = dispatch_in(kFakeTable, "test::fake_pair", in);
                auto* r = results(o);
                if (!r || r->residual != 0.0 || r->items[0].second.to_string() != std::to_string(t + i)) out += "x";
            }
            got[t] = out;
        });
    for (auto& th : threads) th.join();
    for (const auto& g : got) EXPECT_EQ(g, "");
}

}  // namespace
}  // namespace dsml
