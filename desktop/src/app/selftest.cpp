/*
 * Runs models through computation, figure drawing, question reading and formula layout, and turns
 * the outcome into one text report and an exit code. Worker threads with large stacks claim
 * registry indexes from an atomic counter in the shared state and append one row per model under
 * its mutex. Once they are joined, the question check and then the formula check run one after the
 * other, and the report merges the rows in registry order. An exception from one capability
 * becomes an entry in its model's row; one raised elsewhere stops the run with code 2.
 */
#include "app/selftest.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <exception>
#include <memory>
#include <numeric>
#include <tuple>
#include <stdexcept>

#include <pthread.h>
#include <sched.h>

#include "app/app_state.h"
#include "app/headless_gui.h"
#include "formula/formula_widget.h"
#include "search/question_wrapper.h"

namespace desk {

namespace {

using Clock = std::chrono::steady_clock;

// The cast makes the shift happen in std::size_t: 64 << 20 is 67,108,864 bytes.
constexpr std::size_t kSelftestStackBytes = std::size_t(64) << 20;
constexpr std::size_t kMaxThreads = 8;
// Limits on the detail lines of each kind; the totals in the MATH and SUMMARY lines still count
// the full lists. With 55 unanswered capabilities, 40 are listed and not_answered=55 is printed.
constexpr std::size_t kListedNotAnswered = 40, kListedNotDrawn = 40, kListedFormulaFailures = 20;

// Milliseconds since start; 0 when the clock went backwards.
double ms_since(Clock::time_point start) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ms > 0 ? ms : 0.0;
}

// Formats in two passes: the first call only measures, the second writes into a string of that
// size. A formatting error gives an empty string.
std::string printf_text(const char* format, ...) {
    va_list args, copy;
    va_start(args, format);
    // A va_list cannot be reused once vsnprintf has consumed it, so the measuring pass gets a copy
    // and args stays fresh for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string s(n > 0 ? std::size_t(n) : 0, '\0');
    // The limit includes the terminating zero, which lands on the string's own terminator: "abc"
    // gives n = 3 and a limit of 4.
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, format, args);
    va_end(args);
    return s;
}

// Rethrows the exception so that the handlers can sort it by type. The pointer must not be null,
// since rethrowing a null one is undefined.
std::string exception_text(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The processors this process may run on, at most 8; 2 when that cannot be read.
std::size_t worker_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;
    const int n = CPU_COUNT(&set);
    return n > 0 ? std::min<std::size_t>(std::size_t(n), kMaxThreads) : 2;
}

// A joinable thread with a 64 MiB stack; an exception leaving the body is kept for the joiner.
class BigStackThread {
public:
    // The thread starts inside the constructor and receives this as its argument, so the object
    // must stay at one address until the join. That is why copying is deleted and run_selftest
    // holds these through unique_ptr. The members are initialised before this body runs, so the
    // thread finds them ready.
    explicit BigStackThread(std::function<void()> body) : body_(std::move(body)) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) throw std::runtime_error("a self-test thread starts");
        pthread_attr_setstacksize(&attr, kSelftestStackBytes);
        // The attributes matter only for the creation and are destroyed on both outcomes. When the
        // constructor throws, the destructor does not run, so no join is tried on a thread that
        // never started.
        const bool started = pthread_create(&thread_, &attr, &BigStackThread::run, this) == 0;
        pthread_attr_destroy(&attr);
        if (!started) throw std::runtime_error("a self-test thread starts");
    }
    BigStackThread(const BigStackThread&) = delete;
    BigStackThread& operator=(const BigStackThread&) = delete;
    ~BigStackThread() {
        // Joins when the owner leaves without calling join, for example while an exception
        // unwinds, so the thread cannot outlive the object it uses. An exception held in error_ is
        // dropped on this path.
        if (!joined_) pthread_join(thread_, nullptr);
    }
    // The exception that ended the body, if one did.
    std::exception_ptr join() {
        // Call join at most once, since joining a pthread twice is undefined. The join also makes
        // the thread's write to error_ visible here, so that field needs no lock.
        pthread_join(thread_, nullptr);
        joined_ = true;
        return error_;
    }

private:
    static void* run(void* self) {
        auto* t = static_cast<BigStackThread*>(self);
        try {
            t->body_();
        } catch (...) {
            // An exception that left a pthread start routine would end the process.
            t->error_ = std::current_exception();
        }
        return nullptr;
    }
    std::function<void()> body_;
    pthread_t thread_{};
    std::exception_ptr error_;
    bool joined_ = false;
};

// Runs the body on a 64 MiB thread of its own and passes on what it threw.
void on_big_stack(const std::function<void()>& body) {
    // The caller blocks until the thread is done, so the body may capture the caller's locals by
    // reference, as the question check does.
    BigStackThread t(body);
    if (auto e = t.join()) std::rethrow_exception(e);
}

