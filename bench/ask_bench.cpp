// The question entry: answering a question, reading and computation together, over the
// model's documented questions. One pass asks every documented question once and times each;
// the counters give the median and the slowest question, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "qn/ask/ask.h"

namespace {

std::vector<std::string> documented_questions() {
    std::vector<std::string> questions;
    for (const qn::Json& form : dsml::model_accessor().forms)
        if (auto q = form["q"].as_string()) questions.emplace_back(*q);
    return questions;
}

void BM_AskDocumentedQuestions(benchmark::State& state) {
    const qn::ModelPack& pack = dsml::model_accessor();
    const std::vector<std::string> questions = documented_questions();
    qn::ask(pack, questions.front());  // builds the shared index outside the timing
    std::vector<double> total_us(questions.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < questions.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(qn::ask(pack, questions[i]));
            total_us[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (double& t : total_us) t /= static_cast<double>(state.iterations());
    std::vector<double> sorted = total_us;
    std::sort(sorted.begin(), sorted.end());
    state.counters["questions"] = static_cast<double>(questions.size());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["slowest_us"] = sorted.back();
    const std::size_t slowest = static_cast<std::size_t>(std::max_element(total_us.begin(), total_us.end()) - total_us.begin());
    state.SetLabel("slowest: " + questions[slowest].substr(0, 60));
}

void BM_Ask(benchmark::State& state, std::string question) {
    const qn::ModelPack& pack = dsml::model_accessor();
    qn::ask(pack, question);
    for (auto _ : state) benchmark::DoNotOptimize(qn::ask(pack, question));
}

std::string longest_question() {
    std::string q = "What is the Matthews correlation coefficient with TP = 6, FP = 1, FN = 2, TN = 3?";
    while (q.size() + 10 <= 2000) q += " accuracy";
    return q;
}

BENCHMARK(BM_AskDocumentedQuestions)->Unit(benchmark::kMillisecond);
// Read by binding the candidates, not by a documented question.
BENCHMARK_CAPTURE(BM_Ask, in_words,
                  std::string("What is the Matthews correlation coefficient with TP = 6, FP = 1, FN = 2, TN = 3?"))
    ->Unit(benchmark::kMicrosecond);
// The longest question read: 2000 characters, many repeated words.
BENCHMARK_CAPTURE(BM_Ask, longest, longest_question())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ask, out_of_scope, std::string("How tall is the Eiffel tower?"))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
