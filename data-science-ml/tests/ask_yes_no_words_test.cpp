// The words people write for a yes/no input beside its label: every such input of the model,
// each word that sets or clears it, written before or after each of its labels with "=", ":" or
// nothing between. The reply holds the value the word says or leaves the input out; it never
// holds the other value.
#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "ask_examples.h"
#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace dsml {
namespace {

using qn::Json;

struct YesNoWord {
    const char* word;
    bool yes;
};

constexpr YesNoWord kWords[] = {
    {"off", false}, {"disabled", false}, {"turned off", false}, {"switched off", false}, {"false", false},
    {"no", false},  {"without", false},  {"not", false},        {"on", true},           {"enabled", true},
    {"turned on", true}, {"true", true}, {"yes", true},         {"with", true},
};

// Each documented question that writes a yes/no input as "flag = yes" or "flag = no", with that
// assignment written in the words above. Counted when made: 1344 asked; before these words were
// read, 40 held the other value and 208 were answered, after 0 and 752 (a word before the label
// with "=" or ":", and "with", "without" or "not" after it, still refuse).
TEST(AskYesNoWords, AWordBesideALabelGivesItsValueOrNone) {
    const qn::ModelPack& pack = model_accessor();
    int asked = 0, answered = 0, opposite = 0;
    for (const qn::Procedure& p : pack.procedures)
        for (const qn::InputSpec& in : p.inputs) {
            if (in.type != qn::InputType::Boolean) continue;
            const std::regex assignment("\\b" + in.symbol + " = (yes|no)\\b");
            for (const std::string& documented : p.questions) {
                std::smatch m;
                if (!std::regex_search(documented, m, assignment)) continue;
                const Json before = qn::ask(pack, documented);
                if (text_of(before["outcome"]) != "SOLVED") continue;
                std::vector<std::string> labels{in.symbol};
                labels.insert(labels.end(), in.names.begin(), in.names.end());
                for (const std::string& label : labels)
                    for (const YesNoWord& w : kWords)
                        for (const std::string sign : {" = ", ": ", " "})
                            for (const std::string& said : {label + sign + w.word, w.word + sign + label}) {
                                const std::string q = m.prefix().str() + said + m.suffix().str();
                                SCOPED_TRACE(q);
                                ++asked;
                                const Json reply = qn::ask(pack, q);
                                const Json want(w.yes ? "yes" : "no");
                                const Json* read = reply["inputs"].find(in.symbol);
                                if (read != nullptr && !same_input(*read, want)) {
                                    ++opposite;
                                    ADD_FAILURE() << "read the other value: " << reply.to_string();
                                }
                                if (text_of(reply["outcome"]) != "SOLVED") continue;
                                ASSERT_NE(read, nullptr) << reply.to_string();
                                EXPECT_EQ(text_of(reply["capability"]), p.key);
                                EXPECT_EQ(text_of(reply["target"]), text_of(before["target"])) << reply.to_string();
                                answered += same_input(*read, want) ? 1 : 0;
                            }
            }
        }
    std::cout << "yes/no words beside a label: " << asked << " asked, " << answered << " answered, " << opposite
              << " with the other value\n";
    EXPECT_EQ(opposite, 0);
    EXPECT_GE(asked, 1000);
    EXPECT_GE(answered, 752);
}

}  // namespace
}  // namespace dsml
