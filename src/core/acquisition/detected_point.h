// The detector's result becomes a sample in one place, so the order of its
// seventeen values is written out once.
#pragma once

#include "core/acquisition/quorvex.h"

namespace kestrova {

class CTrackPointBuffer;

// Appends the detection at time (seconds on the test clock) as a sample (see
// CTrackRecord::AddPoint). The index of the sample, or -1 when the buffer is full.
int AddDetectedPoint(CTrackPointBuffer& samples, float time, const QV_MouseTarget& target);

}  // namespace kestrova
