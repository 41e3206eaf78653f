// qn-cli ask: the question entry over the embedded model, one question per line.
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "qn/ask/ask.h"

namespace qn::cli {

int ask_command(std::span<const std::string_view> args) {
    if (!args.empty()) {
        std::fputs("usage: qn-cli ask < questions\n", stderr);
        return 2;
    }
    const ModelPack& pack = model_pack();
    std::string line;
    // The question reader looks at no more than its first characters; a longer line is cut.
    while (read_line(std::cin, line, kMaxLineBytes) != LineRead::End) {
        // The desktop hands over a trimmed question; a pasted line may end in "\r".
        const std::size_t first = line.find_first_not_of(" \t\r");
        const std::size_t last = line.find_last_not_of(" \t\r");
        const std::string_view question =
            first == std::string::npos ? std::string_view() : std::string_view(line).substr(first, last - first + 1);
        std::cout << ask(pack, question).to_string() << '\n';
    }
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
