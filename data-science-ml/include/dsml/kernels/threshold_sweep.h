// The decision thresholds of a binary scorer, highest first, with the cumulative counts of
// true and false positives when every item scoring at or above the threshold is positive.
#pragma once

#include "qn/py/value.h"

namespace dsml {

// Three lists aligned by position: one entry per distinct score, strictly descending; tied
// scores never split, and a group's threshold is its earliest score in input order.
struct ThresholdSweep {
    qn::PyValue thresholds, tps, fps;
};

// y: 0/1 int labels; scores: finite floats of the same length (both checked by the caller).
qn::Result<ThresholdSweep> threshold_sweep(const qn::PyValue& y, const qn::PyValue& scores);

}  // namespace dsml
