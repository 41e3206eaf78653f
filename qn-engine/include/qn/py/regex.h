// Regular expressions with Python's re semantics, on PCRE2.
//
// A pattern in Python's syntax is translated once, compiled into four anchored forms and
// cached per thread. Every position a caller passes in or reads out counts code points;
// byte offsets stay inside the regex layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/py/value.h"

typedef struct pcre2_real_code_8 pcre2_code_8;

namespace qn {

// The flag bits re_compile accepts: ignore case, multi-line, dot matches newline, verbose.
inline constexpr std::int64_t kReIgnoreCase = 2;
inline constexpr std::int64_t kReMultiline = 8;
inline constexpr std::int64_t kReDotAll = 16;
inline constexpr std::int64_t kReVerbose = 64;

// Compiled patterns kept per thread; past this many the oldest is dropped (values holding it
// keep it alive), so a procedure that builds patterns from data cannot grow memory forever.
inline constexpr std::size_t kPatternCacheLimit = 256;

struct RegexCodeDeleter {
    void operator()(pcre2_code_8* code) const noexcept;
};
using RegexCode = std::unique_ptr<pcre2_code_8, RegexCodeDeleter>;

// Byte offsets of one group of one match; unset when the group did not take part.
struct GroupSpan {
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
    std::size_t start = kUnset;
    std::size_t end = kUnset;
    bool is_set() const noexcept { return start != kUnset; }
};
// Group 0 (the whole match) first, then groups 1 to the group count.
using GroupSpans = std::vector<GroupSpan>;

// Shared and never changed once built.
struct CompiledPattern {
    RegexCode search;     // prefix + T
    RegexCode match;      // anchored at the start
    RegexCode fullmatch;  // anchored at both ends
    RegexCode tail;       // anchored at the end only (fullmatch from a later start)
    std::string text;     // the pattern as the caller wrote it
    std::vector<std::pair<std::string, std::size_t>> group_names;  // in group order
    std::int64_t flags = 0;
    std::size_t group_count = 0;  // group 0 not counted
};
using PatternRef = std::shared_ptr<const CompiledPattern>;

// Payload of a re.Pattern value (kind 13).
struct PatternObj final : Object {
    PatternRef pattern;
    explicit PatternObj(PatternRef p) : pattern(std::move(p)) {}
    std::string repr_text() const override;
};

// Payload of a re.Match value (kind 14).
struct MatchRecord final : Object {
    PatternRef pattern;  // group count and names
    PyValue text;        // the whole searched str, even when an end position cut the search short
    GroupSpans groups;
    MatchRecord(PatternRef p, PyValue t, GroupSpans g)
        : pattern(std::move(p)), text(std::move(t)), groups(std::move(g)) {}
    std::string repr_text() const override;
};

// ---- Values ----
PyValue new_pattern_value(PatternRef pattern);
// The pattern of a re.Pattern value; the caller has checked the kind.
const PatternRef& pattern_of(const PyValue& v);
// A re.Match over the whole str `text` (a str value).
PyValue new_match(const PatternRef& pattern, const PyValue& text, GroupSpans groups);

// ---- Compiling and matching ----
Result<PatternRef> re_compile(std::string_view pattern_text, std::int64_t flags);

// Code point positions to byte offsets, clamped to the text as the re methods clamp them.
std::pair<std::size_t, std::size_t> char_span_to_bytes(std::string_view text, std::int64_t start,
                                                       std::optional<std::int64_t> end);

// method is "search", "match" or "fullmatch"; `text` is a str. A re.Match or None.
PyResult pattern_match(const PatternRef& pattern, std::string_view method, const PyValue& text,
                       std::int64_t start, std::optional<std::int64_t> end);

// Every successive non-overlapping match of the search regex over the whole text.
Result<std::vector<GroupSpans>> find_all_captures(const PatternRef& pattern, std::string_view text);

// ---- re.Match ----
PyResult match_group(const MatchRecord& match, const PyValue& group);
PyResult match_method(const MatchRecord& match, std::string_view name, std::span<const PyValue> args);

// ---- Whole-text operations (`text` is a str) ----
PyResult re_findall(const PatternRef& pattern, const PyValue& text, std::int64_t pos,
                    std::optional<std::int64_t> endpos);
PyResult re_split(const PatternRef& pattern, const PyValue& text, std::int64_t maxsplit);
PyResult re_sub(const PatternRef& pattern, const PyValue& repl, const PyValue& text, std::int64_t count);

// "re.error: {}": every failure of translation, compilation, matching and templates.
PyError re_error(std::string_view detail);

}  // namespace qn
