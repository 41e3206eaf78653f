// Writes the runtime's Unicode tables (the shapes of unicode/unicode_tables.h) as C++ from
// the Unicode Character Database: the properties the text methods test, and the full
// lower- and upper-case mappings.
//
//   qn_unicode_tables <ucd-dir> <output.cpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "unicode_tables.h"

namespace {

constexpr std::uint32_t kCodePoints = 0x110000;

using namespace qn::unicode::tables;

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "qn_unicode_tables: " << what << "\n";
    std::exit(1);
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The data lines of a UCD file, comments removed, split at ';' and trimmed.
std::vector<std::vector<std::string>> read_fields(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (trim(line).empty()) continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, ';')) fields.push_back(trim(f));
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::uint32_t parse_cp(const std::string& s) {
    std::size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(s, &used, 16);
    } catch (...) {
        fail("bad code point '" + s + "'");
    }
    if (used != s.size() || v >= kCodePoints) fail("bad code point '" + s + "'");
    return static_cast<std::uint32_t>(v);
}

std::vector<std::uint32_t> parse_cps(const std::string& s) {
    std::vector<std::uint32_t> out;
    std::stringstream ss(s);
    std::string w;
    while (ss >> w) out.push_back(parse_cp(w));
    return out;
}

// "0041..005A" or "00AA".
std::pair<std::uint32_t, std::uint32_t> parse_range(const std::string& s) {
    auto dots = s.find("..");
    if (dots == std::string::npos) {
        auto c = parse_cp(s);
        return {c, c};
    }
    return {parse_cp(s.substr(0, dots)), parse_cp(s.substr(dots + 2))};
}

// Sets `bit` on the ranges of a binary-property file whose property is one of `names`.
void read_binary_properties(const std::string& path, const std::map<std::string, std::uint8_t>& names,
                            std::vector<std::uint8_t>& bits) {
    for (const auto& row : read_fields(path)) {
        if (row.size() < 2) continue;
        auto it = names.find(row[1]);
        if (it == names.end()) continue;
        auto [lo, hi] = parse_range(row[0]);
        for (auto c = lo; c <= hi; ++c) bits[c] |= it->second;
    }
}

struct Ucd {
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(kCodePoints, 0);
    std::map<std::uint32_t, std::uint32_t> simple_lower, simple_upper;
    std::map<std::uint32_t, std::vector<std::uint32_t>> full_lower, full_upper;
};

void read_unicode_data(const std::string& path, Ucd& ucd) {
    std::uint32_t range_first = 0;
    for (const auto& row : read_fields(path)) {
        if (row.size() < 14) fail("short line in " + path);
        auto c = parse_cp(row[0]);
        const std::string& name = row[1];
        const std::string& category = row[2];
        // Large blocks are given as a <..., First> line and a <..., Last> line.
        std::uint32_t lo = c;
        if (name.ends_with(", First>")) {
            range_first = c;
            continue;
        }
        if (name.ends_with(", Last>")) lo = range_first;
        if (category == "Nd" || category == "Nl" || category == "No")
            for (auto x = lo; x <= c; ++x) ucd.bits[x] |= Numeric;
        if (!row[12].empty()) ucd.simple_upper[c] = parse_cp(row[12]);
        if (!row[13].empty()) ucd.simple_lower[c] = parse_cp(row[13]);
    }
}

// Only the unconditional mappings: Final_Sigma is applied by the string helpers, and
// language-specific rules are not used.
void read_special_casing(const std::string& path, Ucd& ucd) {
    for (const auto& row : read_fields(path)) {
        if (row.size() < 4) fail("short line in " + path);
        if (row.size() > 4 && !row[4].empty()) continue;
        auto c = parse_cp(row[0]);
        ucd.full_lower[c] = parse_cps(row[1]);
        ucd.full_upper[c] = parse_cps(row[3]);
    }
}

std::string hex(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", c);
    return buf;
}

void write_property_runs(std::ostream& out, const std::vector<std::uint8_t>& bits) {
    out << "constexpr PropertyRun kPropertyRuns[] = {\n";
    int n = 0;
    for (std::uint32_t c = 0; c < kCodePoints; ++c) {
        if (c != 0 && bits[c] == bits[c - 1]) continue;
        out << "    {" << hex(c) << ", " << int(bits[c]) << "},\n";
        ++n;
    }
    out << "};\n\n";
    std::cerr << "qn_unicode_tables: " << n << " property runs\n";
}

