// The glossary's model procedure is a procedure of the model, quoted word for word: the build
// compiles it, and here it answers its worked example with every float vouched for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "dsml/tidy.h"
#include "qn/engine/compute.h"
#include "worked_examples.h"

namespace dsml {
namespace {

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GlossaryExample, IsAProcedureOfTheModelThatPassesTheWriter) {
    const std::string glossary = text_of(std::string(DSML_DIR) + "/../docs/glossary.md");
    const std::string file = "data-science-ml/src/procedures/loss/ml_quantile_loss.cpp";
    // The quote follows the line that names its file.
    const std::size_t named = glossary.find("(`" + file + "`");
    ASSERT_NE(named, std::string::npos) << "docs/glossary.md no longer names " << file;
    const std::size_t open = glossary.find("```cpp\n", named);
    ASSERT_NE(open, std::string::npos);
    const std::size_t begin = open + 7, end = glossary.find("```\n", begin);
    EXPECT_EQ(glossary.substr(begin, end - begin), text_of(std::string(DSML_DIR) + "/../" + file))
        << "the glossary's quote differs from " << file << ": copy the file into it";

    const qn::ModelPack& pack = model_accessor();
    const qn::Procedure* p = qn::find_procedure(pack.procedures, "ml_quantile_loss");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> bare;
    watch_bare_floats(&bare);
    const qn::EngineResult r = qn::compute(pack, p->key, test::input_pairs(test::worked_example(pack, *p)));
    watch_bare_floats(nullptr);
    EXPECT_EQ(r.outcome, "SOLVED") << r.message;
    EXPECT_TRUE(bare.empty());
}

}  // namespace
}  // namespace dsml
