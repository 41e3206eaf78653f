/*
 * Builds an ImGui style from one of two fixed palettes and bakes embedded DejaVu faces into the
 * font atlas at a set list of sizes. glyph_ranges gathers the characters to bake, install_fonts
 * passes them to add_family for each family and size, and the resulting fonts go into one static
 * list. family_font and FontScope read that list later, so install_fonts has to run before them,
 * and again after the atlas is cleared. The style half shares no state with the font half.
 */
#include "app/theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <imgui_internal.h>

#include "data/catalog.h"
#include "data/manifest.h"
#include "qn/embedded/catalog.h"
#include "qn/embedded/dejavu_sans.h"
#include "qn/embedded/dejavu_sans_bold.h"
#include "qn/embedded/dejavu_sans_mono.h"
#include "qn/embedded/dejavu_serif.h"
#include "qn/embedded/dejavu_serif_bold.h"
#include "qn/embedded/dejavu_serif_italic.h"
#include "qn/embedded/model_manifest.h"

namespace desk {

namespace {

// The values are positional, in the field order of Palette; a new field needs its place in both
// palettes.
constexpr Palette kLight{rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8), rgb(0x1d1b26),
                         rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e), rgb(0xb43a2a), rgb(0xfaf9fc)};
constexpr Palette kDark{rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b), rgb(0xe8e6ef),
                        rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b), rgb(0xff8a7a), rgb(0x14131a)};

ImVec4 v4(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// ImGui blends straight alpha: a premultiplied fill is given as its straight equivalent.
ImVec4 straight(ImU32 premul) {
    // Dividing by alpha undoes the premultiplication up to rounding: the dark accent's green 92 at
    // 0.45 is stored as 41 with alpha 115, and 41 / 115 = 0.357 is about 91 again.
    ImVec4 c = v4(premul);
    if (c.w > 0) c.x /= c.w, c.y /= c.w, c.z /= c.w;
    c.x = std::min(c.x, 1.0f), c.y = std::min(c.y, 1.0f), c.z = std::min(c.z, 1.0f);
    return c;
}

}  // namespace

const Palette& palette_of(bool dark) { return dark ? kDark : kLight; }

// With f = 0.25 the light accent 0xe0306f becomes red 56, green 12, blue 28 and alpha 64. The
// clamp keeps a factor above 1 from spilling into the neighbouring channel's bits, and a negative
// one from an undefined cast to unsigned.
ImU32 premultiplied(ImU32 colour, float f) {
    auto ch = [&](int shift) {
        const float v = float((colour >> shift) & 0xff) * f + 0.5f;
        return ImU32(std::clamp(v, 0.0f, 255.0f)) << shift;
    };
    return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | ch(IM_COL32_A_SHIFT);
}

void apply_theme(ImGuiStyle& style, bool dark) {
    const Palette& p = palette_of(dark);
    // A fresh style drops whatever an earlier theme or size scaling left behind; fields not set
    // below keep ImGui's defaults. Scaling by the caller has to come after this call.
    style = ImGuiStyle();
    ImVec4* c = style.Colors;
    // The widget states: inactive, hovered, active (pressed), open.
    const ImU32 inactive = dark ? rgb(0x3c3c3c) : rgb(0xe6e6e6);
    const ImU32 hovered = dark ? rgb(0x464646) : rgb(0xdcdcdc);
    const ImU32 active = dark ? rgb(0x373737) : rgb(0xa5a5a5);
    // Goes through straight() below, since ImGui would otherwise apply the alpha a second time and
    // darken the selection.
    const ImU32 selection = premultiplied(p.accent, dark ? 0.45f : 0.25f);
    c[ImGuiCol_Text] = v4(p.text);
    c[ImGuiCol_TextDisabled] = v4(p.muted);
    c[ImGuiCol_WindowBg] = v4(p.card);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = v4(p.card);
    c[ImGuiCol_Border] = v4(p.border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = v4(p.inset);
    c[ImGuiCol_FrameBgHovered] = v4(p.inset);
    c[ImGuiCol_FrameBgActive] = v4(p.inset);
    c[ImGuiCol_TitleBg] = v4(p.card);
    c[ImGuiCol_TitleBgActive] = v4(p.card);
    c[ImGuiCol_TitleBgCollapsed] = v4(p.card);
    c[ImGuiCol_MenuBarBg] = v4(p.panel);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = v4(inactive);
    c[ImGuiCol_ScrollbarGrabHovered] = v4(hovered);
    c[ImGuiCol_ScrollbarGrabActive] = v4(active);
    c[ImGuiCol_CheckMark] = v4(p.accent);
    c[ImGuiCol_SliderGrab] = v4(p.accent);
    c[ImGuiCol_SliderGrabActive] = v4(p.accent);
    c[ImGuiCol_Button] = v4(inactive);
    c[ImGuiCol_ButtonHovered] = v4(hovered);
    c[ImGuiCol_ButtonActive] = v4(active);
    c[ImGuiCol_Header] = straight(selection);
    c[ImGuiCol_HeaderHovered] = v4(hovered);
    c[ImGuiCol_HeaderActive] = v4(active);
    c[ImGuiCol_Separator] = v4(p.border);
    c[ImGuiCol_SeparatorHovered] = v4(p.accent);
    c[ImGuiCol_SeparatorActive] = v4(p.accent);
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = v4(hovered);
    c[ImGuiCol_ResizeGripActive] = v4(active);
    c[ImGuiCol_Tab] = v4(inactive);
    c[ImGuiCol_TabHovered] = v4(hovered);
    c[ImGuiCol_TabActive] = v4(active);
    c[ImGuiCol_TextSelectedBg] = straight(selection);
    c[ImGuiCol_NavHighlight] = v4(p.accent);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, dark ? 0.38f : 0.1f);

    style.WindowRounding = 10;
    style.ChildRounding = 0;
    style.PopupRounding = 6;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.ScrollbarRounding = 6;
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 1;
    style.PopupBorderSize = 1;
    style.ChildBorderSize = 0;
    // Spacing and padding, the same in both themes; 14.5 + 2 * 5.75 is the minimum height 26.
    style.ItemSpacing = ImVec2(8, 7);
    style.FramePadding = ImVec2(10, 5.75f);
    style.WindowPadding = ImVec2(16, 16);
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
}

