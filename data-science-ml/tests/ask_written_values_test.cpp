// Values and names as people write them: "R^2", "2D", "min-max", "weights [...]", "step size
// 10", a yes/no value after its label, a choice's value before the colon of the asked name; and
// the competition that lets a reading whose lists cannot fill its inputs lose.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(AskWrittenValues, TheTableIsAnsweredRightOrRefusedWithItsValues) {
    const std::vector<AskRow> rows = read_ask_table("ask_written_values");
    EXPECT_GE(rows.size(), 30u);
    expect_answered_or_refused(model_accessor(), rows);
}

// Every documented question that writes a yes/no input as "flag = value", with the value written
// after the label in the other ways people write it ("flag: no", "flag no", "flag = false"): the
// reply holds the value written, never the other one, and the question is answered as before.
TEST(AskWrittenValues, AYesNoValueAfterItsLabelIsItsValue) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type != qn::InputType::Boolean) continue;
            const std::regex written("\\b" + in.symbol + " = (yes|no)\\b");
            for (const std::string& documented : p.questions) {
                std::smatch m;
                if (!std::regex_search(documented, m, written)) continue;
                const Json before = qn::ask(pack, documented);
                if (text_of(before["outcome"]) != "SOLVED") continue;
                for (const std::string value : {"yes", "no"}) {
                    const std::string word = value == "yes" ? "true" : "false";
                    for (const std::string& as : {in.symbol + ": " + value, in.symbol + " " + value, in.symbol + " = " + word}) {
                        const std::string q = m.prefix().str() + as + m.suffix().str();
                        SCOPED_TRACE(q);
                        ++asked;
                        const Json reply = qn::ask(pack, q);
                        const Json* read = reply["inputs"].find(in.symbol);
                        ASSERT_NE(read, nullptr) << reply.to_string();
                        EXPECT_TRUE(same_input(*read, Json(value))) << reply.to_string();
                        if (value != m[1].str() || text_of(reply["outcome"]) != "SOLVED") continue;
                        ++answered;
                        EXPECT_EQ(text_of(reply["target"]), text_of(before["target"])) << reply.to_string();
                    }
                }
            }
        }
    std::cout << "yes/no values after their label: " << asked << " asked, " << answered
              << " of the documented value answered\n";
    EXPECT_GE(asked, 60);
    EXPECT_GE(answered, 30);
}

// Each number of a documented question written after its input's meaning of two words or more
// instead of its symbol ("step_size = 10" as "epochs between decays 10"): never answered with
// another value or result than the documented question, and answered as often as the floor says.
TEST(AskWrittenValues, AMeaningOfSeveralWordsBeforeANumberLabelsIt) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0;
    for (const qn::Procedure& p : pack.procedures) {
        if (p.questions.empty()) continue;
        const std::string& documented = p.questions.front();
        const Json before = qn::ask(pack, documented);
        if (text_of(before["outcome"]) != "SOLVED") continue;
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type != qn::InputType::Number && in.type != qn::InputType::Integer) continue;
            const std::string meaning = in.meaning.substr(0, in.meaning.find_first_of("(:;,"));
            const std::size_t words = static_cast<std::size_t>(std::count(meaning.begin(), meaning.end(), ' ')) + 1;
            if (words < 2 || words > 4 || meaning.find_first_of("0123456789=<>+*/^") != std::string::npos) continue;
            const std::regex written("\\b" + in.symbol + " = ([-0-9.e]+)");
            std::smatch m;
            if (!std::regex_search(documented, m, written)) continue;
            std::string label = meaning;
            while (!label.empty() && label.back() == ' ') label.pop_back();
            expect_asked_as_documented(pack, m.prefix().str() + label + " " + m[1].str() + m.suffix().str(), before,
                                       asked, answered);
        }
    }
    std::cout << "meanings before numbers: " << asked << " asked, " << answered << " answered\n";
    EXPECT_GE(asked, 79);
    EXPECT_GE(answered, 68);
}

}  // namespace
}  // namespace dsml