// Puts each capability in exactly one of three groups: solved, not answered or crashed. The row is
// local, so no lock is needed here. A model that the catalog lacks still yields a row, with zero
// capabilities.
SelftestRow run_model(SelftestShared& shared, std::uint64_t index) {
    const SelftestSources& src = shared.sources;
    const ModelEntry& entry = src.registry[index];
    // Printed before the work, so that when a model hangs, the start lines show which ones were
    // taken up. The length is passed because a string_view need not end in a zero.
    if (shared.verbose) std::fprintf(shared.err, "start %.*s\n", int(entry.id.size()), entry.id.data());
    SelftestRow row;
    row.model_index = index;
    const auto model_start = Clock::now();
    const IndexModel* model = find_index_model(*src.catalog, entry.id);
    if (model) {
        for (const IndexTopic& topic : model->topics) {
            for (const CapabilityTriple& cap : topic.caps) {
                ++row.capabilities;
                const std::string id = std::string(entry.id) + "/" + cap[0];
                const auto cap_start = Clock::now();
                // These live outside the try block so that the tallies below can tell how far the
                // capability got.
                bool crashed = false, has_form = false;
                ComputeRun run;
                std::vector<FigureImage> figures;
                // One failing capability must not end the worker, so form, computation and drawing
                // share one handler. A throw while drawing counts the capability as crashed
                // although it was solved, and leaves figures empty. Only C++ exceptions end up
                // here; a fatal signal still ends the process.
                try {
                    if (auto form = src.form(entry, cap[0])) {
                        has_form = true;
                        run = src.compute(entry, *form);
                        if (run.result.solved)
                            figures = src.figures ? src.figures(entry, run.request_text)
                                                  : draw_figures_with(shipped_figure_planner(), entry.accessor,
                                                                      run.request_text, false, 1.0f);
                    }
                } catch (...) {
                    crashed = true;
                    if (shared.verbose)
                        std::fprintf(shared.err, "%s: %s\n", id.c_str(), exception_text(std::current_exception()).c_str());
                }
                // The time covers form, computation and drawing together, failed attempts
                // included. On equal times the earlier capability stays the slowest.
                const double ms = ms_since(cap_start);
                if (ms > row.slowest_ms) row.slowest_ms = ms, row.slowest = id;
                // Tested first, because has_form and solved may already be set when a later step
                // throws.
                if (crashed) {
                    row.crashed.push_back(id);
                } else if (!has_form) {
                    row.not_answered.push_back(id + ": not in the model's data");
                } else if (run.result.solved) {
                    ++row.solved;
                    if (run.result.explanation) ++row.explained;
                } else {
                    row.not_answered.push_back(id + ": " + run.result.outcome + " " + run.result.message);
                }
                if (!figures.empty()) {
                    ++row.capabilities_with_figures;
                    for (const FigureImage& f : figures) {
                        // A figure without an image still counts: three figures with one missing
                        // give figures 3 and one entry in figures_not_drawn.
                        ++row.figures;
                        if (!f.image) row.figures_not_drawn.push_back(id + "#" + f.slug);
                    }
                }
            }
        }
    }
    row.model_ms = ms_since(model_start);
    return row;
}

// The models of the catalog that the registry holds, in catalog order.
std::vector<const ModelEntry*> catalog_models(const SelftestSources& src) {
    // Matches by id. The pointers refer into src.registry, whose entries must outlive the result.
    std::vector<const ModelEntry*> out;
    for (const IndexModel& m : *src.catalog)
        for (const ModelEntry& e : src.registry)
            if (e.id == m.id) out.push_back(&e);
    return out;
}

bool names(const SelftestHit& hit, std::string_view model_id, std::string_view key) {
    return hit.model_id == model_id && hit.capability == key;
}

// A zero total is replaced by 1, so 0 of 0 prints as 0.0% and not as NaN.
double percent(std::uint64_t count, std::uint64_t of) { return double(count) * 100.0 / double(of ? of : 1); }

}  // namespace

std::optional<SelftestReading> ask_shipped_model(std::string_view question) {
    const AskOutcome outcome = ask_question(question);
    const auto* reading = std::get_if<QuestionReading>(&outcome);
    if (!reading) return std::nullopt;
    // Model ids are copied into strings so that the reading does not depend on the outcome, which
    // ends with this function.
    SelftestReading r{{std::string(reading->hit.model_id), reading->hit.key}, {}};
    for (const SearchHit& a : reading->alternatives) r.alternatives.push_back({std::string(a.model_id), a.key});
    return r;
}

