// qn-cli compute: one compute request per line on stdin, one result JSON per line on stdout.
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "qn/engine/compute_json.h"

namespace qn::cli {

int compute_command(std::span<const std::string_view> args) {
    if (!args.empty()) {
        std::fputs("usage: qn-cli compute < requests\n", stderr);
        return 2;
    }
    const ModelPack& pack = model_pack();
    std::string line;
    while (std::getline(std::cin, line)) std::cout << compute_request_text(pack, line) << '\n';
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
