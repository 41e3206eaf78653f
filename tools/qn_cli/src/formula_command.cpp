// qn-cli formula: the formula front end checked from outside, one formula per line.
#include <iostream>
#include <string>

#include "commands.h"
#include "line_reader.h"
#include "qn/base/utf8.h"
#include "qn/json/json.h"
#include "qn/py/sym_formula.h"
#include "qn/sym/evalf.h"
#include "qn/sym/text.h"

namespace qn::cli {

int formula_command(std::span<const std::string_view> args) {
    if (!args.empty()) {
        std::cerr << "usage: qn-cli formula < formulas\n";
        return 2;
    }
    std::string line;
    while (read_line(std::cin, line, kMaxLineBytes) != LineRead::End) {
        // The front end reads valid UTF-8: a malformed byte becomes U+FFFD.
        std::string text;
        for (char32_t c : decode_utf8(line)) append_utf8(text, c);
        auto e = parse_formula(text);
        Json out;
        if (e.ok()) {
            auto value = expr_evalf(e.value());
            out = Json::object({{"expression", expr_to_text(e.value())},
                                {"value", value.ok() ? Json(value.value()) : Json(nullptr)}});
        } else {
            out = Json::object({{"error", e.error()}});
        }
        std::cout << out.to_string() << '\n';
    }
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
