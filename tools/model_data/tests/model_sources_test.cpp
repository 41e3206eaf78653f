// The model sources are checked strictly: each malformed source below must fail with a
// message naming its file and key path, never pass with data silently dropped.
#include "model_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "documents.h"
#include "qn/engine/model_pack.h"

namespace qn::model_data {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the newlines as they are on disk, which matters to edits whose search text
// spans two lines and to reports that give a line and column. A file that cannot be opened gives
// an empty string rather than an error, so in edit() the problem shows up as search text that is
// not found.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before the function returns and the next read sees it. Opening truncates the file,
// so a shorter text leaves no tail of the old one.
void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A private copy of the toy model to break.
class ToyModel : public ::testing::Test {
protected:
    // The process id keeps two checkouts testing at once out of each other's copies.
    void SetUp() override {
        // The test's name keeps the tests of this fixture apart when a runner starts them as
        // parallel processes. Both parts stay the same for the whole of a test, so a loop that
        // copies the model again works in the same directory.
        dir_ = fs::path(::testing::TempDir()) /
               ("qn_model_data_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        // A killed run may have left a directory of this name. The copy below has no overwrite
        // option and would throw on the first file that already exists, so the old tree has to go
        // first. Removing a directory that is not there is no error.
        fs::remove_all(dir_);
        // The recursive option brings the capabilities directory along with model.json. Tests edit
        // this copy alone, so the fixture directory stays unchanged for the next test or table
        // row.
        fs::copy(QN_MODEL_FIXTURE_DIR, dir_, fs::copy_options::recursive);
    }
    // This runs after a failed assertion too, so the broken copy is not there to look at
    // afterwards; the failure output has to say enough, which is why the assertions stream the
    // report.
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces the first occurrence of `find` in `file`; the case is void if it is absent.
    void edit(const std::string& file, const std::string& find, const std::string& replace) {
        // The file is read anew on each call, so several edits of one file build on each other: a
        // second call searches the text that the first one wrote.
        std::string text = read_text(dir_ / file);
        // Just the first match counts. Where a fragment occurs more than once in the file, the
        // search text carries its neighbours to pick the place: "kind": "number" is followed by
        // "meaning": "values" for the input x, and by "meaning": "the sum" for the output total.
        auto at = text.find(find);
        // Without this check a search text that no longer fits the fixture would leave the sources
        // sound, and a test expecting them to read would pass without testing anything. A fatal
        // assertion returns from this helper, not from the test calling it: the test runs on but
        // is already marked as failed.
        ASSERT_NE(at, std::string::npos) << file << " has no " << find;
        // The replacement may be longer, shorter or empty. An empty one deletes the fragment, as
        // the "missing key" row does with the line's "primary" entry.
        write_text(dir_ / file, text.replace(at, find.size(), replace));
    }

    // Root of the copy, the directory holding model.json. File arguments of edit() are relative to
    // it, and so are the paths at the start of the reported lines.
    fs::path dir_;
};

// The baseline for the other tests: the untouched copy reads without a problem, so a problem
// reported after an edit comes from that edit.
TEST_F(ToyModel, SoundSourcesRead) {
    auto sources = read_model_sources(dir_);
    // The streamed part is evaluated just when the assertion fails, so error() is not called on a
    // result that holds a value. The assertion is fatal because the lines below use value().
    ASSERT_TRUE(sources.ok()) << sources.error().message;
    // Fatal as well, since the next lines index the first element.
    ASSERT_EQ(sources.value().capabilities.size(), 1u);
    EXPECT_EQ(sources.value().capabilities[0].id, "ml_toy");
    // The topic comes back as model.json spells it, "Sums". The capability file itself must write
    // "sums", the lower-case form, and the row "topic unlike model.json" checks that "Sums" is
    // refused there.
    EXPECT_EQ(sources.value().capabilities[0].topic, "Sums");
}

// Words are a result, not a quantity: an output of kind "text" needs no kind in model.json.
TEST_F(ToyModel, AnOutputOfWordsNeedsNoQuantityKind) {
    // The search text includes the meaning "the sum" so that it hits the output and not the input
    // x, which has the same kind. On an input the kind "text" is refused, as the row "an input is
    // never of kind text" shows, and an output kind that is neither "text" nor listed in
    // model.json is refused too.
    edit("capabilities/ml_toy.json", R"("kind": "number", "meaning": "the sum")", R"("kind": "text", "meaning": "the sum")");
    auto sources = read_model_sources(dir_);
    EXPECT_TRUE(sources.ok()) << sources.error().message;
}

// One row of the table: a single replacement that breaks the toy model, and the lines the report
// must then hold. The pointers refer to string literals, so the rows own no text but the vector.
struct BadSource {
    const char* name;
    const char* file;
    // Must occur in the fixture character for character, spaces and line breaks included;
    // reformatting the fixture means adapting these texts. The first occurrence is the one
    // replaced.
    const char* find;
    const char* replace;
    // One edit can cause several problems. Renaming "meaning" to "meening" yields two lines, an
    // unknown key and a missing required one. Giving just the start of a line lets a row leave out
    // a long tail, such as the rest of the allowed input types after "number" and "integer".
    std::vector<const char*> expected;  // each a whole line of the report, or its start
};

// Serves as the path to edit below the copy's root. The expected messages spell the same path out,
// with forward slashes.
const char* const kToy = "capabilities/ml_toy.json";

const BadSource kBadSources[] = {
    {"unknown key", kToy, R"("meaning": "values")", R"("meening": "values")",
     {"capabilities/ml_toy.json: procedure.inputs[0].meening: unknown key",
      "capabilities/ml_toy.json: procedure.inputs[0].meaning: missing required key"}},
    {"wrong type", kToy, R"("required": true, "type": "vector")", R"("required": "yes", "type": "vector")",
     {"capabilities/ml_toy.json: procedure.inputs[0].required: expected a boolean, found a string"}},
    {"duplicate key", kToy, R"("symbol": "n",)", R"("symbol": "n", "symbol": "m",)",
     {"capabilities/ml_toy.json: procedure.inputs[1].symbol: duplicate key (line 16, column 24)"}},
    {"missing key", kToy, R"("primary": "total",)", "",
     {"capabilities/ml_toy.json: procedure.primary: missing required key"}},
    {"bad formula node", kToy, R"(["o", "="])", R"(["o"])",
     {"capabilities/ml_toy.json: manifest.math: bad formula tree: o: text"}},
    {"unknown formula node", kToy, R"(["_", ["i", "x"], ["i", "i"]])", R"(["_", ["i", "x"]])",
     {"capabilities/ml_toy.json: manifest.math: bad formula tree: unknown node _ with 1 arguments (_ takes 2: the base and the subscript)"}},
    {"large operator with a limit too many", kToy, R"(["_", ["i", "x"], ["i", "i"]])", R"(["L", "∑", null, null, ["i", "x"]])",
     {"capabilities/ml_toy.json: manifest.math: bad formula tree: unknown node L with 4 arguments (L takes 3: the operator text, "
      "the lower limit and the upper limit, each limit a node or null)"}},
    {"bad condition tree", kToy, R"(["i", "n"], ["o", "≥"])", R"(["i", "n"], 7, ["o", "≥"])",
     {"capabilities/ml_toy.json: manifest.cond_math[0]: bad formula tree: not a node: 7"}},
    {"syntax error", kToy, R"("equations": [])", R"("equations": [],)",
     {"capabilities/ml_toy.json: line 22, column 20: trailing comma before '}'"}},
    {"listed without a file", "model.json", R"(["ml_toy"])", R"(["ml_toy", "ml_gone"])",
     {"model.json: topics[1].caps[1]: lists \"ml_gone\" but capabilities/ml_gone.json does not exist"}},
    {"listed twice", "model.json", R"("caps": [] })", R"("caps": ["ml_toy"] })",
     {"model.json: topics[1].caps[0]: \"ml_toy\" is already listed at topics[0].caps[0]"}},
    {"wrong type in model.json", "model.json", R"("difference": false)", R"("difference": 0)",
     {"model.json: kinds.number.difference: expected a boolean, found a number"}},
    {"unknown quantity kind", kToy, R"("kind": "number", "meaning": "values")", R"("kind": "numbr", "meaning": "values")",
     {"capabilities/ml_toy.json: procedure.inputs[0].kind: names no quantity kind of model.json"}},
    {"unknown output kind", kToy, R"("kind": "number", "meaning": "the sum")", R"("kind": "numbr", "meaning": "the sum")",
     {"capabilities/ml_toy.json: procedure.outputs[0].kind: names no quantity kind of model.json"}},
    {"an input is never of kind text", kToy, R"("kind": "number", "meaning": "values")", R"("kind": "text", "meaning": "values")",
     {"capabilities/ml_toy.json: procedure.inputs[0].kind: names no quantity kind of model.json"}},
    {"unknown input type", kToy, R"("type": "vector")", R"("type": "vectors")",
     {"capabilities/ml_toy.json: procedure.inputs[0].type: expected one of \"number\", \"integer\""}},
    {"length written as a float", kToy, R"("min_length": 1,)", R"("min_length": 1.0,)",
     {"capabilities/ml_toy.json: procedure.inputs[0].min_length: expected a non-negative whole number"}},
    {"rows limit on a vector", kToy, R"("max_length": 500 })", R"("max_length": 500, "max_rows": 10 })",
     {"capabilities/ml_toy.json: procedure.inputs[0].max_rows: only a matrix input has rows and columns"}},
    {"whole entries of an integer input", kToy, R"("type": "integer", "min": 1)", R"("type": "integer", "whole": true, "min": 1)",
     {"capabilities/ml_toy.json: procedure.inputs[1].whole: only a vector or matrix input marks its entries whole"}},
    {"whole written as a number", kToy, R"("type": "vector",)", R"("type": "vector", "whole": 1,)",
     {"capabilities/ml_toy.json: procedure.inputs[0].whole: expected a boolean, found a number"}},
    {"labels on an integer input", kToy, R"("type": "integer", "min": 1)", R"("type": "integer", "labels": true, "min": 1)",
     {"capabilities/ml_toy.json: procedure.inputs[1].labels: only a vector input of whole entries holds labels"}},
    {"labels on entries not declared whole", kToy, R"("type": "vector",)", R"("type": "vector", "labels": true,)",
     {"capabilities/ml_toy.json: procedure.inputs[0].labels: only a vector input of whole entries holds labels"}},
    {"labels written as a number", kToy, R"("type": "vector",)", R"("type": "vector", "whole": true, "labels": 1,)",
     {"capabilities/ml_toy.json: procedure.inputs[0].labels: expected a boolean, found a number"}},
    {"columns limit written as a float", kToy, R"("max_length": 500 })", R"("max_length": 500, "max_cols": 1.5 })",
     {"capabilities/ml_toy.json: procedure.inputs[0].max_cols: expected a non-negative whole number"}},
    {"key unlike the file", kToy, R"("key": "ml_toy")", R"("key": "ml_tory")",
     {"capabilities/ml_toy.json: procedure.key: must be the file's capability id \"ml_toy\""}},
    {"topic unlike model.json", kToy, R"("topic": "sums")", R"("topic": "Sums")",
     {"capabilities/ml_toy.json: procedure.topic: must be \"sums\", the lower-case name of the topic"}},
    {"primary names no output", kToy, R"("primary": "total")", R"("primary": "totl")",
     {"capabilities/ml_toy.json: procedure.primary: names no output"}},
    {"structured example with other inputs", kToy, "x=[1, 2], n=2)", "x=[1, 2], m=2)",
     {"capabilities/ml_toy.json: procedure.structured_example: expected solve('ml_toy', x=..., n=...)"}},
    {"template not a question", kToy, R"("templates": ["Toy sum: x = [1, 2], n = 2"])",
     R"("templates": ["Toy sum: x = [1, 2], n = 3"])",
     {"capabilities/ml_toy.json: procedure.templates[0]: is not one of the questions"}},
    {"form input misnamed", kToy, R"("inputs": { "x": "[1, 2]", "n": 2 },)", R"("inputs": { "x": "[1, 2]", "m": 2 },)",
     {"capabilities/ml_toy.json: forms[0].inputs: expected the inputs x, n in this order, found x, m"}},
    {"check changing two inputs", kToy, R"("inputs": { "x": "[3, 2]", "n": 2 })", R"("inputs": { "x": "[3, 2]", "n": 3 })",
     {"capabilities/ml_toy.json: forms[0].checks[0].inputs: must change exactly one input of its form, changes 2"}},
    {"value written another way", kToy, R"("inputs": { "x": "[1, 2]", "n": 1 })", R"("inputs": { "x": "[1, 2]", "n": "1" })",
     {"capabilities/ml_toy.json: forms[0].checks[1].inputs.n: is written as a string but as a number in forms[0].inputs.n"}},
    {"unanswered form with inputs", kToy, R"("outcome": "NEEDS_INPUT")", R"("outcome": "NEEDS_INPUT", "inputs": {})",
     {"capabilities/ml_toy.json: forms[1].inputs: only a SOLVED form has inputs"}},
    {"unknown outcome", kToy, R"("outcome": "NEEDS_INPUT")", R"("outcome": "NEED_INPUT")",
     {"capabilities/ml_toy.json: forms[1].outcome: expected one of \"SOLVED\""}},
    {"manifest name unlike the procedure", kToy, R"("name": "Toy sum",
    "kind")", R"("name": "Toy Sum",
    "kind")", {"capabilities/ml_toy.json: manifest.name: must equal procedure.name \"Toy sum\""}},
    {"output meant otherwise on the page", kToy, R"("symbol": "total", "meaning": "the sum", "unit": "")",
     R"("symbol": "total", "meaning": "the total", "unit": "")",
     {"capabilities/ml_toy.json: manifest.outputs[0].meaning: must equal procedure.outputs[0].meaning \"the sum\""}},
    {"conditions unlike the assumptions", kToy, R"("conditions": ["n >= 1"],)", R"("conditions": ["n > 1"],)",
     {"capabilities/ml_toy.json: manifest.conditions: must equal procedure.assumptions n >= 1"}},
    {"example misses an input", kToy, R"(, "n": ["2", ""] })", " }",
     {"capabilities/ml_toy.json: manifest.example: expected the inputs x, n in this order, found x"}},
    {"eq style out of range", kToy, R"(["i<n", 2])", R"(["i<n", 3])",
     {"capabilities/ml_toy.json: manifest.eq[1]: expected [text, style] with the style 0"}},
    {"cond_math longer than the conditions", kToy, R"("cond_math": [)", R"("cond_math": [null, )",
     {"capabilities/ml_toy.json: manifest.cond_math: needs one tree or null per condition"}},
    {"placeholder naming no output", kToy, "{out:total}.\",\n    \"standard\"", "{out:totl}.\",\n    \"standard\"",
     {"capabilities/ml_toy.json: explain.short: placeholder {out:totl} names no output"}},
    {"placeholder of an unknown kind", kToy, "{in:x}", "{inp:x}",
     {"capabilities/ml_toy.json: explain.standard: unknown placeholder {inp:x}"}},
    {"yes/no phrases of a placeholder naming no input", kToy, "{in:x}", "{in:z?one|other}",
     {"capabilities/ml_toy.json: explain.standard: placeholder {in:z} names no input"}},
    {"count phrases of a placeholder naming no input", kToy, "{in:x}", "{in:z#one|# more}",
     {"capabilities/ml_toy.json: explain.standard: placeholder {in:z} names no input"}},
    {"unit placeholder that never fills", kToy, "{in:x}", "{unit:x}",
     {"capabilities/ml_toy.json: explain.standard: placeholder {unit:x} never fills: its quantity has no unit"}},
    {"bare name asking for no output", kToy, R"("primary": "total",)", R"("primary": "total", "name_outputs": ["totl"],)",
     {"capabilities/ml_toy.json: procedure.name_outputs[0]: names no output"}},
    {"bare name asking twice", kToy, R"("primary": "total",)", R"("primary": "total", "name_outputs": ["total", "total"],)",
     {"capabilities/ml_toy.json: procedure.name_outputs[1]: repeats the output \"total\""}},
    {"bare name's outputs written empty", kToy, R"("primary": "total",)", R"("primary": "total", "name_outputs": [],)",
     {"capabilities/ml_toy.json: procedure.name_outputs: must not be empty: leave the key out instead"}},
    {"name listing no such output", kToy, R"("primary": "total",)", R"("primary": "total", "listed_outputs": ["totl"],)",
     {"capabilities/ml_toy.json: procedure.listed_outputs[0]: names no output"}},
    {"name not writing the output it lists", kToy, R"("primary": "total",)", R"("primary": "total", "listed_outputs": ["total"],)",
     {"capabilities/ml_toy.json: procedure.listed_outputs[0]: no name of total is written in the capability's name"}},
    {"keyword in capitals", kToy, R"("keywords": [])", R"("keywords": ["Toy total"])",
     {"capabilities/ml_toy.json: procedure.keywords[0]: must be lower-case"}},
    {"keyword that ranks", kToy, R"("keywords": [])", R"("keywords": ["total", "best sum"])",
     {"capabilities/ml_toy.json: procedure.keywords[1]: \"best\" is a superlative, never a name"}},
    {"keyword given twice", kToy, R"("keywords": [])", R"("keywords": ["total", "total"])",
     {"capabilities/ml_toy.json: procedure.keywords[1]: repeats the keyword \"total\""}},
    {"empty keyword", kToy, R"("keywords": [])", R"("keywords": [""])",
     {"capabilities/ml_toy.json: procedure.keywords[0]: must not be empty"}},
    {"output named by an -est word", kToy, R"("meaning": "the sum", "expr": null)",
     R"("meaning": "the sum", "expr": null, "names": ["running-greatest sum"])",
     {"capabilities/ml_toy.json: procedure.outputs[0].names[0]: \"greatest\" is a superlative, never a name"}},
    {"output named by min", kToy, R"("meaning": "the sum", "expr": null)", R"("meaning": "the sum", "expr": null, "names": ["min-sum"])",
     {"capabilities/ml_toy.json: procedure.outputs[0].names[0]: \"min\" is a superlative, never a name"}},
    {"output name given twice", kToy, R"("meaning": "the sum", "expr": null)",
     R"("meaning": "the sum", "expr": null, "names": ["sum", "sum"])",
     {"capabilities/ml_toy.json: procedure.outputs[0].names[1]: \"sum\" is already a name at procedure.outputs[0].names[0]"}},
    {"input named by another input's symbol", kToy, R"("meaning": "how many to add",)", R"("meaning": "how many to add", "names": ["x"],)",
     {"capabilities/ml_toy.json: procedure.inputs[1].names[0]: \"x\" is already a name at procedure.inputs[0].symbol"}},
    {"output names written empty", kToy, R"("meaning": "the sum", "expr": null)", R"("meaning": "the sum", "expr": null, "names": [])",
     {"capabilities/ml_toy.json: procedure.outputs[0].names: must not be empty: leave the key out instead"}},
    {"value words of no input", "model.json", R"("role_default_tags": [])",
     R"("role_default_tags": [], "value_words": [{"capability": "ml_toy", "input": "m", "forms": ["{}-fold"]}])",
     {"model.json: terms.value_words[0].input: names no input of the capability \"ml_toy\""}},
    {"value word off an integer's bounds", "model.json", R"("role_default_tags": [])",
     R"("role_default_tags": [], "value_words": [{"capability": "ml_toy", "input": "n", "words": {"none": 0, "pair": 2.5}}])",
     {"model.json: terms.value_words[0].words.none: is outside the input's bounds",
      "model.json: terms.value_words[0].words.pair: an integer input's value must be a whole number"}},
    {"value form without its number", "model.json", R"("role_default_tags": [])",
     R"("role_default_tags": [], "value_words": [{"capability": "ml_toy", "input": "n", "forms": ["fold", "{}"]}])",
     {"model.json: terms.value_words[0].forms[0]: must hold \"{}\" once, beside its words",
      "model.json: terms.value_words[0].forms[1]: must hold \"{}\" once, beside its words"}},
    {"value words of a list", "model.json", R"("role_default_tags": [])",
     R"("role_default_tags": [], "value_words": [{"capability": "ml_toy", "input": "x", "words": {"pair": 2}}])",
     {"model.json: terms.value_words[0].words.pair: only a number, integer, choice or yes/no input has value words"}},
    {"meaning with a formula sign", kToy, R"("meaning": "values")", R"("meaning": "values / 2")",
     {"capabilities/ml_toy.json: procedure.inputs[0].meaning: holds the formula sign \"/\": say in words what the value is"}},
    {"meaning with a minus", kToy, R"("meaning": "the sum")", R"("meaning": "sum - 1")",
     {"capabilities/ml_toy.json: procedure.outputs[0].meaning: holds the formula sign \"-\""}},
    {"meaning with a negative number", kToy, R"("meaning": "values")", R"("meaning": "values from -1 up")",
     {"capabilities/ml_toy.json: procedure.inputs[0].meaning: holds the formula sign \"-\""}},
    {"meaning with a range in words", kToy, R"("meaning": "how many to add")", R"("meaning": "how many to add, at least 1")",
     {"capabilities/ml_toy.json: procedure.inputs[1].meaning: holds a range (\"at least\"): the declaration's min, max"}},
    {"meaning with an interval", kToy, R"("meaning": "values")", R"("meaning": "values in (0, 1]")",
     {"capabilities/ml_toy.json: procedure.inputs[0].meaning: holds a range (\"(0, 1]\")"}},
    {"meaning with a length", kToy, R"("meaning": "values")", R"("meaning": "values of the same length")",
     {"capabilities/ml_toy.json: procedure.inputs[0].meaning: holds a range (\"same length\")"}},
};

