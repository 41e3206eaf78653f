// Values as a question writes them: a number followed by its unit («3 m/s», «5 °C», "12 %"),
// and lists in brackets or parentheses. Nothing here fails loudly: a piece that does not read
// gives nothing, and the reader goes on with the rest of the question.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qn/ask/tokenizer.h"
#include "qn/engine/units.h"
#include "qn/json/json.h"

namespace qn {

struct UnitReading {
    std::string unit_text;    // the unit tokens' texts, touching: "m/s", "°C", "kg*m^2"
    unsigned token_count = 0;  // tokens after the value token that the unit takes, 1 to 7
    UnitValue unit;
};

// A unit is at most this many touching tokens.
inline constexpr unsigned kMaxUnitTokens = 7;
// Lists in a question: at most this many elements per array, arrays at most three deep.
inline constexpr std::size_t kMaxListElements = 2000;

// The longest run of touching tokens after tokens[position] that parses as a unit, or nothing.
std::optional<UnitReading> read_unit_text(std::span<const QuestionToken> tokens, std::size_t position);

// What is written right after a number beyond a unit or a percent sign, which callers read
// first. "40k", "40M", "40 thousand", "40 million" and "40 billion" scale the number exactly;
// glued letters ("4e1k", "40x"), other scale words ("4 hundred", "40 dozen"), units spelled
// out ("2 meters") and operators ("2^2", "40*1000") make it no number the reader may use as
// written.
struct NumberScale {
    bool readable = false;     // whether `value` is the number meant
    double value = 0;          // the scaled number when readable
    unsigned token_count = 0;  // tokens after the number that belong to it
    std::string text;          // the number with those tokens, as written
};
// Nothing when the number at `position` stands alone.
std::optional<NumberScale> read_number_scale(std::span<const QuestionToken> tokens, std::size_t position);
// Text of the question quoted in a doubt: '…' around its first 60 characters.
std::string quoted_word(std::string_view written);
// The doubt that names a number, as written with what follows it, that is not read.
std::string unread_number_doubt(const NumberScale& scale);
// Whether the token after `position` is "%" or the word "percent", read alike.
bool percent_follows(std::span<const QuestionToken> tokens, std::size_t position);
// Whether the token at `position` is a sign standing apart before a value, a blank after it
// ("z = - 2", "- [1, 2]"): no hyphen, and not the value's own sign.
bool sign_apart_before_value(std::span<const QuestionToken> tokens, std::size_t position);

// A vector, matrix or nested list of numbers: JSON, a lenient list ("[+1, .5]") or a
// parenthesised one ("(1, 2)"). A single number is not a list value and gives nothing.
std::optional<Json> read_value_text(std::string_view text);
// Whether a list's commas may separate thousands ("[1,000, 2,000]"): a comma with a space after it
// beside one glued to three digits. Such a list is not read.
bool commas_may_group_thousands(std::string_view text);

// Numbers read from questions and forms are compared with a relative tolerance:
// |a - b| <= max(|a|, |b|, 1e-300) * tolerance. A NaN or an infinity matches nothing.
bool numbers_match(double a, double b, double tolerance = 1e-9);

// The same number, or arrays of one length whose elements match in turn. Any other kind of
// value matches nothing, not even an equal string.
bool json_values_match(const Json& a, const Json& b);

// All eight exponents equal, as stored.
bool same_dimensions(const UnitValue& u, const UnitValue& v);
bool is_dimensionless(const UnitValue& u);

}  // namespace qn
