// The rule for a new track's name: it becomes part of the recording's file
// name, and the track manager finds tracks by name.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

class CTrackManager;

// Empty when the name can be used; else the message to show.
std::string CheckNewTrackName(const CTrackManager& tracks, std::string_view name);

}  // namespace kestrova