void selftest_worker(SelftestShared& shared) {
    for (;;) {
        // fetch_add gives each index to one worker. The counter runs past the end, since each
        // worker takes one index too many before it stops: 5 models and 3 workers leave it at 8.
        const std::uint64_t index = shared.next_model.fetch_add(1);
        if (index >= shared.sources.registry.size()) return;
        SelftestRow row = run_model(shared, index);
        // Locked only after the model is computed, so workers wait for each other just for the
        // append. Rows arrive in order of completion; selftest_report sorts them.
        std::lock_guard lock(shared.mutex);
        shared.rows.push_back(std::move(row));
    }
}

// Checks whether each non-empty example question leads back to the capability that documents it. A
// question that is not read stays in the total and so lowers both percentages.
AskTally selftest_ask_check(const SelftestSources& src) {
    AskTally t;
    for (const ModelEntry* entry : catalog_models(src)) {
        const ModelManifest* manifest = src.manifest(entry->id);
        if (!manifest) continue;
        for (const auto& [key, cap] : manifest->caps) {
            if (cap.question.empty()) continue;
            ++t.example_questions;
            const auto reading = src.ask(cap.question);
            if (!reading) continue;
            if (names(reading->read, entry->id, key)) {
                // A direct reading also counts for own_in_top6: of 4 questions, 2 read directly
                // and 1 found among the alternatives give 50.0% and 75.0%.
                ++t.read_as_own, ++t.own_in_top6;
            } else if (std::any_of(reading->alternatives.begin(), reading->alternatives.end(),
                                   [&](const SelftestHit& h) { return names(h, entry->id, key); })) {
                ++t.own_in_top6;
            }
        }
    }
    return t;
}

MathTally selftest_math_check(const SelftestSources& src) {
    MathTally t;
    HeadlessGui gui;
    // The font object and all layouts stay inside one headless frame; the callback fills the tally
    // by reference.
    gui.frame([&] {
        const ImGuiFormulaFonts fonts;
        for (const ModelEntry* entry : catalog_models(src)) {
            const ModelManifest* manifest = src.manifest(entry->id);
            if (!manifest) continue;
            const std::string model_id(entry->id);
            for (const auto& [key, cap] : manifest->caps) {
                // Text, math or both make one formula, so typeset cannot exceed formulas and the
                // report's unsigned subtraction cannot wrap. A formula with text alone is no
                // failure; it shows up in shown_as_text.
                if (!cap.eq.empty() || cap.math) ++t.formulas;
                if (cap.math) {
                    const FormulaLayout l = layout_formula(fonts, *cap.math, kFormulaSize);
                    if (l.ok)
                        ++t.typeset;
                    else
                        t.failures.push_back(model_id + "/" + key + ": " + l.problem);
                }
                // Counts the entries of conditions, while conditions_typeset counts those of
                // cond_math that could be laid out; null ones there are skipped without a failure.
                t.conditions += cap.conditions.size();
                for (const auto& cond : cap.cond_math) {
                    if (!cond) continue;
                    const FormulaLayout l = layout_formula(fonts, *cond, kConditionSize);
                    if (l.ok)
                        ++t.conditions_typeset;
                    else
                        t.failures.push_back(model_id + "/" + key + " (condition): " + l.problem);
                }
            }
        }
    });
    return t;
}

