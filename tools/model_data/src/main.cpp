// qn-model-data SOURCE_DIR OUT_DIR
//
// Checks the model sources below SOURCE_DIR (model.json and capabilities/<id>.json) and writes
// the documents the executable embeds into OUT_DIR: model_distribution.json,
// model_manifest.json and catalog.json. Any problem is printed as "file: key.path: message"
// on standard error, nothing is written, and the exit status is 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "documents.h"
#include "model_sources.h"

namespace fs = std::filesystem;
using namespace qn::model_data;

namespace {

// Written beside its final name first, so a failed run never leaves half a document.
bool write_file(const fs::path& path, const std::string& text) {
    fs::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qn-model-data SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path source_dir = argv[1], out_dir = argv[2];
    auto sources = read_model_sources(source_dir);
    if (!sources) {
        std::fprintf(stderr, "%s\nqn-model-data: the model sources in %s have problems; nothing was written\n",
                     sources.error().message.c_str(), source_dir.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out_dir, ec);
    const std::pair<const char*, std::string> documents[] = {
        {"model_distribution.json", model_distribution_text(sources.value())},
        {"model_manifest.json", model_manifest_text(sources.value())},
        {"catalog.json", catalog_text(sources.value())},
    };
    for (const auto& [name, text] : documents) {
        if (!write_file(out_dir / name, text)) {
            std::fprintf(stderr, "qn-model-data: cannot write %s\n", (out_dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
