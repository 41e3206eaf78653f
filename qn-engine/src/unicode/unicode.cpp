/*
 * Answers character property questions and maps case by binary search over sorted Unicode tables.
 * The predicates test one bit of a code point's property byte, with ASCII served from a small
 * array. to_lower and to_upper share one search, which tries the full mappings before the runs.
 * lower and upper apply them to whole UTF-8 strings, and lower also looks at the neighbours of a
 * capital sigma to pick its small form.
 */
#include "qn/unicode/unicode.h"

#include <algorithm>
#include <array>

#include "qn/base/utf8.h"
#include "unicode_tables.h"

namespace qn::unicode {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kCapitalSigma = 0x3A3, kSmallSigma = 0x3C3, kFinalSigma = 0x3C2;

std::uint8_t lookup_properties(char32_t c) {
    // The last run has no stored end, so without this check larger values would get its bits.
    if (c > kMaxCodePoint) return 0;
    auto runs = tables::property_runs();
    // Finds the first run that starts after c; the one before it holds c.
    auto it = std::upper_bound(runs.begin(), runs.end(), c,
                               [](char32_t x, const tables::PropertyRun& r) { return x < r.first; });
    return std::prev(it)->bits;  // the first run starts at U+0000
}

// ASCII is most of what the readers see: answered from a table built once.
const std::array<std::uint8_t, 128>& ascii_properties() {
    // Built on first use, once even with several threads. It must call lookup_properties, since
    // properties would come back here.
    static const std::array<std::uint8_t, 128> table = [] {
        std::array<std::uint8_t, 128> t{};
        for (char32_t c = 0; c < 128; ++c) t[c] = lookup_properties(c);
        return t;
    }();
    return table;
}

std::uint8_t properties(char32_t c) { return c < 128 ? ascii_properties()[c] : lookup_properties(c); }

bool has(char32_t c, tables::PropertyBit bit) { return (properties(c) & bit) != 0; }

CaseMapping map_case(char32_t c, std::span<const tables::FullCase> full, std::span<const tables::CaseRun> runs) {
    CaseMapping m;
    auto f = std::lower_bound(full.begin(), full.end(), c,
                              [](const tables::FullCase& e, char32_t x) { return e.from < x; });
    if (f != full.end() && f->from == c) {
        // Zeros are unused places, so size counts the real code points only.
        for (char32_t t : f->to)
            if (t != 0) m.cps[m.size++] = t;
        return m;
    }
    // From here on, a code point that no run covers maps to itself.
    m.size = 1;
    m.cps[0] = c;
    auto it = std::upper_bound(runs.begin(), runs.end(), c,
                               [](char32_t x, const tables::CaseRun& r) { return x < r.first; });
    if (it == runs.begin()) return m;
    const auto& r = *std::prev(it);
    // With first 0x100, stride 2 and delta 1, 0x102 becomes 0x103 and 0x101 stays. The sum is
    // signed because delta can be negative.
    if (c <= r.last && (c - r.first) % r.stride == 0) m.cps[0] = static_cast<char32_t>(std::int64_t(c) + r.delta);
    return m;
}

void append_mapping(std::string& out, const CaseMapping& m) {
    for (char32_t c : m) append_utf8(out, c);
}

}  // namespace

bool is_white_space(char32_t c) { return has(c, tables::WhiteSpace); }
bool is_alphabetic(char32_t c) { return has(c, tables::Alphabetic); }
bool is_uppercase(char32_t c) { return has(c, tables::Uppercase); }
bool is_lowercase(char32_t c) { return has(c, tables::Lowercase); }
bool is_cased(char32_t c) { return has(c, tables::Cased); }
bool is_case_ignorable(char32_t c) { return has(c, tables::CaseIgnorable); }
bool is_numeric(char32_t c) { return has(c, tables::Numeric); }

CaseMapping to_lower(char32_t c) { return map_case(c, tables::lower_full(), tables::lower_runs()); }
CaseMapping to_upper(char32_t c) { return map_case(c, tables::upper_full(), tables::upper_runs()); }

// True when a cased character comes before position i and none follows, case-ignorable ones being
// skipped on both sides. A sigma standing alone is not final.
bool is_final_sigma(std::u32string_view text, std::size_t i) {
    std::size_t j = i;
    while (j > 0 && is_case_ignorable(text[j - 1])) --j;
    if (j == 0 || !is_cased(text[j - 1])) return false;
    j = i + 1;
    while (j < text.size() && is_case_ignorable(text[j])) ++j;
    return j == text.size() || !is_cased(text[j]);
}

std::string lower(std::string_view utf8) {
    // Decoded as a whole because the sigma rule looks both ways from a position.
    const std::u32string cps = decode_utf8(utf8, Utf8Malformed::Trust);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == kCapitalSigma)
            append_utf8(out, is_final_sigma(cps, i) ? kFinalSigma : kSmallSigma);
        else
            append_mapping(out, to_lower(cps[i]));
    }
    return out;
}

std::string upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // str_next_char moves i forward, so the loop has no step of its own.
    for (std::size_t i = 0; i < utf8.size();) append_mapping(out, to_upper(str_next_char(utf8, i)));
    return out;
}

}  // namespace qn::unicode
