/*
 * Checks the one-hot encoding of a comma-separated text. The text loses one enclosing pair of
 * brackets, is split at commas and stripped, and its distinct words are sorted by code point. A
 * word's position in that order is its code and the column of the 1 in its row. Most cases compare
 * the complete reply text; one reads the rows out of the result, and one sends a JSON request
 * through the engine.
 */
#include "procedures/preprocessing.h"

#include <string>

#include "procedures/procedure_cases.h"
#include "qn/engine/compute_json.h"
#include "qn/py/compare.h"

namespace dsml {
namespace {

using namespace test;

// Takes the four values already written as Python lists and puts them in the order the reply has.
// The comparison is on text, so the order of the keys and the spacing count as well.
std::string encoded(const std::string& categories, const std::string& counts, const std::string& codes,
                    const std::string& one_hot) {
    return dict_of("'categories': " + categories + ", 'counts': " + counts + ", 'codes': " + codes +
                   ", 'one_hot': " + one_hot);
}

// n copies of word, joined by commas.
std::string repeated(const std::string& word, int n) {
    std::string text;
    // The separator goes before each copy but the first. A trailing comma would make an empty last
    // part, which the procedure refuses. With n = 0 the text is empty.
    for (int i = 0; i < n; ++i) text += (i ? ", " : "") + word;
    return text;
}

// Sorted, the words are blue 0, green 1 and red 2, so "red, green, ..." starts with codes 2, 1.
// The bracketed forms of the same list are held to this text too.
const std::string kRedGreen = encoded("['blue', 'green', 'red']", "[1, 2, 3]", "[2, 1, 2, 0, 1, 2]",
                                      "[[0, 0, 1], [0, 1, 0], [0, 0, 1], [1, 0, 0], [0, 1, 0], [0, 0, 1]]");

TEST(OneHotEncoding, EncodesTheWordsOfAText) {
    // The second example, traced: high 0, low 1, medium 2, so "low, high, medium, low" has codes
    // 1, 0, 2, 1 and low is counted twice. Codes follow the sorted order, not the order of first
    // appearance. Upper case sorts first because B is code point 66 and a is 97.
    expect_cases({
        {"worked example", [] { return ml_one_hot_encoding(S("red, green, red, blue, green, red")); }, kRedGreen},
        {"second example", [] { return ml_one_hot_encoding(S("low, high, medium, low")); },
         encoded("['high', 'low', 'medium']", "[1, 2, 1]", "[1, 0, 2, 1]", "[[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, 1, 0]]")},
        {"one word with spaces around", [] { return ml_one_hot_encoding(S("  cat  ")); },
         encoded("['cat']", "[1]", "[0]", "[[1]]")},
        {"code-point order: upper case first", [] { return ml_one_hot_encoding(S("b, B, a")); },
         encoded("['B', 'a', 'b']", "[1, 1, 1]", "[2, 0, 1]", "[[0, 0, 1], [1, 0, 0], [0, 1, 0]]")},
        {"Red and red are two categories", [] { return ml_one_hot_encoding(S("red, Red")); },
         encoded("['Red', 'red']", "[1, 1]", "[1, 0]", "[[0, 1], [1, 0]]")},
        {"a word before the longer word it begins", [] { return ml_one_hot_encoding(S("blueish, blue")); },
         encoded("['blue', 'blueish']", "[1, 1]", "[1, 0]", "[[0, 1], [1, 0]]")},
        {"inner spaces belong to the word", [] { return ml_one_hot_encoding(S("light blue, blue")); },
         encoded("['blue', 'light blue']", "[1, 1]", "[1, 0]", "[[0, 1], [1, 0]]")},
        {"tabs, line breaks and a no-break space are stripped",
         [] { return ml_one_hot_encoding(S("\tcat\n,\u00a0dog\u00a0, cat\r")); },
         encoded("['cat', 'dog']", "[2, 1]", "[0, 1, 0]", "[[1, 0], [0, 1], [1, 0]]")},
    });
}

// The list written as the input asks, in brackets, is the list written without them; only one
// pair around the whole text encloses it, and quotes are words' own.
TEST(OneHotEncoding, ABracketedListIsTheList) {
    // "[[a, b]]" loses its outer pair and is then split at the comma, which leaves the words "[a"
    // and "b]". A bracket at one end only is no pair and stays in its word. In the quoted case the
    // order comes from the quote marks: the double quote is code point 34, the single quote 39 and
    // a is 97.
    expect_cases({
        {"bracketed", [] { return ml_one_hot_encoding(S("[red, green, red, blue, green, red]")); }, kRedGreen},
        {"bracketed with spaces around", [] { return ml_one_hot_encoding(S("  [ red, green, red, blue, green, red ] ")); },
         kRedGreen},
        {"only one pair is taken", [] { return ml_one_hot_encoding(S("[[a, b]]")); },
         encoded("['[a', 'b]']", "[1, 1]", "[0, 1]", "[[1, 0], [0, 1]]")},
        {"inner brackets stay", [] { return ml_one_hot_encoding(S("[a, [b], a]")); },
         encoded("['[b]', 'a']", "[1, 2]", "[1, 0, 1]", "[[0, 1], [1, 0], [0, 1]]")},
        {"a lone opening bracket stays", [] { return ml_one_hot_encoding(S("[a, b")); },
         encoded("['[a', 'b']", "[1, 1]", "[0, 1]", "[[1, 0], [0, 1]]")},
        {"a lone closing bracket stays", [] { return ml_one_hot_encoding(S("a, b]")); },
         encoded("['a', 'b]']", "[1, 1]", "[0, 1]", "[[1, 0], [0, 1]]")},
        {"quotes are kept", [] { return ml_one_hot_encoding(S("['a', \"b\", a]")); },
         encoded("['\"b\"', \"'a'\", 'a']", "[1, 1, 1]", "[1, 0, 2]", "[[0, 1, 0], [1, 0, 0], [0, 0, 1]]")},
        {"one word in brackets", [] { return ml_one_hot_encoding(S("[cat]")); }, encoded("['cat']", "[1]", "[0]", "[[1]]")},
    });
}

TEST(OneHotEncoding, RefusesEmptyPartsAndLongLists) {
    // Blank text and "[ ]" count as one empty part, so they get this message and not an empty
    // encoding.
    const std::string empty = value_error_text("every category must be a non-empty word");
    // The limit counts values, not distinct words: 501 copies of one word are refused although
    // they form a single category.
    const std::string too_many = value_error_text("at most 500 values");
    // The limit is tested from both sides, 500 and 501. The last case breaks both rules, since 500
    // words and a trailing comma make 501 parts, and must report the empty one.
    expect_cases({
        {"two commas in a row", [] { return ml_one_hot_encoding(S("a,, b")); }, empty},
        {"a comma at the end", [] { return ml_one_hot_encoding(S("a, b,")); }, empty},
        {"a comma at the start", [] { return ml_one_hot_encoding(S(", a")); }, empty},
        {"an empty text", [] { return ml_one_hot_encoding(S("")); }, empty},
        {"spaces only", [] { return ml_one_hot_encoding(S("   ")); }, empty},
        {"empty brackets", [] { return ml_one_hot_encoding(S("[ ]")); }, empty},
        {"not a text", [] { return ml_one_hot_encoding(Fl({1, 2})); }, value_error_text("categories must be a list of words")},
        {"500 values pass",
         [] { return ml_one_hot_encoding(S(repeated("a", 499) + ", b")); },
         encoded("['a', 'b']", "[499, 1]", "[" + repeated("0", 499) + ", 1]",
                 "[" + repeated("[1, 0]", 499) + ", [0, 1]]")},
        {"501 values of one word", [] { return ml_one_hot_encoding(S(repeated("a", 501))); }, too_many},
        {"501 bracketed values", [] { return ml_one_hot_encoding(S("[" + repeated("a", 501) + "]")); }, too_many},
        {"501 parts, one empty: the emptiness first", [] { return ml_one_hot_encoding(S(repeated("a", 500) + ",")); },
         empty},
    });
}

// 500 distinct values: 500 categories and a one-hot row each.
TEST(OneHotEncoding, FiveHundredDistinctValues) {
    std::string text;
    // Numbering from 1000 gives every word four digits, so text order equals number order.
    // Counting from 0 would sort w10 before w2 and break the diagonal expected below.
    for (int i = 0; i < 500; ++i) text += (i ? ", w" : "w") + std::to_string(1000 + i);
    const qn::PyResult r = ml_one_hot_encoding(S(text));
    // This has to stop the test on failure, because the next line takes the value out of the
    // result.
    ASSERT_TRUE(r.ok()) << result_text(r);
    const PyValue rows = qn::dict_get(r.value(), S("one_hot")).value();
    // The loop below indexes 500 rows, so a wrong size must end the test here.
    ASSERT_EQ(rows.list().items.size(), 500u);
    // The words sort as they are written, so value i is category i: the 1 on the diagonal.
    for (std::size_t i = 0; i < 500; ++i) {
        // Each row is compared as its Python text, 500 rows of 500 cells, and a mismatch reports
        // the row index. For i = 1 the text starts "[0, 1, 0".
        std::string want = "[";
        for (std::size_t j = 0; j < 500; ++j) want += std::string(j ? ", " : "") + (i == j ? "1" : "0");
        EXPECT_EQ(qn::repr(rows.list().items[i]), want + "]") << i;
    }
}

// Words as the engine receives them: the text typed in brackets gives the documented encoding.
TEST(OneHotEncoding, TheTypedListThroughTheEngine) {
    // The categories travel as one JSON string with the brackets inside it, not as a JSON array,
    // so the procedure itself has to take them off.
    const std::string reply = qn::compute_request_text(
        model_accessor(), R"({"key":"ml_one_hot_encoding","inputs":{"categories":"[low, high, medium, low]"}})");
    // Only fragments of the reply are searched for, so other fields may change without failing
    // this test.
    EXPECT_NE(reply.find(R"("outcome":"SOLVED")"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"(["categories",["high","low","medium"],""])"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"(["codes",[1,0,2,1],""])"), std::string::npos) << reply;
}

// Code-point order and counts from plain Python (reference_values.py).
TEST(OneHotEncoding, MatchesReference) {
    struct Row {
        // Here want holds only the entries of the dict; the loop passes it through dict_of before
        // comparing.
        const char* text;
        const char* want;
    };
    // The accented words sort after all the ASCII ones: z is code point 122, É is 201 and é is
    // 233. Digits compare as characters, so x10 comes before x9.
    const Row rows[] = {
        {"b, B, a, a b, a", "'categories': ['B', 'a', 'a b', 'b'], 'counts': [1, 2, 1, 1], 'codes': [3, 0, 1, 2, 1], 'one_hot': [[0, 0, 0, 1], [1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0]]"},
        {"été, ete, Été, ete, zz, Zz", "'categories': ['Zz', 'ete', 'zz', 'Été', 'été'], 'counts': [1, 2, 1, 1, 1], 'codes': [4, 1, 3, 1, 2, 0], 'one_hot': [[0, 0, 0, 0, 1], [0, 1, 0, 0, 0], [0, 0, 0, 1, 0], [0, 1, 0, 0, 0], [0, 0, 1, 0, 0], [1, 0, 0, 0, 0]]"},
        {"x9, x10, x1, x10", "'categories': ['x1', 'x10', 'x9'], 'counts': [1, 2, 1], 'codes': [2, 1, 0, 1], 'one_hot': [[0, 0, 1], [0, 1, 0], [1, 0, 0], [0, 1, 0]]"},
    };
    for (const Row& r : rows) EXPECT_EQ(result_text(ml_one_hot_encoding(S(r.text))), dict_of(r.want)) << r.text;
}

}  // namespace
}  // namespace dsml
