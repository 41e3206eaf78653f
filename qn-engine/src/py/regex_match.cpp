// The re.Pattern and re.Match values and the methods of a match.
#include <string>

#include "qn/py/num.h"
#include "qn/py/regex.h"
#include "regex_engine.h"

namespace qn {
namespace {

// A group given by number or name; anything else, or one that does not exist, is Index.
Result<std::size_t> group_index(const MatchRecord& m, const PyValue& g) {
    // A str is looked up only as a name: "1" does not reach group 1 unless a group bears that
    // name.
    if (g.is(Kind::Str)) {
        for (const auto& [name, number] : m.pattern->group_names)
            if (name == g.text()) return number;
        return index_error();
    }
    // Group 0 is the whole match, so the valid numbers run from 0 to group_count inclusive. The
    // sign is tested before the cast to unsigned.
    if (g.is(Kind::Int) && g.int_value() >= 0 &&
        static_cast<std::uint64_t>(g.int_value()) <= m.pattern->group_count)
        return static_cast<std::size_t>(g.int_value());
    return index_error();
}

// The group's text, or `absent` when it did not take part.
PyValue group_text(const MatchRecord& m, std::size_t g, const PyValue& absent) {
    const GroupSpan& s = m.groups[g];
    // An unset group must be caught before its offsets are used to cut the text.
    if (!s.is_set()) return absent;
    return new_str(m.text.text().substr(s.start, s.end - s.start));
}

// Spans hold byte offsets into UTF-8, while callers see character positions: after a two-byte é,
// offset 2 is position 1.
std::int64_t char_position(const MatchRecord& m, std::size_t offset) {
    return static_cast<std::int64_t>(chars_before(m.text.text(), offset));
}

PyValue first_or_none(std::span<const PyValue> args) { return args.empty() ? py_none() : args[0]; }

}  // namespace

std::string PatternObj::repr_text() const { return "re.compile(" + quoted_text_repr(pattern->text) + ")"; }

std::string MatchRecord::repr_text() const {
    // Group 0 is read without an is_set test, so a MatchRecord must be built from a successful
    // match.
    const GroupSpan& s = groups[0];
    std::string_view t = text.text();
    return "<re.Match object; span=(" + i64_text(char_position(*this, s.start)) + ", " +
           i64_text(char_position(*this, s.end)) + "), match=" + quoted_text_repr(t.substr(s.start, s.end - s.start)) +
           ">";
}

PyValue new_pattern_value(PatternRef pattern) {
    return PyValue::adopt(Kind::Pattern, new PatternObj(std::move(pattern)));
}

// The value must be a Pattern. The reference points into its object, so it is good only while that
// object lives.
const PatternRef& pattern_of(const PyValue& v) { return v.as<PatternObj>().pattern; }

// The spans must come from a search of this very text, because the methods later cut the record's
// text at those offsets.
PyValue new_match(const PatternRef& pattern, const PyValue& text, GroupSpans groups) {
    return PyValue::adopt(Kind::Match, new MatchRecord(pattern, text, std::move(groups)));
}

// A group that does not exist is an index error, while one that exists but took no part gives
// None.
PyResult match_group(const MatchRecord& match, const PyValue& group) {
    std::size_t g = TRY(group_index(match, group));
    return group_text(match, g, py_none());
}

PyResult match_method(const MatchRecord& m, std::string_view name, std::span<const PyValue> args) {
    if (name == "group") {
        if (args.empty()) return group_text(m, 0, py_none());
        // One argument gives the bare value and two or more give a tuple; the first bad group ends
        // the call with its error.
        if (args.size() == 1) return match_group(m, args[0]);
        ValueVec items;
        items.reserve(args.size());
        for (const PyValue& a : args) items.push_back(TRY(match_group(m, a)));
        return new_tuple(std::move(items));
    }
    if (name == "groups") {
        PyValue absent = first_or_none(args);
        ValueVec items;
        items.reserve(m.pattern->group_count);
        // Counting starts at 1 because groups() leaves out the whole match.
        for (std::size_t g = 1; g <= m.pattern->group_count; ++g) items.push_back(group_text(m, g, absent));
        return new_tuple(std::move(items));
    }
    if (name == "groupdict") {
        PyValue absent = first_or_none(args);
        PairVec pairs;
        // Only named groups appear, in the order of group_names.
        for (const auto& [group_name, number] : m.pattern->group_names)
            pairs.emplace_back(new_str(group_name), group_text(m, number, absent));
        return new_dict(std::move(pairs));
    }
    if (name == "start" || name == "end" || name == "span") {
        std::size_t g = TRY(group_index(m, args.empty() ? py_int(0) : args[0]));
        const GroupSpan& s = m.groups[g];
        // A group that took no part reports -1 for both ends, so its span is (-1, -1).
        std::int64_t start = s.is_set() ? char_position(m, s.start) : -1;
        std::int64_t end = s.is_set() ? char_position(m, s.end) : -1;
        if (name == "start") return py_int(start);
        if (name == "end") return py_int(end);
        return new_tuple({py_int(start), py_int(end)});
    }
    return unsupported("Match." + std::string(name));
}

}  // namespace qn
