// A reader of typed records straight from JSON text, for the embedded catalog and manifest.
// A record is an object (unknown keys skipped, a known key twice refused, a required key
// missing refused) or an array of its values in field order; errors carry line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "qn/json/json.h"

namespace desk {

class RecordReader;

// One field of a record: its key, whether it must be given, and how its value is read.
struct RecordField {
    std::string_view name;
    bool required;
    std::function<void(RecordReader&)> read;
};

class RecordReader {
public:
    explicit RecordReader(std::string_view text) : s_(text) {}

    // Runs body over the text and then refuses anything but white space after it; the error
    // message, or the empty text on success.
    std::string run(const std::function<void(RecordReader&)>& body);

    // ---- Values (each fails with an "invalid type" error for another JSON kind) ----
    std::string string(std::string_view expected = "a string");
    std::uint8_t u8();
    qn::Json any();
    // True (and the null consumed) when the next value is null.
    bool null();

    // An object as a record of the given fields.
    void record(std::string_view struct_name, std::initializer_list<RecordField> fields,
                std::size_t min_in_array);
    // A list; element reads one element per call.
    void sequence(const std::function<void(RecordReader&)>& element, std::string_view expected = "a sequence");
    // A map from text keys; entry reads the value of one key.
    void map(const std::function<void(RecordReader&, std::string key)>& entry, std::string_view expected = "a map");
    // An array of exactly n values; element reads the value at each position.
    void tuple(std::size_t n, const std::function<void(RecordReader&, std::size_t)>& element);
    // An array of exactly n strings.
    void string_tuple(std::size_t n, std::string* out);

    [[noreturn]] void fail(std::string message) const;

private:
    void space();
    bool at(char c);
    void expect(char c, std::string_view what);
    // The next value's kind as an "invalid type" names it.
    std::string found();
    [[noreturn]] void invalid_type(std::string_view expected);
    // After an element: true for another one (a comma eaten), false at the closing bracket.
    bool more(char close);
    // When an array record is cut short or runs on.
    void array_end();

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace desk
