// Compiling patterns, the per-thread cache, and the searches behind search/match/fullmatch.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include "qn/py/num.h"
#include "qn/py/regex.h"
#include "regex_engine.h"
#include "regex_translate.h"

namespace qn {

// A group that took no part in a match holds PCRE2_UNSET in both halves, and search() copies the
// pair as it is. The two constants must stay equal for such a group to read as unset.
static_assert(sizeof(PCRE2_SIZE) == sizeof(std::size_t) && PCRE2_UNSET == GroupSpan::kUnset,
              "group offsets are copied straight from PCRE2's vector");

void RegexCodeDeleter::operator()(pcre2_code_8* code) const noexcept { pcre2_code_free(code); }

PyError re_error(std::string_view detail) { return other_error("re.error: " + std::string(detail)); }

namespace {

// Backtracking budgets: a pathological pattern fails with "re.error: ..." instead of hanging.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
// PCRE2 counts this limit in kibibytes, so 256 * 1024 is 256 MiB for one match.
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;

// A negative length means PCRE2 has no text for the code or the buffer was too short; the bare
// number is reported then.
std::string engine_message(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

struct MatchContextDeleter {
    void operator()(pcre2_match_context* c) const noexcept { pcre2_match_context_free(c); }
};

// Built on a thread's first search and reused for its later ones, so the limits are set once.
// Searches must pass this context, because the budgets live here and not in the compiled code.
pcre2_match_context* match_context() {
    thread_local std::unique_ptr<pcre2_match_context, MatchContextDeleter> ctx = [] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        if (!c) internal_fault("out of memory for a regex match context");
        pcre2_set_match_limit(c, kMatchLimit);
        pcre2_set_depth_limit(c, kDepthLimit);
        pcre2_set_heap_limit(c, kHeapLimitKiB);
        return std::unique_ptr<pcre2_match_context, MatchContextDeleter>(c);
    }();
    return ctx.get();
}

// Compiles one finished PCRE2 text. PCRE2_UCP makes \w, \d and \b follow Unicode properties
// instead of ASCII. PCRE2 requires the error offset, but it is dropped: it would count bytes of
// the translated text, not of the caller's pattern.
Result<RegexCode> compile_form(const std::string& source) {
    int err = 0;
    PCRE2_SIZE offset = 0;
    // \C could split a character and leave a match that is not valid UTF-8.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C, &err, &offset, nullptr);
    if (!code) return re_error(engine_message(err));
    return RegexCode(code);
}

// Reads the names from the search form alone. That serves the other forms too, as they wrap the
// same text in non-capturing groups and so number the captures alike.
void read_group_names(CompiledPattern& p) {
    std::uint32_t count = 0, entry = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(p.search.get(), PCRE2_INFO_NAMECOUNT, &count);
    pcre2_pattern_info(p.search.get(), PCRE2_INFO_NAMEENTRYSIZE, &entry);
    pcre2_pattern_info(p.search.get(), PCRE2_INFO_NAMETABLE, &table);
    for (std::uint32_t k = 0; k < count; ++k) {
        PCRE2_SPTR e = table + std::size_t(k) * entry;
        // An entry is a two-byte group number, high byte first, then the zero-terminated name.
        // Bytes 1 and 2 give group 258.
        std::size_t group = (std::size_t(e[0]) << 8) | e[1];
        p.group_names.emplace_back(reinterpret_cast<const char*>(e + 2), group);
    }
    // The engine's table is sorted by name; callers want group order.
    std::stable_sort(p.group_names.begin(), p.group_names.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
}

// Builds four programs from one translated text. For "a|b" they are "a|b", "\A(?:a|b)",
// "\A(?:a|b)\z" and "(?:a|b)\z". Without the (?:...) the \A would bind to the first alternative
// and the \z to the last.
Result<PatternRef> build_pattern(std::string_view text, std::int64_t flags) {
    constexpr std::int64_t accepted = kReIgnoreCase | kReMultiline | kReDotAll | kReVerbose;
    // Refused before anything is compiled, since an unknown bit would otherwise be dropped
    // silently.
    if (flags & ~accepted) return unsupported("re flags " + i64_text(flags));
    std::string prefix;
    if (flags) {
        // Flags travel as inline options: ignore-case with dot-all gives "(?is)". They come first
        // in every form so that they also cover the whole translated text.
        prefix = "(?";
        if (flags & kReIgnoreCase) prefix += 'i';
        if (flags & kReMultiline) prefix += 'm';
        if (flags & kReDotAll) prefix += 's';
        if (flags & kReVerbose) prefix += 'x';
        prefix += ')';
    }
    std::string t = TRY(translate_pattern(text, flags));
    auto p = std::make_shared<CompiledPattern>();
    std::string anchored = prefix + "\\A(?:" + t + ")";
    p->search = TRY(compile_form(prefix + t));
    p->match = TRY(compile_form(anchored));
    // The \z belongs to the pattern so that the engine backtracks to reach it: "a|ab" must cover
    // the whole of "ab", where a check after the match would see just "a".
    p->fullmatch = TRY(compile_form(anchored + "\\z"));
    p->tail = TRY(compile_form(prefix + "(?:" + t + ")\\z"));
    p->text = std::string(text);
    p->flags = flags;
    std::uint32_t captures = 0;
    pcre2_pattern_info(p->search.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    p->group_count = captures;
    read_group_names(*p);
    return PatternRef(std::move(p));
}

// One per thread, freed with it. Bounded: the oldest entry goes first.
struct PatternCache {
    std::unordered_map<std::string, PatternRef> map;
    // The keys of map, each once, oldest at the front. A hit does not move its key, so eviction
    // goes by age and not by use.
    std::deque<std::string> order;
};

// The raw bytes of the flags come first. Their width is fixed, so two different pairs of flags and
// text cannot give the same key.
std::string cache_key(std::string_view text, std::int64_t flags) {
    std::string key(reinterpret_cast<const char*>(&flags), sizeof flags);
    key.append(text);
    return key;
}

PatternCache& pattern_cache() {
    thread_local PatternCache cache;
    return cache;
}

}  // namespace

// Borrows the code, which must outlive the run. Match data sized from the pattern has room for
// every group, so pcre2_match never returns 0 for too few pairs.
RegexRun::RegexRun(const pcre2_code_8* code)
    : code_(code), data_(pcre2_match_data_create_from_pattern(code, nullptr)) {
    if (!data_) internal_fault("out of memory for regex match data");
}

RegexRun::~RegexRun() { pcre2_match_data_free(data_); }

// One run serves one text: after the first call the UTF-8 check is skipped, so later calls must
// pass the same text. limit and from are byte offsets on character boundaries. The engine sees
// limit as the end of the subject, so \z matches there, while lookbehind can still see what lies
// before from.
Result<std::optional<GroupSpans>> RegexRun::search(std::string_view text, std::size_t limit, std::size_t from,
                                                   bool anchored, bool not_empty_at_start) {
    std::uint32_t options = 0;
    if (anchored) options |= PCRE2_ANCHORED;
    if (not_empty_at_start) options |= PCRE2_NOTEMPTY_ATSTART;
    // A str is valid UTF-8; validating it once per run is enough.
    if (checked_) options |= PCRE2_NO_UTF_CHECK;
    int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), limit, from, options, data_,
                         match_context());
    checked_ = true;
    // No match is an ordinary empty result; other negative codes, such as an exhausted budget,
    // become errors.
    if (rc == PCRE2_ERROR_NOMATCH) return std::optional<GroupSpans>();
    if (rc < 0) return re_error(engine_message(rc));
    // One pair more than the pattern has captures, as pair 0 is the whole match. rc is the highest
    // group that matched plus one: with three captures and just group 1 set, pairs is 4 and rc is
    // 2.
    std::uint32_t pairs = pcre2_get_ovector_count(data_);
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    GroupSpans spans(pairs);
    // Groups past rc did not take part; PCRE2 leaves them unset.
    for (std::uint32_t g = 0; g < pairs; ++g) {
        if (g < static_cast<std::uint32_t>(rc)) spans[g] = {ov[2 * g], ov[2 * g + 1]};
    }
    return std::optional<GroupSpans>(std::move(spans));
}

Result<PatternRef> re_compile(std::string_view pattern_text, std::int64_t flags) {
    std::string key = cache_key(pattern_text, flags);
    {
        PatternCache& cache = pattern_cache();
        auto hit = cache.map.find(key);
        // The caller gets a shared reference, so a pattern still in use survives its removal from
        // the cache.
        if (hit != cache.map.end()) return hit->second;
    }
    // A pattern that fails to compile returns here and is not cached; asking again compiles it
    // again.
    PatternRef p = TRY(build_pattern(pattern_text, flags));
    PatternCache& cache = pattern_cache();
    // map and order shrink and grow together. The key is copied into order before the map takes it
    // by move.
    if (cache.map.size() >= kPatternCacheLimit) {
        cache.map.erase(cache.order.front());
        cache.order.pop_front();
    }
    cache.order.push_back(key);
    cache.map.emplace(std::move(key), p);
    return p;
}

std::pair<std::size_t, std::size_t> char_span_to_bytes(std::string_view text, std::int64_t start,
                                                       std::optional<std::int64_t> end) {
    // Zero and negative positions become byte 0. In "éa" character 1 is byte 2, because "é" takes
    // two bytes.
    auto offset = [&](std::int64_t pos) { return pos <= 0 ? 0 : utf8_offset(text, static_cast<std::size_t>(pos)); };
    return {offset(start), end ? offset(*end) : text.size()};
}

PyResult pattern_match(const PatternRef& pattern, std::string_view method, const PyValue& text, std::int64_t start,
                       std::optional<std::int64_t> end) {
    std::string_view s = text.text();
    auto [from, limit] = char_span_to_bytes(s, start, end);
    // A start past the end, such as 3 with 1, matches nothing, not even an empty pattern.
    if (limit < from) return py_none();
    const CompiledPattern& p = *pattern;
    const pcre2_code* code = p.search.get();
    bool anchored = false;
    // \A holds at byte 0 of the subject and not at from, so the forms with \A work only for a
    // start of 0. Further on, PCRE2_ANCHORED pins the start instead, and fullmatch takes the form
    // that has just the closing \z.
    if (from == 0) {
        if (method == "match") code = p.match.get();
        else if (method == "fullmatch") code = p.fullmatch.get();
    } else if (method != "search") {
        // Only a match that begins at the start position counts.
        anchored = true;
        if (method == "fullmatch") code = p.tail.get();
    }
    RegexRun run(code);
    std::optional<GroupSpans> found = TRY(run.search(s, limit, from, anchored));
    if (!found) return py_none();
    return new_match(pattern, text, std::move(*found));
}

// Collects the matches from left to right. For "a*" on "ba": empty at 0, a failed retry there, a
// step to 1, "a" from 1 to 2, then empty at 2, which makes three matches.
Result<std::vector<GroupSpans>> find_all_captures(const PatternRef& pattern, std::string_view text) {
    std::vector<GroupSpans> all;
    RegexRun run(pattern->search.get());
    std::size_t pos = 0;
    bool after_empty = false;
    while (pos <= text.size()) {
        // After an empty match, first look for a non-empty one at the same place; failing
        // that, step one character on (Python's rule: an empty match never repeats in place).
        std::optional<GroupSpans> m = TRY(run.search(text, text.size(), pos, after_empty, after_empty));
        if (!m) {
            // A plain search that fails means nothing is left. A failed retry just rules out this
            // place, unless it is the end of the text, where there is no character to step over.
            if (!after_empty || pos == text.size()) break;
            pos += utf8_char_len(text, pos);
            after_empty = false;
            continue;
        }
        // Copied before the move below, which empties *m.
        const GroupSpan whole = (*m)[0];
        all.push_back(std::move(*m));
        pos = whole.end;
        after_empty = whole.start == whole.end;
    }
    return all;
}

}  // namespace qn
