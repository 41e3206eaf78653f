/*
 * Gives the commands their one way to the model.
 */
#include "commands.h"
#include "dsml/model.h"

namespace qn::cli {

const ModelPack& model_pack() { return dsml::model_accessor(); }

}  // namespace qn::cli