// ---- Fonts ----

namespace {

struct Face {
    std::string_view (*bytes)();
};

struct Baked {
    Family family;
    float size;
    ImFont* font = nullptr;
};

// The sizes the pages use; others are drawn scaled from the nearest larger one.
std::vector<Baked>& baked_fonts() {
    static std::vector<Baked> fonts;
    return fonts;
}

// ImGui keeps only the pointer to the ranges until the atlas is built, so they need storage that
// outlives install_fonts; a local vector would leave that pointer dangling.
std::vector<ImWchar>& ranges_storage() {
    static std::vector<ImWchar> ranges;
    return ranges;
}

void add_json_strings(ImFontGlyphRangesBuilder& b, const qn::Json& v) {
    if (auto s = v.as_string()) {
        b.AddText(s->data(), s->data() + s->size());
    } else if (v.is_array()) {
        for (const qn::Json& e : v.items()) add_json_strings(b, e);
    } else if (v.is_object()) {
        for (const auto& [name, value] : v.members()) {
            b.AddText(name.data(), name.data() + name.size());
            add_json_strings(b, value);
        }
    }
}

}  // namespace

std::string_view interface_symbols() { return "— · … • ↑ ↓ ☀ ☾ ⌊ ⌋ ⌈ ⌉ × − ≤ ≥"; }

std::vector<ImWchar> glyph_ranges() {
    ImFontGlyphRangesBuilder b;
    // Pairs of first and last code point, both inclusive, with a 0 to end the list.
    static const ImWchar base[] = {0x0020, 0x00FF, 0x0391, 0x03C9, 0};
    b.AddRanges(base);
    const std::string_view symbols = interface_symbols();
    b.AddText(symbols.data(), symbols.data() + symbols.size());
    // The kept catalog record and the whole manifest: what the pages can show.
    for (const IndexModel& m : catalog_index()) {
        for (const std::string* s : {&m.display, &m.field, &m.summary, &m.version}) b.AddText(s->c_str());
        for (const IndexTopic& t : m.topics) {
            b.AddText(t.name.c_str());
            for (const CapabilityTriple& c : t.caps) b.AddText(c[1].c_str());
        }
    }
    // A manifest that doesn't parse adds no characters and raises no error; the other sources
    // still count.
    if (auto manifest = qn::parse_json(qn::embedded_model_manifest()); manifest.ok()) add_json_strings(b, manifest.value());
    ImVector<ImWchar> out;
    // BuildRanges ends its list with a 0, which the copy keeps, so the result's data() can go
    // straight to the atlas.
    b.BuildRanges(&out);
    return std::vector<ImWchar>(out.begin(), out.end());
}

namespace {

// The first face creates the font and the later ones are merged into it, in order of preference.
// MergeMode extends the font added last, so no other font may be added between two faces of a
// family. An empty list gives null.
ImFont* add_family(ImFontAtlas& atlas, std::initializer_list<std::string_view (*)()> faces, float size,
                   const ImWchar* ranges) {
    ImFont* font = nullptr;
    bool merge = false;
    for (auto face : faces) {
        const std::string_view bytes = face();
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;  // the bytes live in the executable
        cfg.MergeMode = merge;
        // Sub-pixel placement matters for small text; large sizes do without it and bake faster.
        cfg.OversampleH = size >= 19 ? 1 : 2;
        cfg.OversampleV = 1;
        // A later face only fills the glyphs the earlier ones lack.
        ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), int(bytes.size()), size, &cfg, ranges);
        if (!merge) font = f;
        merge = true;
    }
    return font;
}

}  // namespace

