// The question reader's map (src/ask/README.md) stays true as the reader changes: it names every
// .cpp of the reader and no file that is gone, and each .cpp opens with a comment that points to it
// and names the passes whose paragraphs name the file.
#include "qn/ask/symbol_table.h"
#include "qn/ask/word_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qn {
namespace {

namespace fs = std::filesystem;

using Passes = std::set<int>;

// The passes a file's opening comment names: "// Pass 4, bind", "// Passes 2 and 7",
// "// Passes 3 to 5", or, for the entry that runs several, each "(pass 2)", "(3)" it holds.
Passes opening_passes(const std::string& head) {
    static const std::regex first(R"(^// Pass(?:es)? (\d)(?: (and|to) (\d))?)");
    Passes out;
    if (std::smatch m; std::regex_search(head, m, first)) {
        const int a = std::stoi(m[1]), b = m[3].matched ? std::stoi(m[3]) : a;
        for (int p = a; p <= b; ++p)
            if (m[2] != "and" || p == a || p == b) out.insert(p);
        return out;
    }
    static const std::regex each(R"(\((?:pass )?(\d)\))");
    for (std::sregex_iterator m(head.begin(), head.end(), each), end; m != end; ++m) out.insert(std::stoi((*m)[1]));
    return out;
}

// For each file the map names, the passes whose paragraphs ("3. **Search** ...") name it.
std::map<std::string, Passes> passes_naming(const std::string& map) {
    static const std::regex pass(R"((?:^|\n)(\d)\. \*\*)"), file(R"(`([a-z_]+\.cpp)`)");
    std::map<std::string, Passes> out;
    std::vector<std::pair<int, std::size_t>> starts;  // pass, where its paragraph starts
    for (std::sregex_iterator m(map.begin(), map.end(), pass), end; m != end; ++m)
        starts.emplace_back(std::stoi((*m)[1]), std::size_t(m->position(0)));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].second : map.size();
        const std::string paragraph = map.substr(starts[i].second, end - starts[i].second);
        for (std::sregex_iterator m(paragraph.begin(), paragraph.end(), file), stop; m != stop; ++m)
            out[(*m)[1]].insert(starts[i].first);
    }
    return out;
}

std::string text_of(const Passes& passes) {
    std::string out;
    for (const int p : passes) out += (out.empty() ? "" : ", ") + std::to_string(p);
    return out.empty() ? "none" : out;
}

TEST(ReaderMap, ThePassesReadAsTheyAreWritten) {
    EXPECT_EQ(opening_passes("// Pass 4, bind (map: README.md here): which output\n"), Passes({4}));
    EXPECT_EQ(opening_passes("// Passes 2 and 7 (map: README.md here): input values\n"), Passes({2, 7}));
    EXPECT_EQ(opening_passes("// Passes 3 to 5 (map: README.md here): the term sets\n"), Passes({3, 4, 5}));
    EXPECT_EQ(opening_passes("// The entry: the matches\n// (pass 2), the terms (3), binding (4).\n"), Passes({2, 3, 4}));
    EXPECT_EQ(passes_naming("intro `ask.cpp`\n\n0. **Index** (`a.cpp`)\n   more `b.cpp`\n1. **Tokenise** (`b.cpp`)\n"),
              (std::map<std::string, Passes>{{"a.cpp", {0}}, {"b.cpp", {0, 1}}}));
}

