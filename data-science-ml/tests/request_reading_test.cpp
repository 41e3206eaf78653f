// Requests that were once read as other numbers, or answered with a message naming the wrong
// cause, through the JSON entry on the real model: each is refused with its own message, and the
// well-formed neighbours are still answered.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"

namespace dsml {
namespace {

// Passes the request as raw text, so the number reading under test sees the digits exactly as they
// are written here.
std::string reply_to(const std::string& request) { return qn::compute_request_text(model_accessor(), request); }

// Splices tp in as raw JSON, so the caller decides between a text, "\"1,5\"", and a JSON number,
// 1e30. The other three counts are plain valid integers, which leaves TP as the only input that
// can be refused.
std::string counts(const std::string& tp) {
    return R"({"key":"ml_binary_metrics_from_counts","inputs":{"TP":)" + tp + R"(,"FP":10,"FN":5,"TN":45},"target":null})";
}

// Takes y as raw JSON too: a quoted text such as "[1,,2]" and a real array reach the reader by
// different routes, and the tests below use both.
std::string weights_of(const std::string& y) {
    return R"({"key":"ml_balanced_class_weights","inputs":{"y":)" + y + "}}";
}

std::string pca_of(const std::string& X) { return R"({"key":"ml_pca","inputs":{"X":)" + X + "}}"; }

// Builds the start of a refusal up to the quote that closes the message, so the message must match
// to its last character while later fields stay free. The message is pasted in unescaped: a quote
// inside it must already be written as \".
std::string refused(const std::string& message) {
    return R"({"outcome":"INVALID_INPUT","message":")" + message + "\"";
}

// Matches a solved reply whatever its value. Cases that care about the number spell out a longer
// start or compare two whole replies.
constexpr const char* kSolved = R"({"outcome":"SOLVED",)";

// One request and how its reply must begin.
struct ReplyCase {
    // Shown when an expectation fails, to tell which row of the table it was.
    const char* name;
    std::string request;
    std::string reply_start;
};

// Compares only as many characters as reply_start has. A reply shorter than that fails too, since
// the cut text is then shorter than the expected one.
void expect_replies(std::span<const ReplyCase> cases) {
    for (const ReplyCase& c : cases) {
        const std::string reply = reply_to(c.request);
        EXPECT_EQ(reply.substr(0, c.reply_start.size()), c.reply_start) << c.name;
        EXPECT_LT(reply.size(), 2000u) << c.name;  // no echo of a huge name or value
    }
}

TEST(RequestReading, NumbersAreReadAsWrittenOrRefused) {
    // These tails are shared by the rows below, so each row shows only the part that varies: the
    // symbol and the value as it was written.
    const std::string comma = ": a comma may only separate groups of three digits (1,500).";
    const std::string underscore = ": an underscore may only stand between two digits (1_000).";
    const std::string float_limit =
        " is beyond 2^53 (9007199254740992), the limit for a whole number written with a point or an exponent.";
    const std::string digits_limit =
        " is beyond 2^63 \u2212 1 (9223372036854775807), the limit for a whole number written in digits.";
    // Several rows would turn into another number if read loosely. 9007199254740993 has no double
    // of its own and would round to 9007199254740992, 1e-400 would become 0, and
    // 40.00000000000000001 would become 40. In "1,_0" both separators are misplaced, and the comma
    // is the one named. The message quotes a value that came as text, and also a too long run of
    // digits sent as a JSON number, but not 1e30.
    const ReplyCase cases[] = {
        {"a decimal comma", counts(R"("1,5")"), refused("TP: '1,5' is not a whole number" + comma)},
        {"zero and a decimal comma", counts(R"("0,5")"), refused("TP: '0,5' is not a whole number" + comma)},
        {"a short group", counts(R"("3,2")"), refused("TP: '3,2' is not a whole number" + comma)},
        {"a leading comma", counts(R"(",5")"), refused("TP: ',5' is not a whole number" + comma)},
        {"a trailing comma", counts(R"("5,")"), refused("TP: '5,' is not a whole number" + comma)},
        {"one-digit groups", counts(R"("1,0,0")"), refused("TP: '1,0,0' is not a whole number" + comma)},
        {"a group after zero", counts(R"("0,500")"), refused("TP: '0,500' is not a whole number" + comma)},
        {"a trailing underscore", counts(R"("5_")"), refused("TP: '5_' is not a whole number" + underscore)},
        {"a doubled underscore", counts(R"("1__0")"), refused("TP: '1__0' is not a whole number" + underscore)},
        {"an underscore after a comma", counts(R"("1,_0")"), refused("TP: '1,_0' is not a whole number" + comma)},
        {"a decimal comma in a list item", weights_of(R"(["1,5", "2"])"),
         refused("y: '1,5' is not a number" + comma)},
        {"groups of three", counts(R"("1,000")"), kSolved},
        {"an exponent that makes it whole", counts(R"("1.5e1")"), kSolved},
        {"a tiny fraction as text", counts(R"("40.00000000000000001")"),
         refused("TP: expected a whole number written exactly, got '40.00000000000000001'.")},
        {"a tiny fraction as a JSON number", counts("40.00000000000000001"),
         refused("TP: expected a whole number written exactly, got 40.00000000000000001.")},
        {"below the float range", counts(R"("1e-400")"),
         refused("TP: 1e-400 is outside the range of double-precision numbers.")},
        {"one past 2^53", R"({"key":"ml_kfold_sizes","inputs":{"n":"9007199254740993.0","k":2}})",
         refused("n: '9007199254740993.0'" + float_limit)},
        {"10^30 with an exponent", counts("1e30"), refused("TP: 1e30" + float_limit)},
        {"10^30 in digits", counts("1000000000000000000000000000000"),
         refused("TP: '1000000000000000000000000000000'" + digits_limit)},
        {"2^63", counts("9223372036854775808"), refused("TP: '9223372036854775808'" + digits_limit)},
        {"2^64", counts("18446744073709551616"), refused("TP: '18446744073709551616'" + digits_limit)},
    };
    expect_replies(cases);
    // 1.5e1 is 15 exactly: the same answer as the digits.
    EXPECT_EQ(reply_to(counts(R"("1.5e1")")), reply_to(counts("15")));
    // Checks the value behind the prefix match: "1,000" must give the very reply of 1000, not that
    // of 1 or of a list.
    EXPECT_EQ(reply_to(counts(R"("1,000")")), reply_to(counts("1000")));
}

// Places count from 1, and a separator opens an entry even if nothing follows it: "0, 0, 1," has
// an empty entry 4. Without brackets a semicolon parts the entries of a vector but the rows of a
// matrix, so "0;;1" lacks entry 2 and "1 2;; 3 4" lacks row 2.
TEST(RequestReading, ListsAndShapes) {
    const std::string vector_nesting =
        "y: expected a vector written as one list of numbers, such as [1, 2, 3], with no inner brackets.";
    const std::string matrix_nesting =
        "X: expected a matrix written as rows of numbers, such as [[1, 2], [3, 4]], with no deeper brackets.";
    // Wrong nesting is tried both as text and as an array, and both must end in the same message.
    // In the row on white space, \n stands in a raw string, so it is the JSON escape that becomes
    // a line break only when the request is parsed.
    const ReplyCase cases[] = {
        {"an empty first entry", weights_of(R"("[, 0, 0, 0, 0, 0, 1, 1]")"), refused("y: entry 1 is empty.")},
        {"an empty middle entry", weights_of(R"("[1,,2]")"), refused("y: entry 2 is empty.")},
        {"an empty entry between semicolons", weights_of(R"("0;;1")"), refused("y: entry 2 is empty.")},
        {"an empty last entry", weights_of(R"("0, 0, 1,")"), refused("y: entry 4 is empty.")},
        {"an empty matrix entry", pca_of(R"("[[1,,2],[3,4],[5,7]]")"), refused("X: entry 2 of row 1 is empty.")},
        {"an empty matrix row", pca_of(R"("1 2;; 3 4")"), refused("X: row 2 is empty.")},
        {"runs of white space", weights_of(R"("0  0 \n 1")"), kSolved},
        {"an empty vector", weights_of(R"("")"), refused("y: needs at least 1 entry, got 0.")},
        {"an empty text", R"({"key":"ml_one_hot_encoding","inputs":{"categories":""}})",
         refused("categories: needs at least 1 character, got 0.")},
        {"a matrix text for a vector", weights_of(R"("[[1, 2, 3]]")"), refused(vector_nesting)},
        {"a matrix array for a vector", weights_of("[[1, 2, 3]]"), refused(vector_nesting)},
        {"a three-level text for a matrix", pca_of(R"("[[[0.1, 0.7], [1, 2]], [[3, 4], [5, 6]]]")"),
         refused(matrix_nesting)},
        {"a three-level array for a matrix", pca_of("[[[0.1, 0.7], [1, 2]], [[3, 4], [5, 6]]]"),
         refused(matrix_nesting)},
    };
    expect_replies(cases);
}

// Both label lists are valid and equally long, eight entries each, so weights alone decides the
// outcome. It is spliced in as raw JSON, which lets a test pass null or an array where a word is
// expected.
std::string kappa_weights(const std::string& weights) {
    return R"({"key":"ml_cohen_kappa","inputs":{"y1":"[0, 1, 2, 2, 1, 0, 2, 1]","y2":"[0, 2, 2, 2, 1, 0, 1, 1]","weights":)" +
           weights + "}}";
}

// With n fixed at 100 a percentage equals the number of test rows before rounding, which makes the
// expected values easy to follow: "20%" gives 20, and "7.5 %" stands for 7.5 rows and gives 8.
std::string split_of(const std::string& test_size) {
    return R"({"key":"ml_train_test_split_sizes","inputs":{"n":100,"test_size":)" + test_size + "}}";
}

// n_heads stays at 8, which divides each d_model used below (512, 8192 and 12288), so a refusal
// can only come from the limit that the row is about.
std::string transformer_with(const char* d_model, const char* d_ff, const char* n_layers) {
    return std::string(R"({"key":"ml_transformer_parameter_count","inputs":{"d_model":)") + d_model +
           R"(,"n_heads":8,"d_ff":)" + d_ff + R"(,"n_layers":)" + n_layers + "}}";
}

// Limits are named with the input and written in full, values in the wrong shape are shown cut
// and never taken for a choice, and a percentage is its fraction wherever it is written.
TEST(RequestReading, LimitsEchoesAndPercentages) {
    // A list of 20000 numbers, well over 100000 characters long. The reply may echo just its first
    // 60 characters and an ellipsis, and the size check in expect_replies would catch a full echo.
    std::string many = "[";
    for (int i = 0; i < 20000; ++i) many += (i ? ", " : "") + std::to_string(i);
    many += "]";
    const std::string whole = "expected a whole number written exactly, got ";
    // The quotes carry backslashes because the reply is JSON text and is compared before any
    // decoding.
    const std::string not_an_object =
        refused(R"(\"inputs\" must be an object that maps each input's symbol to its value, such as {\"n\": 100})");
    // The limits are inclusive: 8192, 32768 and 200 are solved together, while 32769 and 201 are
    // refused. Values such as 5.0000000000000001 equal a whole number once they are doubles, so
    // the refusal depends on checking the written digits; "5.0" passes. "120%" becomes 1.2 and a
    // bare 20 stays 20, so both fall outside the open range from 0 to 1 and get the same message.
    const ReplyCase cases[] = {
        {"d_model past its limit", transformer_with("12288", "2048", "6"),
         refused("d_model: must be at most 8192, got 12288.")},
        {"d_ff past its limit", transformer_with("512", "32769", "6"), refused("d_ff: must be at most 32768, got 32769.")},
        {"n_layers past its limit", transformer_with("512", "2048", "201"),
         refused("n_layers: must be at most 200, got 201.")},
        {"every limit at once", transformer_with("8192", "32768", "200"), kSolved},
        {"a bound one past a million",
         R"({"key":"ml_rnn_parameter_count","inputs":{"cell":"lstm","input_size":1000001,"hidden_size":128,)"
         R"("num_layers":1,"bidirectional":"no"}})",
         refused("input_size: must be at most 1000000, got 1000001.")},
        {"null for a choice", kappa_weights("null"), refused("weights: one of none, linear, quadratic; got None.")},
        {"a huge list for a choice", kappa_weights(many),
         refused("weights: one of none, linear, quadratic; got " + many.substr(0, 60) + "\u2026.")},
        {"a list for a number", split_of("[0.2]"), refused("test_size=[0.2] is not a number.")},
        {"inputs as pairs", R"({"key":"ml_impurity_from_counts","inputs":[[5, 0]]})", not_an_object},
        {"inputs as a text", R"({"key":"ml_impurity_from_counts","inputs":"z=0"})", not_an_object},
        {"counts whole only as floats", R"({"key":"ml_impurity_from_counts","inputs":{"counts":"[9, 5.0000000000000001]"}})",
         refused("counts: " + whole + "'5.0000000000000001'.")},
        {"layer sizes as JSON numbers",
         R"({"key":"ml_dense_parameter_count","inputs":{"sizes":[784.0000000000000001, 10],"bias":"yes"}})",
         refused("sizes: " + whole + "784.0000000000000001.")},
        {"kernel sizes",
         R"({"key":"ml_receptive_field","inputs":{"kernels":"[3.00000000000000001, 3]","strides":"[1, 1]",)"
         R"("dilations":"[1, 1]"}})",
         refused("kernels: " + whole + "'3.00000000000000001'.")},
        {"counts written whole", R"({"key":"ml_impurity_from_counts","inputs":{"counts":"[9, 5.0]"}})", kSolved},
        {"a percentage as text", split_of(R"("20%")"), R"({"outcome":"SOLVED","message":"","value":20,)"},
        {"a percentage with a point", split_of(R"("7.5 %")"), R"({"outcome":"SOLVED","message":"","value":8,)"},
        {"a bare 20", split_of("20"), refused("Train/test split sizes: test_size must be a fraction strictly between 0 and 1.")},
        {"a percentage past the whole", split_of(R"("120%")"),
         refused("Train/test split sizes: test_size must be a fraction strictly between 0 and 1.")},
    };
    expect_replies(cases);
}

// Covers the parts of a request around the input values: the key, the target and the input names.
// A request that is no object at all is answered like an object without a key.
TEST(RequestReading, KeysTargetsAndNames) {
    const std::string needs_key = refused(R"(the request needs a \"key\": the id of the capability to compute)");
    // A million characters, so that a reply repeating the key or input name in full would break
    // the 2000 character bound.
    const std::string long_name(1000000, 'k');
    // For a cut name the ellipsis stands after the closing quote, so it cannot be taken for part
    // of the name.
    const std::string cut = "'" + std::string(60, 'k') + "'\u2026";
    // Only the beginning of the list of outputs. The rows that use an open ending do not go
    // through refused, because that would demand the closing quote right here.
    const std::string outputs =
        "It has: accuracy, precision, recall, specificity, f1, npv, balanced_accuracy, ";
    const ReplyCase cases[] = {
        {"an array", "[]", needs_key},
        {"null", "null", needs_key},
        {"no key", R"({"inputs":{"TP":40,"FP":10,"FN":5,"TN":45}})", needs_key},
        {"a target that names no output",
         R"({"key":"ml_binary_metrics_from_counts","inputs":{"TP":40,"FP":10,"FN":5,"TN":45},"target":"bogus"})",
         R"({"outcome":"INVALID_INPUT","message":"target 'bogus' is not an output of ml_binary_metrics_from_counts. )" +
             outputs},
        {"a huge key", R"({"key":")" + long_name + R"(","inputs":{}})", refused("unknown capability " + cut)},
        {"a huge input name",
         R"({"key":"ml_binary_metrics_from_counts","inputs":{")" + long_name + R"(":1}})",
         R"({"outcome":"INVALID_INPUT","message":")" + cut + " is not an input of ml_binary_metrics_from_counts."},
    };
    expect_replies(cases);
    // A target that names an output leaves the answer as it is.
    const std::string inputs = R"("inputs":{"TP":40,"FP":10,"FN":5,"TN":45})";
    // Compares the whole replies, value included, so a valid target may not change which output is
    // reported.
    EXPECT_EQ(reply_to(R"({"key":"ml_binary_metrics_from_counts",)" + inputs + R"(,"target":"precision"})"),
              reply_to(R"({"key":"ml_binary_metrics_from_counts",)" + inputs + "}"));
}

}  // namespace
}  // namespace dsml