TEST_F(ToyModel, MalformedSourcesFailNamingFileAndKey) {
    // All rows share one test and one directory. The loop breaks the model in one way, reads it,
    // and compares the report, then puts the sound model back for the next row.
    for (const BadSource& bad : kBadSources) {
        // Adds the row's name to any failure below, including one raised inside edit(); otherwise
        // the output would not tell which row it belongs to.
        SCOPED_TRACE(bad.name);
        // Undoes the previous row's edit. Without it the problems would pile up, and a later row
        // could find its search text already changed. For the first row it merely repeats what
        // SetUp did.
        fs::remove_all(dir_);
        fs::copy(QN_MODEL_FIXTURE_DIR, dir_, fs::copy_options::recursive);
        // The place edited is not always the place reported. In "listed twice" the edit adds
        // "ml_toy" to the empty list of topics[0], yet the report names topics[1].caps[0], the
        // entry that was there before, because it now comes second.
        edit(bad.file, bad.find, bad.replace);
        auto sources = read_model_sources(dir_);
        // Fatal, since error() is used next. It ends the whole test, so the rows after a source
        // that was wrongly accepted are not run.
        ASSERT_FALSE(sources.ok());
        // The added newline gives the first line of the report the same beginning as the others,
        // so one search covers them all.
        const std::string report = "\n" + sources.error().message;
        // Searching for a newline plus the expected text ties the match to the start of a line:
        // for the report "A: x\nB: y" the text "B: y" is found but "x" is not. Further lines in
        // the report do not fail the row, and a missing line does not stop the check of the next
        // one.
        for (const char* line : bad.expected) EXPECT_NE(report.find("\n" + std::string(line)), std::string::npos) << report;
    }
}

