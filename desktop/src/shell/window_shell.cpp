#include "shell/window_shell.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>
#include <string_view>

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "app/frame.h"
#include "app/theme.h"
#include "app/widgets.h"
#include "qn/embedded/window_icon.h"

namespace desk {

namespace {

constexpr int kInnerWidth = 1320, kInnerHeight = 860, kMinWidth = 760, kMinHeight = 520;

Uint32 g_repaint_event = 0;

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Only the two drivers of a desktop: without a display SDL would quietly take its offscreen one.
// Wayland is tried only where a compositor could be found: without WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR its library prints its own complaint on standard error before ours.
bool open_video(std::string& error) {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named && std::strcmp(named, "x11") != 0 && std::strcmp(named, "wayland") != 0) {
        error = std::string("the video driver ") + named + " is not supported (x11 or wayland)";
        return false;
    }
    auto failed = [&error](const std::string& why) { error += (error.empty() ? "" : "; ") + why; };
    for (const char* driver : {"x11", "wayland"}) {
        if (named && *named && std::strcmp(named, driver) != 0) continue;
        if (std::strcmp(driver, "wayland") == 0 && !env_set("WAYLAND_DISPLAY") && !env_set("XDG_RUNTIME_DIR")) {
            failed("no Wayland display (WAYLAND_DISPLAY and XDG_RUNTIME_DIR are unset)");
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        failed(SDL_GetError());
    }
    if (error.empty()) error = "no video driver opened";
    return false;
}

void set_icon(SDL_Window* window) {
    const std::string_view png = qn::embedded_window_icon();
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h, &n, 4);
    if (!pixels) return;  // the window goes without an icon
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
    stbi_image_free(pixels);
}

TextureHandle make_gl_texture(const RasterImage& image, std::string_view) {
    if (image.pixels.size() != std::size_t(image.width) * image.height * 4) return nullptr;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(image.width), GLsizei(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    auto* t = new GuiTexture{reinterpret_cast<void*>(std::uintptr_t(id)), image.width, image.height};
    // Views are dropped on the window thread, where the GL context is current.
    return TextureHandle(t, [](const GuiTexture* t) {
        GLuint gl = GLuint(reinterpret_cast<std::uintptr_t>(t->id));
        glDeleteTextures(1, &gl);
        delete t;
    });
}

// What a frame drew, in short: the toolkit changes some things a frame after the input that
// caused them (a window shows one frame after it is opened), so frames go on until two agree.
std::size_t draw_signature(const ImDrawData* d) {
    std::size_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) { h = (h ^ std::hash<std::string_view>{}(bytes)) * 1099511628211ull; };
    for (int i = 0; i < d->CmdListsCount; ++i) {
        const ImDrawList* l = d->CmdLists[i];
        mix({reinterpret_cast<const char*>(l->VtxBuffer.Data), std::size_t(l->VtxBuffer.size_in_bytes())});
        mix({reinterpret_cast<const char*>(l->IdxBuffer.Data), std::size_t(l->IdxBuffer.size_in_bytes())});
    }
    return h;
}

void request_repaint() {
    SDL_Event e{};
    e.type = g_repaint_event;
    SDL_PushEvent(&e);  // safe from any thread
}

}  // namespace

int run_window(const LaunchOptions& options, std::string& error) {
    // SDL reads the window class and app id from the environment when its video starts.
    const std::string app_id = program_name();
    setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 1);
    if (!open_video(error)) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_Window* window = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kInnerWidth, kInnerHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        // Hardware acceleration is preferred, not required.
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
        window = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kInnerWidth,
                                  kInnerHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!window) {
        error = SDL_GetError();
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    set_icon(window);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(1);
    g_repaint_event = SDL_RegisterEvents(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program writes no file
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = true;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 150");

    install_fonts(io);
    // The system is asked only when the command line does not decide.
    const bool named = options.theme == "dark" || options.theme == "light";
    const bool dark = theme_from_option(options.theme, named || system_prefers_dark());
    apply_theme(ImGui::GetStyle(), dark);
    AppHooks hooks;
    hooks.repaint = request_repaint;
    hooks.make_texture = make_gl_texture;
    std::unique_ptr<AppState> app = make_app_state(options, dark, std::move(hooks));

    bool running = true;
    int frames_due = 2;  // the toolkit settles its layout over a frame or two after a change
    std::size_t last_signature = 0;
    // ImGui 1.86 reads keys as held or not once per frame: a key pressed and released between
    // two frames would never be seen, so its release waits for the next frame.
    std::optional<SDL_Event> deferred;
    auto poll = [&](SDL_Event& e) {
        if (!deferred) return SDL_PollEvent(&e) == 1;
        e = *deferred;
        deferred.reset();
        return true;
    };
    while (running) {
        SDL_Event e;
        bool got;
        if (frames_due > 0 || deferred)
            got = poll(e);
        else if (animation_requested())
            got = SDL_WaitEventTimeout(&e, 33);
        else if (io.WantTextInput)
            got = SDL_WaitEventTimeout(&e, 500);  // the text cursor blinks
        else
            got = SDL_WaitEvent(&e);
        std::vector<SDL_Scancode> pressed;
        while (got) {
            frames_due = std::max(frames_due, 2);
            if (e.type == SDL_KEYUP &&
                std::find(pressed.begin(), pressed.end(), e.key.keysym.scancode) != pressed.end()) {
                deferred = e;
                break;
            }
            bool pass = true;
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                e.window.windowID == SDL_GetWindowID(window))
                running = false;
            if (e.type == SDL_KEYDOWN) {
                pressed.push_back(e.key.keysym.scancode);
                const SDL_Keycode k = e.key.keysym.sym;
                const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                const int key = k == SDLK_k ? 'k' : (k == SDLK_RETURN || k == SDLK_KP_ENTER) ? '\r' : 0;
                if (const Shortcut s = shortcut_of(key, ctrl); s != Shortcut::None) {
                    apply_shortcut(*app, s);
                    pass = false;
                }
            }
            if (pass) ImGui_ImplSDL2_ProcessEvent(&e);
            got = poll(e);
        }
        if (!running) break;
        if (frames_due == 0 && !animation_requested() && !io.WantTextInput) continue;
        if (frames_due > 0) --frames_due;
        clear_animation_request();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        app_update(*app);
        ImGui::Render();
        const std::size_t signature = draw_signature(ImGui::GetDrawData());
        if (signature != last_signature) frames_due = std::max(frames_due, 1);
        last_signature = signature;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        const ImVec4 bg = ImGui::ColorConvertU32ToFloat4(palette_of(app->dark).background);
        glClearColor(bg.x, bg.y, bg.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }
    app.reset();  // its textures go while the context is current
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace desk
