// The one record behind the window and the actions that change what it shows. Everything here
// runs on the window thread; workers get copies and report over the result channel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/workers.h"
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "compute/figure_bridge.h"
#include "data/manifest.h"

namespace desk {

// The project's version, as CMake's project() states it.
inline constexpr std::string_view kAppVersion = QN_APP_VERSION;

// "QOBRIN {display name}" from the catalog, or "QOBRIN" alone.
std::string window_title();
std::string program_name();

struct LaunchOptions {
    std::optional<std::string> open, theme, ask;
};

// A GUI texture; its deleter frees it on the window thread when the last view lets go.
struct GuiTexture {
    void* id = nullptr;
    std::uint32_t width = 0, height = 0;
};
using TextureHandle = std::shared_ptr<const GuiTexture>;
using TextureMaker = std::function<TextureHandle(const RasterImage&, std::string_view name)>;

struct FigureView {
    TextureHandle texture;  // null when the figure has no image
    std::string slug, title, caption, svg;
    std::shared_ptr<const RasterImage> image;
};

struct CapabilityPage {
    std::string key, title, topic;
    CapabilityForm form;
    std::vector<FigureView> figures;
    std::optional<ComputeResult> result;
    std::optional<std::string> request;
    const ModelEntry* entry = nullptr;
    const CapData* cap_data = nullptr;
    bool figures_dark = false;
    FigureFit figures_fit;         // the size the figures were last asked to be drawn for
    std::uint64_t rerender = 0;    // the newest redraw asked for; older ones are dropped
    bool busy = false;
    std::uint64_t serial = 0;  // which opening of a page this is: repeated starts coalesce per page
};

enum class ViewKind { Home, ModelOverview, Page };

struct View {
    ViewKind kind = ViewKind::Home;
    std::string_view model;                // ModelOverview
    std::unique_ptr<CapabilityPage> page;  // Page
};

struct CapabilityRef {
    std::string_view model;
    std::string key;
    bool operator==(const CapabilityRef&) const = default;
};

// What the window shell lends the state: the ways to start threads, ask for a frame and make
// textures. Tests hand in their own.
struct AppHooks {
    std::function<bool(std::function<void()>)> spawn = spawn_worker;
    RepaintRequest repaint;
    TextureMaker make_texture;
    FigurePlanner planner = shipped_figure_planner();
};

struct AppState {
    View view;
    ResultChannel::Sender sender;
    ResultChannel::Receiver receiver;
    std::string query, ask;
    std::optional<QuestionReading> reading;
    std::optional<UnreadQuestion> unread;
    std::optional<std::string> first_empty_input;
    std::optional<CapabilityRef> reading_capability, opened_capability;
    std::size_t hit_index = 0;
    std::uint64_t generation = 0;
    bool dark = true;
    // The room of the figure cards: as last measured, since when, and the one that held still
    // long enough to draw figures for (a window being resized would otherwise redraw them every frame).
    FigureFit fit_seen, figure_fit;
    double fit_seen_at = 0;
    std::uint64_t rerenders = 0;
    bool focus_search = false, about_open = false, scroll_to_top = false;

    AppHooks hooks;
    // The one compute worker that repeated starts of its page wait for, and the newest such
    // start, which runs when that worker reports.
    struct Running {
        std::uint64_t generation = 0, page = 0;
    };
    std::optional<Running> running;
    std::optional<std::pair<ComputeJob, std::uint64_t>> pending;
    std::uint64_t pages_opened = 0;
    // The newest question's number; only its answer is taken. asking: it has not answered yet.
    std::uint64_t question = 0;
    bool asking = false;

    explicit AppState(std::pair<ResultChannel::Sender, ResultChannel::Receiver> channel, AppHooks h);
    CapabilityPage* page() { return view.kind == ViewKind::Page ? view.page.get() : nullptr; }
};

// Steps of start-up after fonts and theme: the state, the warm-up worker, then --ask or --open.
std::unique_ptr<AppState> make_app_state(const LaunchOptions& options, bool dark, AppHooks hooks);

// "dark" and "light" decide; anything else leaves it to the system's preference.
bool theme_from_option(const std::optional<std::string>& theme, bool system_dark);

void open_capability(AppState& s, std::string_view model_id, std::string_view key, bool compute);
void start_compute(AppState& s);
// Opens a capability with the values the current reading found (the worked example without one).
void open_from_reading(AppState& s, std::string_view model_id, std::string_view key);
// What a reading does to a form opened from it: fills the rows it has values for, empties the
// others, and either computes or names the row to focus (none: neither). same: the form is the
// reading's own capability.
struct ReadingFill {
    bool compute = false;
    std::optional<std::string> focus;
};
ReadingFill fill_from_reading(CapabilityForm& form, const QuestionReading& reading, bool same);
// Asks the ask box's question on a worker; its answer is taken by drain_results. A newer
// question supersedes one still running. A blank box changes nothing.
void run_question(AppState& s);
// The Home view, at its top; the reading goes too, a notice of an unread question stays.
// show_overview also opens the overview at its top.
void go_home(AppState& s);
void show_overview(AppState& s, std::string_view model_id);
// Flips the theme and, when the page's figures are in the other palette, has them redrawn.
void switch_theme(AppState& s);
// How long the figure cards' room must hold before the figures are drawn again for it.
inline constexpr double kFigureFitSettle = 0.3;
// The room the figure cards offered in the frame drawn at now (seconds). Once a room has held for
// kFigureFitSettle, figures drawn for another one are drawn again. True while a room is still
// settling: the caller asks for another frame.
bool note_figure_fit(AppState& s, FigureFit fit, double now);
// Takes in every message the workers sent since the last frame.
void drain_results(AppState& s);

std::vector<FigureView> upload_figure_textures(const TextureMaker& make, std::vector<FigureImage> images);

}  // namespace desk
