// Capability search: building the index of the model and answering one query.
// The model grows to 107 capabilities; the "x107" cases stand in for it with copies of the
// shipped capabilities under other keys and names, so the figures hold as it fills up.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "qn/ask/capability_search.h"
#include "qn/embedded/model_distribution.h"

namespace {

const qn::ModelPack& shipped_model() {
    static const qn::ModelPack pack = qn::load_pack(qn::embedded_model_distribution()).value();
    return pack;
}

const qn::ModelPack& full_size_model() {
    static const qn::ModelPack pack = [] {
        const qn::ModelPack& shipped = shipped_model();
        qn::ModelPack p = shipped;
        p.procedures.clear();
        p.forms.clear();
        for (int copy = 0; p.procedures.size() < 107; ++copy) {
            for (const qn::Procedure& proc : shipped.procedures) {
                if (p.procedures.size() == 107) break;
                qn::Procedure c = proc;
                c.key += "_" + std::to_string(copy);
                c.name += " variant " + std::to_string(copy);
                p.procedures.push_back(std::move(c));
            }
            for (const qn::Json& form : shipped.forms) p.forms.push_back(form);
        }
        return p;
    }();
    return pack;
}

void BM_BuildSearchIndex(benchmark::State& state, const qn::ModelPack& (*model)()) {
    const qn::ModelPack& pack = model();
    for (auto _ : state) benchmark::DoNotOptimize(qn::build_search_index(pack));
}

void BM_Search(benchmark::State& state, const qn::ModelPack& (*model)(), const char* query) {
    const qn::SearchIndex index = qn::build_search_index(model());
    for (auto _ : state) benchmark::DoNotOptimize(qn::search_capabilities(index, query, 10));
}

BENCHMARK_CAPTURE(BM_BuildSearchIndex, shipped, shipped_model)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildSearchIndex, x107, full_size_model)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, shipped, shipped_model, "top k accuracy of the scores")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, x107, full_size_model, "top k accuracy of the scores")->Unit(benchmark::kMicrosecond);
// Long misspelt words are measured against the whole vocabulary.
BENCHMARK_CAPTURE(BM_Search, x107_typos, full_size_model, "accurracy of the classifcation scroes varaint")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
