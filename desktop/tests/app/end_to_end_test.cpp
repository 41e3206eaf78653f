// Every capability of the shipped model, from its worked example through the form and the
// compute bridge, on a worker thread like the window's.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/workers.h"
#include "data/catalog.h"

namespace desk {
namespace {

TEST(EndToEnd, EveryWorkedExampleSolvesOnAWorker) {
    std::vector<std::string> keys;
    // The pointer is used unchecked, so kModelId has to be in the index. The first element of each
    // triple is the capability's key.
    for (const IndexTopic& t : find_index_model(catalog_index(), kModelId)->topics)
        for (const CapabilityTriple& c : t.caps) keys.push_back(c[0]);
    ASSERT_FALSE(keys.empty());

    auto [tx, rx] = Channel<std::vector<std::string>>::make();
    // The worker gets its own copies of the keys and the sender. It collects failures as text and
    // sends them once, so the test's own thread does the reporting.
    ASSERT_TRUE(spawn_worker([keys, tx = tx] {
        std::vector<std::string> failures;
        const ModelEntry& entry = *find_model_entry(kModelId);
        for (const std::string& key : keys) {
            std::optional<CapabilityForm> form = build_capability_form(key);
            if (!form) {
                failures.push_back(key + ": no form");
                continue;
            }
            ComputeRun run = run_compute(entry, *form);
            // A solved run without values counts as a failure too, since the page would have no
            // number to show.
            if (!run.result.solved) failures.push_back(key + ": " + run.result.outcome + " " + run.result.message);
            else if (run.result.values.empty()) failures.push_back(key + ": no values");
        }
        tx.send(std::move(failures));
    }));
    std::optional<std::vector<std::string>> failures;
    // The limit turns a hung worker into a failed test. Each pass polls before it looks at the
    // clock, so a result found on the last pass still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (!(failures = rx.try_receive()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(failures) << "the worker did not finish";
    for (const std::string& f : *failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace desk
