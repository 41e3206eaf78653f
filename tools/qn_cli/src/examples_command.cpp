// qn-cli examples: every capability's worked example, as the page's form sends it, one compute
// request per line: what the end-to-end tests feed to the other commands, taken from the model
// itself so that a new capability is covered without a copy kept by hand.
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "qn/embedded/model_manifest.h"
#include "qn/json/json.h"

namespace qn::cli {

int examples_command(std::span<const std::string_view> args) {
    if (!args.empty()) {
        std::fputs("usage: qn-cli examples\n", stderr);
        return 2;
    }
    auto manifest = parse_json(embedded_model_manifest());
    if (!manifest.ok()) {
        std::fputs("qn-cli examples: the embedded manifest does not read\n", stderr);
        return 1;
    }
    for (const Json::Member& cap : manifest.value()["caps"].members()) {
        // An empty value is left out and a unit follows its value, as the form writes them.
        Json inputs = Json::object();
        for (const Json::Member& input : cap.second["example"].members()) {
            std::string value(input.second[0].as_string().value_or(""));
            const std::string_view unit = input.second[1].as_string().value_or("");
            if (value.empty()) continue;
            if (!unit.empty()) value += " " + std::string(unit);
            inputs.set(input.first, std::move(value));
        }
        std::cout << Json::object({{"key", cap.first}, {"inputs", std::move(inputs)}}).to_string() << '\n';
    }
    std::cout.flush();
    return 0;
}

}  // namespace qn::cli
