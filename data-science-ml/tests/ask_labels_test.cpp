// A label binds its value the same with or without "=": "p [1, 0, 1], y_true [0.8, 0.3, 0.6]" is
// read as written, never with the lists in each other's inputs; names people write for an input,
// values written with their words ("kernel 3x3") and vectors written "(1, 2)".
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskLabels, TheTableIsAnsweredRightOrRefusedWithItsValues) {
    const std::vector<AskRow> rows = read_ask_table("ask_labels");
    EXPECT_GE(rows.size(), 20u);
    expect_answered_or_refused(model_accessor(), rows);
}

struct RefusedForValues {
    const char* question;
    const char* capability;
    const char* input;  // the input the refusal names
};

// Lists bound where their labels put them, though the values do not suit those inputs: refused
// for those values, not answered with the lists exchanged.
TEST(AskLabels, ListsLabelledWithoutEqualsAreReadAsLabelled) {
    const qn::ModelPack& pack = model_accessor();
    const RefusedForValues cases[] = {
        {"log loss: p [1, 0, 1], y_true [0.8, 0.3, 0.6]", "ml_log_loss_binary", "y_true"},
        {"Brier score: p [1, 0, 1], y_true [0.8, 0.3, 0.6]", "ml_brier_score", "y_true"},
        {"hinge loss: scores [1, -1, 1], y_true [0.8, -0.3, 0.6]", "ml_hinge_loss", "y_true"},
    };
    for (const RefusedForValues& c : cases) {
        SCOPED_TRACE(c.question);
        const Json reply = qn::ask(pack, c.question);
        EXPECT_EQ(text_of(reply["outcome"]), "INVALID_INPUT") << reply.to_string();
        EXPECT_EQ(text_of(reply["capability"]), c.capability);
        EXPECT_NE(reply.to_string().find(c.input), std::string::npos) << reply.to_string();
    }
}

struct Tally {
    int asked = 0, same = 0, refused = 0, wrong = 0, wrong_prefills = 0;
};

// Every capability's worked example, "<name> for <inputs>", with each pair of its inputs written
// "<symbol> <value>", in their declared order and each in the other's place: an answer is the one
// the question with "=" in that order gets (capability, output and every input), and a refused
// question's form holds only the values written for its inputs. Before lists were read after their
// labels so, 12 of 950 were answered with two lists exchanged, 8 forms held them exchanged and
// 872 were answered alike.
TEST(AskLabels, ALabelWithoutEqualsBindsAsWithIt) {
    const qn::ModelPack& pack = model_accessor();
    Tally t;
    for (const qn::Procedure& p : pack.procedures) {
        const std::vector<ExampleInput> inputs = example_inputs(p);
        Json written = Json::object();
        for (const ExampleInput& in : inputs) {
            // A yes/no input written 1 or 0 is read as its word.
            const qn::InputSpec* spec = input_of(p, in.symbol);
            const bool flag = spec != nullptr && spec->type == qn::InputType::Boolean && in.value.is_number();
            written.set(in.symbol, flag ? Json(*in.value.as_double() != 0 ? "yes" : "no") : in.value);
        }
        for (std::size_t a = 0; a < inputs.size(); ++a)
            for (std::size_t b = a + 1; b < inputs.size(); ++b)
                for (const bool exchanged : {false, true}) {
                    // The two written in their declared order, and each in the other's place.
                    std::vector<std::size_t> order(inputs.size());
                    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
                    if (exchanged) std::swap(order[a], order[b]);
                    std::string with, without;
                    for (std::size_t k : order) {
                        const std::string comma = with.empty() ? "" : ", ";
                        with += comma + inputs[k].symbol + " = " + inputs[k].written;
                        without += comma + inputs[k].symbol + (k == a || k == b ? " " : " = ") + inputs[k].written;
                    }
                    const Json with_equals = qn::ask(pack, p.name + " for " + with);
                    const std::string q = p.name + " for " + without;
                    ++t.asked;
                    const Json reply = qn::ask(pack, q);
                    if (text_of(reply["outcome"]) == "SOLVED") {
                        const bool same = text_of(with_equals["outcome"]) == "SOLVED" &&
                                          text_of(reply["capability"]) == text_of(with_equals["capability"]) &&
                                          text_of(reply["target"]) == text_of(with_equals["target"]) &&
                                          wrongly_filled(reply, with_equals["inputs"]).empty() &&
                                          reply["inputs"].size() == with_equals["inputs"].size();
                        if (same) {
                            ++t.same;
                            continue;
                        }
                        ++t.wrong;
                        ADD_FAILURE() << q << "\n  answered " << reply.to_string() << "\n  with '=': " << with_equals.to_string();
                        continue;
                    }
                    ++t.refused;
                    if (text_of(reply["capability"]) != p.key) continue;
                    if (const std::string wrong = wrongly_filled(reply, written); !wrong.empty()) {
                        ++t.wrong_prefills;
                        ADD_FAILURE() << q << "\n  filled" << wrong;
                    }
                }
    }
    std::cout << "labels without '=': " << t.asked << " asked, " << t.same << " answered as with '=', " << t.refused
              << " refused, " << t.wrong << " wrong, " << t.wrong_prefills << " wrong prefills\n";
    EXPECT_EQ(t.wrong, 0);
    EXPECT_EQ(t.wrong_prefills, 0);
    EXPECT_GE(t.asked, 950);
    // Answered alike when this test was made; fewer is a loss to look into.
    EXPECT_GE(t.same, 895);
}

}  // namespace
}  // namespace dsml
