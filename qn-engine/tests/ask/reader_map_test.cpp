// The question reader's map (src/ask/README.md) stays true as the reader changes: it names every
// .cpp of the reader and no file that is gone, and each .cpp opens with a comment that points to it
// and names the passes whose paragraphs name the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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
