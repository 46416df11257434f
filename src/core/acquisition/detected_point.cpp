/*
 * Hands a detection's fields to CTrackRecord::AddPoint and returns its result unchanged.
 */
#include "core/acquisition/detected_point.h"

#include "core/model/track_point_buffer.h"
#include "core/model/track_record.h"

namespace kestrova {

int AddDetectedPoint(CTrackPointBuffer& samples, float time, const QV_MouseTarget& target) {
  // Arguments match by position alone, so a swap of two coordinates would compile; the reserved
  // fields must keep their places as well.
  return CTrackRecord::AddPoint(samples, time, target.fActivity, target.nCenterX, target.nCenterY,
                                target.nReserved1, target.nHeadX, target.nHeadY, target.nTailX,
                                target.nTailY, target.nReserved2, target.nLeft, target.nTop,
                                target.nRight, target.nBottom, target.nArea, target.nReserved3);
}

}  // namespace kestrova
