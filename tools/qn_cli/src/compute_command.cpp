// qn-cli compute: one compute request per line on stdin, one result JSON per line on stdout.
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "qn/engine/compute_json.h"

namespace qn::cli {

int compute_command(std::span<const std::string_view> args) {
    if (!args.empty()) {
        std::fputs("usage: qn-cli compute < requests\n", stderr);
        return 2;
    }
    const ModelPack& pack = model_pack();
    std::string line;
    // A request over the limit is refused unread; one byte more than the limit tells it apart.
    for (LineRead r; (r = read_line(std::cin, line, kMaxRequestBytes + 1)) != LineRead::End;)
        std::cout << (r == LineRead::Line ? compute_request_text(pack, line) : request_too_long_text()) << '\n';
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
