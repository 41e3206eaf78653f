// A check that fails for a capability missing from a table names the file through
// missing_from_table(); the checklist must name each such file, or a newcomer meets a failure
// that no document explains.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace dsml {
namespace {

namespace fs = std::filesystem;

std::string text_of_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CapabilityTables, TheChecklistNamesEveryTable) {
    const fs::path root = fs::path(DSML_DIR).parent_path();
    const std::string readme = text_of_file(root / "resources" / "model" / "README.md");
    const std::size_t begin = readme.find("## Adding a capability: the checklist");
    ASSERT_NE(begin, std::string::npos) << "resources/model/README.md has no checklist";
    const std::string checklist = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    // Each call site: the file it names, and where the call is.
    std::map<std::string, std::string> tables;
    const std::regex call(R"re(missing_from_table\(\s*[^;]*?,\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DSML_DIR) / "tests")) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string source = text_of_file(entry.path());
        for (std::sregex_iterator i(source.begin(), source.end(), call), end; i != end; ++i)
            tables.emplace((*i)[1].str(), fs::relative(entry.path(), root).string());
    }
    EXPECT_FALSE(tables.empty()) << "no call of missing_from_table found under " << DSML_DIR << "/tests";
    for (const auto& [file, caller] : tables) {
        EXPECT_TRUE(fs::exists(root / file)) << caller << " names " << file << ", which does not exist";
        EXPECT_NE(checklist.find("`" + file + "`"), std::string::npos)
            << caller << " fails naming " << file << " for a capability missing from it, but the checklist in "
            << "resources/model/README.md does not name `" << file << "`: name it at the step that fills it";
    }
}

}  // namespace
}  // namespace dsml
