// How the question reader fares on the public question tables: the share of questions
// answered right, answered wrong (never acceptable), left needing input, and otherwise
// refused. A plain program: `ask_rates` prints one line per table; `ask_rates --rows` also
// prints each row not answered right: the capability and output the reply answered, and why
// that is not the row's answer; or, for a row not answered, the reply's message.
#include <cstdio>
#include <cstring>
#include <string>

#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

int main(int argc, char** argv) {
    const bool rows_too = argc > 1 && std::strcmp(argv[1], "--rows") == 0;
    const qn::ModelPack& pack = dsml::model_accessor();
    for (const char* table : {"ask_natural", "ask_adversarial"}) {
        const std::vector<dsml::AskRow> rows = dsml::read_ask_table(table);
        int counts[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const dsml::AskRow& row = rows[i];
            const qn::Json reply = qn::ask(pack, row.question);
            const dsml::AskJudgement j = dsml::judge_ask_reply(pack, row, reply);
            ++counts[int(j.verdict)];
            if (!rows_too || j.verdict == dsml::AskVerdict::SolvedRight) continue;
            // What the reply answered, and why that is not the row's answer; or what it opened.
            const std::string outcome(reply["outcome"].as_string().value_or(""));
            const std::string opened(reply["capability"].as_string().value_or("-"));
            if (j.verdict == dsml::AskVerdict::SolvedWrong)
                std::printf("%s:%zu SOLVED answered %s %s: %s | %s\n", table, i + 1, opened.c_str(),
                            std::string(reply["answer"]["solved_for"].as_string().value_or("-")).c_str(), j.why.c_str(),
                            row.question.c_str());
            else  // the reply's message quotes the word or value it could not read
                std::printf("%s:%zu %s opened %s | %s | %s\n", table, i + 1, outcome.c_str(), opened.c_str(),
                            row.question.c_str(), std::string(reply["message"].as_string().value_or("")).c_str());
        }
        const double n = double(rows.size());
        std::printf("%-16s %3zu questions: SOLVED right %5.1f %%, SOLVED wrong %5.1f %%, NEEDS_INPUT %5.1f %%, other %5.1f %%"
                    " (%d / %d / %d / %d)\n",
                    table, rows.size(), 100 * counts[0] / n, 100 * counts[1] / n, 100 * counts[2] / n,
                    100 * counts[3] / n, counts[0], counts[1], counts[2], counts[3]);
    }
}
