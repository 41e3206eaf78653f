// The question reader's map (src/ask/README.md) stays true as the reader changes: it names every
// .cpp of the reader and no file that is gone, and each .cpp opens with a comment that points to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace qn {
namespace {

namespace fs = std::filesystem;

TEST(ReaderMap, NamesEveryFileAndEveryFileOpensWithItsPlace) {
    const fs::path dir = QN_ASK_SOURCE_DIR;
    const fs::path map_path = dir / "README.md";
    std::ifstream map_file(map_path);
    ASSERT_TRUE(map_file) << map_path;
    std::stringstream text;
    text << map_file.rdbuf();
    const std::string map = text.str();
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

}  // namespace
}  // namespace qn
