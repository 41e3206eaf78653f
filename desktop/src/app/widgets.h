// What the toolkit lacks, built once and small: boxes whose height follows their content, rows
// that wrap, links, a spinner, one text of runs in several sizes, and a grid of equal columns.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/text_wrap.h"
#include "app/theme.h"

namespace desk {

// A framed box around what is drawn while it lives. The content comes first; the frame is put
// behind it at the end, so the height is the content's.
class Box {
public:
    struct Look {
        ImU32 fill;
        ImU32 stroke;  // 0: no stroke
        float radius;
        ImVec2 pad;  // left/right, top/bottom
    };
    explicit Box(const Look& look, float width = 0);  // width 0: the available width
    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

private:
    Look look_;
    ImVec2 start_;
    float right_, saved_work_, saved_content_;
    int depth_;
};

// The page's card: fill card, 1-point border stroke, radius 10, margin 16.
Box::Look card_look(const Palette& p);

// Puts the next item of width w on this line when it fits, else on the next one.
class WrapRow {
public:
    void next(float w);

private:
    bool first_ = true;
};

void text_coloured(ImU32 colour, std::string_view text);
// Wrapped at the available width, breaking at spaces only (text_wrap.h).
void text_wrapped(ImU32 colour, std::string_view text);
// A heading or label in its family and size, wrapped as text_wrapped.
void text_styled(Family family, float size, ImU32 colour, std::string_view text);
float text_width(Family family, float size, std::string_view text);

// Advances as the toolkit measures text: a font drawn at a size, or the current font.
Advance font_advance(const ImFont* font, float size);
Advance current_font_advance();

// Hyperlink colour, underlined while hovered, hand cursor; true when clicked.
bool link(std::string_view text, ImU32 colour, const char* id = nullptr);

// A turning arc of the text's height; asks for the next frame.
void spinner(ImU32 colour);

enum class Align { Centre, Top, Bottom };
struct Run {
    Family family;
    float size;
    ImU32 colour;
    std::string_view text;
    Align align = Align::Centre;
};
// The runs as one label, wrapped at wrap_width (the available width when 0).
void runs_text(std::span<const Run> runs, float wrap_width = 0);

// n equal columns: cell(i) moves into column i of the current row; end_row() goes below the
// tallest cell and adds the gap.
class Grid {
public:
    Grid(int columns, float gap_x = 8);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    void cell(int i);
    void end_row(float gap_y);
    float column_width() const { return width_; }

private:
    void close_cell();
    int columns_;
    float gap_, x0_, y_, width_, bottom_, saved_work_, saved_content_;
    bool in_cell_ = false;
};

// Frames should keep coming while something moves (the spinner).
bool animation_requested();
// Another frame soon, though nothing moves: something waits for time to pass.
void request_frame();
void clear_animation_request();

}  // namespace desk