TEST(ReaderMap, NamesEveryFileAndEveryFileOpensWithItsPlace) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    const fs::path map_path = dir / "README.md";
    std::ifstream map_file(map_path);
    ASSERT_TRUE(map_file) << map_path;
    std::stringstream text;
    text << map_file.rdbuf();
    const std::string map = text.str();
    const std::map<std::string, Passes> naming = passes_naming(map);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string name = entry.path().filename().string();
        files.insert(name);
        EXPECT_NE(map.find("`" + name + "`"), std::string::npos)
            << name << " has no place in the reader's map: add it to the pass that runs it in " << map_path.string();
        // The opening comment, up to the first line that is not one.
        std::ifstream in(entry.path());
        std::string head;
        for (std::string line; std::getline(in, line) && line.starts_with("//");) head += line + "\n";
        EXPECT_NE(head.find("README.md here"), std::string::npos)
            << name << " does not open with its place in the map, as \"// Pass 4, bind (map: README.md here): ...\"";
        // The passes it opens with are those whose paragraphs in the map name it.
        const auto named = naming.find(name);
        EXPECT_EQ(text_of(opening_passes(head)), text_of(named == naming.end() ? Passes{} : named->second))
            << name << ": the passes its first comment names (left) differ from those whose paragraphs in "
            << map_path.string() << " name it (right): name it in the paragraph of each pass that runs it, "
            << "and open it with those passes (\"// Passes 2 and 7 (map: README.md here): ...\")";
    }
    EXPECT_GT(files.size(), 20u) << "the reader's sources were not found under " << dir.string();
    const std::regex named(R"(`([a-z_]+\.cpp)`)");
    for (std::sregex_iterator m(map.begin(), map.end(), named), end; m != end; ++m)
        EXPECT_TRUE(files.contains((*m)[1].str())) << "the map names " << (*m)[1] << ", which is not in " << dir.string();
    // The word table is a header: the map names it where it lives.
    const fs::path engine = dir.parent_path().parent_path();
    EXPECT_NE(map.find("`include/qn/ask/word_classes.h`"), std::string::npos) << "the map does not name the word table";
    EXPECT_NE(map.find("`include/qn/ask/symbol_table.h`"), std::string::npos) << "the map does not name the symbol table";
    const std::regex header(R"(`(include/qn/ask/[a-z_]+\.h)`)");
    for (std::sregex_iterator m(map.begin(), map.end(), header), end; m != end; ++m)
        EXPECT_TRUE(fs::exists(engine / (*m)[1].str())) << "the map names " << (*m)[1] << ", which is not under " << engine.string();
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t line_of(const std::string& text, std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A literal a reader file compares by its spelling, and how many times it may.
struct Spelled {
    std::string_view file;
    std::string_view literal;
    int times;
};

// Letters that are no word of a question: an index entry's kind, an outcome, a label's role, a
// JSON key, a letter glued to a number ("20k", "2-d") and plural endings.
constexpr Spelled kNoWords[] = {
    {"ask.cpp", "procedure", 1},        {"bind_checks.cpp", "procedure", 1}, {"question_terms.cpp", "procedure", 1},
    {"reading_check.cpp", "procedure", 1}, {"reading_reply.cpp", "formula", 1}, {"form_reader.cpp", "SOLVED", 1},
    {"formula_readings.cpp", "plain", 1}, {"reading_reply.cpp", "answer", 1},  {"question_values.cpp", "k", 1},
    {"question_values.cpp", "M", 1},     {"bind_scalars.cpp", "d", 1},        {"value_agreement.cpp", "s", 1},
    {"value_agreement.cpp", "es", 1},
};

// Clause marks read one by one where the mark itself is the rule: the comma inside "1,000", the
// semicolon that changes nothing between two clauses, a "!" written onto a number.
constexpr Spelled kOneMark[] = {
    {"question_values.cpp", ",", 1}, {"reading_check.cpp", ";", 1}, {"reading_check.cpp", "!", 1},
};

std::vector<Spelled> allowed_spellings() {
    std::vector<Spelled> out;
    for (const std::span<const Spelled> table : {std::span<const Spelled>(kNoWords), std::span<const Spelled>(kOneMark)})
        out.insert(out.end(), table.begin(), table.end());
    return out;
}

int allowed_times(std::string_view file, std::string_view literal) {
    int n = 0;
    for (const Spelled& s : allowed_spellings())
        if (s.file == file && s.literal == literal) n += s.times;
    return n;
}

// What a file compares by spelling: each literal on either side of "==" or "!=".
std::map<std::string, std::vector<std::size_t>> compared_literals(const std::string& text) {
    static const std::regex after(R"re((?:==|!=)\s*"((?:[^"\\]|\\.)*)")re"), before(R"re("((?:[^"\\]|\\.)*)"\s*(?:==|!=))re");
    std::map<std::string, std::vector<std::size_t>> out;
    for (const std::regex* r : {&after, &before})
        for (std::sregex_iterator m(text.begin(), text.end(), *r), end; m != end; ++m)
            out[(*m)[1].str()].push_back(std::size_t(m->position(1)));
    return out;
}

bool letters(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// The inline tables of words a file holds ("kNames[] = {"meter", ...}"), and the named constants
// that each hold a word ("kOf = "of""), which a rule would compare by its spelling.
std::vector<std::string> word_tables(const std::string& text) {
    static const std::regex table(
        R"(constexpr\s+(?:std::string_view|std::pair<std::string_view,\s*\w+>|GreekName)\s+(k\w+)\[\](?:\[\d+\])?\s*=\s*\{([^;]*)\};)");
    static const std::regex word(R"("[a-z]{2,})");
    static const std::regex constant(R"re((?:constexpr\s+(?:std::)?string_view\s+|,\s*)(k\w+)\s*=\s*"[A-Za-z]{2,}")re");
    std::vector<std::string> out;
    for (std::sregex_iterator m(text.begin(), text.end(), table), end; m != end; ++m)
        if (const std::string body = (*m)[2]; std::regex_search(body, word)) out.push_back((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m) out.push_back((*m)[1]);
    return out;
}

// The names an index entry gives after "→", each with the file named last before it ("`ask.cpp`:
// `a`, `b`"); a name after "called by" or "run by" is no exception. Empty file: none named before.
struct IndexName {
    std::string file, name;
    bool operator==(const IndexName&) const = default;
};

std::vector<IndexName> index_names(const std::string& entries) {
    static const std::regex item(R"(`([^`]+)`(:?))"), file(R"([a-z_]+\.(?:cpp|h))");
    std::vector<IndexName> out;
    std::size_t at = 0;
    while ((at = entries.find("\n- ", at)) != std::string::npos) {
        // An entry runs to the next one, or to the blank line that ends the list.
        const std::size_t next = std::min(entries.find("\n- ", at + 1), entries.find("\n\n", at + 1));
        const std::string entry = entries.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        const std::size_t arrow = entry.find("→");
        if (arrow == std::string::npos) continue;
        std::string current;
        for (std::sregex_iterator m(entry.begin() + static_cast<std::ptrdiff_t>(arrow), entry.end(), item), end; m != end; ++m) {
            if ((*m)[2].length() > 0 && std::regex_match((*m)[1].str(), file)) current = (*m)[1];
            else out.push_back({current, (*m)[1]});
        }
    }
    return out;
}

// Whether the text defines the name: a function with its body (snake_case), a type (CamelCase),
// or a member function "Type::member", in the type's body or out of it.
bool defines(const std::string& text, const std::string& name) {
    const auto function = [&](const std::string& f) { return std::regex("\\b" + f + "\\([^;]*\\)\\s*(const\\s*)?\\{"); };
    const auto type = [&](const std::string& t) { return std::regex("\\b(struct|class)\\s+" + t + "\\b[^;{]*\\{"); };
    const std::size_t scope = name.find("::");
    if (scope == std::string::npos) return std::regex_search(text, function(name)) || std::regex_search(text, type(name));
    const std::string owner = name.substr(0, scope), member = name.substr(scope + 2);
    if (std::regex_search(text, function(owner + "::" + member))) return true;
    std::smatch opened;
    return std::regex_search(text, opened, type(owner)) &&
           std::regex_search(text.begin() + opened.position(0) + opened.length(0), text.end(), function(member));
}

TEST(ReaderMap, TheIndexNamesReadAsTheyAreWritten) {
    const std::string entries =
        "## Where\n\n- a unit → `reading_check.cpp`: `TokenReading`\n- a value → `bind_scalars.cpp`: `a`, `b`; `ask.cpp`: `c`\n"
        "- placed (`x`) → `capability_reading.cpp`: `note_placement`, called\n  by `BindingState::bind` and `ask.cpp`: `d`,\n"
        "  run by `e`\n- nothing named\n\n## After\n\nThe passes → `ask.cpp` runs `f`.\n";
    EXPECT_EQ(index_names(entries), (std::vector<IndexName>{{"reading_check.cpp", "TokenReading"},
                                                            {"bind_scalars.cpp", "a"},
                                                            {"bind_scalars.cpp", "b"},
                                                            {"ask.cpp", "c"},
                                                            {"capability_reading.cpp", "note_placement"},
                                                            {"capability_reading.cpp", "BindingState::bind"},
                                                            {"ask.cpp", "d"},
                                                            {"ask.cpp", "e"}}));
    const struct {
        const char* text;
        const char* name;
        bool defined;
    } cases[] = {
        {"int named_after(const Token& t) {\n", "named_after", true},
        {"int named_after(const Token& t);\n", "named_after", false},
        {"class TokenReading {\n  public:\n", "TokenReading", true},
        {"class TokenReading;\nTokenReading reading(in);\n", "TokenReading", false},
        {"struct BindingState {\n    bool bind(const std::string& s, int at) {\n", "BindingState::bind", true},
        {"bool BindingState::bind(const std::string& s) const {\n", "BindingState::bind", true},
        {"bool bind(const std::string& s) {\n}\nstruct BindingState {\n    int at;\n};\n", "BindingState::bind", false},
    };
    for (const auto& c : cases) EXPECT_EQ(defines(c.text, c.name), c.defined) << c.name << " in:\n" << c.text;
}

// The map opens with its index, "where is X decided → `file.cpp`: `function`", before the passes;
// each function, type or member it names is defined in the file named before it, a source of the
// reader or its header here.
TEST(ReaderMap, OpensWithAnIndexWhoseFunctionsAreWhereItSays) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    const std::string map = file_text(dir / "README.md");
    const std::size_t index = map.find("## Where is it decided"), passes = map.find("0. **");
    ASSERT_NE(index, std::string::npos) << "the map does not open with its index";
    ASSERT_LT(index, passes) << "the index stands after the passes";
    EXPECT_EQ(map.find("\n## ", map.find('\n')), index - 1) << "the index is not the map's first section";
    const std::vector<IndexName> names = index_names(map.substr(index, passes - index));
    for (const IndexName& n : names) {
        if (n.file.empty()) {
            ADD_FAILURE() << "the index names " << n.name << " with no file before it: write `file.cpp`: `" << n.name << "`";
            continue;
        }
        const bool here = fs::exists(dir / n.file);
        EXPECT_TRUE(here) << "the index names " << n.file << ", which is not in " << dir.string();
        if (here) {
            EXPECT_TRUE(defines(file_text(dir / n.file), n.name)) << "the index names " << n.name << " in " << n.file << ", which defines none";
        }
    }
    EXPECT_GE(names.size(), 15u);
}

// The map promises that every word a rule reads by its spelling is found in the word table and
// every symbol in the symbol table: no reader file compares a token with a word, keeps a table of
// words the map does not name, or reads clause marks one by one.
TEST(ReaderMap, WordsAndSymbolsAreReadThroughTheirTables) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    const std::string map = file_text(dir / "README.md");
    std::map<std::pair<std::string, std::string>, int> spelled;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const std::string text = file_text(entry.path());
        for (const auto& [literal, at] : compared_literals(text)) {
            // Words, and the clause marks, which are read by their uses (SymbolUse::EndsClause, SeparatesItems).
            if (letters(literal) || symbol_has(literal, SymbolUse::EndsClause | SymbolUse::SeparatesItems)) {
                spelled[{name, literal}] += static_cast<int>(at.size());
                continue;
            }
            // Digits ("10", "1") are read as numbers; a mark the table does not hold is named by its code.
            if (literal.find_first_not_of("0123456789") == std::string::npos || literal.starts_with("\\u")) continue;
            EXPECT_NE(symbol_row(literal), nullptr) << name << ":" << line_of(text, at.front()) << " compares \"" << literal
                                                    << "\", which the symbol table does not hold";
        }
        for (const std::string& table : word_tables(text))
            EXPECT_NE(map.find("`" + table + "`"), std::string::npos)
                << name << " keeps the table of words " << table << ", which the map does not name: give its words a class in "
                << "word_classes.h, or name it in the map as a fixed table";
    }
    EXPECT_GT(files, 20u) << "the reader's sources were not found under " << dir.string();
    for (const auto& [where, times] : spelled)
        EXPECT_EQ(times, allowed_times(where.first, where.second))
            << where.first << " compares a token with \"" << where.second << "\" " << times
            << " times: give the word a class in word_classes.h and test the class, or read the mark's use in "
            << "symbol_table.h";
    for (const Spelled& s : allowed_spellings())
        EXPECT_TRUE(spelled.contains({std::string(s.file), std::string(s.literal)}))
            << s.file << " no longer compares \"" << s.literal << "\": take it from the list here";
}

