// What every fuzz target asserts beyond "no crash": a failed check aborts, so libFuzzer keeps the
// input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "qn/json/json.h"

namespace qn::fuzz {

[[noreturn]] inline void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", int(what.size()), what.data(), int(detail.size()),
                 detail.data());
    std::abort();
}

inline void check(bool ok, std::string_view what, std::string_view detail = {}) {
    if (!ok) fail(what, detail);
}

// A reply is one line of JSON, an object, and never an internal error at any level.
inline Json well_formed_reply(std::string_view text) {
    check(text.find('\n') == std::string_view::npos, "reply spans lines", text);
    auto parsed = parse_json(text);
    if (!parsed) fail("reply is not JSON", text);
    Json reply = std::move(parsed).value();
    check(reply.is_object(), "reply is not an object", text);
    check(reply["outcome"].is_string(), "reply has no outcome", text);
    check(reply["outcome"].as_string() != "INTERNAL_ERROR", "INTERNAL_ERROR", text);
    check(reply["answer"]["outcome"].as_string() != "INTERNAL_ERROR", "INTERNAL_ERROR in the answer", text);
    return reply;
}

}  // namespace qn::fuzz
