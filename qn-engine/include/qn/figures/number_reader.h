// A number typed as text, with whatever follows it (usually a unit).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qn::figures {

struct NumberText {
    double value;      // always finite
    std::string rest;  // trimmed; empty when nothing follows
};

// A plain decimal (sign, digits and points, exponent) and a rest that does not start like a
// formula; nothing otherwise.
std::optional<NumberText> parse_number_text(std::string_view text);

}  // namespace qn::figures