// Searches by spelling that no comparison shows: a word looked for inside a text
// ("meaning.find("percent") == npos"), words listed in place ("{"number", "of"}") and a set of
// marks looked up ("std::string_view("([{=:,").find(...)"). Each found as its text.
std::vector<std::string> spelled_searches(const std::string& text) {
    static const std::regex inside(R"re(\.find\("[A-Za-z]{2,}[A-Za-z ]*"\)\s*[!=]=\s*std::(?:string|string_view)::npos)re");
    static const std::regex listed(R"re((?:std::vector|std::set|std::array)<[^;{]*>\s+\w+\s*=?\s*\{\s*"[a-z]{2,}")re");
    static const std::regex marks(R"re(string_view\(U?"[^A-Za-z0-9\s"]{2,}"\)\.find\()re");
    std::vector<std::string> out;
    for (const std::regex* r : {&inside, &listed, &marks})
        for (std::sregex_iterator m(text.begin(), text.end(), *r), end; m != end; ++m) out.push_back(m->str());
    return out;
}

TEST(ReaderMap, SpelledSearchesAreFound) {
    EXPECT_EQ(spelled_searches(R"(if (lower(in.meaning).find("percent") == std::string::npos))").size(), 1u);
    EXPECT_EQ(spelled_searches(R"(std::vector<std::string> number_of{"number", "of"}, count = said;)").size(), 1u);
    EXPECT_EQ(spelled_searches(R"(std::string_view("([{=:,").find(tk[t - 1].text) != std::string_view::npos)").size(), 1u);
    EXPECT_TRUE(spelled_searches(R"(const Json* si = value.find("si"); std::vector<std::string> out{"", a};)").empty());
}

// The tokenizer cuts characters before any symbol is a token: it alone looks marks up by spelling.
constexpr std::string_view kSpelledSearchFiles[] = {"tokenizer.cpp"};

TEST(ReaderMap, NoRuleSearchesForAWordOrMarksByTheirSpelling) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".cpp" || std::ranges::find(kSpelledSearchFiles, name) != std::end(kSpelledSearchFiles))
            continue;
        for (const std::string& found : spelled_searches(file_text(entry.path())))
            ADD_FAILURE() << name << " searches by spelling: " << found
                          << ": give the words a class in word_classes.h, or the marks a use in symbol_table.h";
    }
}

// Every class of the word table holds a word and is read by a rule; so is every use of the symbol table.
TEST(ReaderMap, EveryClassOfTheTablesIsRead) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    const fs::path headers = dir.parent_path().parent_path() / "include" / "qn" / "ask";
    std::string readers;
    for (const fs::path& folder : {dir, headers})
        for (const auto& entry : fs::directory_iterator(folder))
            if (const std::string f = entry.path().filename().string();
                f != "word_classes.h" && f != "symbol_table.h" && (f.ends_with(".cpp") || f.ends_with(".h")))
                readers += file_text(entry.path());
    struct Table {
        const char* header;
        const char* scope;
    };
    for (const Table t : {Table{"word_classes.h", "WordClass"}, Table{"symbol_table.h", "SymbolUse"}}) {
        const std::string text = file_text(headers / t.header);
        static const std::regex member(R"(\n\s+(?:static constexpr C )?(\w+) = (?:1u?l?l? << |C::bit\()(\d+)\)?[,;])");
        std::set<int> bits;
        for (std::sregex_iterator m(text.begin(), text.end(), member), end; m != end; ++m) {
            const std::string name = (*m)[1];
            const int bit = std::stoi((*m)[2]);
            EXPECT_TRUE(bits.insert(bit).second) << t.scope << "::" << name << " shares its bit";
            EXPECT_NE(readers.find(std::string(t.scope) + "::" + name), std::string::npos)
                << t.scope << "::" << name << " is read by no rule of the reader";
            if (std::string_view(t.scope) == "WordClass") {
                EXPECT_FALSE(words_of(WordClasses::bit(bit)).empty()) << "no word has the class " << name;
            }
        }
        EXPECT_GT(bits.size(), 8u) << t.header;
    }
}

