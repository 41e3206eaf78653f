// qn-cli search [--limit N]: the search box over the embedded model, one query per line.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "qn/ask/capability_search.h"

namespace qn::cli {

int search_command(std::span<const std::string_view> args) {
    std::size_t limit = 10;
    // Options come in pairs; a trailing `--limit` gets an empty value, which from_chars rejects.
    // When the option repeats, the last value wins.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        std::string_view value = i + 1 < args.size() ? args[i + 1] : std::string_view();
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), limit);
        // The end check refuses "10x", which from_chars alone would accept as 10.
        if (args[i] != "--limit" || ec != std::errc() || end != value.data() + value.size()) {
            std::fputs("usage: qn-cli search [--limit N] < queries\n", stderr);
            return 2;
        }
    }
    const ModelPack& pack = model_pack();
    std::string line;
    // TooLong counts as a line here: the query's kept beginning is searched, so output stays one
    // line per query.
    while (read_line(std::cin, line, kMaxLineBytes) != LineRead::End) {
        Json results = Json::array(search_capabilities(pack, line, limit));
        std::cout << results.to_string() << '\n';
    }
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
