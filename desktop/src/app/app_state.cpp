/*
 * Turns user actions and worker messages into changes of the one AppState record. Questions,
 * computations and figure redraws leave as jobs through hooks.spawn, and drain_results takes in
 * what comes back. Jobs carry a number (question, generation or redraw), and an answer whose
 * number is no longer the current one is not shown. An answered question opens its capability,
 * fills the form from the reading and then either computes or points at the first input still
 * needed. Results bring figures, which are drawn again when the theme or the room for them has
 * changed meanwhile.
 */
#include "app/app_state.h"

#include <algorithm>

#include "data/catalog.h"
#include "qn/unicode/unicode.h"

namespace desk {

std::string window_title() {
    if (const IndexModel* m = find_index_model(catalog_index(), kModelId)) return "QOBRIN " + m->display;
    return "QOBRIN";
}

std::string program_name() { return "qobrin-data-science-ml"; }

AppState::AppState(std::pair<ResultChannel::Sender, ResultChannel::Receiver> channel, AppHooks h)
    : sender(std::move(channel.first)), receiver(std::move(channel.second)), hooks(std::move(h)) {}

bool theme_from_option(const std::optional<std::string>& theme, bool system_dark) {
    if (theme == "dark") return true;
    if (theme == "light") return false;
    return system_dark;
}

std::unique_ptr<AppState> make_app_state(const LaunchOptions& options, bool dark, AppHooks hooks) {
    auto s = std::make_unique<AppState>(ResultChannel::make(), std::move(hooks));
    // Set before anything is opened, because pages and compute jobs copy this flag when they are
    // made.
    s->dark = dark;
    // Without a thread the model and the search index are built on first use instead.
    s->hooks.spawn([] { warm_up_worker(); });
    // A question takes precedence: when both options are given, the one to open is ignored.
    if (options.ask) {
        s->ask = *options.ask;
        run_question(*s);
    } else if (options.open) {
        const std::string_view target = *options.open;
        // The target is a model or model/key, split at the first slash. With no slash, or with
        // nothing after it, the key is empty and the overview opens. Another model's name leaves
        // the Home view in place.
        const std::size_t slash = target.find('/');
        const std::string_view model = target.substr(0, slash);
        const std::string_view key = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (model == kModelId) {
            if (key.empty())
                show_overview(*s, kModelId);
            else
                open_capability(*s, kModelId, key, true);
        }
    }
    return s;
}

// Every check that can fail comes before the first change to the state, so an unknown model or key
// leaves the shown page and its running computation alone.
void open_capability(AppState& s, std::string_view model_id, std::string_view key, bool compute) {
    if (model_id != kModelId) return;
    std::optional<CapabilityForm> form = build_capability_form(key);
    if (!form) return;
    const ModelManifest* manifest = model_manifest(kModelId);
    auto page = std::make_unique<CapabilityPage>();
    page->key = std::string(key);
    page->cap_data = manifest ? cap_data(*manifest, key) : nullptr;
    if (page->cap_data) {
        page->title = page->cap_data->name;
    } else {
        // Without catalog data for the capability the key serves as title, with underscores as
        // spaces: "two_words" becomes "two words".
        page->title = page->key;
        std::replace(page->title.begin(), page->title.end(), '_', ' ');
    }
    page->topic = capability_topic(catalog_index(), kModelId, key).value_or("");
    page->form = std::move(*form);
    page->entry = find_model_entry(kModelId);
    page->figures_dark = s.dark;
    // A fresh number for each opening, even of the same capability, so a start on this page does
    // not wait for a worker of an earlier opening.
    page->serial = ++s.pages_opened;
    // The previous page is destroyed here, so a CapabilityPage pointer taken before this call is
    // no longer valid.
    s.view = View{ViewKind::Page, {}, std::move(page)};
    s.opened_capability = CapabilityRef{kModelId, std::string(key)};
    // Cleared on each opening; open_from_reading therefore sets it after this call, not before.
    s.reading_capability.reset();
    s.scroll_to_top = true;
    if (compute)
        start_compute(s);
    else
        ++s.generation;  // whatever still runs for the previous page is stale now
}

// An overview opens at its top, whatever the page before it was scrolled to.
void go_home(AppState& s) {
    // The generation is not raised: a result that arrives while no page is shown is dropped
    // because page() is null.
    s.view = View{};
    s.reading.reset();
    s.scroll_to_top = true;
}

void show_overview(AppState& s, std::string_view model_id) {
    s.view = View{ViewKind::ModelOverview, model_id, {}};
    s.scroll_to_top = true;
}

namespace {

bool spawn_compute(AppState& s, ComputeJob job) {
    // The job is used up whether or not the thread starts. The hook takes a std::function, which
    // needs a copyable callable, so ComputeJob must stay copyable.
    return s.hooks.spawn([job = std::move(job)]() mutable { compute_worker(std::move(job)); });
}

}  // namespace

void start_compute(AppState& s) {
    CapabilityPage* page = s.page();
    if (!page) return;
    // Raised before the job is built, so the job carries the new number and results still under
    // way for older starts no longer match.
    ++s.generation;
    page->busy = true;
    ComputeJob job{s.sender, page->form, page->entry, s.hooks.repaint, s.generation, s.dark, s.hooks.planner, s.figure_fit};
    // A held Enter must not start a thread per repeat: the newest start of this page waits for
    // the one that runs.
    if (s.running && s.running->page == page->serial) {
        // One slot, overwritten by each further start: if generation 5 runs and 6 and 7 follow, 6
        // is discarded and 7 runs once 5 has reported. The job keeps number 7, so its result still
        // counts as current.
        s.pending.emplace(std::move(job), page->serial);
        return;
    }
    const std::uint64_t generation = s.generation;
    if (spawn_compute(s, std::move(job)))
        s.running = AppState::Running{generation, page->serial};
    else
        s.running.reset();
}

void open_from_reading(AppState& s, std::string_view model_id, std::string_view key) {
    if (!s.reading) {
        open_capability(s, model_id, key, true);
        return;
    }
    const QuestionReading reading = *s.reading;
    const bool same = reading.hit.model_id == model_id && reading.hit.key == key;
    // Opened without computing, because a job copies the form and the reading's values have to be
    // in it first.
    open_capability(s, model_id, key, false);
    s.reading_capability = CapabilityRef{kModelId, std::string(key)};
    CapabilityPage* page = s.page();
    if (!page || page->key != key) return;  // a key the model lacks leaves the shown page alone
    const ReadingFill fill = fill_from_reading(page->form, reading, same);
    if (fill.compute)
        start_compute(s);
    else
        s.first_empty_input = fill.focus;
}

// Rows are matched to values by name. For example, with required rows a, b and c and values for a
// and c, b is emptied; if the form is not the reading's own, nothing is computed and b gets the
// focus. Were b optional, the form would compute.
ReadingFill fill_from_reading(CapabilityForm& form, const QuestionReading& reading, bool same) {
    // Settled before the rows are looked at, since the target row is left out of matching, filling
    // and the search for blanks. A target that names no row of the form is ignored.
    if (form.target_choosable && reading.target &&
        std::any_of(form.rows.begin(), form.rows.end(), [&](const InputRow& r) { return r.name == *reading.target; }))
        form.target = reading.target;
    auto is_target = [&](const InputRow& r) { return form.target && r.name == *form.target; };
    auto value_of = [&](const InputRow& r) -> const ReadValue* {
        for (const ReadValue& v : reading.values)
            if (v.name == r.name) return &v;
        return nullptr;
    };
    const bool matched = std::any_of(form.rows.begin(), form.rows.end(),
                                     [&](const InputRow& r) { return !is_target(r) && value_of(r); });
    // Another capability that shares no input name computes its worked example untouched.
    if (!matched && !same) return {true, std::nullopt};
    std::optional<std::string> first;
    for (InputRow& r : form.rows) {
        if (is_target(r)) continue;
        if (const ReadValue* v = value_of(r)) {
            r.value_text = v->value;
            // Rows without a unit of their own keep their unit text, whatever the reading says.
            if (!r.kind_unit.empty() && r.kind_unit != "1") r.unit_text = v->unit;
        } else {
            r.value_text.clear();
        }
        // Tested after the row was filled or emptied, so a value of nothing but white space counts
        // as missing too.
        if (!first && r.required && qn::unicode::trim_white_space(r.value_text).empty()) first = r.name;
    }
    if (!same) return {!first, first};
    // For the reading's own capability its verdict decides, not the blanks found above. If it was
    // not answered, the first need it names takes the focus, ahead of the first blank row.
    if (reading.answered) return {true, std::nullopt};
    return {false, reading.needs.empty() ? first : std::optional<std::string>(reading.needs.front())};
}

void run_question(AppState& s) {
    const std::string_view q = qn::unicode::trim_white_space(s.ask);
    if (q.empty()) return;
    s.asking = true;
    // The trimmed text is a view into the ask box, so the job gets its own copy; the user may go
    // on typing while the worker reads it.
    QuestionJob job{s.sender, std::string(q), s.hooks.repaint, ++s.question};
    // Without a thread the question is read here, as slow as it is.
    auto body = [job]() mutable { question_worker(std::move(job)); };
    // The hook receives a copy of body, which leaves the original usable when no thread starts.
    if (!s.hooks.spawn(body)) body();
}

// Consumes the images and yields one view for each, in the same order, even where no texture could
// be made; the title, caption and SVG are kept in that case.
std::vector<FigureView> upload_figure_textures(const TextureMaker& make, std::vector<FigureImage> images) {
    std::vector<FigureView> views;
    views.reserve(images.size());
    for (FigureImage& f : images) {
        FigureView v;
        // The texture's name is built from the slug, so this has to come before the slug is moved
        // out below.
        if (f.image && make) v.texture = make(*f.image, "fig-" + f.slug);
        if (v.texture) v.image = std::move(f.image);
        v.slug = std::move(f.slug);
        v.title = std::move(f.title);
        v.caption = std::move(f.caption);
        v.svg = std::move(f.svg);
        views.push_back(std::move(v));
    }
    return views;
}

namespace {

void start_rerender(AppState& s, CapabilityPage& page) {
    // Recorded when the redraw is asked for, not when it arrives; otherwise note_figure_fit would
    // start another redraw on every frame in between.
    page.figures_fit = s.figure_fit;
    page.rerender = ++s.rerenders;
    RerenderJob job{s.sender, {}, s.hooks.repaint, s.generation, s.dark, s.figure_fit, page.rerender};
    // Copied, not moved: the page goes on showing its present figures until the new ones arrive.
    for (const FigureView& v : page.figures) job.figures.push_back(FigureImage{v.slug, v.title, v.caption, v.svg, v.image});
    // A thread that does not start leaves the figures in the old palette until the next result.
    s.hooks.spawn([job = std::move(job)]() mutable { rerender_figures_worker(std::move(job)); });
}

void take_asked(AppState& s, Asked& m) {
    if (m.question != s.question) return;
    s.asking = false;
    if (auto* unread = std::get_if<UnreadQuestion>(&m.outcome)) {
        s.reading.reset();
        s.unread = std::move(*unread);
        return;
    }
    s.unread.reset();
    s.reading = std::move(std::get<QuestionReading>(m.outcome));
    const std::string_view model = s.reading->hit.model_id;
    const std::string key = s.reading->hit.key;
    open_from_reading(s, model, key);
}

void take_computed(AppState& s, Computed& m) {
    // Comes before the check for stale results: even a result nobody wants any more shows that its
    // worker has finished and lets the waiting start run.
    if (s.running && m.generation == s.running->generation) {
        s.running.reset();
        if (s.pending) {
            auto [job, page] = std::move(*s.pending);
            s.pending.reset();
            const std::uint64_t generation = job.generation;
            if (spawn_compute(s, std::move(job))) s.running = AppState::Running{generation, page};
        }
    }
    CapabilityPage* page = s.page();
    if (!page || m.generation != s.generation) return;
    page->busy = false;
    page->result = std::move(m.result);
    page->request = std::move(m.request_text);
    page->figures = upload_figure_textures(s.hooks.make_texture, std::move(m.figures));
    page->figures_dark = m.dark;
    page->figures_fit = m.fit;
    // Redraw numbers begin at 1, so zero matches none of them, and a redraw of the replaced
    // figures is dropped when it arrives.
    page->rerender = 0;
    // The theme or the room may have changed while this computed: its figures follow the ones in use.
    const bool resized = s.figure_fit.room > 0 && page->figures_fit != s.figure_fit;
    if (!page->figures.empty() && (page->figures_dark != s.dark || resized))
        start_rerender(s, *page);
}

}  // namespace

void switch_theme(AppState& s) {
    s.dark = !s.dark;
    CapabilityPage* page = s.page();
    if (page && !page->figures.empty() && page->figures_dark != s.dark) start_rerender(s, *page);
}

bool note_figure_fit(AppState& s, FigureFit fit, double now) {
    // Each change of room restarts the wait. If the room changes at 10.0 and again at 10.2
    // seconds, a frame at 10.4 still returns true, and one at 10.6 accepts the room and redraws.
    if (fit != s.fit_seen) {
        s.fit_seen = fit;
        s.fit_seen_at = now;
    }
    if (now - s.fit_seen_at < kFigureFitSettle) return true;
    s.figure_fit = fit;
    CapabilityPage* page = s.page();
    if (page && !page->figures.empty() && page->figures_fit != fit) start_rerender(s, *page);
    return false;
}

void drain_results(AppState& s) {
    while (std::optional<WorkerResult> message = s.receiver.try_receive()) {
        if (auto* computed = std::get_if<Computed>(&*message)) {
            take_computed(s, *computed);
        } else if (auto* asked = std::get_if<Asked>(&*message)) {
            take_asked(s, *asked);
        } else if (auto* rerendered = std::get_if<Rerendered>(&*message)) {
            CapabilityPage* page = s.page();
            // Both numbers must match: the generation rules out figures of an earlier result or
            // page, the serial rules out a redraw overtaken by a newer one.
            if (!page || rerendered->generation != s.generation || rerendered->serial != page->rerender) continue;
            page->figures = upload_figure_textures(s.hooks.make_texture, std::move(rerendered->figures));
            page->figures_dark = rerendered->dark;
        }
    }
}

}  // namespace desk
