// The worker threads: a compute worker per computation, a question worker per question, one
// warm-up worker at start and a re-render worker per theme switch. Each owns its job, reports at most one message over the
// result channel and asks the window for a repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/result_channel.h"
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "compute/figure_bridge.h"
#include "data/manifest.h"
#include "search/question_wrapper.h"

namespace desk {

inline constexpr std::size_t kWorkerStackBytes = std::size_t(64) << 20;
// Figures are drawn at the size they are shown; until the page has measured that, at this scale.
inline constexpr float kWorkerFigureScale = 2.0f;
inline constexpr std::string_view kStoppedMessage = "This computation stopped unexpectedly. Try other inputs.";

struct Computed {
    ComputeResult result;
    std::string request_text;
    std::vector<FigureImage> figures;
    std::uint64_t generation = 0;
    bool dark = false;
    FigureFit fit;  // the size the figures were drawn for
};

struct Rerendered {
    std::vector<FigureImage> figures;
    std::uint64_t generation = 0;
    bool dark = false;
    std::uint64_t serial = 0;  // which redraw of the page this is: only the newest is taken
};

// A question's outcome, matched by its question number rather than by the view or generation.
struct Asked {
    AskOutcome outcome;
    std::uint64_t question = 0;
};

using WorkerResult = std::variant<Computed, Rerendered, Asked>;
using ResultChannel = Channel<WorkerResult>;
// Set by the window shell; safe to call from any thread.
using RepaintRequest = std::function<void()>;

struct ComputeJob {
    ResultChannel::Sender sender;
    CapabilityForm form;
    const ModelEntry* entry;
    RepaintRequest repaint;
    std::uint64_t generation = 0;
    bool dark = false;
    FigurePlanner planner;  // empty: no figures are planned
    FigureFit fit;
};

struct RerenderJob {
    ResultChannel::Sender sender;
    std::vector<FigureImage> figures;
    RepaintRequest repaint;
    std::uint64_t generation = 0;
    bool dark = false;
    FigureFit fit;
    std::uint64_t serial = 0;
};

struct QuestionJob {
    ResultChannel::Sender sender;
    std::string question;  // trimmed, not blank
    RepaintRequest repaint;
    std::uint64_t number = 0;
};

void compute_worker(ComputeJob job);
void question_worker(QuestionJob job);
void warm_up_worker();
void rerender_figures_worker(RerenderJob job);

// Starts body on a new detached, unnamed thread with a kWorkerStackBytes stack. When no
// thread can be started the body is dropped unrun and false comes back; callers go on.
bool spawn_worker(std::function<void()> body);

}  // namespace desk