SelftestReport selftest_report(std::vector<SelftestRow> rows, std::span<const ModelEntry> registry,
                               const AskTally& ask, const MathTally& math, std::size_t threads, double total_s) {
    // By model index; rows of one index keep the order in which the workers added them.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // std::sort is not stable, so the position in rows breaks ties. Sorting positions also leaves
    // the rows and their string lists in place.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(rows[a].model_index, a) < std::tie(rows[b].model_index, b);
    });
    std::string out = printf_text("%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");
    std::uint64_t caps = 0, solved = 0, figures = 0, with_figures = 0, explained = 0;
    std::vector<std::string> not_answered, crashed, not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
    for (std::size_t at : order) {
        const SelftestRow& r = rows[at];
        // An index beyond the registry prints an empty name instead of reading out of range.
        const std::string_view id = r.model_index < registry.size() ? registry[r.model_index].id : std::string_view();
        out += printf_text("%-26.*s %5llu %7llu %8llu %8llu %9.0f\n", int(id.size()), id.data(),
                           (unsigned long long)r.capabilities, (unsigned long long)r.solved,
                           (unsigned long long)r.figures, (unsigned long long)r.explained, r.model_ms);
        caps += r.capabilities, solved += r.solved, figures += r.figures;
        with_figures += r.capabilities_with_figures, explained += r.explained;
        not_answered.insert(not_answered.end(), r.not_answered.begin(), r.not_answered.end());
        crashed.insert(crashed.end(), r.crashed.begin(), r.crashed.end());
        not_drawn.insert(not_drawn.end(), r.figures_not_drawn.begin(), r.figures_not_drawn.end());
        if (r.slowest_ms > slowest_ms) slowest_ms = r.slowest_ms, slowest = r.slowest;
    }
    for (std::size_t i = 0; i < not_answered.size() && i < kListedNotAnswered; ++i)
        out += "  not answered: " + not_answered[i] + "\n";
    // Crashes are listed without a limit.
    for (const std::string& c : crashed) out += "  crashed: " + c + "\n";
    for (std::size_t i = 0; i < not_drawn.size() && i < kListedNotDrawn; ++i)
        out += "  figure not drawn: " + not_drawn[i] + "\n";
    out += printf_text("ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)\n",
                       (unsigned long long)ask.example_questions, (unsigned long long)ask.read_as_own,
                       percent(ask.read_as_own, ask.example_questions), (unsigned long long)ask.own_in_top6,
                       percent(ask.own_in_top6, ask.example_questions));
    for (std::size_t i = 0; i < math.failures.size() && i < kListedFormulaFailures; ++i)
        out += "  formula not typeset: " + math.failures[i] + "\n";
    out += printf_text(
        "MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu conditions_with_typeset_math=%llu "
        "failed=%zu\n",
        (unsigned long long)math.formulas, (unsigned long long)math.typeset, percent(math.typeset, math.formulas),
        (unsigned long long)(math.formulas - math.typeset), (unsigned long long)math.conditions,
        (unsigned long long)math.conditions_typeset, math.failures.size());
    // An unanswered capability fails the run through solved == caps. The question tally and
    // formulas shown as text do not affect the decision.
    const bool pass = solved == caps && crashed.empty() && not_drawn.empty() && math.failures.empty();
    out += printf_text(
        "SUMMARY models=%zu capabilities=%llu solved=%llu not_answered=%zu crashed=%zu figures=%llu (capabilities with "
        "figures %llu) figures_not_drawn=%zu explained=%llu slowest=%.0fms (%s) total=%.1fs threads=%zu => %s\n",
        registry.size(), (unsigned long long)caps, (unsigned long long)solved, not_answered.size(), crashed.size(),
        (unsigned long long)figures, (unsigned long long)with_figures, not_drawn.size(), (unsigned long long)explained,
        slowest_ms, slowest.c_str(), total_s, threads, pass ? "PASS" : "FAIL");
    return {std::move(out), pass};
}

int run_selftest(const SelftestSources& sources, std::FILE* out, std::FILE* err) {
    const auto start = Clock::now();
    std::fprintf(out, "%s %.*s self-test: %zu models\n", window_title().c_str(), int(kAppVersion.size()), kAppVersion.data(),
                 sources.registry.size());
    // Puts the banner out before the long work starts, even when out is buffered.
    std::fflush(out);
    // Declared before the try block so that it outlives the workers, which hold a reference to it.
    SelftestShared shared(sources);
    // Presence alone counts; an empty value turns it on too.
    shared.verbose = std::getenv("QOBRIN_SELFTEST_VERBOSE") != nullptr;
    shared.err = err;
    const std::size_t threads = worker_count();
    try {
        std::exception_ptr stopped;
        {
            // If starting a later thread throws, destroying this vector joins the threads already
            // running, which first work through the remaining models.
            std::vector<std::unique_ptr<BigStackThread>> workers;
            for (std::size_t i = 0; i < threads; ++i)
                workers.push_back(std::make_unique<BigStackThread>([&shared] { selftest_worker(shared); }));
            // All workers are joined before anything is rethrown. The first exception in start
            // order is kept and later ones are dropped.
            for (auto& w : workers)
                if (auto e = w->join(); e && !stopped) stopped = e;
        }
        if (stopped) std::rethrow_exception(stopped);
        AskTally ask;
        on_big_stack([&] { ask = selftest_ask_check(sources); });
        const MathTally math = selftest_math_check(sources);
        const double total_s = ms_since(start) / 1000.0;
        // The workers are joined, so the rows can be moved out without the mutex.
        const SelftestReport report = selftest_report(std::move(shared.rows), sources.registry, ask, math, threads, total_s);
        std::fputs(report.text.c_str(), out);
        std::fflush(out);
        return report.pass ? 0 : 1;
    } catch (...) {
        // Whatever stopped the run is said even when the computations' own errors stay quiet.
        std::fprintf(err, "self-test stopped: %s\n", exception_text(std::current_exception()).c_str());
        return 2;
    }
}

int run_selftest() { return run_selftest(SelftestSources{}, stdout, stderr); }

}  // namespace desk
