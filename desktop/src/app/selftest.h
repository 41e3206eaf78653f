// The self-test behind --selftest: every capability of every registered model computed from its
// worked example with its figures drawn, the documented questions asked, every formula typeset;
// a report on standard output and PASS or FAIL.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "compute/figure_bridge.h"
#include "data/catalog.h"
#include "data/manifest.h"

namespace desk {

// The tally of one model, written by the worker that processed it.
struct SelftestRow {
    std::uint64_t model_index = 0;
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figures_not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::uint64_t explained = 0;
    double model_ms = 0.0;
};

// A capability named by its model and its key.
struct SelftestHit {
    std::string model_id, capability;
};
// How a question was read: the capability and its alternatives (which leave it out); nothing
// when the question was not read.
struct SelftestReading {
    SelftestHit read;
    std::vector<SelftestHit> alternatives;
};
using SelftestAsk = std::function<std::optional<SelftestReading>(std::string_view question)>;
// Asks through the window's question wrapper, as a person typing the question would.
std::optional<SelftestReading> ask_shipped_model(std::string_view question);

// Where the run takes its models and how it computes them; the shipped ones by default, others
// for fixture runs.
struct SelftestSources {
    std::span<const ModelEntry> registry = model_registry();
    const CatalogIndex* catalog = &catalog_index();
    std::function<const ModelManifest*(std::string_view model_id)> manifest = model_manifest;
    std::function<std::optional<CapabilityForm>(const ModelEntry&, std::string_view key)> form =
        [](const ModelEntry&, std::string_view key) { return build_capability_form(key); };
    std::function<ComputeRun(const ModelEntry&, const CapabilityForm&)> compute = run_compute;
    std::function<std::vector<FigureImage>(const ModelEntry&, std::string_view request_text)> figures;  // shipped when empty
    SelftestAsk ask = ask_shipped_model;
};

// Shared by the run and its workers for the duration of the run.
struct SelftestShared {
    explicit SelftestShared(const SelftestSources& s) : sources(s) {}
    const SelftestSources& sources;
    std::atomic<std::uint64_t> next_model{0};
    bool verbose = false;
    std::mutex mutex;
    std::vector<SelftestRow> rows;  // under the mutex
    std::FILE* err = stderr;
};

// Takes models off the shared counter until none is left and adds a row for each.
void selftest_worker(SelftestShared& shared);

struct AskTally {
    std::uint64_t example_questions = 0, read_as_own = 0, own_in_top6 = 0;
};
struct MathTally {
    std::uint64_t formulas = 0, typeset = 0, conditions = 0, conditions_typeset = 0;
    std::vector<std::string> failures;
};
AskTally selftest_ask_check(const SelftestSources& sources);
MathTally selftest_math_check(const SelftestSources& sources);

// The report after the workers (everything but the banner) and the decision.
struct SelftestReport {
    std::string text;
    bool pass = false;
};
SelftestReport selftest_report(std::vector<SelftestRow> rows, std::span<const ModelEntry> registry,
                               const AskTally& ask, const MathTally& math, std::size_t threads, double total_s);

// The whole run; 0 for PASS, 1 for FAIL, 2 when it stopped before its report (with one line
// "self-test stopped: ..." on err).
int run_selftest(const SelftestSources& sources, std::FILE* out, std::FILE* err);
int run_selftest();

}  // namespace desk
