#include <string>
#include <utility>
#include <variant>

#include "dsml/model.h"
#include "qn/embedded/model_distribution.h"
#include "qn/py/value.h"

namespace dsml {

namespace {

// The one-time construction of the record. The embedded data is trusted: a distribution
// that does not load is a defect of the build, so the program stops.
qn::ModelPack init_native_model() {
    auto loaded = qn::load_pack(qn::embedded_model_distribution());
    if (!loaded) {
        const std::string message = "the bundled model data is valid: " + qn::debug_quoted(loaded.error());
        qn::internal_fault(message.c_str());
    }
    qn::ModelPack pack = std::move(loaded).value();
    pack.native = dispatch;
    return pack;
}

}  // namespace

const qn::ModelPack& model_accessor() {
    // A function-local static is the run-once cell: later arrivals wait for the first build.
    static const qn::ModelPack record = init_native_model();
    return record;
}

}  // namespace dsml