// An assignment to an asked output in one line of code: "x.target = …", "x->target = …",
// "x.target.reset()", "x.target.emplace(…)", "x.named_output = …"; comments left out.
bool sets_asked_output(std::string line) {
    if (const std::size_t comment = line.find("//"); comment != std::string::npos) line.resize(comment);
    static const std::regex sets(R"((?:\.|->)\s*(?:target|named_output)\s*(?:=[^=]|\.\s*(?:reset|emplace)\s*\())");
    return std::regex_search(line, sets);
}

TEST(ReaderMap, AnAssignmentToTheAskedOutputIsFound) {
    const struct {
        const char* line;
        bool sets;
    } cases[] = {
        {"    s.reading.target = asked.target;", true},
        {"        r.target.reset();", true},
        {"    reading->target = std::string(\"x\");", true},
        {"    reading.target.emplace(out.symbol);", true},
        {"    check.named_output = whole;", true},
        {"    if (r.target == b.target) return;", false},
        {"    const bool same = r.target != b.target;", false},
        {"    take_asked_result(reading, asked);  // r.target = asked.target", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sets_asked_output(c.line), c.sets) << c.line;
}

// The asked output has one home: asked_result (asked_output.cpp) decides it and gives it to the
// reading; no other file of the reader sets it.
TEST(ReaderMap, OnlyAskedResultSetsTheAskedOutput) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    // A formula capability's asked symbol is read by its own path, and a documented question's
    // target is the form's data, not a reading's.
    const std::set<std::string> own_target = {"asked_output.cpp", "formula_readings.cpp", "form_reader.cpp"};
    std::size_t read = 0;
    for (const fs::path& folder : {dir, dir.parent_path().parent_path() / "include" / "qn" / "ask"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if ((entry.path().extension() != ".cpp" && entry.path().extension() != ".h") || own_target.contains(name)) continue;
            ++read;
            std::ifstream in(entry.path());
            std::size_t number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                EXPECT_FALSE(sets_asked_output(line))
                    << name << ":" << number << " sets the asked output; asked_result (asked_output.cpp) alone decides it: "
                    << line;
            }
        }
    EXPECT_GT(read, 40u) << "the reader's sources were not found under " << dir.string();
}

}  // namespace
}  // namespace qn
