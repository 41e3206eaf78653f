// The searches the regex layer runs on PCRE2 (internal to the regex layer).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qn/py/regex.h"
#include "qn/base/utf8.h"

typedef struct pcre2_real_match_data_8 pcre2_match_data_8;

namespace qn {

// One compiled form and the match data its searches reuse.
class RegexRun {
public:
    explicit RegexRun(const pcre2_code_8* code);
    ~RegexRun();
    RegexRun(const RegexRun&) = delete;
    RegexRun& operator=(const RegexRun&) = delete;

    // The first match in text[0, limit) starting at byte `from` (anchors and look-behind
    // see the text before it); none when there is no match; an engine failure as re.error.
    // `anchored` accepts only a match that begins at `from`; `not_empty_at_start` refuses
    // an empty match there.
    Result<std::optional<GroupSpans>> search(std::string_view text, std::size_t limit, std::size_t from,
                                             bool anchored = false, bool not_empty_at_start = false);

private:
    const pcre2_code_8* code_;
    pcre2_match_data_8* data_;
    bool checked_ = false;  // the text's UTF-8 was validated by an earlier search
};

}  // namespace qn
