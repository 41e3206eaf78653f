// A text answer that moves each letter of a text input along the alphabet (a cipher, say):
// one bar per letter position, its height how far the letter moved.
#include "qn/figures/charts.h"
#include "qn/figures/kinds.h"
#include "qn/figures/sweep.h"
#include "qn/figures/texts.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMinLetters = 2, kMaxLetters = 400;
constexpr std::size_t kMaxBars = 40;

// Only A to Z and a to z count; every other character, other letters included, is passed over.
std::string letters_of(std::string_view text) {
    std::string out;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
    return out;
}

char upper(char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

OptDraft letter_shift_figure(const FigureContext& ctx) {
    if (!ctx.inputs) return std::nullopt;
    for (const auto& [name, value] : *ctx.inputs) {
        const InputDescriptor* desc = descriptor_named(ctx.descriptors, name);
        if (!desc || desc->type != "text") continue;
        const std::optional<std::string> text = scalar_text(value);
        if (!text) return std::nullopt;
        const std::string in = letters_of(*text);
        if (in.size() < kMinLetters || in.size() > kMaxLetters) continue;
        for (const ResultOutput& o : ctx.outputs) {
            const std::optional<std::string_view> answer = o.value.as_string();
            if (!answer) continue;
            const std::string out = letters_of(*answer);
            if (out.size() != in.size()) continue;

            std::vector<std::string> labels;
            std::vector<std::optional<double>> shifts;
            for (std::size_t i = 0; i < in.size() && i < kMaxBars; ++i) {
                labels.push_back({in[i], out[i]});
                shifts.push_back(static_cast<double>((upper(out[i]) - upper(in[i]) + 26) % 26));
            }
            FigureDraft d;
            d.title = "How far each letter of " + name + " moves";
            d.body = bar_chart(labels, {BarSeries{"", shifts}}, {}, "Letter (in, out)", "Shift in the alphabet",
                               ctx.marker_line);
            d.caption = "For each letter of " + name + " and the same position of " + o.name +
                        ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                        (in.size() > kMaxBars ? " (first 40 letters)" : "") + ".";
            return d;
        }
    }
    return std::nullopt;
}

}  // namespace qn::figures
