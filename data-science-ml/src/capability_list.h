// The model's capabilities, written once: procedure (named by the capability id), flags,
// and the declared input symbols in the distribution's order, which is the order of the
// procedure's parameters. Everything else is generated from this list.
//
// Flags: kPlain; kWeightDecayTail (the procedure takes weight_decay after its inputs);
// kInfiniteAnswer (an infinity is a legitimate result of the capability).
#pragma once

#include "capability.h"

// A row reads X(ml_top_k_accuracy, kPlain, "y_true", "S", "k"); the procedure's header is
// included above the list. The table checks at compile time that each procedure takes one
// value per declared input and that no id is listed twice.
#define DSML_CAPABILITY_LIST(X)

namespace dsml {

DSML_CAPABILITY_LIST(DSML_CAPABILITY)

}  // namespace dsml