// The plain form writes x_i^2; the tree's "^_" node (base, subscript, superscript) must write
// the same scripts, in the same places.
TEST_F(ToyModel, BothScriptsAsThePlainFormWritesThem) {
    // The first case agrees with the plain form; the others each differ from it in one respect:
    // the order of the scripts, the base, or the superscript. So a check that merely compared the
    // set of symbols would let "scripts swapped" through.
    const struct {
        const char* name;
        const char* math;
        std::string problem;  // empty: the sources read
    } cases[] = {
        {"as written", R"(["^_", ["i", "x"], ["i", "i"], ["n", "2"]])", ""},
        {"scripts swapped", R"(["^_", ["i", "x"], ["n", "2"], ["i", "i"]])",
         "capabilities/ml_toy.json: manifest.math: the node \"^_\" writes x with the subscript \"2\" and the "
         "superscript \"i\", which eq does not"},
        {"another base", R"(["^_", ["i", "y"], ["i", "i"], ["n", "2"]])",
         "capabilities/ml_toy.json: manifest.math: the node \"^_\" writes y with the subscript \"i\" and the "
         "superscript \"2\", which eq does not"},
        {"a script the plain form lacks", R"(["^_", ["i", "x"], ["i", "i"], ["n", "3"]])",
         "capabilities/ml_toy.json: manifest.math: the node \"^_\" writes x with the subscript \"i\" and the "
         "superscript \"3\", which eq does not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::copy(QN_MODEL_FIXTURE_DIR, dir_, fs::copy_options::recursive);
        // Extends the plain form, eq, from x_i to x_i^2 by adding a run "2" after the run "i". The
        // closing bracket in the search text puts the new run at the end of the list. The fixture
        // has no superscript, so without this edit even the first case would have nothing to agree
        // with.
        edit(kToy, R"([" x", 0], ["i", 2]])", R"([" x", 0], ["i", 2], ["2", 1]])");
        // Swaps the tree's subscript node for the case's node, so that math and eq now describe
        // the same term, or differ in just the one respect the case is about.
        edit(kToy, R"(["_", ["i", "x"], ["i", "i"]])", c.math);
        auto sources = read_model_sources(dir_);
        if (c.problem.empty()) {
            EXPECT_TRUE(sources.ok()) << sources.error().message;
        } else {
            ASSERT_FALSE(sources.ok());
            // Compares the whole report, so the mismatch must be the sole problem: neither edit
            // may bring in another one.
            EXPECT_EQ(sources.error().message, c.problem);
        }
    }
}

// An output's name may hold a ranking word only where the capability's own name writes that
// name whole ("max pooling" of "Max pooling and average pooling"); a keyword never.
TEST_F(ToyModel, ARankingWordNamesAnOutputOnlyAsTheCapabilitysNameWritesIt) {
    // With the capability renamed to "Max toy sum", the output name "max toy sum" is written whole
    // in it and passes, the difference in capitals aside. "max sum" is not, since "toy" stands
    // between its words. As a keyword even the full "max toy sum" is refused.
    const struct {
        const char* names;
        const char* keywords;
        std::string problem;  // empty: the sources read
    } cases[] = {
        {R"(["max toy sum"])", "[]", ""},
        {R"(["max sum"])", "[]", "capabilities/ml_toy.json: procedure.outputs[0].names[0]: \"max\" is a superlative, never a name"},
        {R"(["sum"])", R"(["max toy sum"])", "capabilities/ml_toy.json: procedure.keywords[0]: \"max\" is a superlative, never a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        // Called by hand to get a fresh copy, with the same steps as the remove and copy in the
        // other loops. The directory name depends on the test and the process, so it is the same
        // one again.
        SetUp();
        // The same edit is made twice on purpose. The name stands in both procedure and manifest,
        // which must be equal; the first call changes one occurrence, and the second then finds
        // the other as the first match left. With a single call every case would also report
        // unequal names.
        edit(kToy, R"("name": "Toy sum",)", R"("name": "Max toy sum",)");
        edit(kToy, R"("name": "Toy sum",)", R"("name": "Max toy sum",)");
        // For the cases whose keywords are "[]" this writes back what was there, so one edit
        // serves all cases.
        edit(kToy, R"("keywords": [])", std::string(R"("keywords": )") + c.keywords);
        edit(kToy, R"("meaning": "the sum", "expr": null)", std::string(R"("meaning": "the sum", "expr": null, "names": )") + c.names);
        auto sources = read_model_sources(dir_);
        if (c.problem.empty()) {
            EXPECT_TRUE(sources.ok()) << sources.error().message;
        } else {
            ASSERT_FALSE(sources.ok());
            // Looks for the expected text anywhere in the report, so other lines may stand beside
            // it, unlike the tests that compare the whole message.
            EXPECT_NE(sources.error().message.find(c.problem), std::string::npos) << sources.error().message;
        }
    }
}

// The names people use reach the distribution as written; "test" and "interest" end like a
// superlative but are none, and ranks joined into one word ("min-max") name a method.
TEST_F(ToyModel, NamesReachTheDistribution) {
    // Four keywords that must pass the superlative check. "min-max sum" passes although the row
    // "output named by min" refuses "min-sum": there a single ranking word is joined to an
    // ordinary one.
    edit(kToy, R"("keywords": [])", R"("keywords": ["toy total", "test sum", "interest-sum", "min-max sum"])");
    edit(kToy, R"("primary": "total",)", R"("primary": "total", "name_outputs": ["total"],)");
    edit(kToy, R"("meaning": "the sum", "expr": null)", R"("meaning": "the sum", "expr": null, "names": ["sum", "t"])");
    auto sources = read_model_sources(dir_);
    ASSERT_TRUE(sources.ok()) << sources.error().message;
    // The distribution is parsed back, so the checks below look at single values and do not depend
    // on the rest of the document.
    auto dist = parse_json(model_distribution_text(sources.value()));
    ASSERT_TRUE(dist.ok());
    // A reference into dist, which therefore has to outlive it. The toy model has one capability,
    // so its procedure is the first.
    const Json& procedure = dist.value()["procedures"][0];
    // to_string() writes compact JSON, hence no spaces after the commas in the expected text. The
    // order of the list is part of the check.
    EXPECT_EQ(procedure["keywords"].to_string(), R"(["toy total","test sum","interest-sum","min-max sum"])");
    EXPECT_EQ(procedure["name_outputs"].to_string(), R"(["total"])");
    EXPECT_EQ(procedure["outputs"][0]["names"].to_string(), R"(["sum","t"])");
}

// A name inside a keyword or another output's name answers a question with the wrong output
// ("what is their geometric average?" with the arithmetic mean), unless both are about one output.
TEST_F(ToyModel, NamesHoldingAnotherOutputsNameAreRefused) {
    // Every case gives the model a second output, arithmetic_mean with the name "average", beside
    // the primary output total. The refused cases show how loosely words match: "averages" counts
    // as "average", and "arithmetic mean" as the symbol arithmetic_mean. In the two that read, the
    // name held belongs to the same output: "grand total" holds total's own symbol, "running sum"
    // its name "sum".
    const struct {
        const char* name;
        const char* keywords;
        const char* total_names;  // the names of the output total, the primary
        std::string problem;      // empty: the sources read
    } cases[] = {
        {"keyword holding another output's name", R"(["geometric average"])", R"(["sum"])",
         "capabilities/ml_toy.json: procedure.keywords[0]: \"geometric average\" holds \"average\", a name of the output "
         "arithmetic_mean, but asks for total (a keyword asks for the headline output): a question in these words may be "
         "answered with arithmetic_mean; rename one, or allow the pair with its reason in "
         "tools/model_data/src/name_overlaps.cpp"},
        {"keyword holding a symbol's words", R"(["arithmetic mean of logs"])", R"(["sum"])",
         "capabilities/ml_toy.json: procedure.keywords[0]: \"arithmetic mean of logs\" holds \"arithmetic_mean\", a name of "
         "the output arithmetic_mean, but asks for total (a keyword asks for the headline output): a question in these "
         "words may be answered with arithmetic_mean; rename one, or allow the pair with its reason in "
         "tools/model_data/src/name_overlaps.cpp"},
        {"name holding another output's name", "[]", R"(["running averages"])",
         "capabilities/ml_toy.json: procedure.outputs[0].names[0]: \"running averages\" holds \"average\", a name of the "
         "output arithmetic_mean, but asks for total: a question in these words may be answered with arithmetic_mean; "
         "rename one, or allow the pair with its reason in tools/model_data/src/name_overlaps.cpp"},
        {"keyword holding the headline's name", R"(["grand total", "total-sum"])", R"(["sum"])", ""},
        {"name holding its own output's name", "[]", R"(["sum", "running sum"])", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::copy(QN_MODEL_FIXTURE_DIR, dir_, fs::copy_options::recursive);
        edit(kToy, R"("keywords": [])", std::string(R"("keywords": )") + c.keywords);
        // The search text ends with the brace that closes the output total. The replacement adds
        // the names, closes total, and writes the second output with its own closing brace, so the
        // list's original ending still fits.
        edit(kToy, R"("meaning": "the sum", "expr": null })",
             std::string(R"("meaning": "the sum", "expr": null, "names": )") + c.total_names +
                 R"( }, { "symbol": "arithmetic_mean", "kind": "number", "meaning": "mean", "expr": null, "names": ["average"] })");
        // The manifest lists the outputs too, and its entries are compared with the procedure's.
        // The second output is therefore added here with the same symbol and meaning; otherwise
        // the cases compared with an exact message could report more than the overlap.
        edit(kToy, R"("unit": "" }])", R"("unit": "" }, { "symbol": "arithmetic_mean", "meaning": "mean", "unit": "" }])");
        auto sources = read_model_sources(dir_);
        if (c.problem.empty()) {
            EXPECT_TRUE(sources.ok()) << sources.error().message;
        } else {
            ASSERT_FALSE(sources.ok());
            EXPECT_EQ(sources.error().message, c.problem);
        }
    }
}

// A meaning that follows the rule reads: hyphens join words, and digits and brackets of words are no formula.
TEST_F(ToyModel, MeaningsInWordsRead) {
    // Counterparts of the table's refused meanings: "log-odds" against "sum - 1", where the sign
    // stands between spaces, and "labels (whole numbers)" against "values in (0, 1]", where the
    // brackets hold an interval.
    for (const char* meaning : {"first-moment estimate", "F1 score of each class", "labels (whole numbers)", "log-odds"}) {
        SCOPED_TRACE(meaning);
        fs::remove_all(dir_);
        fs::copy(QN_MODEL_FIXTURE_DIR, dir_, fs::copy_options::recursive);
        // The meaning is pasted between quotes without escaping, so a meaning added to the list
        // must not contain a quote or a backslash.
        edit(kToy, R"("meaning": "values")", std::string(R"("meaning": ")") + meaning + "\"");
        auto sources = read_model_sources(dir_);
        EXPECT_TRUE(sources.ok()) << sources.error().message;
    }
}

TEST_F(ToyModel, FileListedInNoTopicFails) {
    // The copy still has the key "ml_toy", which does not fit its new file name, yet the listing
    // problem is the whole expected report: an unlisted file is reported as such and not for its
    // contents.
    fs::copy_file(dir_ / kToy, dir_ / "capabilities/ml_extra.json");
    auto sources = read_model_sources(dir_);
    ASSERT_FALSE(sources.ok());
    EXPECT_EQ(sources.error().message, "capabilities/ml_extra.json: is listed in no topic of model.json");
}

// The reverse of the test above: here the list names a file that is gone. The report points at the
// entry in model.json, and the absent file causes no second line of its own.
TEST_F(ToyModel, MissingCapabilityFileFails) {
    fs::remove(dir_ / kToy);
    auto sources = read_model_sources(dir_);
    ASSERT_FALSE(sources.ok());
    EXPECT_EQ(sources.error().message,
              "model.json: topics[1].caps[0]: lists \"ml_toy\" but capabilities/ml_toy.json does not exist");
}

TEST_F(ToyModel, EveryProblemIsReportedNotJustTheFirst) {
    edit(kToy, R"("native": true)", R"("native": 1)");
    // Renaming a required key counts twice, as an unknown key and as a missing one, so the two
    // edits of this test lead to three lines.
    edit(kToy, R"("purpose": )", R"("porpose": )");
    auto sources = read_model_sources(dir_);
    ASSERT_FALSE(sources.ok());
    // The exact comparison also fixes the form of the report: lines joined by a newline with none
    // at the end, procedure before manifest, and the unknown key before the missing one.
    EXPECT_EQ(sources.error().message,
              "capabilities/ml_toy.json: procedure.native: expected a boolean, found a number\n"
              "capabilities/ml_toy.json: manifest.porpose: unknown key\n"
              "capabilities/ml_toy.json: manifest.purpose: missing required key");
}

TEST_F(ToyModel, DocumentsFollowTheirFormats) {
    auto sources = read_model_sources(dir_);
    ASSERT_TRUE(sources.ok()) << sources.error().message;

    auto dist = parse_json(model_distribution_text(sources.value()));
    ASSERT_TRUE(dist.ok());
    // The distribution must equal its own copy with sorted keys. The manifest further down follows
    // a fixed order instead, with name before kind before purpose.
    EXPECT_EQ(dist.value(), sorted_keys(dist.value()));
    EXPECT_EQ(dist.value()["model"].as_string(), "toy_model");
    EXPECT_EQ(dist.value()["relations"].to_string(), "[]");
    EXPECT_EQ(dist.value()["procedures"][0]["key"].as_string(), "ml_toy");
    // Only the answered question names its capability.
    EXPECT_EQ(dist.value()["forms"][0]["key"].as_string(), "ml_toy");
    EXPECT_FALSE(dist.value()["forms"][1].contains("key"));

    const std::string manifest = model_manifest_text(sources.value());
    // Compared as text rather than parsed, since the order of the keys and the compact spacing are
    // part of the format. The comparison stops where the purpose's text begins.
    EXPECT_TRUE(manifest.starts_with(
        R"({"id":"toy_model","dist":"toy-model-test","display":"Toy Model","field":"Toys","summary":"a model with one capability","version":"0.1.0","topics":[{"name":"Sums","caps":["ml_toy"]}],"caps":{"ml_toy":{"name":"Toy sum","kind":"procedure","purpose":)"))
        << manifest;
    auto m = parse_json(manifest);
    ASSERT_TRUE(m.ok());
    std::vector<std::string> keys;
    // Collects the keys in the order members() gives them. The expected list is not alphabetical,
    // so the check relies on parsing to keep the order of the document.
    for (const auto& member : m.value()["caps"]["ml_toy"].members()) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "kind", "purpose", "eq", "conditions", "outputs", "question", "math",
                                              "cond_math", "example"}));
    // The explanation goes into the manifest with its placeholders unfilled; {in:n} and
    // {out:total} are still there as written in the source.
    EXPECT_EQ(m.value()["explain"]["ml_toy"]["short"].as_string(), "The first {in:n} values add up to {out:total}.");

    // The empty topic is left out of the catalog as of the manifest.
    EXPECT_EQ(catalog_text(sources.value()),
              R"([{"id":"toy_model","display":"Toy Model","field":"Toys","summary":"a model with one capability","version":"0.1.0","topics":[{"name":"Sums","caps":[["ml_toy","Toy sum","procedure"]]}]}])"
              "\n");
}

