// What a frame put on the screen as text: the glyph quads of a window's draw list, read back to
// their characters through the font atlas, with the clip rectangle each was drawn under.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "qn/base/utf8.h"

namespace desk {

struct DrawnGlyph {
    const ImFont* font = nullptr;
    char32_t c = 0;
    ImRect rect, clip;
};

// The glyphs in drawing order. A glyph the toolkit trimmed to a clip rectangle on the CPU is not
// read back: it was not drawn whole.
inline std::vector<DrawnGlyph> drawn_glyphs(const ImDrawList& list) {
    std::map<std::tuple<float, float, float, float>, std::pair<const ImFont*, char32_t>> by_uv;
    for (const ImFont* f : ImGui::GetIO().Fonts->Fonts)
        for (const ImFontGlyph& g : f->Glyphs)
            if (g.Visible) by_uv.emplace(std::tuple{g.U0, g.V0, g.U1, g.V1}, std::pair{f, char32_t(g.Codepoint)});
    std::vector<ImVec4> clip(std::size_t(list.VtxBuffer.Size));
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i)
            clip[cmd.VtxOffset + list.IdxBuffer[int(i)]] = cmd.ClipRect;
    std::vector<DrawnGlyph> out;
    const ImDrawVert* v = list.VtxBuffer.Data;
    for (int i = 0; i + 3 < list.VtxBuffer.Size; ++i) {
        const auto it = by_uv.find({v[i].uv.x, v[i].uv.y, v[i + 2].uv.x, v[i + 2].uv.y});
        if (it == by_uv.end() || v[i + 1].uv.x != v[i + 2].uv.x || v[i + 3].uv.x != v[i].uv.x) continue;
        out.push_back({it->second.first, it->second.second, ImRect(v[i].pos, v[i + 2].pos), ImRect(clip[std::size_t(i)])});
        i += 3;
    }
    return out;
}

inline ImGuiWindow* window_named(std::string_view part) {
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && std::string_view(w->Name).find(part) != std::string_view::npos) return w;
    return nullptr;
}

// The glyphs a window drew in one font (in any font when it is null).
inline std::vector<DrawnGlyph> glyphs_of(std::string_view window, const ImFont* font = nullptr) {
    std::vector<DrawnGlyph> out;
    if (const ImGuiWindow* w = window_named(window))
        for (const DrawnGlyph& g : drawn_glyphs(*w->DrawList))
            if (!font || g.font == font) out.push_back(g);
    return out;
}

// Glyphs as lines: a line ends where the next glyph starts to the left of it.
inline std::vector<std::vector<DrawnGlyph>> drawn_lines(const std::vector<DrawnGlyph>& glyphs) {
    std::vector<std::vector<DrawnGlyph>> lines;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i == 0 || glyphs[i].rect.Min.x < glyphs[i - 1].rect.Min.x) lines.emplace_back();
        lines.back().push_back(glyphs[i]);
    }
    return lines;
}

inline std::string text_of(const std::vector<DrawnGlyph>& glyphs) {
    std::string out;
    for (const DrawnGlyph& g : glyphs) qn::append_utf8(out, g.c);
    return out;
}

// The run of glyphs that spells the text (its blanks draw nothing); empty when it is not there whole.
inline std::vector<DrawnGlyph> find_drawn(const std::vector<DrawnGlyph>& glyphs, std::string_view text) {
    std::u32string want;
    for (char32_t c : qn::decode_utf8(text))
        if (c != U' ') want += c;
    for (std::size_t at = 0; at + want.size() <= glyphs.size(); ++at) {
        std::size_t n = 0;
        while (n < want.size() && glyphs[at + n].c == want[n]) ++n;
        if (n == want.size()) return {glyphs.begin() + long(at), glyphs.begin() + long(at + n)};
    }
    return {};
}

// Every glyph inside the area and not cut by its clip rectangle.
inline bool drawn_inside(const std::vector<DrawnGlyph>& glyphs, const ImRect& area) {
    for (const DrawnGlyph& g : glyphs)
        if (!area.Contains(g.rect) || !g.clip.Contains(g.rect)) return false;
    return true;
}

}  // namespace desk
