// A check that fails for a capability missing from a table names the file through
// missing_from_table(); the checklist must name each such file, or a newcomer meets a failure
// that no document explains.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dsml {
namespace {

namespace fs = std::filesystem;

std::string text_of_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A source with its comments blanked out: a comment that names missing_from_table calls nothing.
std::string without_comments(std::string text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A character literal ('"' among them) is passed whole.
        if (text[at] == '\'' && at + 1 < text.size()) {
            const std::size_t close = at + (text[at + 1] == '\\' ? 3 : 2);
            if (close < text.size() && text[close] == '\'') at = close;
        } else if (text.compare(at, 2, "R\"") == 0 && text.find('(', at) != std::string::npos) {
            // A raw literal ends at its own ")delimiter\"".
            const std::size_t open = text.find('(', at);
            const std::size_t close = text.find(")" + text.substr(at + 2, open - at - 2) + "\"", open);
            at = close == std::string::npos ? text.size() : close + open - at - 1;
        } else if (text[at] == '"') {
            // Past the literal, its escapes included.
            for (++at; at < text.size() && text[at] != '"'; ++at)
                if (text[at] == '\\') ++at;
        } else if (text.compare(at, 2, "//") == 0) {
            const std::size_t end = text.find('\n', at);
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                      end == std::string::npos ? text.end() : text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        }
    }
    return text;
}

// Each call of missing_from_table in a source: the file it names, or nothing when its second
// argument is not a string literal (a file built at run time, which no one can read from the
// source). Its definition is no call.
std::vector<std::optional<std::string>> named_tables(const std::string& source) {
    const std::string text = without_comments(source);
    static const std::regex call(R"re((std::string\s+)?\bmissing_from_table\s*\()re");
    static const std::regex literal(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*,)re");
    std::vector<std::optional<std::string>> out;
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        if ((*m)[1].matched) continue;
        // The first argument ends at the first comma outside brackets and literals.
        std::size_t at = static_cast<std::size_t>(m->position(0) + m->length(0));
        for (int depth = 0; at < text.size() && !(depth == 0 && (text[at] == ',' || text[at] == ')')); ++at) {
            if (text[at] == '"')
                for (++at; at < text.size() && text[at] != '"'; ++at)
                    if (text[at] == '\\') ++at;
            depth += text[at] == '(' || text[at] == '{' || text[at] == '[' ? 1 : text[at] == ')' || text[at] == '}' || text[at] == ']' ? -1 : 0;
        }
        std::smatch file;
        const std::string rest = at < text.size() && text[at] == ',' ? text.substr(at + 1, 400) : "";
        if (std::regex_search(rest, file, literal)) out.emplace_back(file[1].str());
        else out.emplace_back(std::nullopt);
    }
    return out;
}

TEST(CapabilityTables, TheCallsReadAsTheyAreWritten) {
    // Built from pieces, so that this file holds no call of its own.
    const std::string name = "missing_from_table";
    const struct {
        std::string source;
        std::vector<std::optional<std::string>> files;
    } cases[] = {
        {"<< " + name + R"((p.key, "data-science-ml/tests/x.jsonl", "add", "check");)", {"data-science-ml/tests/x.jsonl"}},
        {"ADD_FAILURE() << " + name + "(\n    \"the question \\\"\" + q + \"\\\", too\", \"a.jsonl\",\n    \"add\", \"c\");", {"a.jsonl"}},
        {"<< " + name + R"((f(key, "b"), "c.h", add, check);)", {"c.h"}},
        {"<< " + name + R"((p.key, file, "add", "check");)", {std::nullopt}},
        {"<< " + name + R"((p.key, "data/" + table + ".jsonl", "add", "check");)", {std::nullopt}},
        {"inline std::string " + name + "(std::string_view missing, std::string_view file) {", {}},
        {"// names the file through " + name + "(key, file, ...), a comment\nint x;", {}},
        {"if (c == '\"') return; // " + name + "(key, file)\n", {}},
        {"const char* s = R\"x(a \"quote)x\"; // " + name + "(key, file)\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(named_tables(c.source), c.files) << c.source;
}

TEST(CapabilityTables, TheChecklistNamesEveryTable) {
    const fs::path root = fs::path(DSML_DIR).parent_path();
    const std::string readme = text_of_file(root / "resources" / "model" / "README.md");
    const std::size_t begin = readme.find("## Adding a capability: the checklist");
    ASSERT_NE(begin, std::string::npos) << "resources/model/README.md has no checklist";
    const std::string checklist = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    // Every file under the tests, headers included: each call's file, and where the call is.
    std::map<std::string, std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DSML_DIR) / "tests")) {
        if (!entry.is_regular_file()) continue;
        const std::string source = text_of_file(entry.path());
        if (source.find("missing_from_table") == std::string::npos) continue;
        const std::string caller = fs::relative(entry.path(), root).string();
        for (const std::optional<std::string>& file : named_tables(source)) {
            if (file) tables.emplace(*file, caller);
            else
                ADD_FAILURE() << caller << " calls missing_from_table with a file that is no string literal: name the file "
                              << "there as a literal (\"data-science-ml/tests/data/<table>.jsonl\"), so that this check "
                              << "reads it and the checklist names it";
        }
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
