/*
 * Reads JSON text straight into the caller's structures, with error messages that give the line
 * and column. A single position, i_, moves through s_; the container methods call back with this
 * same reader, and each callback must consume exactly one value before it returns. Errors are
 * thrown by fail() as ReadFailure and become a returned string in run(), so the other methods are
 * to be called from inside a run() body.
 */
#include "data/record_reader.h"

#include <string>
#include <vector>

namespace desk {

namespace {

// Carries an error from deep inside a record to run(); it never leaves this file's reader.
struct ReadFailure {
    std::string message;
};

std::string ticked(std::string_view kind, std::string_view text) {
    return std::string(kind) + " `" + std::string(text) + "`";
}

}  // namespace

std::string RecordReader::run(const std::function<void(RecordReader&)>& body) {
    try {
        body(*this);
        // Only white space may follow the value the body has read. An empty result means success.
        space();
        if (i_ < s_.size()) fail("trailing characters");
        return {};
    } catch (const ReadFailure& f) {
        return f.message;
    }
}

// The position is counted afresh from the start of the text, which costs time only on an error.
// Lines count from 1, and the column is the number of bytes between the line's start and i_, so it
// is 0 right after a line break.
void RecordReader::fail(std::string message) const {
    std::size_t line = 1, column = 0;
    for (std::size_t k = 0; k < i_ && k < s_.size(); ++k) {
        if (s_[k] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    throw ReadFailure{message + " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

void RecordReader::space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
}

// Skips white space but leaves the character itself unread, so callers step over it themselves.
bool RecordReader::at(char c) {
    space();
    return i_ < s_.size() && s_[i_] == c;
}

void RecordReader::expect(char c, std::string_view what) {
    space();
    if (i_ >= s_.size()) fail("EOF while parsing " + std::string(what));
    if (s_[i_] != c) fail("expected `" + std::string(1, c) + "`");
    ++i_;
}

// Names the next value for an error message. Containers and null are told by their first character
// alone, without parsing them.
std::string RecordReader::found() {
    space();
    if (i_ >= s_.size()) fail("EOF while parsing a value");
    switch (s_[i_]) {
    case '{': return "map";
    case '[': return "sequence";
    case 'n': return "null";
    default: break;
    }
    // Parsing on a copy of the position leaves i_ at the start of the value, which is where the
    // error should point.
    std::size_t at = i_;
    auto v = qn::parse_json_value_at(s_, at);
    if (!v.ok()) fail(v.error().message);
    const qn::Json& j = v.value();
    if (auto b = j.as_bool()) return ticked("boolean", *b ? "true" : "false");
    if (auto s = j.as_string()) return "string " + qn::Json(*s).to_string();
    // Containers, null, booleans and strings have been dealt with by now, so what is left is a
    // number and has its text.
    std::string_view text = *j.number_text();
    if (j.as_int64()) return ticked("integer", text);
    return ticked("floating point", text);
}

// Does not return, because fail() throws. string() and u8() rely on that and have no path of their
// own after it.
void RecordReader::invalid_type(std::string_view expected) {
    std::string what = found();
    fail("invalid type: " + what + ", expected " + std::string(expected));
}

std::string RecordReader::string(std::string_view expected) {
    if (!at('"')) invalid_type(expected);
    auto v = qn::parse_json_value_at(s_, i_);
    if (!v.ok()) fail(v.error().message);
    return std::string(*v.value().as_string());
}

std::uint8_t RecordReader::u8() {
    space();
    if (i_ < s_.size() && (s_[i_] == '-' || (s_[i_] >= '0' && s_[i_] <= '9'))) {
        std::size_t start = i_;
        auto v = qn::parse_json_value_at(s_, i_);
        if (!v.ok()) fail(v.error().message);
        auto n = v.value().as_int64();
        if (!n) {
            // The number has already been consumed. Going back lets found() read it again and
            // makes the error point at its start.
            i_ = start;
            invalid_type("u8");
        }
        // 300 gives "invalid value: integer `300`, expected u8" with the position of the number.
        if (*n < 0 || *n > 255) {
            i_ = start;
            fail("invalid value: " + ticked("integer", std::to_string(*n)) + ", expected u8");
        }
        return static_cast<std::uint8_t>(*n);
    }
    invalid_type("u8");
}

qn::Json RecordReader::any() {
    auto v = qn::parse_json_value_at(s_, i_);
    if (!v.ok()) fail(v.error().message);
    return std::move(v).value();
}

bool RecordReader::null() {
    if (!at('n')) return false;
    // The parser consumes the word, so the first letter alone does not settle that it is a null.
    any();
    return true;
}

// Called after an element: it consumes either the closing bracket and returns false, or a comma
// and returns true. A comma directly before the bracket, as in [1,], is an error.
bool RecordReader::more(char close) {
    space();
    if (i_ >= s_.size()) fail(close == ']' ? "EOF while parsing a list" : "EOF while parsing an object");
    if (s_[i_] == close) {
        ++i_;
        return false;
    }
    if (s_[i_] != ',') fail(close == ']' ? "expected `,` or `]`" : "expected `,` or `}`");
    ++i_;
    if (at(close)) fail("trailing comma");
    return true;
}

void RecordReader::array_end() {
    if (at(']')) {
        ++i_;
        return;
    }
    fail("trailing characters");
}

void RecordReader::sequence(const std::function<void(RecordReader&)>& element, std::string_view expected) {
    if (!at('[')) invalid_type(expected);
    ++i_;
    // The empty list is handled apart because the loop below reads an element before it looks for
    // the bracket.
    if (at(']')) {
        ++i_;
        return;
    }
    do element(*this);
    while (more(']'));
}

// Repeated keys are passed on as they come; the callback decides what a duplicate means.
void RecordReader::map(const std::function<void(RecordReader&, std::string key)>& entry, std::string_view expected) {
    if (!at('{')) invalid_type(expected);
    ++i_;
    if (at('}')) {
        ++i_;
        return;
    }
    do {
        if (!at('"')) fail("key must be a string");
        std::string key = string();
        expect(':', "an object");
        entry(*this, std::move(key));
    } while (more('}'));
}

void RecordReader::tuple(std::size_t n, const std::function<void(RecordReader&, std::size_t)>& element) {
    std::string phrase = "a tuple of size " + std::to_string(n);
    if (!at('[')) invalid_type(phrase);
    ++i_;
    for (std::size_t k = 0; k < n; ++k) {
        // A list that ends early reports how many elements it had: ["a"] read as a pair gives
        // "invalid length 1, expected a tuple of size 2".
        if (at(']')) {
            ++i_;
            fail("invalid length " + std::to_string(k) + ", expected " + phrase);
        }
        if (k > 0) expect(',', "a list");
        element(*this, k);
    }
    array_end();
}

// The caller's array must have room for n strings.
void RecordReader::string_tuple(std::size_t n, std::string* out) {
    tuple(n, [&](RecordReader& r, std::size_t k) { out[k] = r.string(); });
}

// Accepts a record as an object with named fields or as an array in the order of the field list.
// The required flags apply to the object form, min_in_array to the array form.
void RecordReader::record(std::string_view struct_name, std::initializer_list<RecordField> fields,
                          std::size_t min_in_array) {
    const std::vector<RecordField> list(fields);
    space();
    if (at('[')) {
        ++i_;
        std::string phrase =
            "struct " + std::string(struct_name) + " with " + std::to_string(list.size()) + " elements";
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (at(']')) {
                // With IndexTopic, which needs 2, ["a"] fails with "invalid length 1, expected
                // struct IndexTopic with 2 elements". Past the minimum the array may stop early,
                // and the remaining fields keep their defaults.
                if (k < min_in_array) fail("invalid length " + std::to_string(k) + ", expected " + phrase);
                ++i_;
                return;
            }
            if (k > 0) expect(',', "a list");
            list[k].read(*this);
        }
        array_end();
        return;
    }
    if (!at('{')) invalid_type("struct " + std::string(struct_name));
    std::vector<bool> seen(list.size(), false);
    map([&](RecordReader& r, std::string key) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k].name != key) continue;
            // Duplicates are refused for listed fields only; an unknown name may repeat.
            if (seen[k]) fail("duplicate field `" + key + "`");
            seen[k] = true;
            list[k].read(r);
            return;
        }
        // An unknown field is ignored, but its value still has to be consumed, or more() would
        // meet it where it expects a comma or the closing brace.
        r.any();
    }, "struct " + std::string(struct_name));
    // Checked after the closing brace, since fields may come in any order. The first one missing
    // in list order is reported.
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].required && !seen[k]) fail("missing field `" + std::string(list[k].name) + "`");
}

}  // namespace desk
