// The tables that need rows for every capability (question tables, reference rows, scale laws,
// the dispatch list). A capability missing from one fails its check with this message: the file,
// what to add there and the command that checks it. Each call names its file as a literal, so
// that CapabilityTables.TheChecklistNamesEveryTable finds every such check and the file in the
// checklist (resources/model/README.md), where a newcomer meets it.
#pragma once

#include <string>
#include <string_view>

namespace dsml {

inline std::string missing_from_table(std::string_view missing, std::string_view file, std::string_view add,
                                      std::string_view check) {
    return std::string(missing) + " has no row in " + std::string(file) + ": " + std::string(add) + "; check: " +
           std::string(check) + " (the checklist in resources/model/README.md names the file at its step)";
}

}  // namespace dsml