void install_fonts(ImGuiIO& io) {
    ImFontAtlas& atlas = *io.Fonts;
    // This frees the old fonts and leaves the pointers in baked_fonts() dangling until that list
    // is emptied below.
    atlas.Clear();
    ranges_storage() = glyph_ranges();
    const ImWchar* ranges = ranges_storage().data();
    auto& fonts = baked_fonts();
    fonts.clear();
    using qn::embedded_dejavu_sans, qn::embedded_dejavu_sans_bold, qn::embedded_dejavu_sans_mono;
    using qn::embedded_dejavu_serif, qn::embedded_dejavu_serif_italic, qn::embedded_dejavu_serif_bold;
    // The sizes the pages use; the formula families at the formula box's size, the conditions' size
    // and the script sizes of both, so that the usual runs are drawn unscaled.
    const std::pair<Family, float> sizes[] = {
        {Family::Proportional, text_size::Body},
        {Family::Proportional, 12},
        {Family::Proportional, 13.5f},
        {Family::Proportional, 16},
        {Family::Proportional, 20},
        {Family::Mono, 14},
        {Family::Mono, 17},
        {Family::Bold, 11.5f},
        {Family::Bold, text_size::Body},
        {Family::Bold, 15},
        {Family::Bold, 17},
        {Family::Bold, 19},
        {Family::Bold, 24},
        {Family::Bold, 26},
        {Family::Math, 21},
        {Family::MathIt, 21},
        {Family::MathBf, 21},
        {Family::Math, 15.5f},
        {Family::MathIt, 15.5f},
        {Family::MathBf, 15.5f},
        {Family::Math, 11},
        {Family::MathIt, 11},
    };
    for (auto [family, size] : sizes) {
        ImFont* f = nullptr;
        switch (family) {
        case Family::Proportional: f = add_family(atlas, {embedded_dejavu_sans}, size, ranges); break;
        case Family::Mono: f = add_family(atlas, {embedded_dejavu_sans_mono, embedded_dejavu_sans}, size, ranges); break;
        case Family::Bold: f = add_family(atlas, {embedded_dejavu_sans_bold, embedded_dejavu_sans}, size, ranges); break;
        case Family::Math: f = add_family(atlas, {embedded_dejavu_serif, embedded_dejavu_sans}, size, ranges); break;
        case Family::MathIt:
            f = add_family(atlas, {embedded_dejavu_serif_italic, embedded_dejavu_serif, embedded_dejavu_sans}, size, ranges);
            break;
        case Family::MathBf:
            f = add_family(atlas, {embedded_dejavu_serif_bold, embedded_dejavu_serif, embedded_dejavu_sans}, size, ranges);
            break;
        }
        fonts.push_back({family, size, f});
    }
    // The default is whatever the table lists first, so the proportional Body entry has to stay
    // there.
    io.FontDefault = fonts.front().font;
}

// One pass keeps two candidates: the smallest baked size not below the wanted one, and the
// family's largest as a fallback. Bold at 16 gives the 17 font, Bold at 30 the 26 one. Without an
// entry for the family the result is null.
ImFont* family_font(Family family, float size) {
    ImFont* best = nullptr;
    float best_size = 0;
    ImFont* largest = nullptr;
    float largest_size = 0;
    for (const Baked& b : baked_fonts()) {
        if (b.family != family) continue;
        // The tolerance lets a size that is off only by float rounding still match its own baked
        // font.
        if (b.size >= size - 1e-3f && (!best || b.size < best_size)) best = b.font, best_size = b.size;
        if (!largest || b.size > largest_size) largest = b.font, largest_size = b.size;
    }
    return best ? best : largest;
}

FontScope::FontScope(Family family, float size) {
    ImFont* f = family_font(family, size);
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    saved_scale_ = w->FontWindowScale;
    ImGui::PushFont(f);
    // The push comes first because the window scale is applied to the current font. At window
    // scale 1, Bold at 22 picks the 24 font and sets the scale to 22 / 24, about 0.917.
    if (f && std::fabs(f->FontSize - size) > 1e-3f) ImGui::SetWindowFontScale(saved_scale_ * size / f->FontSize);
}

// The scale is stored per window, so the scope has to end in the window where it began, and nested
// scopes in reverse order.
FontScope::~FontScope() {
    ImGui::PopFont();
    if (ImGui::GetCurrentWindow()->FontWindowScale != saved_scale_) ImGui::SetWindowFontScale(saved_scale_);
}

}  // namespace desk