// The marks of whole-number entries and of label lists go through the distribution into the
// engine's records.
TEST_F(ToyModel, MarksReachTheEngine) {
    // Both marks are needed together: labels are accepted just on a vector whose entries are
    // declared whole, and the row "labels on entries not declared whole" shows the refusal
    // otherwise.
    edit(kToy, R"("type": "vector",)", R"("type": "vector", "whole": true, "labels": true,)");
    // An output takes the labels mark without "whole", unlike the input above.
    edit(kToy, R"("kind": "number", "meaning": "the sum")", R"("kind": "number", "labels": true, "meaning": "the sum")");
    auto sources = read_model_sources(dir_);
    ASSERT_TRUE(sources.ok()) << sources.error().message;
    // The generated text itself is given to the engine's loader, so the test covers both halves,
    // the writing of the marks and the reading of them.
    auto pack = load_pack(model_distribution_text(sources.value()));
    ASSERT_TRUE(pack.ok()) << pack.error();
    const Procedure* toy = find_procedure(pack.value().procedures, "ml_toy");
    // Fatal, because the pointer is dereferenced from here on. The size checks below guard the
    // indexing in the same way.
    ASSERT_NE(toy, nullptr);
    ASSERT_EQ(toy->inputs.size(), 2u);
    EXPECT_TRUE(toy->inputs[0].whole);
    EXPECT_FALSE(toy->inputs[1].whole);  // absent: not whole
    EXPECT_TRUE(toy->inputs[0].labels);
    // The input n was left unmarked, so a mark on x must not spread to its neighbour.
    EXPECT_FALSE(toy->inputs[1].labels);
    ASSERT_EQ(toy->outputs.size(), 1u);
    EXPECT_TRUE(toy->outputs[0].labels);
}

}  // namespace
}  // namespace qn::model_data
