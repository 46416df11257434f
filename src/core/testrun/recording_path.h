// The file a camera test is recorded into: "<folder>/<stem>.avi", or the first
// of "<stem>_1.avi", "<stem>_2.avi", ... that does not exist yet, so a
// recording never replaces an earlier one.
#pragma once

#include <string>

namespace kestrova {

std::string FreeRecordingPath(const std::string& folder, const std::string& stem);

}  // namespace kestrova
