/*
 * Thread bodies for work kept off the calling thread, and the function that starts them. A job
 * arrives by value, its work runs inside a catch-all, and the outcome enters the job's channel
 * before the repaint is requested, so a woken window can already find it. After an exception the
 * compute and question workers still answer, with a stopped outcome, while the warm-up and
 * re-render workers just end.
 */
#include "app/workers.h"

#include <memory>

#include <pthread.h>

#include "dsml/model.h"
#include "qn/ask/capability_search.h"

namespace desk {

namespace {

ComputeResult stopped_result() {
    ComputeResult r;
    r.outcome = "INTERNAL_ERROR";
    r.message = std::string(kStoppedMessage);
    return r;
}

void* run_body(void* arg) {
    // Takes over the function spawn_worker put on the heap, so it is freed whether the body
    // returns or throws.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    // An exception leaving a thread would end the whole process.
    try {
        (*body)();
    } catch (...) {
    }
    return nullptr;
}

void repaint(const RepaintRequest& request) {
    if (request) request();
}

}  // namespace

void compute_worker(ComputeJob job) {
    Computed message;
    try {
        ComputeRun run = run_compute(*job.entry, job.form);
        // Same thread, right after: the figures find the computation in last_solved().
        if (run.result.solved && job.planner)
            message.figures = draw_figures_with(job.planner, job.entry->accessor, run.request_text, job.dark,
                                                kWorkerFigureScale, job.fit);
        // Moved only now, because drawing the figures still reads run.request_text.
        message.result = std::move(run.result);
        message.request_text = std::move(run.request_text);
    } catch (...) {
        // A throw while drawing figures lands here too and replaces even a solved result.
        message.result = stopped_result();
        message.request_text.clear();
        message.figures.clear();
    }
    message.generation = job.generation;
    message.dark = job.dark;
    message.fit = job.fit;
    job.sender.send(std::move(message));
    repaint(job.repaint);
}

void question_worker(QuestionJob job) {
    Asked message{UnreadQuestion{}, job.number};
    try {
        message.outcome = ask_question(job.question);
    } catch (...) {
        message.outcome = UnreadQuestion{std::string(kStoppedMessage), {}};
    }
    job.sender.send(std::move(message));
    repaint(job.repaint);
}

void warm_up_worker() {
    try {
        const qn::ModelPack& pack = dsml::model_accessor();
        (void)qn::search_capabilities(pack, "energy", 1);
    } catch (...) {
    }
}

void rerender_figures_worker(RerenderJob job) {
    try {
        for (FigureImage& f : job.figures) {
            auto raster = render_figure_svg(f.svg, job.dark, kWorkerFigureScale, job.fit);
            // A failed redraw clears the picture, so none drawn for the earlier theme stays
            // behind.
            f.image = raster ? std::make_shared<const RasterImage>(std::move(*raster)) : nullptr;
        }
        job.sender.send(Rerendered{std::move(job.figures), job.generation, job.dark, job.serial});
        repaint(job.repaint);
    } catch (...) {
    }
}

bool spawn_worker(std::function<void()> body) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, kWorkerStackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // On the heap because the thread can outlive this call. Once pthread_create succeeds run_body
    // owns it; otherwise it is deleted below.
    auto* owned = new std::function<void()>(std::move(body));
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, run_body, owned) == 0;
    pthread_attr_destroy(&attr);
    if (!started) delete owned;
    return started;
}

}  // namespace desk