// Groups the one-to-one mappings into runs of equal delta and a stride of 1 or 2 (the
// alternating capital/small pairs of Latin Extended and Cyrillic).
void write_case_runs(std::ostream& out, const char* name, const std::map<std::uint32_t, std::uint32_t>& map) {
    std::vector<std::pair<std::uint32_t, std::int64_t>> m;
    for (auto [from, to] : map)
        if (from != to) m.emplace_back(from, std::int64_t(to) - std::int64_t(from));
    out << "constexpr CaseRun " << name << "[] = {\n";
    for (std::size_t i = 0; i < m.size();) {
        std::size_t j = i + 1;
        std::uint32_t stride = 1;
        if (j < m.size() && m[j].second == m[i].second && m[j].first - m[i].first <= 2) {
            stride = m[j].first - m[i].first;
            while (j < m.size() && m[j].second == m[i].second && m[j].first - m[j - 1].first == stride) ++j;
        }
        out << "    {" << hex(m[i].first) << ", " << hex(m[j - 1].first) << ", " << m[i].second << ", " << stride
            << "},\n";
        i = j;
    }
    out << "};\n\n";
}

// The full mappings that differ from the one-to-one mapping.
void write_full(std::ostream& out, const char* name, const std::map<std::uint32_t, std::vector<std::uint32_t>>& full,
                const std::map<std::uint32_t, std::uint32_t>& simple) {
    out << "constexpr FullCase " << name << "[] = {\n";
    for (const auto& [from, to] : full) {
        auto s = simple.find(from);
        std::uint32_t one = s == simple.end() ? from : s->second;
        if (to.size() == 1 && to[0] == one) continue;
        if (to.empty() || to.size() > 3) fail("a full mapping of " + hex(from) + " has " + std::to_string(to.size()) +
                                              " code points");
        out << "    {" << hex(from) << ", {";
        for (std::size_t k = 0; k < 3; ++k) out << (k ? ", " : "") << (k < to.size() ? hex(to[k]) : "0");
        out << "}},\n";
    }
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: qn_unicode_tables <ucd-dir> <output.cpp>");
    const std::string dir = argv[1];
    Ucd ucd;
    read_unicode_data(dir + "/UnicodeData.txt", ucd);
    read_binary_properties(dir + "/PropList.txt", {{"White_Space", WhiteSpace}}, ucd.bits);
    read_binary_properties(dir + "/DerivedCoreProperties.txt",
                           {{"Alphabetic", Alphabetic},
                            {"Uppercase", Uppercase},
                            {"Lowercase", Lowercase},
                            {"Cased", Cased},
                            {"Case_Ignorable", CaseIgnorable}},
                           ucd.bits);
    read_special_casing(dir + "/SpecialCasing.txt", ucd);

    std::ostringstream out;
    out << "// Generated by tools/unicode_tables from " << dir << "; do not edit.\n"
        << "#include \"unicode_tables.h\"\n\n"
        << "namespace qn::unicode::tables {\nnamespace {\n\n";
    write_property_runs(out, ucd.bits);
    write_case_runs(out, "kLowerRuns", ucd.simple_lower);
    write_case_runs(out, "kUpperRuns", ucd.simple_upper);
    write_full(out, "kLowerFull", ucd.full_lower, ucd.simple_lower);
    write_full(out, "kUpperFull", ucd.full_upper, ucd.simple_upper);
    out << "}  // namespace\n\n"
        << "std::span<const PropertyRun> property_runs() { return kPropertyRuns; }\n"
        << "std::span<const CaseRun> lower_runs() { return kLowerRuns; }\n"
        << "std::span<const CaseRun> upper_runs() { return kUpperRuns; }\n"
        << "std::span<const FullCase> lower_full() { return kLowerFull; }\n"
        << "std::span<const FullCase> upper_full() { return kUpperFull; }\n\n"
        << "}  // namespace qn::unicode::tables\n";

    // Written whole, so an interrupted run leaves no half table behind.
    const std::string path = argv[2], tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << out.str();
        if (!f.flush()) fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot write " + path);
    return 0;
}
