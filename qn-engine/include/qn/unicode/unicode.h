#pragma once
// Unicode character data for the text methods: the properties they test and the full case
// mappings, from tables generated at build time out of the Unicode Character Database.
// A value that is not a code point (above U+10FFFF) has no property and maps to itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qn::unicode {

// The binary properties of those names.
bool is_white_space(char32_t c);
bool is_alphabetic(char32_t c);
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);
bool is_cased(char32_t c);
bool is_case_ignorable(char32_t c);
// General category Nd, Nl or No (decimal digits, letter numbers such as Roman numerals,
// other numbers such as superscripts and fractions).
bool is_numeric(char32_t c);

// A full case mapping: one to three code points.
struct CaseMapping {
    char32_t cps[3] = {0, 0, 0};
    std::uint8_t size = 0;

    const char32_t* begin() const { return cps; }
    const char32_t* end() const { return cps + size; }
    bool operator==(const CaseMapping&) const = default;
};

// The unconditional full mappings (ß upper-cases to SS). to_lower of capital sigma is
// the ordinary small sigma: the final form needs the context (is_final_sigma, lower).
CaseMapping to_lower(char32_t c);
CaseMapping to_upper(char32_t c);

// The Final_Sigma condition for the code point at index i of text: a cased letter comes
// before it and none after it, skipping case-ignorable code points both ways.
bool is_final_sigma(std::u32string_view text, std::size_t i);

// Valid UTF-8 mapped code point by code point with the full mappings; lower applies the
// Final_Sigma rule to every capital sigma.
std::string lower(std::string_view utf8);
std::string upper(std::string_view utf8);
// Valid UTF-8 without the White_Space code points at its start and/or end.
std::string_view trim_white_space(std::string_view utf8, bool leading = true, bool trailing = true);

}  // namespace qn::unicode
