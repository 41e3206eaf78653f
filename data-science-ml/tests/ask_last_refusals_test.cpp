// Plain questions once refused: a list after a name people write for its input ("weights
// [...]"), "labels [...]" of an input that takes labels, the name before its bracket, "I want to
// know", two inputs named in the other order where the asked output does not change, and names
// listed with a yes/no value among their values.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_table_checks.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

TEST(AskLastRefusals, TheTableIsAnsweredRightOrRefusedWithItsValues) {
    const std::vector<AskRow> rows = read_ask_table("ask_last_refusals");
    EXPECT_GE(rows.size(), 20u);
    expect_answered_or_refused(model_accessor(), rows);
}

// Each list of a documented question written after a one-word name of its input instead of
// "symbol =" ("w = [1, -2]" as "weights [1, -2]"): answered as the documented question, never
// with another value or result.
TEST(AskLastRefusals, AListAfterAnInputsNameIsThatInputs) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.questions.empty()) continue;
        const std::string& documented = p.questions.front();
        const Json before = qn::ask(pack, documented);
        if (text_of(before["outcome"]) != "SOLVED") continue;
        for (const qn::InputSpec& in : p.inputs)
            for (const std::string& name : in.names) {
                if (name.find_first_of(" -_") != std::string::npos || name.size() < 3) continue;
                const std::regex written("\\b" + in.symbol + " = \\[");
                std::smatch m;
                if (!std::regex_search(documented, m, written)) continue;
                expect_asked_as_documented(pack, m.prefix().str() + name + " [" + m.suffix().str(), before, asked, answered);
            }
    }
    std::cout << "lists after an input's name: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 113);
    EXPECT_GE(answered, 88);
}

// A documented question with a yes/no input, its one-value assignments written as names listed
// then values listed ("lr, momentum, nesterov are 0.1, 0.9, no"): answered as documented.
TEST(AskLastRefusals, NamesListedWithAYesNoValueTakeTheirValuesInOrder) {
    const qn::ModelPack& pack = model_accessor();
    const std::regex assignment(", ([A-Za-z_][A-Za-z_0-9]*) = ([-0-9.e]+|yes|no)\\b");
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        const bool has_flag = std::any_of(p.inputs.begin(), p.inputs.end(),
                                          [](const qn::InputSpec& in) { return in.type == qn::InputType::Boolean; });
        if (!has_flag || p.questions.empty()) continue;
        const std::string& documented = p.questions.front();
        const Json before = qn::ask(pack, documented);
        if (text_of(before["outcome"]) != "SOLVED") continue;
        std::string rest, names, values;
        std::size_t listed = 0;
        auto from = documented.cbegin();
        for (std::sregex_iterator it(documented.begin(), documented.end(), assignment), end; it != end; ++it) {
            rest.append(from, (*it)[0].first);
            from = (*it)[0].second;
            names += (listed == 0 ? "" : ", ") + (*it)[1].str();
            values += (listed == 0 ? "" : ", ") + (*it)[2].str();
            ++listed;
        }
        rest.append(from, documented.cend());
        if (listed < 2 || (values.find("yes") == std::string::npos && values.find("no") == std::string::npos)) continue;
        expect_asked_as_documented(pack, rest + "; " + names + " are " + values, before, asked, answered);
    }
    std::cout << "names listed with a yes/no value: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 3);
    EXPECT_GE(answered, 3);
}

// Each capability of two label inputs, its documented question with the two lists written
// "labels [...] and [...]": answered as documented where it is answered (the swap check refuses
// an output that the exchange changes), never with another value or result.
TEST(AskLastRefusals, TwoListsOfLabelsGoToTheTwoLabelInputs) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        std::vector<const qn::InputSpec*> labels;
        for (const qn::InputSpec& in : p.inputs)
            if (in.labels && in.type == qn::InputType::Vector) labels.push_back(&in);
        if (labels.size() != 2 || p.questions.empty()) continue;
        const std::string& documented = p.questions.front();
        const Json before = qn::ask(pack, documented);
        if (text_of(before["outcome"]) != "SOLVED") continue;
        const std::regex written("\\b" + labels[0]->symbol + " = (\\[[^\\]]*\\]), " + labels[1]->symbol + " = (\\[[^\\]]*\\])");
        std::smatch m;
        if (!std::regex_search(documented, m, written)) continue;
        expect_asked_as_documented(pack, m.prefix().str() + "labels " + m[1].str() + " and " + m[2].str() + m.suffix().str(),
                                   before, asked, answered);
    }
    std::cout << "two lists of labels: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 11);
    EXPECT_GE(answered, 8);
}

}  // namespace
}  // namespace dsml
