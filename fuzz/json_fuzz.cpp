// The JSON reader: what it reads survives writing and reading again, in both forms, and the strict
// reader accepts only what the lax one reads the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"

using namespace qn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lax = parse_json(text);
    auto strict = parse_json(text, {.reject_duplicate_keys = true});
    if (strict) fuzz::check(lax && lax.value() == strict.value(), "strict read differs from lax", text);
    if (!lax) {
        fuzz::check(!lax.error().message.empty() && lax.error().message.starts_with("line "),
                    "error without its place", lax.error().message);
        return 0;
    }
    const Json& value = lax.value();
    for (const std::string& written : {value.to_string(), value.to_pretty_string()}) {
        auto again = parse_json(written, {.reject_duplicate_keys = true});
        fuzz::check(again && again.value() == value, "written text reads back differently", written);
    }
    Json sorted = sorted_keys(value);
    fuzz::check(sorted_keys(sorted) == sorted, "sorting keys twice changes the value", sorted.to_string());
    return 0;
}
