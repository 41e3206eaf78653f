// How the question reader fares on the public question tables: the share of questions
// answered right, answered wrong (never acceptable), left needing input, and otherwise
// refused. A plain program: `ask_rates` prints one line per table.
#include <cstdio>
#include <string>

#include "ask_tables.h"
#include "dsml/model.h"
#include "qn/ask/ask.h"

int main() {
    const qn::ModelPack& pack = dsml::model_accessor();
    for (const char* table : {"ask_natural", "ask_adversarial"}) {
        const std::vector<dsml::AskRow> rows = dsml::read_ask_table(table);
        int counts[4] = {0, 0, 0, 0};
        for (const dsml::AskRow& row : rows)
            ++counts[int(dsml::judge_ask_reply(pack, row, qn::ask(pack, row.question)).verdict)];
        const double n = double(rows.size());
        std::printf("%-16s %3zu questions: SOLVED right %5.1f %%, SOLVED wrong %5.1f %%, NEEDS_INPUT %5.1f %%, other %5.1f %%"
                    " (%d / %d / %d / %d)\n",
                    table, rows.size(), 100 * counts[0] / n, 100 * counts[1] / n, 100 * counts[2] / n,
                    100 * counts[3] / n, counts[0], counts[1], counts[2], counts[3]);
    }
}
