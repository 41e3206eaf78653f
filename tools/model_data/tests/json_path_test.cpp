#include "json_path.h"

#include <gtest/gtest.h>

namespace qn::model_data {
namespace {

TEST(JsonPath, NamesTheKeyAtALineAndColumn) {
    struct Case {
        const char* text;
        std::size_t line, column;
        const char* path;
    } cases[] = {
        {R"({"a":1,"a":2})", 1, 8, "a"},
        {"{\"p\": {\"xs\": [1, {\"k\": 2}, {\"k\": 3, \"k\": 4}]}}", 1, 36, "p.xs[2].k"},
        // Escaped quotes and brackets inside strings are no structure.
        {"{\"s\": \"[\\\"{\", \"t\": [\"],\", {\n  \"u\": 1}]}", 2, 3, "t[1].u"},
        // Columns count characters, not bytes.
        {"{\"∑\": [0],\n \"∑∑\": {\"v\": 1, \"w\": 2}}", 2, 17, "∑∑.w"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_key_path_at(c.text, c.line, c.column), c.path) << c.text;
}

}  // namespace
}  // namespace qn::model_data
