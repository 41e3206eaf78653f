#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "commands.h"
#include "qn/embedded/model_distribution.h"

namespace qn::cli {

const ModelPack& model_pack() {
    static const ModelPack pack = [] {
        std::variant<ModelPack, std::string> loaded = load_pack(embedded_model_distribution());
        if (const std::string* error = std::get_if<std::string>(&loaded)) {
            std::fprintf(stderr, "qn-cli: the embedded model does not load: %s\n", error->c_str());
            std::exit(1);
        }
        return std::get<ModelPack>(std::move(loaded));
    }();
    return pack;
}

}  // namespace qn::cli
