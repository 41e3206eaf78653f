// qn-cli <command> [arguments]: runs one subcommand of the engine.
#include <cstdio>
#include <ios>
#include <string_view>
#include <vector>

#include "commands.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string_view>);
    std::string_view summary;
};

constexpr Command kCommands[] = {
    {"compute", qn::cli::compute_command,
     "              one request {\"key\", \"inputs\", \"target\"} per line on stdin; one result JSON per line"},
    {"search", qn::cli::search_command,
     "[--limit N]   one query per line on stdin; one JSON array of results per line"},
    {"ask", qn::cli::ask_command,
     "              one question per line on stdin; one reply JSON per line"},
    {"figures", qn::cli::figures_command,
     "<folder>      one compute request per line on stdin; writes <folder>/<slug>.svg, prints the figures per line"},
    {"formula", qn::cli::formula_command,
     "              one formula per line on stdin; one JSON line with its expression and value, or its error"},
};

int usage() {
    std::fputs("usage: qn-cli <command> [arguments]\n", stderr);
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  %.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    // Lines are read in chunks through std::cin: unsynchronised, it buffers them itself.
    std::ios_base::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (c.name == argv[1]) return c.run(args);
    return usage();
}
