// qn-cli figures <folder>: one compute request per line on stdin (it may carry the figure
// request's "budget" and "ms"); computes it once, hands the SOLVED result to the figure planner
// as the desktop does, writes <folder>/<slug>.svg and prints the figures' slug, title and caption.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "qn/base/saturating.h"
#include "qn/engine/compute_json.h"
#include "qn/figures/figure.h"
#include "qn/py/budget.h"

namespace qn::cli {

namespace {

// The figures of one request line, as the JSON array printed for it.
Json figures_of_request(const ModelPack& pack, std::string_view line, const std::filesystem::path& folder,
                        bool& write_failed) {
    Json listed = Json::array();
    auto request = parse_json(line);
    if (!request.ok()) return listed;
    const Json& r = request.value();
    const std::string key(r["key"].as_string().value_or(""));
    std::optional<std::string> target;
    if (auto t = r["target"].as_string()) target = std::string(*t);
    const InputPairs inputs = request_inputs(r["inputs"]);

    const std::uint64_t c0 = step_count();
    EngineResult result = compute(pack, key, inputs, target);
    const std::uint64_t steps = step_count() - c0;
    if (result.outcome != kSolved) return listed;

    const std::optional<double> budget = r["budget"].as_double();
    const double ms = r["ms"].as_double().value_or(0);
    const bool ms_valid = ms > 0 && std::isfinite(ms);
    std::vector<figures::Figure> figs =
        figures::build_figures(pack, key, inputs, ms, target, budget.has_value(),
                               budget ? saturating_cast<std::uint64_t>(*budget) : 0, ms_valid,
                               figures::PriorResult{std::move(result), steps});
    for (const figures::Figure& f : figs) {
        std::ofstream out(folder / (f.slug + ".svg"), std::ios::binary);
        out << f.svg;
        if (!out) write_failed = true;
        listed.push_back(Json::object({{"slug", f.slug}, {"title", f.title}, {"caption", f.caption}}));
    }
    figures::drop_figures(figs);
    return listed;
}

}  // namespace

int figures_command(std::span<const std::string_view> args) {
    if (args.size() != 1) {
        std::fputs("usage: qn-cli figures <folder> < requests\n", stderr);
        return 2;
    }
    const std::filesystem::path folder(args[0]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "qn-cli figures: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    const ModelPack& pack = model_pack();
    bool write_failed = false;
    std::string line;
    for (LineRead r; (r = read_line(std::cin, line, kMaxRequestBytes + 1)) != LineRead::End;)
        std::cout << (r == LineRead::Line ? figures_of_request(pack, line, folder, write_failed) : Json::array()).to_string()
                  << '\n';
    std::cout.flush();
    if (write_failed) std::fputs("qn-cli figures: some figures could not be written\n", stderr);
    return write_failed ? 1 : 0;
}

}  // namespace qn::cli
