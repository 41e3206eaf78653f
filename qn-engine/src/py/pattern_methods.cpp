// The methods of re.Pattern values: the arguments are checked here, the searches run in the
// regex layer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "qn/py/methods.h"
#include "qn/py/regex.h"
#include "type_methods.h"

namespace qn {

// Checks run in a fixed order: the name, the number of arguments, the text, then the integers.
// With several wrong arguments the earliest check decides the error.
PyResult pattern_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
    bool search_like = name == "search" || name == "match" || name == "fullmatch";
    bool known = search_like || name == "findall" || name == "split" || name == "sub";
    if (!known) return unknown_method("re.", name);
    const PatternRef& pattern = pattern_of(receiver);
    // sub takes its replacement first, so its text is args[1]; the other methods have the text at
    // args[0].
    std::size_t text_at = name == "sub" ? 1 : 0;
    if (args.size() <= text_at) return type_error(std::string(name) + "()");
    const PyValue& text = args[text_at];
    if (!text.is(Kind::Str)) return type_error("a str is required");
    auto int_arg = [&](std::size_t i) -> Result<std::int64_t> {
        // A missing integer counts as 0. For sub and split this means no limit, since re_sub and
        // re_split stop early only for a limit of 1 or more; for the searches it is the start of
        // the text.
        if (args.size() <= i) return std::int64_t(0);
        return to_i64(args[i]);
    };
    if (name == "sub") return re_sub(pattern, args[0], text, TRY(int_arg(2)));
    if (name == "split") return re_split(pattern, text, TRY(int_arg(1)));
    std::int64_t pos = TRY(int_arg(1));
    std::optional<std::int64_t> endpos = TRY(optional_int_arg(args));
    if (name == "findall") return re_findall(pattern, text, pos, endpos);
    return pattern_match(pattern, name, text, pos, endpos);
}

}  // namespace qn
