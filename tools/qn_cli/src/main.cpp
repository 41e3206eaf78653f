// qn-cli <command> [arguments]: runs one subcommand of the engine.
#include <algorithm>
#include <cstdio>
#include <ios>
#include <string_view>
#include <vector>

#include "commands.h"
#include "qn/base/huge_heap.h"

namespace {

// One row of the command table: `run` gets the words after the command name and returns the exit
// status, while `arguments` and `summary` only feed the usage text.
struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string_view>);
    std::string_view arguments;
    std::string_view summary;
};

// Both the dispatch in main and the usage text walk this table, so adding a row makes a command
// callable and listed.
constexpr Command kCommands[] = {
    {"compute", qn::cli::compute_command, "",
     "one request {\"key\", \"inputs\", \"target\"} per line on stdin; one result JSON per line"},
    {"search", qn::cli::search_command, "[--limit N]", "one query per line on stdin; one JSON array of results per line"},
    {"ask", qn::cli::ask_command, "", "one question per line on stdin; one reply JSON per line"},
    {"figures", qn::cli::figures_command, "<folder>",
     "one compute request per line on stdin; writes <folder>/<slug>.svg, prints the figures per line"},
    {"formula", qn::cli::formula_command, "",
     "one formula per line on stdin; one JSON line with its expression and value, or its error"},
    {"examples", qn::cli::examples_command, "",
     "prints each capability's worked example as a compute request, one per line, in catalog order"},
};

// The usage text; asked for (--help) it goes to stdout, after a wrong command line to stderr.
void print_usage(std::FILE* out) {
    // The longest entry sets each column's width so that the summaries line up: "examples" gives 8
    // and "[--limit N]" gives 11.
    std::size_t name_width = 0, arguments_width = 0;
    for (const Command& c : kCommands) {
        name_width = std::max(name_width, c.name.size());
        arguments_width = std::max(arguments_width, c.arguments.size());
    }
    std::fputs("usage: qn-cli <command> [arguments]\n", out);
    // A string_view need not end in a zero byte, so each one is printed with its length as
    // precision.
    for (const Command& c : kCommands)
        std::fprintf(out, "  %-*.*s  %-*.*s  %.*s\n", int(name_width), int(c.name.size()), c.name.data(),
                     int(arguments_width), int(c.arguments.size()), c.arguments.data(), int(c.summary.size()),
                     c.summary.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        print_usage(stdout);
        return 0;
    }
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    qn::heap_in_huge_pages();
    // Lines are read in chunks through std::cin: unsynchronised, it buffers them itself.
    std::ios_base::sync_with_stdio(false);
    // argc is at least 2 here, so argv + 2 is at most the end of argv, and a command without
    // arguments gets an empty span.
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (c.name == argv[1]) return c.run(args);
    std::fprintf(stderr, "qn-cli: unknown command \"%s\"\n", argv[1]);
    print_usage(stderr);
    return 2;
}
